#pragma once

#include <QPointer>
#include <QSize>

#include <QString>
#include <QWidget>
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "curve/ControlsRefresh.h"
#include "curve/CurveSliders.h"
#include "curve/qt/CurveWidget.h"
#include "link/BusyScope.h"
#include "link/LinkUi.h"
#include "link/TransferUi.h"
#include "link/UndoRedo.h"
#include "platform/PresetDialogs.h"
#include "platform/Scheduler.h"
#include "resources/ControlInventory.h"
#include "skin/C_ProgressBar.h"
#include "skin/GdiDraw.h"
#include "skin/GlobalValueSkinView.h"
#include "skin/MBtnFlag.h"
#include "skin/MComboBox.h"
#include "skin/MScrollBar.h"
#include "skin/SkinImages.h"
#include "ui/Backdrop.h"
#include "ui/ConsoleContext.h"
#include "ui/FaderCaps.h"
#include "ui/MainLayout.h"

class QAction;
class QMenu;
class QMenuBar;
class QPushButton;

namespace brelix {

class FrmProgramManager;
class FrmRec;
class FrmSet;

// The control classes the window hosts. The stand-ins give way to the
// skinned button and list here.
using SliderCtl = MScrollBar;
using ButtonCtl = MBtnFlag;
using ListCtl = MComboBox;

// The main window: frame, title strip, page tabs, the eight page panels, the
// curve picture and the bottom bar, built from the control inventory. A
// thin view of its ConsoleContext.
class FrmEQ : public QWidget,
              public FaderCaps,
              public LinkUi,
              public TransferUi,
              public UndoRefresh,
              public CurveSliders,
              public ControlsRefresh {
  Q_OBJECT

 public:
  static constexpr const char* kCloseQuestion =
      "Warning: Do you want to save the current preset or device setting before exiting "
      "Brelix_Series application now? ";
  static constexpr const char* kCloseNotice =
      "Data transmission will discontinue. Click OK/ENTER to close the software.";
  static constexpr const char* kOfflineCaption = "Brelix_Series - offline";
  static constexpr int kDeferredCloseMs = 700;

  // screenHeight: the height of the screen the window opens on (pixels);
  // 0 takes the primary screen's.
  explicit FrmEQ(ConsoleContext& ctx, int screenHeight = 0, QWidget* parent = nullptr);
  ~FrmEQ() override;

  // --- start-up and shut-down -------------------------------------------
  void Form_Load();
  void Form_Activate();
  // The close request, whatever its origin; false when the window stays
  // (deferred until no reply wait runs, or refused while disabled).
  bool Form_QueryUnload();
  void Form_Unload();
  void Timer5_Timer();
  // Shows the frames the curve composed since the last tick on Command5.
  void Timer1_Timer();
  // Keyboard shortcuts of the common faders. The window sees every key of
  // its controls first (KeyPreview); the key goes on as usual.
  void Form_KeyPress(QChar key);

  // --- pages ---------------------------------------------------------------
  void cmdPage_Click(int index);
  void cmdPage_Init0() { cmdPage_Click(0); }
  void ChangePage();
  void Command3_Click(int index);
  void StartPageInit();
  void RefreshControlsFromTable() override;

  // --- the fader handler the shortcuts share --------------------------------
  void MyScrollBar_Scroll(int index);

  // --- LinkUi ------------------------------------------------------------------
  void ShowLinkState(bool deviceOnline, bool offlineMode) override;
  void SetToneLabel(int value) override;
  void ResetPagesAfterConnect() override { cmdPage_Init0(); }

  // --- TransferUi ---------------------------------------------------------------
  void SetConsoleEnabled(bool enabled) override;
  void SetProgressVisible(bool visible) override;
  void CloseRecordingMix() override;
  void SetModeDisplay(int mode) override;
  void SetFaderCap(int fader, int maxValue) override;
  void SetBassModeButton(int index, int value) override;
  void SetBassAutoControl(int value) override;
  void SetBassAutoControl2(int index, int value) override;
  int ProgressShowContent() const override { return ProgressBar1->ShowContent(); }
  int ProgressValue() const override { return ProgressBar1->Value(); }
  void SetProgressValue(int value) override;

  // --- parameter handlers (FrmEQHandlers.cpp) ----------------------------------
  void MyBTN_Click(int index);
  void MyComboBox_Click(int index, std::int32_t E_Index);
  void MyMute_Click(int index);
  void OptionFBX_Click(int index);
  void OptionFBX2_Click(int index);
  void OptionInput_Click(int index);
  void SingleMute_Click(int index);
  void cmdByPass_Click();
  void cmdBassMode_Click(int index);
  void cmdBassAutoControl_Click();
  void cmdBassAutoControl2_Click(int index);
  void ToneAdd_Click();
  void ToneSub_Click();
  void cmdToneID_Click(std::int16_t& index);
  void timerToneReset_Timer();

  // --- commands and menus (FrmEQCommands.cpp) ----------------------------------
  void cmdLoad_Click();
  void cmdModeLoad_Click(int index);
  void cmdSaveDevice_Click();
  void cmdModeSave_Click(int index);
  void cmdModeCopy_Click();
  void cmdOpen_Click();
  void cmdSave_Click();
  void cmdUndo_Click();
  void cmdRedo_Click();
  void cmdReset_Click();
  void cmdOption_Click();
  void cmdRecordPage_Click();
  void MBtnFlag2_Click();
  void cmdSetupPassword_Click();
  void cmdConnectStatus_Click();
  void Command1_Click() { cmdConnectStatus_Click(); }
  void cmdConMode_Click();
  void cmdOfflineMode_Click();
  void cmdMinForm_Click();
  void cmdExit_Click();
  void CmdAbout_Click();
  // Shows the link flags: status button, caption, menu checks, allow state.
  void ShowLinkState();
  // The "Set Installer Password" entry (hidden unless asked for).
  void SetInstallerMenuVisible(bool visible);
  // The caption of Command1, the allow state of the connection button.
  QString Command1Caption() const;

  // The dialogs the commands open, until their windows exist on main. Each
  // does nothing while unset.
  struct DialogHooks {
    std::function<void()> ShowDeviceSetting;      // frmSet, modeless
    std::function<void()> ShowRecordingMix;       // frmRec, modal
    std::function<void()> CloseRecordingMix;      // frmRec, when it is open
    std::function<void()> ShowAdvancedReverb;     // frmEffect, modal
    std::function<void()> ShowInstallerPassword;  // frmProgramManager, modeless
  } Dialogs;
  // Sets the hooks above and ShowExitSave to the console's own dialogs.
  // The program does it at start; tests that only count the openings set
  // their own hooks instead.
  void InstallDialogs();
  FrmSet* DeviceSettingDialog() const;
  FrmProgramManager* PasswordDialog() const;

  static constexpr const char* kAllowOnline = "Allow online";
  static constexpr const char* kNotAllowedOnline = "Not allowed online";
  static constexpr const char* kAutoSwitchRefused =
      "Sing and dance mode cannot be switched manually when in auto control.";
  static constexpr const char* kGuestRefused = "Guest users have no permissions to save files.";
  static constexpr const char* kWritingCompleted = "Writing completed!";
  static constexpr const char* kOfflineOpenRefused = "Please get your device online first.";
  static constexpr const char* kAboutTitle = "About Brelix_Series";
  static constexpr int kToneResetMs = 500;

  // Menus.
  QMenuBar* MenuBar = nullptr;
  QMenu* cmdFile = nullptr;
  QMenu* cmdDevice = nullptr;
  QMenu* cmdLoadMenu = nullptr;
  QMenu* cmdSaveMenu = nullptr;
  QAction* cmdOpen = nullptr;
  QAction* cmdSave = nullptr;
  QAction* cmdExit = nullptr;
  QAction* cmdOption = nullptr;
  QAction* cmdSetupPassword = nullptr;
  QAction* cmdConMode = nullptr;
  QAction* cmdOfflineMode = nullptr;
  QAction* CmdAbout = nullptr;
  std::vector<QAction*> cmdModeLoad, cmdModeSave;

  // --- CurveSliders ------------------------------------------------------------
  std::int32_t FindScrollBarByAddr(std::int32_t addr, std::int32_t position) override;
  void SetFreq(std::int32_t ctrl, std::int32_t freq) override;
  void SetQ(std::int32_t ctrl, std::int32_t q) override;
  void SetSQ(std::int32_t ctrl, std::int32_t sq) override;
  void SetQType(std::int32_t ctrl, std::int32_t qtype) override;
  void SetEQdisabled(std::int32_t ctrl, bool disabled) override;
  void SetValue(std::int32_t ctrl, float value) override;
  void UpdateBandFocus(std::int32_t lo, std::int32_t hi, std::int32_t selBand) override;

  // Hooks for parts that other work provides; each does nothing until set.
  // The save-on-exit dialog, shown modally.
  std::function<void()> ShowExitSave;
  // The device settings dialog's LoadValues while it is open.
  std::function<void()> DeviceSettingLoadValues;

  // State.
  bool MainFormLoaded = false;
  bool FormActivated = false;
  bool AppClosing() const;
  int CurrentPage = 0;
  int EffectEQGroup = 0;
  bool DeviceSettingOpen = false;
  QString PresetFolderPath;
  MainLayout::Edge ResizeEdge = MainLayout::Edge::Move;

  // Controls, by array.
  std::vector<SliderCtl*> MyScrollBar;
  std::vector<ButtonCtl*> MyBTN, MyMute, SingleMute, OptionInput, OptionFBX, OptionFBX2, cmdPage,
      Command3, cmdBassMode, cmdBassAutoControl2;
  std::vector<ListCtl*> MyComboBox;
  ButtonCtl* cmdRecordPage = nullptr;
  ButtonCtl* MBtnFlag2 = nullptr;
  ButtonCtl* ToneLabel = nullptr;
  ButtonCtl* ToneSub = nullptr;
  ButtonCtl* ToneAdd = nullptr;
  ButtonCtl* cmdBassAutoControl = nullptr;
  ButtonCtl* cmdPreShow = nullptr;
  ButtonCtl* cmdLoad = nullptr;
  ButtonCtl* cmdSaveDevice = nullptr;
  ButtonCtl* cmdByPass = nullptr;
  ButtonCtl* cmdReset = nullptr;
  ButtonCtl* cmdUndo = nullptr;
  ButtonCtl* cmdRedo = nullptr;
  ButtonCtl* cmdModeCopy = nullptr;
  ButtonCtl* cmdConnectStatus = nullptr;

  std::array<Backdrop*, 8> PictureMode{};
  CurveWidget* Picture1 = nullptr;  // the curve picture
  Backdrop* Picture2 = nullptr;     // the title strip
  Backdrop* Picture4 = nullptr;     // the bottom bar
  C_ProgressBar* ProgressBar1 = nullptr;
  // The curve's frames per second, right of the start width: a diagnostic
  // seen only in a widened window.
  QPushButton* Command5 = nullptr;

  // The tag each control carries, and the inventory row it came from.
  const QString& TagOf(const SkinnedControl* control) const;
  const ControlRow* RowOf(const SkinnedControl* control) const;
  // The controls of a page, in the order the page change visits them.
  std::vector<SkinnedControl*> PageControls(int page) const;

  Scheduler::TimerId TimerId(const char* name) const;
  GdiDraw& Gdi() { return gdi_; }

 protected:
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void CreateControls();
  // Connects the parameter handlers and builds the menus and the command
  // controls; after Form_Load, which finds the preset folder.
  void ConnectHandlers();
  void CreateCommands();
  // Guards of the commands that run whole operations: false (and nothing
  // starts) while another one runs inside a reply wait.
  bool CanStartOperation() const;
  // Offline mode on or off as the status button and the menu set it.
  void SetOfflineMode(bool offline);
  void Place(SkinnedControl* control, const ControlRow& row);
  QWidget* HostOf(CtlHost host);
  void ControlsAddr_Init();
  void CreateTimers();
  void ArrangeEffectEQ();
  void Form_Resize();
  void DrawPageWave(bool keepTimersOff);
  // One member of group shown chosen: the one the table's addr names.
  void ShowSelection(const std::vector<ButtonCtl*>& group, int addr);
  // Input, key and fader mutes: the same on every page.
  void RefreshSharedSelections();
  // The selectors and indicators of the first screen, from the table.
  void ShowStartSelections();
  bool InPage(const SkinnedControl* control, int lo, int hi) const;

  ConsoleContext& ctx_;
  int screenHeight_;
  GlobalValueSkinView skinView_;
  SkinImages images_;
  GdiDraw gdi_;
  QImage windowBackdrop_;

  std::map<const SkinnedControl*, QString> tags_;
  std::map<const SkinnedControl*, const ControlRow*> rows_;
  std::map<std::string, Scheduler::TimerId> timers_;
  std::unique_ptr<PresetDialogs> presetDialogs_;
  bool unloaded_ = false;
  bool closeApproved_ = false;
  bool closePending_ = false;
  // The size below the minimum the window last grew from, while no other
  // size has come since; growing_ while it asks for the bigger size.
  QSize grownFrom_;
  bool growing_ = false;

  QPointer<FrmRec> frmRec_;
  QPointer<FrmSet> frmSet_;
  QPointer<FrmProgramManager> frmProgramManager_;
};

}  // namespace brelix
