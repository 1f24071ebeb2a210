#pragma once

#include <cstdint>

namespace brelix {

// Device enumeration is the dearest thing the idle console does: the USB
// poll asks for the processor on every tick while none is plugged in. An
// enumeration that found nothing is repeated at once only when the device
// folder changed (a device came or went), and otherwise every
// kRecheckEvery-th call (five seconds at the idle poll's 50 ms), in case a
// change escaped the folder's time stamp.
class EnumerateThrottle {
 public:
  static constexpr int kRecheckEvery = 100;

  // folderStamp: anything that changes when the device folder's entries
  // change (its modification time); 0 when it cannot be read, which never
  // skips.
  bool ShouldEnumerate(std::uint64_t folderStamp, std::uint32_t identifiers) {
    if (!lastFoundNothing_ || folderStamp == 0 || folderStamp != stamp_ ||
        identifiers != identifiers_ || ++skipped_ >= kRecheckEvery) {
      skipped_ = 0;
      stamp_ = folderStamp;
      identifiers_ = identifiers;
      return true;
    }
    return false;
  }
  void Record(bool foundNothing) { lastFoundNothing_ = foundNothing; }

 private:
  std::uint64_t stamp_ = 0;
  std::uint32_t identifiers_ = 0;
  int skipped_ = 0;
  bool lastFoundNothing_ = false;
};

}  // namespace brelix
