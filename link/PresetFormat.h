#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "model/ParamSlotTable.h"

namespace brelix {

class GlobalValue;

// The preset file: the whole parameter table, one 28-byte little-endian
// record per slot, address-major, no header. Written field by field: the
// in-memory ParamSlot has padding and must never be dumped as it stands.
namespace PresetFormat {

inline constexpr std::size_t kRecordBytes = 28;
inline constexpr std::size_t kRecordCount = static_cast<std::size_t>(kParamCount) * kSlotCount;
inline constexpr std::size_t kFileBytes = kRecordBytes * kRecordCount;  // 252,000

// The blocks whose slot 0 a loaded preset sends to the processor.
inline constexpr int kSentBlocks[] = {0, 1, 3, 4, 7, 8, 10};

// Writes the table into out, which must hold kFileBytes.
void Serialize(const ParamSlotTable& table, std::span<std::uint8_t> out);
std::vector<std::uint8_t> Serialize(const ParamSlotTable& table);

// Why a file was refused; empty when it was accepted.
struct Refusal {
  std::string reason;
  bool Refused() const { return !reason.empty(); }
};

// Decodes exactly kFileBytes into out. Stored Booleans come back as True
// (-1) or False whatever nonzero value the file holds. out is written only
// when the size is right.
Refusal Parse(std::span<const std::uint8_t> bytes, ParamSlotTable& out);

// Checks the records a load would send (slot 0 of the sent blocks) against
// the console: the same Kind as the console's table, every value encodable
// in a command frame, band indexes inside their tables.
Refusal CheckForSending(const ParamSlotTable& file, const GlobalValue& console);

}  // namespace PresetFormat

}  // namespace brelix
