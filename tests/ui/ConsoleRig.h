#pragma once

#include <QDir>
#include <QTemporaryDir>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/FakeFileStore.h"
#include "tests/support/FakeHidBackend.h"
#include "tests/support/FakePresetDialogs.h"
#include "tests/support/RecordingNotifier.h"
#include "tests/support/SimulatedProcessor.h"
#include "tests/support/SimulatedProcessorHid.h"
#include "tests/support/VirtualClock.h"
#include "tests/support/VirtualPump.h"
#include "tests/support/qt/QtTestApp.h"
#include "ui/ConsoleContext.h"
#include "ui/FrmEQ.h"

namespace brelix::test {

using Bytes = std::vector<std::uint8_t>;

// A parameter as the processor holds it: a word, or the eight bytes of an
// equaliser band (bypass added to the frequency).
inline Bytes RecordOf(std::uint8_t kind, const ParamSlot& s) {
  auto word = [](Bytes& out, std::int32_t v) {
    out.push_back(static_cast<std::uint8_t>(v / 250));
    out.push_back(static_cast<std::uint8_t>(v % 250));
  };
  Bytes out;
  if (kind != kKindEqBand) {
    word(out, s.Value);
    return out;
  }
  out.push_back(s.QType);
  out.push_back(static_cast<std::uint8_t>(s.SQ));
  word(out, s.Bypass != kFalse ? s.Freq + 30000 : s.Freq);
  word(out, s.Gain);
  word(out, s.Q);
  return out;
}

// The blocks the bulk transfers move, and the ones only single edits reach.
inline constexpr int kPagedBlocks[] = {0, 1, 3, 4, 7, 8, 10};
inline constexpr int kUnpagedBlocks[] = {2, 5, 6, 9};

// One whole console offscreen on virtual time: the real context and main
// window, the USB control on the fake HID bus with the simulated processor
// plugged in, preset files and dialogs in memory. The processor starts
// with the factory defaults the console starts with, in every mode.
// Large: create it on the heap.
struct ConsoleRig {
  // sender: put in front of the link's own sender (see ConsoleContext::Parts).
  explicit ConsoleRig(ParamSender* sender = nullptr) {
    QDir().mkpath(dir.path() + "/program");
    ctx = std::make_unique<ConsoleContext>(
        ConsoleContext::Parts{clock,
                              [this](Scheduler& s) -> std::unique_ptr<EventPump> {
                                auto p = std::make_unique<VirtualPump>(clock, s);
                                pump = p.get();
                                return p;
                              },
                              notifier, bus, dir.path() + "/program", dir.path() + "/data", nullptr,
                              nullptr, &files, &dialogs, sender});
    w = std::make_unique<FrmEQ>(*ctx, 1080);
    GiveProcessorTheDefaults();
    w->show();
  }

  GlobalValue& Gv() { return ctx->Model(); }
  Communications& Link() { return ctx->Link(); }
  FrmEQ& W() { return *w; }

  void GiveProcessorTheDefaults() {
    const GlobalValue& gv = Gv();
    SimulatedProcessor::Layout layout;
    layout.recordBytes.assign(kParamCount, 2);
    layout.perSetting.assign(kParamCount, false);
    for (int b = 0; b < kBlockCount; ++b) {
      layout.lo[static_cast<std::size_t>(b)] = gv.PageAddrLo[b];
      layout.hi[static_cast<std::size_t>(b)] = gv.PageAddrHi[b];
    }
    for (int a = 0; a < kParamCount; ++a) {
      const ParamSlot& s0 = gv.ParamTable.At(kSlotSing, a);
      // The common blocks move as words throughout.
      if (a < kFirstCommonAddr && s0.Kind == kKindEqBand) layout.recordBytes[a] = 8;
      layout.perSetting[a] = a < kFirstCommonAddr && s0.PerMode != kFalse;
    }
    processor.SetLayout(layout);
    for (int mode = 0; mode < 8; ++mode) {
      for (int b : kPagedBlocks) {
        Bytes page;
        for (int a = gv.PageAddrLo[b]; a <= gv.PageAddrHi[b]; ++a) {
          const Bytes r = RecordOf(Kind(a), gv.ParamTable.At(kSlotSing, a));
          page.insert(page.end(), r.begin(), r.end());
        }
        processor.PageData(mode, b) = page;
      }
    }
    for (int b = 0; b < kBlockCount; ++b) {
      for (int a = gv.PageAddrLo[b]; a <= gv.PageAddrHi[b]; ++a) {
        if (a < kFirstCommonAddr)
          processor.SetRecord(kSlotDisco, a, RecordOf(Kind(a), gv.ParamTable.At(kSlotDisco, a)));
      }
    }
    for (int b : kUnpagedBlocks) {
      for (int a = gv.PageAddrLo[b]; a <= gv.PageAddrHi[b]; ++a)
        processor.SetRecord(kSlotSing, a, RecordOf(Kind(a), gv.ParamTable.At(kSlotSing, a)));
    }
  }

  std::uint8_t Kind(int a) const {
    return a < kFirstCommonAddr ? ctx->Model().ParamTable.At(kSlotSing, a).Kind : 0;
  }

  // Every address and setting where the processor and the console's table
  // disagree, as "address/slot" texts (empty when they agree).
  std::vector<std::string> Differences() {
    std::vector<std::string> out;
    const GlobalValue& gv = Gv();
    for (int b = 0; b < kBlockCount; ++b) {
      for (int a = gv.PageAddrLo[b]; a <= gv.PageAddrHi[b]; ++a) {
        // The user level is the console's own: set after a read, never sent.
        if (a == BulkTransfers::kUserLevelAddr) continue;
        const int settings = a < kFirstCommonAddr ? 2 : 1;
        for (int slot = 0; slot < settings; ++slot) {
          if (processor.Record(slot, a) != RecordOf(Kind(a), gv.ParamTable.At(slot, a)))
            out.push_back(std::to_string(a) + "/" + std::to_string(slot));
        }
      }
    }
    return out;
  }

  // Runs until the processor is online and its parameters have been read.
  bool ConnectAndRead(std::int64_t limitMs = 5000) {
    const int closes = processor.RequestCount(14);
    const std::int64_t end = clock.NowMs() + limitMs;
    while (clock.NowMs() < end &&
           !(Link().DeviceOnline && processor.RequestCount(14) > closes && !ctx->Busy().Busy()))
      pump->PumpOnce();
    return Link().DeviceOnline && processor.RequestCount(14) > closes;
  }

  // Runs fn from a timer once cond holds (inside whatever wait runs then).
  void When(std::function<bool()> cond, std::function<void()> fn) {
    whenCond = std::move(cond);
    whenFn = std::move(fn);
    whenTimer = ctx->Sched().AddTimer(
        1,
        [this] {
          if (!whenCond || !whenCond()) return;
          whenCond = nullptr;
          ctx->Sched().SetEnabled(whenTimer, false);
          auto f = std::move(whenFn);
          f();
        },
        true);
  }

  // The command-0 writes the processor received from index on: addresses.
  std::vector<int> ParamWritesFrom(std::size_t index) const {
    std::vector<int> out;
    const auto& writes = processor.ParamWrites();
    for (std::size_t i = index; i < writes.size(); ++i) out.push_back(writes[i].address);
    return out;
  }

  QtApp app;
  QTemporaryDir dir;
  VirtualClock clock;
  RecordingNotifier notifier;
  FakeHidBackend bus;
  SimulatedProcessor processor{clock};
  SimulatedProcessorHid hid{bus, processor, clock};
  FakeFileStore files;
  FakePresetDialogs dialogs;
  VirtualPump* pump = nullptr;
  std::unique_ptr<ConsoleContext> ctx;
  std::unique_ptr<FrmEQ> w;
  std::function<bool()> whenCond;
  std::function<void()> whenFn;
  Scheduler::TimerId whenTimer = 0;
};

}  // namespace brelix::test
