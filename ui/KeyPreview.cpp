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

void KeyPreview::Preview(const QKeyEvent& event, const QWidget& widget) {
  // A disabled window takes no keys at all.
  if (!widget.isEnabled()) return;
  // A band's value editor takes letters as its text: the "e" of "1e3" must
  // not move the Eff fader.
  if (qobject_cast<const QLineEdit*>(&widget)) return;
  // Alt+q or Super+q is meant for a menu or the desktop, not typed.
  if (event.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return;
  const QString text = event.text();
  if (!text.isEmpty()) onKey_(text.at(0));
}

bool KeyPreview::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress || !watched->isWidgetType()) {
    nextStop_ = nullptr;
    return false;
  }
  auto* widget = static_cast<QWidget*>(watched);
  const auto& key = static_cast<const QKeyEvent&>(*event);
  if (nextStop_ && widget == nextStop_) {
    nextStop_ = widget->isWindow() ? nullptr : widget->parentWidget();
    return false;
  }
  nextStop_ = nullptr;
  QWidget* first = FirstKeyReceiver();
  if (widget != (first ? first : &window_) || !Owns(widget)) return false;
  const QPointer<KeyPreview> alive(this);
  const QPointer<QWidget> stop(widget);
  // The preview may wait for the processor, and the key's release, a
  // click or a page change may come meanwhile; the press climbs only once
  // the preview is over, so that is when the climb starts to count.
  Preview(key, *widget);
  if (!alive || !stop) return false;
  nextStop_ = widget->isWindow() ? nullptr : widget->parentWidget();
  return false;
}

}  // namespace brelix
