#include "ui/ConsoleDialog.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QHideEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>

namespace brelix {
namespace {

bool IsUserInput(QEvent::Type type) {
  switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletMove:
    case QEvent::TabletRelease:
    case QEvent::InputMethod:
      return true;
    default:
      return false;
  }
}

bool IsPress(QEvent::Type type) {
  return type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick;
}

}  // namespace

ConsoleDialog::ConsoleDialog(const DialogContext&, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                          Qt::MSWindowsFixedSizeDialogHint) {
  // Ahead of every widget's own handling (presses held, input while
  // unloading); a filter goes with its object.
  QCoreApplication::instance()->installEventFilter(this);
}

ConsoleDialog::~ConsoleDialog() {
  if (pointerKeeper_ && QWidget::mouseGrabber() == pointerKeeper_) pointerKeeper_->releaseMouse();
}

ConsoleDialog::Running::Running(ConsoleDialog& dialog) : dialog_(&dialog) { ++dialog.handlers_; }

ConsoleDialog::Running::~Running() {
  if (!dialog_) return;
  --dialog_->handlers_;
  dialog_->DeleteWhenFree();
}

bool ConsoleDialog::RunUnload() {
  if (unloaded_) return true;
  if (unloading_) return false;
  unloading_ = true;
  QPointer<ConsoleDialog> self(this);
  {
    const Running running(*this);
    Form_Unload();
  }
  if (!self) return false;
  unloaded_ = true;
  emit Unloaded();
  return !self.isNull();
}

void ConsoleDialog::TakeDeleteOnClose() {
  if (!testAttribute(Qt::WA_DeleteOnClose)) return;
  setAttribute(Qt::WA_DeleteOnClose, false);
  deleteWanted_ = true;
}

void ConsoleDialog::done(int result) {
  if (!RunUnload()) return;
  TakeDeleteOnClose();
  QPointer<ConsoleDialog> self(this);
  QDialog::done(result);
  if (self) DeleteWhenFree();
}

void ConsoleDialog::closeEvent(QCloseEvent* event) {
  if (!RunUnload()) {
    event->ignore();
    return;
  }
  TakeDeleteOnClose();
  QDialog::closeEvent(event);
  // Posted only: the close finishes (the dialog is hidden) before it comes.
  DeleteWhenFree();
}

int ConsoleDialog::exec() {
  // Deleted after the loop, not from inside it.
  TakeDeleteOnClose();
  const Running loop(*this);
  return QDialog::exec();
}

void ConsoleDialog::DeleteWhenFree() {
  if (!deleteWanted_ || deletionAsked_ || !Free()) return;
  deletionAsked_ = true;
  if (!deferredDeleteKept_) {
    deleteLater();
    return;
  }
  // Qt delivers no second deferred deletion to an object that kept one:
  // it is deleted from the event loop, away from every frame of its own.
  QTimer::singleShot(0, QCoreApplication::instance(), [self = QPointer<ConsoleDialog>(this)] {
    if (!self) return;
    if (self->Free()) {
      delete self.data();
      return;
    }
    self->deletionAsked_ = false;
  });
}

bool ConsoleDialog::event(QEvent* event) {
  if (event->type() == QEvent::DeferredDelete && !Free()) {
    // Asked for while the dialog is not free: kept, and deleted once it is.
    deferredDeleteKept_ = true;
    deleteWanted_ = true;
    deletionAsked_ = false;
    return true;
  }
  return QDialog::event(event);
}

bool ConsoleDialog::Holds(const QWidget* w) const {
  for (; w != nullptr; w = w->parentWidget())
    if (w == this) return true;
  return false;
}

void ConsoleDialog::EndPress() {
  if (!pressHeld_) return;
  pressHeld_ = false;
  if (pointerKeeper_ && QWidget::mouseGrabber() == pointerKeeper_) pointerKeeper_->releaseMouse();
  pointerKeeper_ = nullptr;
  DeleteWhenFree();
}

void ConsoleDialog::KeepThePointer() {
  // The window system ends a press's hold on a window that goes: the
  // release would reach the program only over one of its windows.
  QWidget* keeper = parentWidget() ? parentWidget()->window() : nullptr;
  if (keeper == nullptr || !keeper->isVisible()) return;
  keeper->grabMouse();
  pointerKeeper_ = keeper;
}

void ConsoleDialog::hideEvent(QHideEvent* event) {
  QDialog::hideEvent(event);
  if (pressHeld_) KeepThePointer();
}

bool ConsoleDialog::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  // A release the program was not given (one swallowed as a pop-up closed)
  // still leaves the buttons up.
  if (pressHeld_ && !IsPress(type) && QGuiApplication::mouseButtons() == Qt::NoButton) EndPress();
  if (!watched->isWidgetType()) return QDialog::eventFilter(watched, event);
  const auto* target = static_cast<QWidget*>(watched);
  if (IsPress(type) && Holds(target)) pressHeld_ = true;
  // A release or a move with no button held, wherever it went, ends it.
  if ((type == QEvent::MouseButtonRelease || type == QEvent::MouseMove) &&
      static_cast<QMouseEvent*>(event)->buttons() == Qt::NoButton)
    EndPress();
  // Its own pop-ups are windows of their own and close themselves.
  if (unloading_ && (target == this || isAncestorOf(target)) && IsUserInput(type)) return true;
  return QDialog::eventFilter(watched, event);
}

void ConsoleDialog::keyPressEvent(QKeyEvent* event) {
  const int key = event->key();
  const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
  if ((key == Qt::Key_Return || key == Qt::Key_Enter) && mods == Qt::NoModifier) {
    // The key came up from the focused control, which had no use for it.
    if (auto* button = qobject_cast<QPushButton*>(focusWidget());
        button && button->isEnabled() && button->isVisible())
      button->click();
    return;
  }
  QDialog::keyPressEvent(event);
}

}  // namespace brelix
