#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>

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
  bool Owns(const QWidget* widget) const;
  void Preview(const QKeyEvent& event, const QWidget& widget);

  QWidget& window_;
  std::function<void(QChar)> onKey_;
  // The stop the press last previewed climbs to next, while it climbs. Qt
  // passes a press nobody used from a control to its parents in one go,
  // with nothing else delivered in between: a press there is that press.
  // Any other event ends the climb, and a new press always comes after
  // others (its shortcut override first), so it is previewed afresh.
  QPointer<QWidget> nextStop_;
};

}  // namespace brelix
