#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <vector>

#include "link/ParamSender.h"

namespace brelix {

// Records each send; can fail the k-th one, which takes the link offline
// as a failed command does.
class FakeParamSender final : public ParamSender {
 public:
  struct Sent {
    std::int32_t address = 0;
    std::int32_t setting = -1;  // -1: the current setting

    friend bool operator==(const Sent&, const Sent&) = default;
  };

  bool online = true;
  // 1-based number of the send that fails; 0 never.
  int failAt = 0;
  // Runs inside every send, as handlers run inside a reply wait.
  std::function<void()> duringSend;
  std::vector<Sent> sent;

  bool Online() const override { return online; }
  bool SendParam(std::int32_t address) override { return Send({address, -1}); }
  bool SendParamFor(std::int32_t address, std::int32_t setting) override {
    return Send({address, setting});
  }
  // Addresses whose frame cannot be built: a send of one fails and leaves
  // the link as it is.
  std::set<std::int32_t> unbuildable;
  bool CanSendParam(std::int32_t address, std::optional<std::int32_t>) const override {
    return !unbuildable.contains(address);
  }

 private:
  bool Send(Sent s) {
    if (unbuildable.contains(s.address)) return false;
    sent.push_back(s);
    if (duringSend) duringSend();
    if (failAt != 0 && static_cast<int>(sent.size()) == failAt) {
      online = false;
      return false;
    }
    return true;
  }
};

}  // namespace brelix
