#pragma once

#include <QString>
#include <functional>
#include <memory>

#include "curve/CurveModule.h"
#include "link/BulkTransfers.h"
#include "link/BusyScope.h"
#include "link/CommParamSender.h"
#include "link/Communications.h"
#include "link/DeviceSettings.h"
#include "link/LinkSupervision.h"
#include "link/LinkUi.h"
#include "link/ParamEdit.h"
#include "link/PresetFiles.h"
#include "link/SettingCopy.h"
#include "link/TransferUi.h"
#include "link/USB_Comm.h"
#include "link/UndoRedo.h"
#include "model/GlobalValue.h"
#include "model/UndoHistory.h"
#include "platform/Clock.h"
#include "platform/EventPump.h"
#include "platform/FileStore.h"
#include "platform/HidBackend.h"
#include "platform/Notifier.h"
#include "platform/PresetDialogs.h"
#include "platform/Scheduler.h"

namespace brelix {

// Pass the link's and the transfers' calls on to the main window once it
// exists; until then (and after it is gone) they go nowhere.
class LinkUiRelay : public LinkUi {
 public:
  void SetTarget(LinkUi* target) { target_ = target; }
  void ShowLinkState(bool deviceOnline, bool offlineMode) override {
    if (target_) target_->ShowLinkState(deviceOnline, offlineMode);
  }
  void SetToneLabel(int value) override {
    if (target_) target_->SetToneLabel(value);
  }
  void ResetPagesAfterConnect() override {
    if (target_) target_->ResetPagesAfterConnect();
  }

 private:
  LinkUi* target_ = nullptr;
};

class TransferUiRelay : public TransferUi {
 public:
  void SetTarget(TransferUi* target) { target_ = target ? target : &null_; }
  void SetConsoleEnabled(bool enabled) override { target_->SetConsoleEnabled(enabled); }
  void SetProgressVisible(bool visible) override { target_->SetProgressVisible(visible); }
  void CloseRecordingMix() override { target_->CloseRecordingMix(); }
  void SetModeDisplay(int mode) override { target_->SetModeDisplay(mode); }
  void SetFaderCap(int fader, int maxValue) override { target_->SetFaderCap(fader, maxValue); }
  void SetBassModeButton(int index, int value) override {
    target_->SetBassModeButton(index, value);
  }
  void SetBassAutoControl(int value) override { target_->SetBassAutoControl(value); }
  void SetBassAutoControl2(int index, int value) override {
    target_->SetBassAutoControl2(index, value);
  }
  void RefreshControlsFromTable() override { target_->RefreshControlsFromTable(); }
  int ProgressShowContent() const override { return target_->ProgressShowContent(); }
  int ProgressValue() const override { return target_->ProgressValue(); }
  void SetProgressValue(int value) override { target_->SetProgressValue(value); }

 private:
  NullTransferUi null_;
  TransferUi* target_ = &null_;
};

// The preset dialogs of the window once it has found its preset folder;
// until then every dialog is cancelled.
class PresetDialogsRelay : public PresetDialogs {
 public:
  void SetTarget(PresetDialogs* target) { target_ = target; }
  bool HasTarget() const { return target_ != nullptr; }
  std::string ShowOpenPresetDialog(std::string& extension) override {
    return target_ ? target_->ShowOpenPresetDialog(extension) : std::string();
  }
  std::string ShowSavePresetDialog(std::string& extension) override {
    return target_ ? target_->ShowSavePresetDialog(extension) : std::string();
  }

 private:
  PresetDialogs* target_ = nullptr;
};

// One running console: the parameter model, the console's timers, the USB
// control, the link and its supervision, bulk transfers, undo, the curve
// engine, the busy state and the edit path. Windows are thin views of it.
// Tests build it with the fake HID back end or the simulated processor, a
// virtual clock and a virtual pump.
class ConsoleContext {
 public:
  using PumpFactory = std::function<std::unique_ptr<EventPump>(Scheduler&)>;

  struct Parts {
    const Clock& clock;
    PumpFactory makePump;
    Notifier& notifier;
    HidBackend& backend;
    // Where the folder "mode" goes (beside the program) and its fallback.
    QString programFolder;
    QString userDataFolder;
    // The transport the link uses; the USB control when null.
    Transport* transport = nullptr;
    // Where edits take their undo points; the console's history when null.
    UndoPoints* undo = nullptr;
    // Preset file access and dialogs; the real files and the window's
    // dialogs when null.
    FileStore* files = nullptr;
    PresetDialogs* dialogs = nullptr;
    // Where single parameter changes go (edits, undo, the curve, the setting
    // copy); the link's own sender when null. Tests put one in front of the
    // link's to note what every send reported.
    ParamSender* sender = nullptr;
  };

  explicit ConsoleContext(const Parts& parts);
  ~ConsoleContext();
  ConsoleContext(const ConsoleContext&) = delete;
  ConsoleContext& operator=(const ConsoleContext&) = delete;

  GlobalValue& Model() { return *model_; }
  Scheduler& Sched() { return scheduler_; }
  EventPump& Pump() { return *pump_; }
  // Message boxes, with no progress bar under them.
  Notifier& Notices() { return notices_; }
  USB_Comm& Usb() { return usb_; }
  Communications& Link() { return *link_; }
  CurveModule& Curve() { return *curve_; }
  BusyState& Busy() { return busy_; }
  ParamEdit& Edit() { return *edit_; }
  // The sender the edit paths use.
  ParamSender& Sender() { return editSender_; }
  UndoRedo& History() { return *history_; }
  UndoPoints& Undo() { return *undo_; }
  BulkTransfers& Transfers() { return *transfers_; }
  LinkSupervision& Supervision() { return *supervision_; }
  PresetFiles& Presets() { return *presets_; }
  SettingCopy& Copy() { return *copy_; }
  PresetDialogsRelay& PresetDialogsHub() { return dialogsHub_; }
  LinkUiRelay& LinkUiHub() { return linkUi_; }
  TransferUiRelay& TransferUiHub() { return transferUi_; }
  const QString& ProgramFolder() const { return programFolder_; }
  const QString& UserDataFolder() const { return userDataFolder_; }

  // Loads the USB control with the device's identifiers; it then polls
  // and reopens the device on its own.
  void StartUsb();

  // Writes the preset just loaded to the processor's current mode and reads
  // it back, as one operation; false when either failed.
  bool SendLoadedPreset();

 private:
  // The transfers clear the history after the table was replaced.
  class HistoryClear final : public UndoHistory {
   public:
    explicit HistoryClear(ConsoleContext& ctx) : ctx_(ctx) {}
    void ClearUndoHistory() override { ctx_.History().ClearUndoHistory(); }

   private:
    ConsoleContext& ctx_;
  };
  HistoryClear historyClear_{*this};

  std::unique_ptr<GlobalValue> model_;
  Scheduler scheduler_;
  std::unique_ptr<EventPump> pump_;
  Notifier& notifier_;
  // The device's identifiers, shared by the USB control and the link.
  DeviceSettings settings_;
  USB_Comm usb_;
  LinkUiRelay linkUi_;
  TransferUiRelay transferUi_;
  BusyState busy_;
  BusyNotices notices_;
  std::unique_ptr<Communications> link_;
  CommParamSender sender_;
  ParamSender& editSender_;
  std::unique_ptr<UndoRedo> history_;
  UndoPoints* undo_;
  std::unique_ptr<CurveModule> curve_;
  std::unique_ptr<ParamEdit> edit_;
  std::unique_ptr<BulkTransfers> transfers_;
  std::unique_ptr<LinkSupervision> supervision_;
  std::unique_ptr<FileStore> ownFiles_;
  PresetDialogsRelay dialogsHub_;
  std::unique_ptr<PresetFiles> presets_;
  std::unique_ptr<SettingCopy> copy_;
  QString programFolder_;
  QString userDataFolder_;
};

}  // namespace brelix
