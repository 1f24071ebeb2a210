/*
 * Sends single parameter writes as command 0 frames over Communications, taking the slot from
 * BassMode unless a setting is given; CanSendParam builds the same frame without sending it or
 * consuming NextFrameMode.
 */
#include "link/CommParamSender.h"

#include "link/Communications.h"
#include "model/GlobalValue.h"

namespace brelix {

bool CommParamSender::Online() const { return link_.DeviceOnline; }

bool CommParamSender::SendParam(std::int32_t address) {
  return link_.SendCommand(0, model_.BassMode, address);
}

bool CommParamSender::SendParamFor(std::int32_t address, std::int32_t setting) {
  return link_.SendCommand(0, setting, address, setting);
}

bool CommParamSender::CanSendParam(std::int32_t address,
                                   std::optional<std::int32_t> setting) const {
  return link_.CanBuild(0, setting.value_or(model_.BassMode), address, setting);
}

}  // namespace brelix
