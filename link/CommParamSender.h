/*
 * Declares the ParamSender that routes single parameter changes to a Communications link, reading
 * BassMode from a GlobalValue; both are held by reference, so each must outlive the sender.
 */
#pragma once

#include "link/ParamSender.h"

namespace brelix {

class Communications;
class GlobalValue;

// Single parameter changes over the console's device link.
class CommParamSender final : public ParamSender {
 public:
  CommParamSender(Communications& link, const GlobalValue& model) : link_(link), model_(model) {}

  bool Online() const override;
  bool SendParam(std::int32_t address) override;
  bool SendParamFor(std::int32_t address, std::int32_t setting) override;
  bool CanSendParam(std::int32_t address, std::optional<std::int32_t> setting) const override;

 private:
  Communications& link_;
  const GlobalValue& model_;
};

}  // namespace brelix
