#pragma once

#include <cstdint>

namespace brelix {

// Device enumeration is the dearest thing the idle console does (on Linux a
// walk through udev): the USB poll asks for the processor on every tick
// while none has been found, and at every reopen (twice a second) once one
// has. The devices present change only when a node is added to or removed
// from the device folder, so an enumeration is repeated at once only when
// the folder changed, and otherwise its result stands (nothing found, or the
// same paths) until kRecheckMs have passed since it was made, in case a
// change escaped the folder's time stamp. The recheck counts time, not
// calls: calls come every 50 ms while searching and only at the reopen's
// pace after a find, and a device the stamp missed is found within five
// seconds either way.
class EnumerateThrottle {
 public:
  // Plus at most one reopen interval before the next call: under 5 s.
  static constexpr std::int64_t kRecheckMs = 4000;

  // nowMs: a steady clock in milliseconds. folderStamp: anything that
  // changes when the device folder's entries change (its modification
  // time); 0 when it cannot be read, which never skips. False: the last
  // enumeration's result still holds.
  bool ShouldEnumerate(std::int64_t nowMs, std::uint64_t folderStamp, std::uint32_t identifiers) {
    if (!enumerated_ || folderStamp == 0 || folderStamp != stamp_ || identifiers != identifiers_ ||
        nowMs - lastMs_ >= kRecheckMs) {
      enumerated_ = true;
      lastMs_ = nowMs;
      stamp_ = folderStamp;
      identifiers_ = identifiers;
      return true;
    }
    return false;
  }
  // The next call enumerates.
  void Forget() { enumerated_ = false; }

 private:
  bool enumerated_ = false;
  std::int64_t lastMs_ = 0;
  std::uint64_t stamp_ = 0;
  std::uint32_t identifiers_ = 0;
};

}  // namespace brelix
