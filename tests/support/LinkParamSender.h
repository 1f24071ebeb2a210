#pragma once

#include <cstdint>
#include <optional>

#include "link/Communications.h"
#include "link/ParamSender.h"
#include "model/GlobalValue.h"

namespace brelix {

// Command 0 through a test's link. The frame is built before the reply
// wait starts, from slot BassMode, so a send for another setting switches
// BassMode for the length of the call.
class LinkParamSender : public ParamSender {
 public:
  LinkParamSender(Communications& link, GlobalValue& model) : link_(link), model_(model) {}

  bool Online() const override { return link_.DeviceOnline; }
  bool SendParam(std::int32_t address) override {
    ++sends;
    return link_.SendCommand(0, model_.BassMode, address);
  }
  bool SendParamFor(std::int32_t address, std::int32_t setting) override {
    const std::int32_t keep = model_.BassMode;
    if (address < kFirstCommonAddr) model_.BassMode = setting;
    const bool ok = SendParam(address);
    model_.BassMode = keep;
    return ok;
  }
  bool CanSendParam(std::int32_t address, std::optional<std::int32_t> setting) const override {
    return link_.CanBuild(0, setting.value_or(model_.BassMode), address, setting);
  }

  int sends = 0;

 private:
  Communications& link_;
  GlobalValue& model_;
};

}  // namespace brelix
