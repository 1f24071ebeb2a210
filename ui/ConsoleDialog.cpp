#include "ui/ConsoleDialog.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QPointer>
#include <QPushButton>

namespace brelix {

ConsoleDialog::ConsoleDialog(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                          Qt::MSWindowsFixedSizeDialogHint) {}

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
