// A preset file from disk: any bytes, most often a real file with some
// records changed, cut short or grown.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "link/CommandFrame.h"
#include "link/PresetFormat.h"
#include "model/GlobalValue.h"
#include "tests/fuzz/FuzzInput.h"

namespace brelix {
namespace {

struct State {
  GlobalValue console;
  std::vector<std::uint8_t> defaults;
  ParamSlotTable sentinel;
  // Reused from run to run: allocating a fresh quarter-megabyte each time
  // spends most of the run in page faults.
  std::vector<std::uint8_t> file;
  std::vector<std::uint8_t> again = std::vector<std::uint8_t>(PresetFormat::kFileBytes);
  std::unique_ptr<ParamSlotTable> out = std::make_unique<ParamSlotTable>();
  std::unique_ptr<ParamSlotTable> reread = std::make_unique<ParamSlotTable>();
  std::unique_ptr<ParamSlotTable> kept = std::make_unique<ParamSlotTable>();
  State() {
    console.ResetToDefaults();
    defaults = PresetFormat::Serialize(console.ParamTable);
    sentinel.At(1, 7).Value = 12345;
  }
};

State& Shared() {
  static State* state = new State;
  return *state;
}

bool IsVbBool(VbBool b) { return b == kTrue || b == kFalse; }

// Every page of a preset write builds: what a load then sends.
bool PagesBuild(GlobalValue& console) {
  for (int block : PresetFormat::kSentBlocks) {
    const bool common = block == 8 || block == 10;
    std::int32_t frameMode = common ? 3 : 0;
    if (!CommandFrame::Build(console, 2, 3, console.PageAddrLo[block], frameMode)) return false;
  }
  return true;
}

}  // namespace
}  // namespace brelix

BRELIX_FUZZ_TARGET {
  using namespace brelix;
  State& s = Shared();
  fuzz::Input in(data, size);

  std::vector<std::uint8_t>& file = s.file;
  file = s.defaults;
  // Size: mostly right, sometimes a few bytes off either way.
  const std::uint8_t sizeMode = in.Byte();
  if (sizeMode % 8 == 1) file.resize(file.size() - 1 - in.Byte());
  if (sizeMode % 8 == 2) file.resize(file.size() + 1 + in.Byte(), in.Byte());
  // Patches: record, byte within it, value.
  const int patches = in.Byte() % 32;
  for (int i = 0; i < patches && !in.Empty(); ++i) {
    const std::size_t record = in.U16() % PresetFormat::kRecordCount;
    const std::size_t at =
        record * PresetFormat::kRecordBytes + in.Byte() % PresetFormat::kRecordBytes;
    const std::uint8_t value = in.Byte();
    if (at < file.size()) file[at] = value;
  }

  ParamSlotTable* out = s.out.get();
  *out = s.sentinel;
  const PresetFormat::Refusal parsed = PresetFormat::Parse(file, *out);
  if (file.size() != PresetFormat::kFileBytes) {
    FUZZ_CHECK(parsed.Refused());
  }
  if (parsed.Refused()) {
    // A refused file leaves the table it was read into as it was.
    FUZZ_CHECK(*out == s.sentinel);
    return 0;
  }
  // Booleans come back as True or False only, and the table writes back to
  // a file that reads as the same table.
  for (int slot = 0; slot < kSlotCount; ++slot)
    for (int a = 0; a < kParamCount; ++a) {
      const ParamSlot& p = out->At(slot, a);
      FUZZ_CHECK(IsVbBool(p.Used) && IsVbBool(p.PerMode) && IsVbBool(p.Bypass));
    }
  std::vector<std::uint8_t>& again = s.again;
  PresetFormat::Serialize(*out, again);
  ParamSlotTable* reread = s.reread.get();
  reread->Clear();
  FUZZ_CHECK(!PresetFormat::Parse(again, *reread).Refused());
  FUZZ_CHECK(*reread == *out);

  // A file the console accepts for sending encodes into every page frame.
  if (!PresetFormat::CheckForSending(*out, s.console).Refused()) {
    *s.kept = s.console.FileParamTable;
    s.console.FileParamTable = *out;
    FUZZ_CHECK(PagesBuild(s.console));
    s.console.FileParamTable = *s.kept;
  }
  return 0;
}
