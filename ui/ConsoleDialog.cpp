#include "ui/ConsoleDialog.h"

#include <QCloseEvent>
#include <QPointer>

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

}  // namespace brelix
