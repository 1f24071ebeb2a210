#pragma once

#include <cstdint>

namespace brelix {

// Device enumeration is the dearest thing the idle console does: the USB
// poll asks for the processor on every tick while none is plugged in, and
// at every reopen once one has been found. An enumeration that found
// nothing is repeated at once only when the device folder changed (a device
// came or went), and otherwise once kRecheckMs have passed since the last
// one, in case a change escaped the folder's time stamp. The recheck counts
// time, not calls: calls come every 50 ms while the processor was never
// found and only at the reopen's pace (about twice a second) after it, and
// a device the stamp missed is found within five seconds either way.
class EnumerateThrottle {
 public:
  // Plus at most one reopen interval before the next call: under 5 s.
  static constexpr std::int64_t kRecheckMs = 4000;

  // nowMs: a steady clock in milliseconds. folderStamp: anything that
  // changes when the device folder's entries change (its modification
  // time); 0 when it cannot be read, which never skips.
  bool ShouldEnumerate(std::int64_t nowMs, std::uint64_t folderStamp, std::uint32_t identifiers) {
    if (!lastFoundNothing_ || folderStamp == 0 || folderStamp != stamp_ ||
        identifiers != identifiers_ || nowMs - lastMs_ >= kRecheckMs) {
      lastMs_ = nowMs;
      stamp_ = folderStamp;
      identifiers_ = identifiers;
      return true;
    }
    return false;
  }
  void Record(bool foundNothing) { lastFoundNothing_ = foundNothing; }

 private:
  std::int64_t lastMs_ = 0;
  std::uint64_t stamp_ = 0;
  std::uint32_t identifiers_ = 0;
  bool lastFoundNothing_ = false;
};

}  // namespace brelix
