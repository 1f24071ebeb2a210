// Request frames built from any table contents (a preset file or the
// processor may have put anything there) and any command arguments.
#include <cstdint>
#include <optional>
#include <vector>

#include "link/CommandFrame.h"
#include "model/GlobalValue.h"
#include "tests/fuzz/FuzzInput.h"
#include "tests/fuzz/FuzzModel.h"

namespace brelix {
namespace {

constexpr fuzz::FieldRanges kRanges{63000, 33000, 63000, 63000, 300};

GlobalValue& Model() { return fuzz::SharedModel(); }

void WriteField(ParamSlot& p, std::uint8_t field, fuzz::Input& in) {
  fuzz::WriteField(p, field, in, kRanges);
}

bool UsesFrameMode(std::int32_t c) { return c == 0 || c == 1 || c == 2 || c == 3 || c == 11; }

std::int32_t Word(const std::vector<std::uint8_t>& f, std::size_t at) {
  return f[at] * 250 + f[at + 1];
}

void CheckFrame(const GlobalValue& gv, const std::vector<std::uint8_t>& f, std::int32_t command,
                std::int32_t address) {
  FUZZ_CHECK(f.size() >= CommandFrame::kHeaderBytes + 1 && f.size() < 0xFD);
  FUZZ_CHECK(f[0] == CommandFrame::kStart);
  FUZZ_CHECK(f[1] == command);
  FUZZ_CHECK(f[5] == f.size());
  // Only byte 0 may be a frame start, keep-alive or key-reset byte.
  for (std::size_t i = 1; i < f.size(); ++i) FUZZ_CHECK(f[i] < 0xFD);
  FUZZ_CHECK(f.back() == CommandFrame::Checksum(std::span(f).first(f.size() - 1)));
  if (command != 0) return;
  // A single parameter carries the record of the setting it is sent for.
  const ParamSlot& s = gv.ParamTable.At(f[2], address);
  if (gv.ParamTable.At(kSlotSing, address).Kind != kKindEqBand) {
    FUZZ_CHECK(f.size() == 9 && Word(f, 6) == s.Value);
  } else {
    FUZZ_CHECK(f.size() == 15 && f[6] == s.QType && f[7] == s.SQ);
    FUZZ_CHECK(Word(f, 8) == (s.Bypass != kFalse ? std::int64_t{s.Freq} + 30000 : s.Freq));
    FUZZ_CHECK(Word(f, 10) == s.Gain && Word(f, 12) == s.Q);
  }
}

}  // namespace
}  // namespace brelix

// Layout: table edits as (count, then slot, address, field, value), password
// digits, setting, then command, selector, address and pending mode.
BRELIX_FUZZ_TARGET {
  using namespace brelix;
  fuzz::Input in(data, size);
  GlobalValue& gv = Model();
  gv.ResetToDefaults();
  const int edits = in.Byte() % 64;
  for (int i = 0; i < edits; ++i) {
    const bool file = in.Bool();
    const int slot = in.Byte() % kSlotCount;
    const std::int32_t addr = in.Int(0, kParamCount - 1) % kParamCount;
    ParamSlotTable& table = file ? gv.FileParamTable : gv.ParamTable;
    WriteField(table.At(slot, addr < 0 ? -addr % kParamCount : addr), in.Byte(), in);
  }
  if (in.Bool())
    for (auto& d : gv.PwdDigits) d = in.Byte() % 12;
  gv.BassMode = in.Int(0, 1);

  const std::int32_t command = in.Int(-1, 15);
  const std::int32_t selector = in.Int(-1, 8);
  const std::int32_t address = in.Int(-1, 3000);
  const std::int32_t modeBefore = in.Int(0, 8);
  std::int32_t mode = modeBefore;
  const std::optional<std::vector<std::uint8_t>> frame =
      CommandFrame::Build(gv, command, selector, address, mode);
  if (UsesFrameMode(command)) FUZZ_CHECK(mode == 0);
  if (!UsesFrameMode(command)) FUZZ_CHECK(mode == modeBefore);
  if (frame) CheckFrame(gv, *frame, command, address);
  return 0;
}
