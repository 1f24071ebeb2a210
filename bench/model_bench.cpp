// Cost of the undo snapshots and of the preset file format: each copies or
// compares the page parameters (about 60 KB) or the whole table.

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "link/BusyScope.h"
#include "link/ParamSender.h"
#include "link/PresetFormat.h"
#include "link/UndoRedo.h"
#include "model/GlobalValue.h"
#include "platform/Clock.h"
#include "platform/Notifier.h"
#include "platform/Scheduler.h"

namespace brelix {
namespace {

// Time stands still at 0 ms, so the scheduler sees no time pass during a measurement.
class StillClock final : public Clock {
 public:
  std::int64_t NowMs() const override { return 0; }
};

// Reports offline and fails every send, so no parameter leaves the process.
class OfflineSender final : public ParamSender {
 public:
  bool Online() const override { return false; }
  bool SendParam(std::int32_t) override { return false; }
  bool SendParamFor(std::int32_t, std::int32_t) override { return false; }
};

// Answers Ok to every question without showing anything, so a message raised while measuring never
// waits for a user.
class SilentNotifier final : public Notifier {
 protected:
  MsgAnswer Ask(const MessageRequest&) override { return MsgAnswer::Ok; }
};

// Members are built in declaration order, each after the ones it is given. The table is
// initialised in the body, after undo has already been constructed around it.
struct UndoFixture {
  UndoFixture() { gv->InitParamTable(); }
  std::unique_ptr<GlobalValue> gv = std::make_unique<GlobalValue>();
  StillClock clock;
  Scheduler scheduler{clock};
  OfflineSender sender;
  NullBusyUi ui;
  BusyState busy{ui};
  SilentNotifier notifier;
  UndoRedo undo{*gv, scheduler, sender, busy, notifier};
};

void BM_SaveUndoSnapshot(benchmark::State& state) {
  UndoFixture f;
  int n = 0;
  for (auto _ : state) {
    f.undo.SaveUndoSnapshot(n);
    // Cycles through every snapshot slot and wraps to 0 after the last, so successive saves go to
    // different slots.
    n = (n + 1) % UndoRedo::kSnapshotCount;
    benchmark::ClobberMemory();
  }
  // One whole Snapshot counts per iteration, so throughput reads as snapshot bytes copied.
  state.SetBytesProcessed(state.iterations() * sizeof(UndoRedo::Snapshot));
}
BENCHMARK(BM_SaveUndoSnapshot);

// The restore of an undo step that changed nothing: every address compared,
// nothing written or sent.
void BM_RestoreUndoSnapshot(benchmark::State& state) {
  UndoFixture f;
  // Saved once before the loop, so each restore compares against an unchanged table.
  f.undo.SaveUndoSnapshot(0);
  for (auto _ : state) {
    f.undo.RestoreUndoSnapshot(0);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_RestoreUndoSnapshot);

void BM_SerializePreset(benchmark::State& state) {
  UndoFixture f;
  // The output buffer is allocated once, outside the timed loop, and the overload that fills it is
  // used each time.
  std::vector<std::uint8_t> out(PresetFormat::kFileBytes);
  for (auto _ : state) {
    PresetFormat::Serialize(f.gv->ParamTable, out);
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(out.size()));
}
BENCHMARK(BM_SerializePreset);

void BM_ParsePreset(benchmark::State& state) {
  UndoFixture f;
  // The bytes are serialised from a freshly initialised table, so each Parse reads the same
  // well-formed file into a separate table.
  const std::vector<std::uint8_t> bytes = PresetFormat::Serialize(f.gv->ParamTable);
  auto table = std::make_unique<ParamSlotTable>();
  for (auto _ : state) {
    // Keeping the refusal stops the parse from being optimised away.
    PresetFormat::Refusal r = PresetFormat::Parse(bytes, *table);
    benchmark::DoNotOptimize(r);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes.size()));
}
BENCHMARK(BM_ParsePreset);

// The whole check of a loaded file before anything changes.
void BM_CheckPresetForSending(benchmark::State& state) {
  UndoFixture f;
  for (auto _ : state) {
    PresetFormat::Refusal r = PresetFormat::CheckForSending(f.gv->ParamTable, *f.gv);
    benchmark::DoNotOptimize(r);
  }
}
BENCHMARK(BM_CheckPresetForSending);

}  // namespace
}  // namespace brelix

BENCHMARK_MAIN();
