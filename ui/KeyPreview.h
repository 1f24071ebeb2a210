#pragma once

#include <QObject>
#include <functional>

class QWidget;

namespace brelix {

// The main window's key preview: every key meant for the window or one of
// its controls (its floating lists included, not its dialogs) is shown to
// the window first and then goes on, unchanged, to the control it was
// meant for. Text typed into a line editor stays text.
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

  QWidget& window_;
  std::function<void(QChar)> onKey_;
};

}  // namespace brelix
