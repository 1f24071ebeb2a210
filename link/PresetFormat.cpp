/*
 * Converts the parameter table to and from its fixed-size little-endian file image. Serialize and
 * Parse walk the table's records in the same order and handle the same ten fields, Serialize
 * through Put and Parse through Get. CheckForSending is separate from Parse: it looks only at slot
 * 0 of the sent blocks' address ranges and compares each record with the console's own table.
 */
#include "link/PresetFormat.h"

#include <bit>
#include <cstring>
#include <string>
#include <type_traits>

#include "link/CommandFrame.h"
#include "model/GlobalValue.h"

namespace brelix::PresetFormat {
namespace {

// A bypassed band's frequency goes out as Freq + 30000. For example, Freq 120 bypassed becomes
// 30120, and that sum must also fit a frame word.
constexpr std::int32_t kBypassOffset = 30000;

// Fixed-width little-endian fields; on a little-endian host the copies are
// plain stores.
template <typename T>
void Put(std::uint8_t*& p, T v) {
  if constexpr (std::endian::native == std::endian::little) {
    std::memcpy(p, &v, sizeof v);
  } else {
    using U = std::make_unsigned_t<T>;
    const auto u = static_cast<U>(v);
    // Takes the low byte first, so the int32 0x01020304 is written as 04 03 02 01, the same as the
    // memcpy path on a little-endian host.
    for (std::size_t i = 0; i < sizeof v; ++i) p[i] = static_cast<std::uint8_t>(u >> (8 * i));
  }
  p += sizeof v;
}

template <typename T>
T Get(const std::uint8_t*& p) {
  T v;
  if constexpr (std::endian::native == std::endian::little) {
    std::memcpy(&v, p, sizeof v);
  } else {
    using U = std::make_unsigned_t<T>;
    U u = 0;
    for (std::size_t i = 0; i < sizeof v; ++i) u |= static_cast<U>(U{p[i]} << (8 * i));
    v = static_cast<T>(u);
  }
  p += sizeof v;
  return v;
}

// Reads an int16 and maps any nonzero value to True, so 1 and -1 both load as True.
VbBool GetBool(const std::uint8_t*& p) { return ToVbBool(Get<std::int16_t>(p) != 0); }

// Accepts only 0..kMaxWordValue inclusive, so negative values are refused.
bool Encodable(std::int32_t v) { return v >= 0 && v <= CommandFrame::kMaxWordValue; }

// For example, 2049 gives block 8, offset 1.
std::string Where(int addr) {
  return "address " + std::to_string(addr) + " (block " + std::to_string(addr / 256) + ", offset " +
         std::to_string(addr % 256) + ")";
}

std::string CheckBand(const ParamSlot& s) {
  if (s.QType > kShapeHighShelf) return "band shape " + std::to_string(s.QType) + " is unknown";
  if (s.Freq < kFreqIndexMin || s.Freq > kFreqIndexMax)
    return "band frequency index " + std::to_string(s.Freq) + " is outside 0.." +
           std::to_string(kFreqIndexMax);
  if (s.Q < 0 || s.Q > kQIndexMax)
    return "band Q index " + std::to_string(s.Q) + " is outside 0.." + std::to_string(kQIndexMax);
  if (s.SQ < 0 || s.SQ > kShelfQIndexMax)
    return "band slope index " + std::to_string(s.SQ) + " is outside 0.." +
           std::to_string(kShelfQIndexMax);
  // Any Bypass other than kFalse counts as bypassed.
  const std::int32_t freqField = s.Bypass != kFalse ? s.Freq + kBypassOffset : s.Freq;
  // Both the sent frequency field and the gain must fit a frame word.
  if (!Encodable(freqField) || !Encodable(s.Gain))
    return "band gain " + std::to_string(s.Gain) + " cannot be sent";
  return {};
}

}  // namespace

void Serialize(const ParamSlotTable& table, std::span<std::uint8_t> out) {
  // A buffer that is too small gets nothing written and no error is reported.
  if (out.size() < kFileBytes) return;
  std::uint8_t* p = out.data();
  for (const ParamSlot& s : table.Records()) {
    Put(p, s.Kind);
    Put(p, s.Value);
    Put(p, s.QType);
    Put(p, s.Freq);
    Put(p, s.Gain);
    Put(p, s.Q);
    Put(p, s.SQ);
    Put(p, s.Used);
    Put(p, s.PerMode);
    Put(p, s.Bypass);
  }
}

std::vector<std::uint8_t> Serialize(const ParamSlotTable& table) {
  std::vector<std::uint8_t> out(kFileBytes);
  Serialize(table, out);
  return out;
}

Refusal Parse(std::span<const std::uint8_t> bytes, ParamSlotTable& out) {
  // The size is checked before anything is written, so a wrong size leaves out as it was.
  if (bytes.size() != kFileBytes)
    return {"it holds " + std::to_string(bytes.size()) + " bytes; a preset file holds " +
            std::to_string(kFileBytes) + " bytes"};
  const std::uint8_t* p = bytes.data();
  // Each record takes 1+4+1+4+4+4+4+2+2+2 = 28 bytes here, and Serialize's Put calls must use the
  // same widths in the same order. Field ranges are not checked at this point.
  for (ParamSlot& s : out.Records()) {
    s.Kind = Get<std::uint8_t>(p);
    s.Value = Get<std::int32_t>(p);
    s.QType = Get<std::uint8_t>(p);
    s.Freq = Get<std::int32_t>(p);
    s.Gain = Get<std::int32_t>(p);
    s.Q = Get<std::int32_t>(p);
    s.SQ = Get<std::int32_t>(p);
    s.Used = GetBool(p);
    s.PerMode = GetBool(p);
    s.Bypass = GetBool(p);
  }
  return {};
}

Refusal CheckForSending(const ParamSlotTable& file, const GlobalValue& console) {
  // Only addresses inside PageAddrLo..PageAddrHi of each listed block are visited, and only in
  // slot 0.
  for (int block : kSentBlocks) {
    for (int a = console.PageAddrLo[block]; a <= console.PageAddrHi[block]; ++a) {
      if (!IsValidAddr(a)) continue;
      const ParamSlot& s = file.At(kSlotSing, a);
      // The first address whose Kind differs from the console's table refuses the whole file.
      const std::uint8_t kind = console.ParamTable.At(kSlotSing, a).Kind;
      if (s.Kind != kind)
        return {Where(a) + " is of kind " + std::to_string(s.Kind) + " where this console has " +
                std::to_string(kind)};
      // Band records are checked field by field and their Value is not checked. Every other kind
      // checks only Value.
      if (kind == kKindEqBand) {
        if (std::string why = CheckBand(s); !why.empty()) return {Where(a) + ": " + why};
      } else if (!Encodable(s.Value)) {
        return {Where(a) + ": value " + std::to_string(s.Value) + " cannot be sent"};
      }
    }
  }
  return {};
}

}  // namespace brelix::PresetFormat
