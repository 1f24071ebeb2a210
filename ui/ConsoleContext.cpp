#include "ui/ConsoleContext.h"

namespace brelix {

ConsoleContext::ConsoleContext(const Parts& parts)
    : model_(std::make_unique<GlobalValue>()),
      scheduler_(parts.clock),
      pump_(parts.makePump(scheduler_)),
      notifier_(parts.notifier),
      usb_(parts.backend, scheduler_),
      link_(std::make_unique<Communications>(*model_, scheduler_, *pump_,
                                             parts.transport ? *parts.transport : usb_, notifier_,
                                             linkUi_)),
      busy_(busyUi_),
      undo_(parts.undo ? parts.undo : &nullUndo_),
      curve_(
          std::make_unique<CurveModule>(CurveServices{*model_, scheduler_, *this, *undo_, busy_})),
      edit_(std::make_unique<ParamEdit>(*model_, *undo_, *this)),
      programFolder_(parts.programFolder),
      userDataFolder_(parts.userDataFolder) {}

ConsoleContext::~ConsoleContext() = default;

void ConsoleContext::StartUsb() {
  const DeviceSettings& settings = link_->Settings();
  USB_Comm::SavedProperties saved;
  saved.VendorID = USB_Comm::IdText(settings.VendorID);
  saved.ProductID = USB_Comm::IdText(settings.ProductID);
  usb_.ReadProperties(saved);
}

bool ConsoleContext::Online() const { return link_->DeviceOnline; }

bool ConsoleContext::SendParam(std::int32_t address) {
  return link_->DeviceOnline && link_->SendCommand(0, 0, address);
}

bool ConsoleContext::SendParamFor(std::int32_t address, std::int32_t setting) {
  // The frame takes the values of the current setting; switch for the send.
  GlobalValue& gv = *model_;
  const std::int32_t saved = gv.BassMode;
  if (address < kFirstCommonAddr) gv.BassMode = setting;
  const bool ok = SendParam(address);
  gv.BassMode = saved;
  return ok;
}

}  // namespace brelix
