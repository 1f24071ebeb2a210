#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

class QKeyEvent;

namespace brelix {

// The main window's key preview: every key meant for the window or one of
// its controls (its floating lists included, not its dialogs or menus) is
// shown to the window first and then goes on, unchanged, to the control it
// was meant for. Text typed into a line editor stays text, and a chord
// with Ctrl, Alt or the Super key is a shortcut, not a typed character.
class KeyPreview : public QObject {
 public:
  // onKey gets the key's first character.
  KeyPreview(QWidget& window, std::function<void(QChar)> onKey);
  ~KeyPreview() override;
  KeyPreview(const KeyPreview&) = delete;
  KeyPreview& operator=(const KeyPreview&) = delete;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // What a press is, as the desktop reported it.
  struct Press {
    int key = 0;
    Qt::KeyboardModifiers modifiers;
    QString text;
    bool autoRepeat = false;
    quint64 timestamp = 0;
    quint32 scanCode = 0;
    quint32 virtualKey = 0;
    bool operator==(const Press&) const = default;
  };
  static Press PressOf(const QKeyEvent& event);

  bool Owns(const QWidget* widget) const;
  bool Climbing(const QKeyEvent& event, const QWidget* widget) const;
  void Preview(const QKeyEvent& event, const QWidget& widget);

  QWidget& window_;
  std::function<void(QChar)> onKey_;
  // The press last previewed and the stop it climbs to next. Qt passes a
  // press nobody used from a control to its parents in one go, with
  // nothing else delivered in between; any other event ends the climb.
  std::optional<Press> climbing_;
  QPointer<QWidget> nextStop_;
};

}  // namespace brelix
