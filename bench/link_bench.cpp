// Console CPU of a full read after connecting: the mode question, seven
// pages and the closing command against a simulated processor that answers
// at once on virtual time, with the link tick running as in use. The
// processor's own work (tiny next to the console's) is included.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <limits>
#include <memory>
#include <stdexcept>

#include "tests/support/SupervisedLinkHarness.h"

namespace brelix {
namespace {

constexpr int kRequestsPerRead = 9;

void BM_FullRead(benchmark::State& state) {
  auto h = std::make_unique<SupervisedLinkHarness>();
  h->pump.SetLimitMs(std::numeric_limits<std::int64_t>::max());
  h->processor.SetLatencyMs(0);
  h->ConnectByTick();
  h->pump.RunFor(1000);
  const int before = h->processor.RequestCount(BulkTransfers::kCloseRead);
  for (auto _ : state) {
    const bool ok = h->transfers.ReadAllParams(0, true, BulkTransfers::kReadPage);
    benchmark::DoNotOptimize(ok);
    if (!ok) {
      state.SkipWithError("full read failed");
      break;
    }
  }
  if (h->processor.RequestCount(BulkTransfers::kCloseRead) - before !=
      static_cast<int>(state.iterations()))
    state.SkipWithError("reads and closing commands disagree");
  state.counters["per_request"] = benchmark::Counter(
      static_cast<double>(kRequestsPerRead),
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FullRead)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace brelix

BENCHMARK_MAIN();
