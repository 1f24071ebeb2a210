// Console CPU of a full read after connecting: the mode question, seven
// pages and the closing command against a simulated processor that answers
// at once on virtual time, with the link tick running as in use. The
// processor's own work (tiny next to the console's) is included.
//
// BM_FullReadVirtualTime: how long a full read takes on the link's own
// clock when the processor's replies are lost now and then (0, 3 and 10 in
// a hundred, at random from fixed seeds), at the simulated processor's
// usual latency. The figure is virtual time: the time-outs, resends and
// the holds for replies still owed, not the machine's speed.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <memory>
#include <random>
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

constexpr unsigned kSeeds = 40;

void BM_FullReadVirtualTime(benchmark::State& state) {
  const int lostPercent = static_cast<int>(state.range(0));
  double totalMs = 0;
  std::int64_t slowestMs = 0;
  double resends = 0;
  int failed = 0;
  for (auto _ : state) {
    for (unsigned seed = 1; seed <= kSeeds; ++seed) {
      state.PauseTiming();
      auto h = std::make_unique<SupervisedLinkHarness>();
      h->ConnectByTick();
      h->pump.RunFor(1000);
      std::mt19937 dice(seed);
      h->processor.SetReplyFaults([&](std::uint8_t) {
        using Fault = SimulatedProcessor::ReplyFault;
        const bool lose = std::uniform_int_distribution<int>(0, 99)(dice) < lostPercent;
        return lose ? Fault{Fault::Kind::kLose, 0} : Fault{};
      });
      const std::int64_t resendsBefore = h->link.Resends();
      state.ResumeTiming();
      const std::int64_t start = h->clock.NowMs();
      if (!h->transfers.ReadAllParams(0, true, BulkTransfers::kReadPage)) ++failed;
      const std::int64_t took = h->clock.NowMs() - start;
      totalMs += static_cast<double>(took);
      slowestMs = std::max(slowestMs, took);
      resends += static_cast<double>(h->link.Resends() - resendsBefore);
      state.PauseTiming();
      h.reset();
      state.ResumeTiming();
    }
  }
  const double reads = static_cast<double>(kSeeds * state.iterations());
  state.counters["virtual_ms_mean"] = totalMs / reads;
  state.counters["virtual_ms_max"] = static_cast<double>(slowestMs);
  state.counters["resends_mean"] = resends / reads;
  state.counters["failed_reads"] = failed;
}
BENCHMARK(BM_FullReadVirtualTime)
    ->ArgName("lost_percent")
    ->Arg(0)
    ->Arg(3)
    ->Arg(10)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace brelix

BENCHMARK_MAIN();
