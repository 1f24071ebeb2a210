#pragma once

#include <array>
#include <span>

#include "model/ParamSlot.h"

namespace brelix {

inline constexpr int kParamCount = 3000;  // addresses 0..2999
inline constexpr int kSlotCount = 3;
inline constexpr int kSlotSing = 0;
inline constexpr int kSlotDisco = 1;
inline constexpr int kSlotDefault = 2;
inline constexpr int kBlockCount = 11;  // blocks 0..10
// Addresses from here up (blocks 8..10) live in slot 0 only.
inline constexpr int kFirstCommonAddr = 2048;

enum Block : int {
  kBlockMusic = 0,
  kBlockMic = 1,
  kBlockMic3 = 2,
  kBlockEffect = 3,
  kBlockMain = 4,
  kBlockSurr = 5,
  kBlockCenter = 6,
  kBlockSub = 7,
  kBlockRecordL = 8,
  kBlockRecordR = 9,
  kBlockCommon = 10,
};

constexpr int BlockAddr(int block, int offset) { return block * 256 + offset; }
constexpr bool IsValidAddr(int addr) { return addr >= 0 && addr < kParamCount; }
constexpr bool IsValidSlot(int slot) { return slot >= 0 && slot < kSlotCount; }

// Three slots for each of the 3000 addresses, stored address-major (the
// three slots of address 0, then those of address 1, ...), the order the
// preset file uses. Used for both ParamTable and FileParamTable.
class ParamSlotTable {
 public:
  ParamSlot& At(int slot, int addr) { return slots_[Index(slot, addr)]; }
  const ParamSlot& At(int slot, int addr) const { return slots_[Index(slot, addr)]; }

  // Checked access for values that come from outside (tags, files, the
  // processor): nullptr when slot or address is out of range.
  ParamSlot* Find(int slot, int addr) {
    return IsValidSlot(slot) && IsValidAddr(addr) ? &At(slot, addr) : nullptr;
  }
  const ParamSlot* Find(int slot, int addr) const {
    return IsValidSlot(slot) && IsValidAddr(addr) ? &At(slot, addr) : nullptr;
  }

  void Clear() { slots_.fill(ParamSlot{}); }
  std::span<ParamSlot> Records() { return slots_; }
  std::span<const ParamSlot> Records() const { return slots_; }

  friend bool operator==(const ParamSlotTable&, const ParamSlotTable&) = default;

 private:
  static std::size_t Index(int slot, int addr) {
    return static_cast<std::size_t>(addr) * kSlotCount + static_cast<std::size_t>(slot);
  }
  std::array<ParamSlot, kParamCount * kSlotCount> slots_{};
};

}  // namespace brelix
