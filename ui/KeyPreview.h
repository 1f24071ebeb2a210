#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>
#include <functional>

namespace brelix {

// The main window's key preview: every key meant for the window or one of
// its controls (its floating lists included, not its dialogs or menus) is
// shown to the window first and then goes on, unchanged, to the control it
// was meant for. Text typed into a line editor stays text.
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
  bool Climbing(const QEvent* event, const QWidget* widget) const;

  QWidget& window_;
  std::function<void(QChar)> onKey_;
  // The press last previewed and where: Qt passes a press nobody used on
  // from a control to its parents.
  const QEvent* climbing_ = nullptr;
  QPointer<QWidget> climbedFrom_;
};

}  // namespace brelix
