#pragma once

// What both soaks share: their knobs, the faults they put into the
// processor's replies, and the ledger of what the console reported sent.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <tuple>
#include <vector>

#include "link/CommParamSender.h"
#include "link/CommandFrame.h"
#include "link/Communications.h"
#include "link/ParamSender.h"
#include "model/GlobalValue.h"
#include "tests/support/SimulatedProcessor.h"

namespace brelix::soak {

using Bytes = std::vector<std::uint8_t>;

inline constexpr std::uint32_t kDefaultSeed = 20261214;
// One reply in twenty meets a fault.
inline constexpr double kFaultRate = 0.05;
// Delays up to twice the reply time-out: some replies arrive after their
// request went out again.
inline constexpr int kMaxDelayMs = 2 * Communications::kReplyTimeoutMs;
// The unplug comes while a read's third page is on its way.
inline constexpr int kPagesBeforeUnplug = 3;
// Long enough for the link to be lost: the console must find it again.
inline constexpr int kUnpluggedMs = 8000;

inline int EnvInt(const char* name, int fallback) {
  const char* text = std::getenv(name);
  if (!text || !*text) return fallback;
  return std::atoi(text);
}

// The faults of the processor's replies: one in twenty lost, corrupted or
// delayed, each counted.
class FaultDice {
 public:
  explicit FaultDice(std::uint32_t seed) : rng_(seed) {}

  SimulatedProcessor::ReplyFault Next() {
    using Kind = SimulatedProcessor::ReplyFault::Kind;
    if (std::uniform_real_distribution<double>(0, 1)(rng_) >= kFaultRate) return {};
    switch (std::uniform_int_distribution<int>(0, 2)(rng_)) {
      case 0:
        ++lost;
        return {Kind::kLose, 0};
      case 1:
        ++corrupted;
        return {Kind::kCorrupt, 0};
      default:
        ++delayed;
        return {Kind::kDelay, std::uniform_int_distribution<int>(1, kMaxDelayMs)(rng_)};
    }
  }

  int lost = 0;
  int corrupted = 0;
  int delayed = 0;

 private:
  std::mt19937 rng_;
};

// Where the processor should hold a value: mode, setting, address.
using Place = std::tuple<int, int, int>;

// In front of the link's command 0 sender: notes what each send reported.
// A send reported as done must be in the processor; one that failed may or
// may not have arrived. Bound to the link once the console exists.
class SendLedger final : public ParamSender {
 public:
  void Bind(Communications& link, GlobalValue& model) {
    link_ = &link;
    model_ = &model;
    inner_ = std::make_unique<CommParamSender>(link, model);
  }

  bool Online() const override { return inner_ && inner_->Online(); }
  bool SendParam(std::int32_t address) override {
    return Noted(address, std::nullopt, [&] { return inner_->SendParam(address); });
  }
  bool SendParamFor(std::int32_t address, std::int32_t setting) override {
    return Noted(address, setting, [&] { return inner_->SendParamFor(address, setting); });
  }
  bool CanSendParam(std::int32_t address, std::optional<std::int32_t> setting) const override {
    return inner_ && inner_->CanSendParam(address, setting);
  }

  // What the last send of a place left there: its record when it was
  // reported as done, unknown when it failed. Writes of one place reach the
  // processor in the order they were issued, whatever order their nested
  // waits return in, so the send issued last decides.
  struct Entry {
    std::uint64_t issued = 0;
    std::optional<Bytes> record;
  };
  std::map<Place, Entry> expected;
  int reported = 0;
  int failed = 0;

  // A store into mode `to` was tried: what the processor holds there is
  // unknown unless the store was reported done, when it holds what the
  // current mode `from` held. A write still waiting for its reply went out
  // before the store, but whether it arrived is not known yet.
  void ModeStored(int from, int to, bool done) {
    for (auto it = expected.begin(); it != expected.end();)
      it = std::get<0>(it->first) == to ? expected.erase(it) : std::next(it);
    if (!done) return;
    std::map<Place, Entry> copied;
    for (const auto& [place, entry] : expected) {
      if (std::get<0>(place) != from || std::get<2>(place) >= kFirstCommonAddr) continue;
      Entry& copy = copied[{to, std::get<1>(place), std::get<2>(place)}];
      copy = entry;
      if (inFlight_[place] > 0) copy.record.reset();
    }
    expected.insert(copied.begin(), copied.end());
  }

  // Sends reported as done whose record the processor does not hold; the
  // first few are reported as failures.
  int MissingFrom(SimulatedProcessor& processor) const {
    int missing = 0;
    for (const auto& [place, entry] : expected) {
      if (!entry.record) continue;
      const auto [mode, setting, a] = place;
      const std::optional<Bytes> held = processor.ParamRecord(mode, setting, a);
      if ((!held || *held != *entry.record) && ++missing <= 10)
        ADD_FAILURE() << "mode " << mode << " setting " << setting << " address " << a
                      << ": a send reported as done is not in the processor";
    }
    return missing;
  }

 private:
  template <typename Fn>
  bool Noted(std::int32_t address, std::optional<std::int32_t> setting, Fn&& send) {
    if (!inner_) return false;
    std::int32_t noMode = 0;
    const std::optional<Bytes> frame =
        CommandFrame::Build(*model_, 0, model_->BassMode, address, noMode, setting);
    const int mode = link_->CurrentDeviceMode;
    const std::uint64_t issued = ++issued_;
    if (!frame) return send();
    const bool shared = address >= kFirstCommonAddr || !model_->IsPerMode(address);
    // The common blocks are one set for every mode of the processor.
    const int where = address >= kFirstCommonAddr ? 0 : mode;
    const Place place{where, shared ? 0 : (*frame)[2], address};
    ++inFlight_[place];
    const bool ok = send();
    --inFlight_[place];
    ++(ok ? reported : failed);
    Entry& entry = expected[place];
    if (issued < entry.issued) return ok;
    entry.issued = issued;
    if (ok)
      entry.record = Bytes(frame->begin() + CommandFrame::kHeaderBytes, frame->end() - 1);
    else
      entry.record.reset();
    return ok;
  }

  Communications* link_ = nullptr;
  GlobalValue* model_ = nullptr;
  std::unique_ptr<CommParamSender> inner_;
  std::uint64_t issued_ = 0;
  // Sends of a place still waiting for their replies.
  std::map<Place, int> inFlight_;
};

}  // namespace brelix::soak
