#include "link/PresetFormat.h"

#include <string>

#include "link/CommandFrame.h"
#include "model/GlobalValue.h"

namespace brelix::PresetFormat {
namespace {

constexpr std::int32_t kBypassOffset = 30000;

void Put8(std::uint8_t*& p, std::uint8_t v) { *p++ = v; }
void Put16(std::uint8_t*& p, std::int16_t v) {
  const auto u = static_cast<std::uint16_t>(v);
  *p++ = static_cast<std::uint8_t>(u & 0xFF);
  *p++ = static_cast<std::uint8_t>(u >> 8);
}
void Put32(std::uint8_t*& p, std::int32_t v) {
  const auto u = static_cast<std::uint32_t>(v);
  for (int i = 0; i < 4; ++i) *p++ = static_cast<std::uint8_t>((u >> (8 * i)) & 0xFF);
}

std::int16_t Get16(const std::uint8_t*& p) {
  const auto u = static_cast<std::uint16_t>(p[0] | (p[1] << 8));
  p += 2;
  return static_cast<std::int16_t>(u);
}
std::int32_t Get32(const std::uint8_t*& p) {
  std::uint32_t u = 0;
  for (int i = 0; i < 4; ++i) u |= static_cast<std::uint32_t>(p[i]) << (8 * i);
  p += 4;
  return static_cast<std::int32_t>(u);
}
VbBool GetBool(const std::uint8_t*& p) { return ToVbBool(Get16(p) != 0); }

bool Encodable(std::int32_t v) { return v >= 0 && v <= CommandFrame::kMaxWordValue; }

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
  const std::int32_t freqField = s.Bypass != kFalse ? s.Freq + kBypassOffset : s.Freq;
  if (!Encodable(freqField) || !Encodable(s.Gain))
    return "band gain " + std::to_string(s.Gain) + " cannot be sent";
  return {};
}

}  // namespace

void Serialize(const ParamSlotTable& table, std::span<std::uint8_t> out) {
  if (out.size() < kFileBytes) return;
  std::uint8_t* p = out.data();
  for (const ParamSlot& s : table.Records()) {
    Put8(p, s.Kind);
    Put32(p, s.Value);
    Put8(p, s.QType);
    Put32(p, s.Freq);
    Put32(p, s.Gain);
    Put32(p, s.Q);
    Put32(p, s.SQ);
    Put16(p, s.Used);
    Put16(p, s.PerMode);
    Put16(p, s.Bypass);
  }
}

std::vector<std::uint8_t> Serialize(const ParamSlotTable& table) {
  std::vector<std::uint8_t> out(kFileBytes);
  Serialize(table, out);
  return out;
}

Refusal Parse(std::span<const std::uint8_t> bytes, ParamSlotTable& out) {
  if (bytes.size() != kFileBytes)
    return {"it holds " + std::to_string(bytes.size()) + " bytes; a preset file holds " +
            std::to_string(kFileBytes) + " bytes"};
  const std::uint8_t* p = bytes.data();
  for (ParamSlot& s : out.Records()) {
    s.Kind = *p++;
    s.Value = Get32(p);
    s.QType = *p++;
    s.Freq = Get32(p);
    s.Gain = Get32(p);
    s.Q = Get32(p);
    s.SQ = Get32(p);
    s.Used = GetBool(p);
    s.PerMode = GetBool(p);
    s.Bypass = GetBool(p);
  }
  return {};
}

Refusal CheckForSending(const ParamSlotTable& file, const GlobalValue& console) {
  for (int block : kSentBlocks) {
    for (int a = console.PageAddrLo[block]; a <= console.PageAddrHi[block]; ++a) {
      if (!IsValidAddr(a)) continue;
      const ParamSlot& s = file.At(kSlotSing, a);
      const std::uint8_t kind = console.ParamTable.At(kSlotSing, a).Kind;
      if (s.Kind != kind)
        return {Where(a) + " is of kind " + std::to_string(s.Kind) + " where this console has " +
                std::to_string(kind)};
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
