// The main window's dialogs: which one opens how, and how the rest of the
// console reaches the ones that are open.
#include "ui/ConsoleContext.h"
#include "ui/DialogContext.h"
#include "ui/FrmEQ.h"
#include "ui/FrmEffect.h"
#include "ui/FrmExitSave.h"
#include "ui/FrmProgramManager.h"
#include "ui/FrmRec.h"
#include "ui/FrmSet.h"

namespace brelix {
namespace {

// An unloaded dialog is gone for the console at once, though Qt deletes it
// only when the event loop comes round: its menu entry opens a new one and
// refreshes no longer reach it.
template <class Dialog>
void Forget(Dialog* dialog, QPointer<Dialog>& held) {
  QObject::connect(dialog, &ConsoleDialog::Unloaded, dialog, [dialog, &held] {
    if (held == dialog) held = nullptr;
  });
}

// A modeless dialog that is open and not closing comes to the front; one
// that is closing (its unload may wait for the processor) counts as gone.
template <class Dialog>
bool BringForward(const QPointer<Dialog>& held) {
  if (!held || held->Unloading()) return false;
  held->raise();
  held->activateWindow();
  return true;
}

}  // namespace

FrmSet* FrmEQ::DeviceSettingDialog() const { return frmSet_; }
FrmProgramManager* FrmEQ::PasswordDialog() const { return frmProgramManager_; }

void FrmEQ::InstallDialogs() {
  const auto context = [this] {
    return DialogContext{ctx_.Model(),   ctx_.Link(), ctx_.Edit(), ctx_.Sched(), ctx_.Pump(),
                         ctx_.Notices(), ctx_.Busy(), gdi_,        windowIcon()};
  };
  // Modal dialogs: the main window waits; the scheduler keeps running in
  // their event loops.
  Dialogs.ShowRecordingMix = [this, context] {
    if (frmRec_) return;
    auto* dialog = new FrmRec(context(), this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    frmRec_ = dialog;
    Forget(dialog, frmRec_);
    dialog->exec();
  };
  // A bulk read closes it, possibly during one of its own sends: unload,
  // never delete, so its handlers unwind on a live object.
  Dialogs.CloseRecordingMix = [this] {
    if (frmRec_) frmRec_->Unload();
  };
  Dialogs.ShowAdvancedReverb = [this, context] {
    auto* dialog = new FrmEffect(context(), this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->exec();
  };
  // Modeless dialogs: one of each, brought forward when open already.
  Dialogs.ShowDeviceSetting = [this, context] {
    if (BringForward(frmSet_)) return;
    auto* dialog = new FrmSet(context(), *this, DeviceSettingOpen, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    frmSet_ = dialog;
    Forget(dialog, frmSet_);
    dialog->show();
  };
  DeviceSettingLoadValues = [this] {
    if (frmSet_) frmSet_->LoadValues();
  };
  Dialogs.ShowInstallerPassword = [this, context] {
    if (BringForward(frmProgramManager_)) return;
    auto* dialog = new FrmProgramManager(context(), this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    frmProgramManager_ = dialog;
    Forget(dialog, frmProgramManager_);
    dialog->show();
  };
  ShowExitSave = [this, context] {
    FrmExitSave dialog(context(), ctx_.Presets(), PresetFolderPath, this);
    dialog.exec();
  };
}

}  // namespace brelix
