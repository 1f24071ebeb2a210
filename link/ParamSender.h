#pragma once

#include <cstdint>
#include <optional>

namespace brelix {

// Sends single parameter changes (command 0) to the processor. Undo
// restores, the setting copy, the curve's deferred band send and the
// window's handlers all send through it, so tests can count or fail sends.
class ParamSender {
 public:
  virtual ~ParamSender() = default;
  // The processor is online: a send will go out.
  virtual bool Online() const = 0;
  // Command 0 for address with the current setting's values; waits for the
  // reply. False when the send failed (the link has already reported it).
  virtual bool SendParam(std::int32_t address) = 0;
  // The same with the values (and setting number) of `setting` for an
  // address below 2048, whatever the current setting is.
  virtual bool SendParamFor(std::int32_t address, std::int32_t setting) = 0;
  // The frame of SendParam (or of SendParamFor with `setting`) can be
  // built: every value of the address is one a frame can carry. Sends
  // nothing. A send of an address that cannot be built fails without
  // touching the link; runs of sends ask first, so that such an address is
  // not taken for a lost link. A sender that builds no frames can send
  // anything.
  virtual bool CanSendParam(std::int32_t /*address*/,
                            std::optional<std::int32_t> /*setting*/) const {
    return true;
  }
};

}  // namespace brelix
