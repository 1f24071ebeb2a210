// The main window's commands and menus: mode recall and store, setting
// copy, preset files, undo, redo, reset, the dialogs, online and offline
// mode, minimise, exit, About; and what the transfers change in the window.

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QWidget>
#include <array>

#include "platform/qt/QtPresetDialogs.h"
#include "skin/SkinFont.h"
#include "ui/FrmEQ.h"
#include "ui/SkinMenu.h"

namespace brelix {

namespace {

constexpr std::array<const char*, 8> kModeNames{"KTV",   "PRO",   "SPCH",  "USER1",
                                                "USER2", "USER3", "USER4", "USER5"};
constexpr int kFirstUserMode = 3;
constexpr int kStoreCommand = 3;
constexpr const char* kAboutText =
    "Brelix_Series Version 1.0.0\r\nConsole for Brelix USB digital audio processors.";

// Where the menu bar sits in the bottom bar: after the connection button,
// before the controls placed from the bar's right end.
constexpr int kMenuLeft = 324;
constexpr int kMenuWidth = 190;
constexpr int kMenuHeight = 22;

}  // namespace

void FrmEQ::CreateCommands() {
  // A menu bar spans the top of its parent: it gets a parent of its own
  // that holds its place in the bar.
  // It is as high as the bar's buttons, in the skin's sans, with its words
  // in the middle of its frame, on the baseline of the buttons' captions.
  auto* menuHost = new QWidget(Picture4);
  menuHost->setGeometry(kMenuLeft, 0, kMenuWidth, kMenuHeight);
  MenuBar = new QMenuBar(menuHost);
  MenuBar->setNativeMenuBar(false);
  MenuBar->setFixedSize(kMenuWidth, kMenuHeight);
  MenuBar->setFont(SkinFont::AtPixelSize(12));
  MenuBar->setStyleSheet(
      "QMenuBar { background: #1c222b; color: #dde3ea; border: 1px solid #3a4658;"
      " border-radius: 3px; padding: 0; }"
      "QMenuBar::item { padding: 2px 10px; background: transparent; }"
      "QMenuBar::item:selected { background: #34506e; }");

  cmdFile = MenuBar->addMenu("File");
  cmdOpen = cmdFile->addAction("Preset File Open", this, [this] { cmdOpen_Click(); });
  cmdSave = cmdFile->addAction("Preset File Save", this, [this] { cmdSave_Click(); });
  cmdExit = cmdFile->addAction("Exit", this, [this] { cmdExit_Click(); });

  cmdDevice = MenuBar->addMenu("Device");
  cmdOption = cmdDevice->addAction("Device Setting", this, [this] { cmdOption_Click(); });
  cmdSetupPassword =
      cmdDevice->addAction("Set Installer Password", this, [this] { cmdSetupPassword_Click(); });
  cmdSetupPassword->setVisible(false);
  cmdDevice->addSeparator();
  cmdConMode = cmdDevice->addAction("online mode", this, [this] { cmdConMode_Click(); });
  cmdOfflineMode = cmdDevice->addAction("offline mode", this, [this] { cmdOfflineMode_Click(); });
  cmdConMode->setCheckable(true);
  cmdOfflineMode->setCheckable(true);
  cmdConMode->setChecked(true);

  CmdAbout = MenuBar->addAction("About", this, [this] { CmdAbout_Click(); });

  // Pop-up menus only, never in the bar.
  cmdLoadMenu = new QMenu(QString::fromUtf8("调用菜单"), this);
  for (int i = 0; i < static_cast<int>(kModeNames.size()); ++i) {
    cmdModeLoad.push_back(
        cmdLoadMenu->addAction(kModeNames[i], this, [this, i] { cmdModeLoad_Click(i); }));
  }
  cmdSaveMenu = new QMenu(QString::fromUtf8("保存菜单"), this);
  for (int i = 0; i < 5; ++i) {
    cmdModeSave.push_back(cmdSaveMenu->addAction(kModeNames[kFirstUserMode + i], this,
                                                 [this, i] { cmdModeSave_Click(i); }));
  }

  SkinMenu::Apply(*cmdFile, *MenuBar, *this);
  SkinMenu::Apply(*cmdDevice, *MenuBar, *this);
  SkinMenu::Apply(*cmdLoadMenu, *cmdLoad, *this);
  SkinMenu::Apply(*cmdSaveMenu, *cmdSaveDevice, *this);

  auto on = [this](ButtonCtl* b, void (FrmEQ::*handler)()) {
    connect(b, &ButtonCtl::Click, this, [this, handler] { (this->*handler)(); });
  };
  on(cmdLoad, &FrmEQ::cmdLoad_Click);
  on(cmdSaveDevice, &FrmEQ::cmdSaveDevice_Click);
  on(cmdModeCopy, &FrmEQ::cmdModeCopy_Click);
  on(cmdUndo, &FrmEQ::cmdUndo_Click);
  on(cmdRedo, &FrmEQ::cmdRedo_Click);
  on(cmdReset, &FrmEQ::cmdReset_Click);
  on(cmdRecordPage, &FrmEQ::cmdRecordPage_Click);
  on(MBtnFlag2, &FrmEQ::MBtnFlag2_Click);
  on(cmdConnectStatus, &FrmEQ::cmdConnectStatus_Click);

  // The progress bar shares the menu's place while the console is busy.
  ProgressBar1->raise();

  if (!ctx_.PresetDialogsHub().HasTarget()) {
    presetDialogs_ = std::make_unique<QtPresetDialogs>(this, PresetFolderPath);
    ctx_.PresetDialogsHub().SetTarget(presetDialogs_.get());
  }
}

void FrmEQ::SetInstallerMenuVisible(bool visible) { cmdSetupPassword->setVisible(visible); }

bool FrmEQ::CanStartOperation() const { return !ctx_.Busy().Busy(); }

// ---------------------------------------------------------------------------
// Modes

void FrmEQ::cmdLoad_Click() {
  cmdLoadMenu->popup(cmdLoad->mapToGlobal(QPoint(0, cmdLoad->height())));
}

void FrmEQ::cmdSaveDevice_Click() {
  cmdSaveMenu->popup(cmdSaveDevice->mapToGlobal(QPoint(0, cmdSaveDevice->height())));
}

void FrmEQ::cmdModeLoad_Click(int index) {
  if (!ctx_.Link().DeviceOnline || !CanStartOperation()) return;
  ctx_.Link().CurrentDeviceMode = index;
  ctx_.Transfers().ReadAllParams(index, false, BulkTransfers::kReadPage);
}

void FrmEQ::cmdModeSave_Click(int index) {
  if (ctx_.Model().ParamTable.At(kSlotSing, BulkTransfers::kUserLevelAddr).Value == 0) {
    ctx_.Notices().Show(kGuestRefused, MsgIcon::Exclamation, MsgButtons::Ok);
    return;
  }
  if (!CanStartOperation()) return;
  bool stored = false;
  {
    BusyScope busy(ctx_.Busy());
    if (ctx_.Link().DeviceOnline) {
      stored = ctx_.Link().SendCommand(kStoreCommand, index + kFirstUserMode, 0);
      if (stored) {
        ctx_.Link().CurrentDeviceMode = index + kFirstUserMode;
        SetModeDisplay(index + kFirstUserMode);
      }
    }
  }
  // A failed store has shown the link's own message; offline says nothing.
  if (stored) ctx_.Notices().Show(kWritingCompleted, MsgIcon::Exclamation, MsgButtons::Ok);
}

void FrmEQ::cmdModeCopy_Click() {
  if (!CanStartOperation()) return;
  ctx_.Copy().CopyModeData();
}

// ---------------------------------------------------------------------------
// Preset files

void FrmEQ::cmdOpen_Click() {
  if (!ctx_.Link().DeviceOnline) {
    ctx_.Notices().Show(kOfflineOpenRefused, MsgIcon::Exclamation, MsgButtons::Ok);
    return;
  }
  if (!CanStartOperation()) return;
  const std::string path = ctx_.Presets().ChoosePresetToOpen();
  if (path.empty()) return;
  // The link may have gone while the dialog was open.
  if (!ctx_.Link().DeviceOnline) {
    ctx_.Notices().Show(kOfflineOpenRefused, MsgIcon::Exclamation, MsgButtons::Ok);
    return;
  }
  ctx_.Presets().LoadPresetFile(path);
}

void FrmEQ::cmdSave_Click() { ctx_.Presets().SavePresetAs(); }

// ---------------------------------------------------------------------------
// Undo, redo, reset

void FrmEQ::cmdUndo_Click() {
  if (CanStartOperation()) ctx_.History().UndoEdit();
}

void FrmEQ::cmdRedo_Click() {
  if (CanStartOperation()) ctx_.History().RedoEdit();
}

void FrmEQ::cmdReset_Click() {
  if (CanStartOperation()) ctx_.Curve().Editor.ResetPageBands();
}

// ---------------------------------------------------------------------------
// Dialogs

void FrmEQ::cmdOption_Click() {
  if (Dialogs.ShowDeviceSetting) Dialogs.ShowDeviceSetting();
}

void FrmEQ::cmdRecordPage_Click() {
  if (Dialogs.ShowRecordingMix) Dialogs.ShowRecordingMix();
}

void FrmEQ::MBtnFlag2_Click() {
  if (Dialogs.ShowAdvancedReverb) Dialogs.ShowAdvancedReverb();
}

void FrmEQ::cmdSetupPassword_Click() {
  if (Dialogs.ShowInstallerPassword) Dialogs.ShowInstallerPassword();
}

// ---------------------------------------------------------------------------
// Online and offline

void FrmEQ::ShowLinkState(bool, bool) { ShowLinkState(); }

void FrmEQ::ShowLinkState() {
  const Communications& link = ctx_.Link();
  const LinkStateView view = LinkStateOf(link.DeviceOnline, link.OfflineMode());
  cmdConnectStatus->SetValue(view.status);
  setWindowTitle(QString::fromUtf8(view.caption.data(), static_cast<int>(view.caption.size())));
  if (cmdConMode) {
    cmdConMode->setChecked(!link.OfflineMode());
    cmdOfflineMode->setChecked(link.OfflineMode());
  }
}

QString FrmEQ::Command1Caption() const {
  return ctx_.Link().OfflineMode() ? kNotAllowedOnline : kAllowOnline;
}

void FrmEQ::SetOfflineMode(bool offline) { ctx_.Supervision().SetOfflineMode(offline); }

void FrmEQ::cmdConnectStatus_Click() { SetOfflineMode(!ctx_.Link().OfflineMode()); }

void FrmEQ::cmdConMode_Click() { SetOfflineMode(false); }

void FrmEQ::cmdOfflineMode_Click() { SetOfflineMode(true); }

// ---------------------------------------------------------------------------
// Window

void FrmEQ::cmdMinForm_Click() { showMinimized(); }

void FrmEQ::cmdExit_Click() { close(); }

void FrmEQ::CmdAbout_Click() {
  ctx_.Notices().Show(kAboutText, MsgIcon::Exclamation, MsgButtons::Ok, kAboutTitle);
}

// ---------------------------------------------------------------------------
// What the transfers change in the window

void FrmEQ::CloseRecordingMix() {
  if (Dialogs.CloseRecordingMix) Dialogs.CloseRecordingMix();
}

}  // namespace brelix
