#include "ui/ConsoleDialog.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QPushButton>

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

}  // namespace

ConsoleDialog::ConsoleDialog(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                          Qt::MSWindowsFixedSizeDialogHint) {}

bool ConsoleDialog::RunUnload() {
  if (unloaded_) return true;
  if (unloading_) return false;
  unloading_ = true;
  // Ahead of every widget's own handling; a filter goes with its object.
  QCoreApplication::instance()->installEventFilter(this);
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

bool ConsoleDialog::eventFilter(QObject* watched, QEvent* event) {
  if (unloading_ && watched->isWidgetType() && IsUserInput(event->type())) {
    auto* target = static_cast<QWidget*>(watched);
    // Its own pop-ups are windows of their own and close themselves.
    if (target == this || isAncestorOf(target)) return true;
  }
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
