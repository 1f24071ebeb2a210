#include "link/CommandFrame.h"

#include <algorithm>
#include <numeric>

#include "model/GlobalValue.h"

namespace brelix {
namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr std::int32_t kBypassOffset = 30000;

bool UsesFrameMode(std::int32_t command) {
  return command == 0 || command == 1 || command == 2 || command == 3 || command == 11;
}

// One parameter record: the value, or the eight bytes of an equaliser band.
// kind comes from slot 0, the other fields from the slot given.
bool PutRecord(Bytes& out, std::uint8_t kind, const ParamSlot& s) {
  if (kind != kKindEqBand) return CommandFrame::PutWord(out, s.Value);
  if (s.QType >= 250 || s.SQ < 0 || s.SQ >= 250) return false;
  out.push_back(s.QType);
  out.push_back(static_cast<std::uint8_t>(s.SQ));
  // A bypassed band carries Freq + 30000. A Freq too large for that (a
  // hostile preset file) is refused before the sum can overflow, and a
  // negative one before it can pass for a band that is not bypassed.
  const bool bypassed = s.Bypass != kFalse;
  if (s.Freq < 0 || (bypassed && s.Freq > CommandFrame::kMaxWordValue - kBypassOffset))
    return false;
  const std::int32_t freq = bypassed ? s.Freq + kBypassOffset : s.Freq;
  return CommandFrame::PutWord(out, freq) && CommandFrame::PutWord(out, s.Gain) &&
         CommandFrame::PutWord(out, s.Q);
}

bool PutSingle(Bytes& out, const GlobalValue& m, std::int32_t address,
               std::optional<std::int32_t> setting) {
  if (!IsValidAddr(address)) return false;
  const int slot = address < kFirstCommonAddr ? setting.value_or(m.BassMode) : kSlotSing;
  // Only the SING and DISCO settings are ever sent.
  if (slot != kSlotSing && slot != kSlotDisco) return false;
  out[2] = static_cast<std::uint8_t>(slot);
  return PutRecord(out, m.ParamTable.At(kSlotSing, address).Kind, m.ParamTable.At(slot, address));
}

bool PutPage(Bytes& out, const GlobalValue& m, std::int32_t address) {
  const std::int32_t block = address >> 8;
  if (!IsValidAddr(address) || block >= kBlockCount) return false;
  const std::int32_t lo = m.PageAddrLo[block];
  const std::int32_t hi = m.PageAddrHi[block];
  if (!IsValidAddr(lo) || !IsValidAddr(hi)) return false;
  for (std::int32_t a = lo; a <= hi; ++a) {
    const ParamSlot& s = m.FileParamTable.At(kSlotSing, a);
    if (!PutRecord(out, s.Kind, s)) return false;
  }
  return true;
}

bool PutPassword(Bytes& out, const GlobalValue& m, std::int32_t level, std::int32_t operation) {
  out[2] = 0;
  out[3] = static_cast<std::uint8_t>(level);
  out[4] = static_cast<std::uint8_t>(operation);
  if (operation != 0 && operation != 1) {
    out.insert(out.end(), {CommandFrame::kFiller, CommandFrame::kFiller});
    return true;
  }
  const int n = CommandFrame::PasswordDigits(level);
  const int count = operation == 0 ? n : 2 * n;
  if (n == 0) return false;
  for (int i = 0; i < count; ++i) {
    if (m.PwdDigits[i] > 9) return false;
    out.push_back(m.PwdDigits[i]);
  }
  return true;
}

bool PutLayout(Bytes& out, const GlobalValue& m, std::int32_t command, std::int32_t selector,
               std::int32_t address, std::optional<std::int32_t> setting) {
  switch (command) {
    case 0:
      return PutSingle(out, m, address, setting);
    case 2:
      return PutPage(out, m, address);
    case 3:
      out[3] = 0;
      out[4] = 0;
      [[fallthrough]];
    case 1:
    case 9:
    case 11:
    case 14:
      out.insert(out.end(), {CommandFrame::kFiller, CommandFrame::kFiller});
      return true;
    case 8:
      if (selector < 0 || selector > 0xFC || address < 0 || address > 0xFC) return false;
      return PutPassword(out, m, selector, address);
    default:
      return false;
  }
}

}  // namespace

std::uint8_t CommandFrame::Checksum(std::span<const std::uint8_t> bytes) {
  const unsigned sum = std::accumulate(bytes.begin(), bytes.end(), 0u) & 0xFFu;
  return sum >= 253 ? 0 : static_cast<std::uint8_t>(sum);
}

bool CommandFrame::PutWord(std::vector<std::uint8_t>& out, std::int32_t v) {
  if (v < 0 || v > kMaxWordValue) return false;
  out.push_back(static_cast<std::uint8_t>(v / 250));
  out.push_back(static_cast<std::uint8_t>(v % 250));
  return true;
}

int CommandFrame::PasswordDigits(std::int32_t level) {
  switch (level) {
    case 0:
      return 4;
    case 1:
    case 2:
      return 6;
    default:
      return 0;
  }
}

std::optional<std::vector<std::uint8_t>> CommandFrame::Build(
    const GlobalValue& model, std::int32_t command, std::int32_t selector, std::int32_t address,
    std::int32_t& nextFrameMode, std::optional<std::int32_t> setting) {
  if (command < 0 || command > 14) return std::nullopt;
  Bytes out(kHeaderBytes, kFiller);
  out[0] = kStart;
  out[1] = static_cast<std::uint8_t>(command);
  if (address >= kFirstCommonAddr) selector = 0;
  if (UsesFrameMode(command)) {
    const std::int32_t mode = nextFrameMode != 0 ? nextFrameMode : selector;
    nextFrameMode = 0;
    if (mode < 0 || mode > 0xFC || address < 0 || address >= kParamCount) return std::nullopt;
    // No defined address ends in 0xFD..0xFF; such a byte would read as a signal.
    if ((address & 0xFF) > 0xFC) return std::nullopt;
    out[2] = static_cast<std::uint8_t>(mode);
    out[3] = static_cast<std::uint8_t>((address >> 8) & 0xFF);
    out[4] = static_cast<std::uint8_t>(address & 0xFF);
  }
  if (!PutLayout(out, model, command, selector, address, setting)) return std::nullopt;
  if (out.size() + 1 > 252) return std::nullopt;  // the length byte must stay below 0xFD
  out[5] = static_cast<std::uint8_t>(out.size() + 1);
  // The address bytes of an address outside every page (low byte 253..255)
  // would carry a signal byte; no such frame goes out.
  if (std::any_of(out.begin() + 1, out.end(), [](std::uint8_t b) { return b >= 0xFD; }))
    return std::nullopt;
  out.push_back(Checksum(out));
  return out;
}

bool CommandFrame::OpensPasswordLevel(std::span<const std::uint8_t> frame) {
  return frame.size() > kHeaderBytes + 1 && frame[1] == 8 && frame[4] <= 1;
}

CommandFrame::Span CommandFrame::SecretBytes(std::span<const std::uint8_t> frame) {
  if (!OpensPasswordLevel(frame)) return {};
  // The checksum goes too: it would give away the sum of the digits.
  return {kHeaderBytes, frame.size() - kHeaderBytes};
}

}  // namespace brelix
