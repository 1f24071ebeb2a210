#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string_view>

#include "model/NameLists.h"
#include "model/ParamSlotTable.h"
#include "model/ValueScales.h"

namespace brelix {

// Every data member of the console's parameter model. Kept apart from the
// operations so that the whole state can be put back to its defaults by one
// assignment: a member added here is covered by ResetToDefaults without
// further code.
struct GlobalValueState {
  ValueScales Scales;
  ParamSlotTable ParamTable;
  ParamSlotTable FileParamTable;
  std::array<std::int32_t, kBlockCount> PageAddrLo{};
  std::array<std::int32_t, kBlockCount> PageAddrHi{};

  // The setting that edits, displays and single commands use: 0 SING, 1 DISCO.
  std::int32_t BassMode = 0;
  // 1 while the processor switches SING and DISCO by itself (parameter 2591).
  std::int32_t BassAutoControl = 0;

  // Blink of the curve's selected marker: 0 until the curve has drawn its
  // first frame (which sets 1), then counted by the link tick.
  std::int32_t BlinkTicks = 0;
  // The selected marker is drawn large.
  bool BlinkPhase = false;

  std::array<std::uint8_t, 21> PwdDigits{};
  std::array<std::uint8_t, kMenuListSlots> MenuItemCount{};
  std::array<std::array<std::uint8_t, kMenuItemSlots>, kMenuListSlots> MenuHide{};
  std::array<std::uint8_t, kParamCount> ParamHide{};

  friend bool operator==(const GlobalValueState&, const GlobalValueState&) = default;
};

// The console's parameter model: the parameter table with its SING, DISCO
// and factory-default slots, the preset file's table, block ranges, scales,
// name-list counts and hide flags. One instance per running console.
class GlobalValue : public GlobalValueState {
 public:
  GlobalValue();
  ~GlobalValue();
  GlobalValue(const GlobalValue&) = delete;
  GlobalValue& operator=(const GlobalValue&) = delete;

  // Builds the scales, writes every default, sets the block ranges and ends
  // with CopyToFileParamTable.
  void InitParamTable();

  // Puts every member back to what a new instance holds after
  // InitParamTable. The first call builds a defaults image; later calls
  // only copy it, so fuzz targets and tests can reuse one instance cheaply.
  void ResetToDefaults();

  // Sets Value, Used and PerMode of (slot, address) and advances address.
  void SetParamDefault(std::int32_t slot, std::int32_t& address, std::int32_t value, bool perMode);
  // Writes the band records of the list that listCode selects (15, 10, 7, 5
  // or 51) from address on and advances address past them.
  void AddEQBandDefaults(std::int32_t slot, std::int32_t& address, std::int32_t listCode,
                         bool perMode);

  // Copies slots 0 and 1 of every address into FileParamTable (slot 2 of
  // FileParamTable is left alone).
  void CopyToFileParamTable();

  // Bytes of a block's page data: 8 per equaliser band, 2 per other record,
  // with record kinds taken from slot 0 of the given table. Blocks 8 and 10
  // hold no bands. 0 for a block outside 0..10.
  std::int32_t PageDataSize(const ParamSlotTable& table, int block) const;

  // MenuItemCount(k) := fields of list k / 2, for k = 0..9.
  void CountMenuItems();
  // Copies MenuHide into ParamHide for the lists of the transferred blocks.
  void ApplyMenuHide();

  // PwdDigits(first + i) := digit i of text. False, and nothing written,
  // unless the text holds only 0..9 and fits inside PwdDigits.
  bool PutDigits(std::string_view text, std::int32_t first);

  // The slots an edit of addr writes: slot BassMode, plus the other setting
  // when the address is not kept per setting; from 2048 up slot 0 only.
  struct EditSlots {
    int count = 0;
    std::array<int, 2> slot{};
  };
  EditSlots EditSlotsFor(int addr) const;

  // Read-only helpers that check the address.
  bool IsHidden(int addr) const { return IsValidAddr(addr) && ParamHide[addr] != 0; }
  bool IsPerMode(int addr) const {
    return IsValidAddr(addr) && ParamTable.At(kSlotSing, addr).PerMode != kFalse;
  }

 private:
  void WriteBlocks0To7(std::int32_t slot);
  void WriteBlocks8To10();

  // What ResetToDefaults copies; built on its first call.
  std::unique_ptr<const GlobalValueState> defaults_;
};

}  // namespace brelix
