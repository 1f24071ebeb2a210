#include "ui/KeyPreview.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QWidget>

namespace brelix {
namespace {

// The widget Qt hands a key to first: the open pop-up (or its focus
// widget), else the focus widget. A key nobody uses climbs from there to
// the window, so the preview runs at this first stop only.
QWidget* FirstKeyReceiver() {
  if (QWidget* popup = QApplication::activePopupWidget())
    return popup->focusWidget() ? popup->focusWidget() : popup;
  return QApplication::focusWidget();
}

}  // namespace

KeyPreview::KeyPreview(QWidget& window, std::function<void(QChar)> onKey)
    : QObject(&window), window_(window), onKey_(std::move(onKey)) {
  // A filter on the application sees the key before the control does,
  // whichever control that is and whenever it was made.
  qApp->installEventFilter(this);
}

KeyPreview::~KeyPreview() {
  if (QCoreApplication::instance()) QCoreApplication::instance()->removeEventFilter(this);
}

bool KeyPreview::Owns(const QWidget* widget) const {
  for (const QWidget* w = widget; w; w = w->parentWidget()) {
    if (w == &window_) return true;
    // A dialog is a window of its own, and an open menu holds the keyboard
    // as the desktop's menus do; a floating list belongs to its control.
    if (w->isWindow() && (w->windowType() != Qt::Popup || qobject_cast<const QMenu*>(w)))
      return false;
  }
  return false;
}

bool KeyPreview::Climbing(const QEvent* event, const QWidget* widget) const {
  if (event != climbing_ || !climbedFrom_) return false;
  for (const QWidget* w = climbedFrom_->parentWidget(); w; w = w->parentWidget())
    if (w == widget) return true;
  return false;
}

bool KeyPreview::eventFilter(QObject* watched, QEvent* event) {
  // Every press comes up before the next goes down (auto-repeat too).
  if (event->type() == QEvent::KeyRelease) climbing_ = nullptr;
  if (event->type() != QEvent::KeyPress || !watched->isWidgetType()) return false;
  auto* widget = static_cast<QWidget*>(watched);
  // The preview may have waited for the processor, and the focus moved
  // meanwhile: a key climbing to a parent of the control it was previewed
  // at is not a new key.
  if (Climbing(event, widget)) return false;
  QWidget* first = FirstKeyReceiver();
  if (widget != (first ? first : &window_) || !Owns(widget)) return false;
  climbing_ = event;
  climbedFrom_ = widget;
  // A disabled window takes no keys at all.
  if (!widget->isEnabled()) return false;
  // A band's value editor takes letters as its text: the "e" of "1e3" must
  // not move the Eff fader.
  if (qobject_cast<QLineEdit*>(widget)) return false;
  const QString text = static_cast<QKeyEvent*>(event)->text();
  if (!text.isEmpty()) onKey_(text.at(0));
  return false;
}

}  // namespace brelix
