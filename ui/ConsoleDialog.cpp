#include "ui/ConsoleDialog.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>

#include "link/Communications.h"

namespace brelix {
namespace {

// How often a deletion that waits looks again.
constexpr int kDeleteCheckMs = 10;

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

}  // namespace

ConsoleDialog::ConsoleDialog(const DialogContext& ctx, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                          Qt::MSWindowsFixedSizeDialogHint),
      scheduler_(ctx.scheduler),
      link_(ctx.link) {
  deleteTimer_ = scheduler_.AddTimer(kDeleteCheckMs, [this] { DeleteWhenFree(); });
  // Ahead of every widget's own handling (presses held, input while
  // unloading); a filter goes with its object.
  QCoreApplication::instance()->installEventFilter(this);
}

ConsoleDialog::~ConsoleDialog() { scheduler_.RemoveTimer(deleteTimer_); }

bool ConsoleDialog::RunUnload() {
  if (unloaded_) return true;
  if (unloading_) return false;
  unloading_ = true;
  QPointer<ConsoleDialog> self(this);
  Form_Unload();
  if (!self) return false;
  unloaded_ = true;
  emit Unloaded();
  return !self.isNull();
}

void ConsoleDialog::done(int result) {
  if (!RunUnload()) return;
  QDialog::done(result);
}

void ConsoleDialog::closeEvent(QCloseEvent* event) {
  if (!RunUnload()) {
    event->ignore();
    return;
  }
  QDialog::closeEvent(event);
}

int ConsoleDialog::exec() {
  const bool deleteOnClose = testAttribute(Qt::WA_DeleteOnClose);
  setAttribute(Qt::WA_DeleteOnClose, false);
  QPointer<ConsoleDialog> self(this);
  const int result = QDialog::exec();
  if (self && deleteOnClose) deleteLater();
  return result;
}

bool ConsoleDialog::MayBeDeleted() const { return !link_.ReplyWaitActive() && !pressHeld_; }

void ConsoleDialog::DeleteWhenFree() {
  if (!MayBeDeleted()) return;
  scheduler_.SetEnabled(deleteTimer_, false);
  deleteLater();
}

bool ConsoleDialog::event(QEvent* event) {
  if (event->type() == QEvent::DeferredDelete && !MayBeDeleted()) {
    // Kept until the wait has unwound and the press has ended.
    scheduler_.SetEnabled(deleteTimer_, true);
    return true;
  }
  return QDialog::event(event);
}

bool ConsoleDialog::eventFilter(QObject* watched, QEvent* event) {
  if (!watched->isWidgetType()) return QDialog::eventFilter(watched, event);
  auto* target = static_cast<QWidget*>(watched);
  const bool ours = target == this || isAncestorOf(target);
  switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
      if (ours) pressHeld_ = true;
      break;
    // A press may never see its release here (the window went meanwhile):
    // a release or a move anywhere with no button held ends it.
    case QEvent::MouseButtonRelease:
    case QEvent::MouseMove:
      if (static_cast<QMouseEvent*>(event)->buttons() == Qt::NoButton) pressHeld_ = false;
      break;
    default:
      break;
  }
  // Its own pop-ups are windows of their own and close themselves.
  if (unloading_ && ours && IsUserInput(event->type())) return true;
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
