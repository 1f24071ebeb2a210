#pragma once

#include <QString>
#include <functional>
#include <memory>

#include "curve/CurveModule.h"
#include "link/BusyScope.h"
#include "link/Communications.h"
#include "link/LinkUi.h"
#include "link/ParamEdit.h"
#include "link/ParamSender.h"
#include "link/USB_Comm.h"
#include "model/GlobalValue.h"
#include "model/UndoPoints.h"
#include "platform/Clock.h"
#include "platform/EventPump.h"
#include "platform/HidBackend.h"
#include "platform/Notifier.h"
#include "platform/Scheduler.h"

namespace brelix {

// Passes the link's calls on to the main window once it exists; until then
// (and after it is gone) they go nowhere.
class LinkUiRelay : public LinkUi {
 public:
  void SetTarget(LinkUi* target) { target_ = target; }
  void SetConnectStatus(int value) override {
    if (target_) target_->SetConnectStatus(value);
  }
  void SetCaption(std::string_view caption) override {
    if (target_) target_->SetCaption(caption);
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

class BusyUiRelay : public BusyUi {
 public:
  void SetTarget(BusyUi* target) { target_ = target; }
  void SetConsoleEnabled(bool enabled) override {
    if (target_) target_->SetConsoleEnabled(enabled);
  }

 private:
  BusyUi* target_ = nullptr;
};

// One running console: the parameter model, the console's timers, the USB
// control and the link, the curve engine, the busy state, the edit path.
// Windows are thin views of it. Tests build it with the fake HID back end
// or the simulated processor, a virtual clock and a virtual pump.
class ConsoleContext : public ParamSender {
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
    // Where edits take their undo points; none until the history is given.
    UndoPoints* undo = nullptr;
  };

  explicit ConsoleContext(const Parts& parts);
  ~ConsoleContext();
  ConsoleContext(const ConsoleContext&) = delete;
  ConsoleContext& operator=(const ConsoleContext&) = delete;

  GlobalValue& Model() { return *model_; }
  Scheduler& Sched() { return scheduler_; }
  EventPump& Pump() { return *pump_; }
  Notifier& Notices() { return notifier_; }
  USB_Comm& Usb() { return usb_; }
  Communications& Link() { return *link_; }
  CurveModule& Curve() { return *curve_; }
  BusyState& Busy() { return busy_; }
  ParamEdit& Edit() { return *edit_; }
  UndoPoints& Undo() { return *undo_; }
  ParamSender& Sender() { return *this; }
  LinkUiRelay& LinkUiHub() { return linkUi_; }
  BusyUiRelay& BusyUiHub() { return busyUi_; }
  const QString& ProgramFolder() const { return programFolder_; }
  const QString& UserDataFolder() const { return userDataFolder_; }

  // Loads the USB control with the device's identifiers; it then polls
  // and reopens the device on its own.
  void StartUsb();

  // ParamSender: command 0 through the link while online.
  bool Online() const override;
  bool SendParam(std::int32_t address) override;
  bool SendParamFor(std::int32_t address, std::int32_t setting) override;

 private:
  std::unique_ptr<GlobalValue> model_;
  Scheduler scheduler_;
  std::unique_ptr<EventPump> pump_;
  Notifier& notifier_;
  USB_Comm usb_;
  LinkUiRelay linkUi_;
  BusyUiRelay busyUi_;
  std::unique_ptr<Communications> link_;
  BusyState busy_;
  NullUndoPoints nullUndo_;
  UndoPoints* undo_;
  std::unique_ptr<CurveModule> curve_;
  std::unique_ptr<ParamEdit> edit_;
  QString programFolder_;
  QString userDataFolder_;
};

}  // namespace brelix
