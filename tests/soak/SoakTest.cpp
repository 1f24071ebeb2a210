// A long run of random edits against the simulated processor behind the fake
// HID bus, on virtual time, with lost, corrupted and delayed replies and the
// processor unplugged in the middle of a full read. The console's parts are
// wired as the console wires them; the edits go through the console's own
// edit paths.
//
// Size and seed: BRELIX_SOAK_EDITS (default kDefaultEdits) and
// BRELIX_SOAK_SEED (default kDefaultSeed). The figures of a run are printed
// at its end.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "curve/CurveModule.h"
#include "link/BulkTransfers.h"
#include "link/BusyScope.h"
#include "link/CommandFrame.h"
#include "link/Communications.h"
#include "link/LinkSupervision.h"
#include "link/ParamEdit.h"
#include "link/SettingCopy.h"
#include "link/USB_Comm.h"
#include "link/UndoRedo.h"
#include "model/GlobalValue.h"
#include "tests/soak/SoakSupport.h"
#include "tests/support/RecordingLinkUi.h"
#include "tests/support/RecordingNotifier.h"
#include "tests/support/RecordingTransferUi.h"
#include "tests/support/SimulatedProcessor.h"
#include "tests/support/SimulatedUsbBus.h"

namespace brelix {
namespace {

using namespace soak;

constexpr int kDefaultEdits = 2'000;

struct Figures {
  int edits = 0;
  std::map<std::string, int> editsByKind;
  int unplugs = 0;
};

class UndoClearing final : public UndoHistory {
 public:
  explicit UndoClearing(UndoRedo*& undo) : undo_(undo) {}
  void ClearUndoHistory() override {
    if (undo_) undo_->ClearUndoHistory();
  }

 private:
  UndoRedo*& undo_;
};

// The console's non-window parts, wired as the console wires them.
struct SoakConsole : SimulatedUsbBus {
  explicit SoakConsole(std::uint32_t seed) : rng(seed) {
    ledger.Bind(link, model);
    model.InitParamTable();
    layout.InitParamTable();
    undoPtr = &undo;
    FillProcessorWithDefaults();
    processor.SetParamLayout(&layout);
    OpenUsb();
    curve.Attach(sliders, drawing);
    curve.Waves.SetPictureSize(700, 300);
    unplugTimer = scheduler.AddTimer(1, [this] { Unplug(); });
    plugTimer = scheduler.AddTimer(kUnpluggedMs, [this] { PlugBack(); });
    inputTimer = scheduler.AddTimer(
        50, [this] { InputDuringWait(); }, true);
  }

  // Every mode of the processor starts with the factory values.
  void FillProcessorWithDefaults() {
    for (int mode = 0; mode < BulkTransfers::kModeCount; ++mode) {
      for (int block = 0; block < kBlockCount; ++block) {
        std::int32_t frameMode = 0;
        const std::optional<Bytes> frame = CommandFrame::Build(
            layout, BulkTransfers::kWritePage, mode, layout.PageAddrLo[block], frameMode);
        if (!frame) continue;
        processor.PageData(mode, block) =
            Bytes(frame->begin() + CommandFrame::kHeaderBytes, frame->end() - 1);
      }
    }
  }

  SimulatedProcessor::ReplyFault NextFault(std::uint8_t command) {
    if (command == BulkTransfers::kReadPage && unplugArmed &&
        ++pagesSinceArmed == kPagesBeforeUnplug) {
      unplugArmed = false;
      scheduler.SetEnabled(unplugTimer, true);
    }
    return faults.Next();
  }

  void Unplug() {
    scheduler.SetEnabled(unplugTimer, false);
    bus.Unplug(hid.device());
    ++figures.unplugs;
    scheduler.SetEnabled(plugTimer, true);
  }
  void PlugBack() {
    scheduler.SetEnabled(plugTimer, false);
    bus.Plug(hid.device());
  }

  void StartFaults() {
    processor.SetReplyFaults([this](std::uint8_t command) { return NextFault(command); });
  }
  void StopFaults() { processor.SetReplyFaults({}); }

  // Online, the full read done, nothing busy.
  void Settle() {
    pump.RunFor(200);
    while (!link.DeviceOnline || link.FullReadPending || busy.Busy() || link.ReplyPending())
      pump.PumpOnce();
    pump.RunFor(50);
  }

  int Random(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); }

  // --- the edits, each as the console's handler makes it ---

  int RandomAddress(bool band) {
    for (;;) {
      const int block = Random(0, kBlockCount - 1);
      const int lo = model.PageAddrLo[block];
      const int hi = model.PageAddrHi[block];
      if (!IsValidAddr(lo) || !IsValidAddr(hi) || hi < lo) continue;
      const int a = Random(lo, hi);
      if (a == BulkTransfers::kBassModeAddr || a == BulkTransfers::kBassAutoAddr ||
          a == BulkTransfers::kUserLevelAddr)
        continue;
      if ((model.ParamTable.At(kSlotSing, a).Kind == kKindEqBand) == band) return a;
    }
  }

  void EditValue() {
    lastValueAddress = RandomAddress(false);
    edit.EditValue(lastValueAddress, Random(0, 100),
                   Random(0, 1) ? ParamEdit::Undo::kPush : ParamEdit::Undo::kPushOnce);
  }

  // Input that arrives while a send waits for its reply: the window takes
  // input then (only whole operations disable it). Mostly the slider that
  // was just moved, moving on, as a drag does.
  void InputDuringWait() {
    scheduler.SetInterval(inputTimer, Random(5, 400));
    if (!link.ReplyWaitActive() || busy.Busy() || nestedInput || figures.edits >= editsWanted)
      return;
    nestedInput = true;
    ++figures.editsByKind["during a wait"];
    ++figures.edits;
    const int a = lastValueAddress >= 0 && Random(0, 3) ? lastValueAddress : RandomAddress(false);
    lastValueAddress = a;
    edit.EditValue(a, Random(0, 100), ParamEdit::Undo::kPushOnce);
    nestedInput = false;
  }

  void EditBand() {
    const int a = RandomAddress(true);
    ParamEdit::BandFields band;
    band.QType = Random(0, BulkTransfers::kMaxQType);
    band.Freq = Random(0, BulkTransfers::kMaxFreq);
    band.Gain = Random(0, 240);
    band.Q = Random(0, BulkTransfers::kMaxQ);
    band.SQ = Random(0, BulkTransfers::kMaxSQ);
    band.Bypass = Random(0, 9) == 0;
    edit.MarkUndo(a, ParamEdit::Undo::kPush);
    edit.StoreBand(a, band);
    edit.Send(a);
  }

  void ShowRandomPage() {
    curve.Context.CurrentPage = Random(0, 7);
    curve.Context.EffectEQGroup = Random(0, 2);
    curve.DrawPageWave(false);
  }

  void DragCurve() {
    ShowRandomPage();
    const int count = curve.Waves.Bands.sInfo.Count;
    if (count == 0) return;
    const BandInfo& band = curve.Waves.Bands.sInfo.Bands[Random(0, count - 1)];
    const CurveGeometry& g = curve.Waves.Geometry;
    const float x = g.FreqToX(BandFreqHz(model.Scales, band));
    const float y =
        band.Kind == kKindEqBand ? g.GainCodeToY(band.Value) : static_cast<float>(g.WaveZeroDbY);
    curve.Input.MouseDown(Random(0, 3) ? CurveInput::kLeftButton : CurveInput::kRightButton, x, y);
    for (int i = Random(1, 6); i > 0; --i) {
      curve.Input.MouseMove(x + static_cast<float>(Random(-80, 80)),
                            y + static_cast<float>(Random(-60, 60)));
      pump.RunFor(Random(1, 20));
    }
    curve.Input.MouseUp();
  }

  void StepCurveKey() {
    ShowRandomPage();
    if (curve.Waves.Bands.sInfo.Count == 0) return;
    curve.Editor.SelectBand(Random(0, curve.Waves.Bands.sInfo.Count - 1));
    static constexpr int kKeys[] = {CurveInput::kKeyUp, CurveInput::kKeyDown, CurveInput::kKeyLeft,
                                    CurveInput::kKeyRight};
    const int key = kKeys[Random(0, 3)];
    curve.Input.KeyDown(key, Random(0, 1));
    pump.RunFor(Random(1, 400));
    curve.Input.KeyUp(key);
  }

  // cmdBassMode_Click, outside automatic switching.
  void SwitchSetting() {
    const int index = Random(0, 1);
    model.BassMode = index;
    model.ParamTable.At(kSlotSing, BulkTransfers::kBassModeAddr).Value = index;
    undo.ClearUndoHistory();
    curve.DrawPageWave(false);
    if (edit.Online()) edit.Send(BulkTransfers::kBassModeAddr);
  }

  // cmdModeSave_Click for USER1..USER5 (the read leaves the user level 1).
  void StoreMode() {
    if (!link.DeviceOnline) return;
    const int mode = Random(3, 7);
    bool ok = false;
    {
      BusyScope scope(busy);
      ok = link.SendCommand(3, mode, 0);
    }
    // The processor may or may not have stored: its reply is all we know.
    ledger.ModeStored(link.CurrentDeviceMode, mode, ok);
    if (!ok) return;
    link.CurrentDeviceMode = mode;
  }

  // cmdModeLoad_Click.
  void RecallMode() {
    if (!link.DeviceOnline) return;
    const int mode = Random(0, BulkTransfers::kModeCount - 1);
    link.CurrentDeviceMode = mode;
    transfers.ReadAllParams(mode, false, BulkTransfers::kReadPage);
  }

  void CopySetting() {
    notifier.QueueAnswer(MsgAnswer::Yes);
    copy.CopyModeData();
  }

  void OneEdit() {
    const int pick = Random(0, 999);
    const auto count = [&](const char* kind) { ++figures.editsByKind[kind]; };
    if (pick < 380) {
      count("value");
      EditValue();
    } else if (pick < 530) {
      count("band");
      EditBand();
    } else if (pick < 660) {
      count("curve drag");
      DragCurve();
    } else if (pick < 740) {
      count("curve key");
      StepCurveKey();
    } else if (pick < 840) {
      count("undo");
      undo.UndoEdit();
    } else if (pick < 920) {
      count("redo");
      undo.RedoEdit();
    } else if (pick < 960) {
      count("setting switch");
      SwitchSetting();
    } else if (pick < 980) {
      count("mode store");
      StoreMode();
    } else if (pick < 997) {
      count("mode recall");
      RecallMode();
    } else {
      count("setting copy");
      CopySetting();
    }
    ++figures.edits;
  }

  std::mt19937 rng;
  FaultDice faults{static_cast<std::uint32_t>(rng())};
  Figures figures;

  GlobalValue model;
  // The processor's idea of where each parameter lives.
  GlobalValue layout;
  RecordingNotifier notifier;
  RecordingLinkUi linkUi;
  Communications link{model, scheduler, pump, usb, notifier, linkUi, settings};
  RecordingTransferUi transferUi;
  BusyState busy{transferUi};
  UndoRedo* undoPtr = nullptr;
  UndoClearing undoClearing{undoPtr};
  BulkTransfers transfers{model, link, pump, notifier, busy, transferUi, undoClearing};
  LinkSupervision supervision{link, transfers, model, scheduler, busy, transferUi};
  SendLedger ledger;
  UndoRedo undo{model, scheduler, ledger, busy, notifier};
  ParamEdit edit{model, undo, ledger};
  SettingCopy copy{model, ledger, notifier, busy};
  NullCurveSliders sliders;
  NullCurveDrawing drawing;
  CurveModule curve{CurveServices{model, scheduler, ledger, undo, busy}};

  int editsWanted = 0;
  int lastValueAddress = -1;
  bool nestedInput = false;
  Scheduler::TimerId inputTimer = 0;
  bool unplugArmed = false;
  int pagesSinceArmed = 0;
  Scheduler::TimerId unplugTimer = 0;
  Scheduler::TimerId plugTimer = 0;
};

// The processor's page record decoded as the full read decodes it.
ParamSlot Decoded(const Bytes& record, std::uint8_t kind, bool common) {
  ParamSlot slot;
  if (!common && kind == kKindEqBand)
    BulkTransfers::DecodeBand(std::span<const std::uint8_t, 8>(record.data(), 8), slot);
  else
    slot.Value = BulkTransfers::GetReplyWord(record, 0);
  return slot;
}

// Slot 0 of every transferred address against the processor's current
// mode, and the two settings against each other where they share a value.
int CountDifferences(SoakConsole& s, const char* when) {
  const int mode = s.processor.CurrentMode();
  EXPECT_EQ(s.link.CurrentDeviceMode, mode) << when;
  int mismatches = 0;
  for (const int block : {0, 1, 3, 4, 7, 8, 10}) {
    const bool common = block >= kBlockRecordL;
    for (int a = s.model.PageAddrLo[block]; a <= s.model.PageAddrHi[block]; ++a) {
      // The read itself grants the user level.
      if (a == BulkTransfers::kUserLevelAddr) continue;
      const ParamSlot& mine = s.model.ParamTable.At(kSlotSing, a);
      const ParamSlot theirs = Decoded(*s.processor.ParamRecord(mode, 0, a), mine.Kind, common);
      const bool same = common || mine.Kind != kKindEqBand
                            ? mine.Value == theirs.Value
                            : mine.QType == theirs.QType && mine.Freq == theirs.Freq &&
                                  mine.Gain == theirs.Gain && mine.Q == theirs.Q &&
                                  mine.SQ == theirs.SQ && mine.Bypass == theirs.Bypass;
      if (!same && ++mismatches <= 10)
        ADD_FAILURE() << "slot 0 of address " << a << " differs " << when;
      // From 2048 up only slot 0 holds the value.
      if (a < kFirstCommonAddr && !s.model.IsPerMode(a) &&
          !(s.model.ParamTable.At(kSlotDisco, a) == mine) && ++mismatches <= 10)
        ADD_FAILURE() << "the settings disagree on shared address " << a << " " << when;
    }
  }
  return mismatches;
}

TEST(Soak, RandomEditsWithFaultsAndAnUnplugEndInAgreement) {
  const int edits = EnvInt("BRELIX_SOAK_EDITS", kDefaultEdits);
  const auto seed = static_cast<std::uint32_t>(EnvInt("BRELIX_SOAK_SEED", kDefaultSeed));
  const auto started = std::chrono::steady_clock::now();
  auto c = std::make_unique<SoakConsole>(seed);
  // Generous for the edits, the faults' time-outs and the reconnects; a wait
  // that never ends passes it and throws.
  c->pump.SetLimitMs(600'000 + 400LL * edits);

  c->Settle();
  c->StartFaults();
  c->editsWanted = edits;
  bool unplugged = false;
  while (c->figures.edits < edits) {
    if (!unplugged && c->figures.edits >= edits / 2) {
      unplugged = true;
      // The processor restarts (silent long enough to lose the link); the
      // full read after it finds it again is cut by an unplug.
      c->processor.SetSilent(true);
      while (c->link.DeviceOnline) c->pump.PumpOnce();
      c->processor.SetSilent(false);
      c->unplugArmed = true;
      c->pagesSinceArmed = 0;
    }
    c->OneEdit();
    c->pump.RunFor(c->Random(1, 40));
  }
  EXPECT_EQ(c->figures.unplugs, 1) << "the unplug never came";

  // No more faults: the console reconnects if it must, and reads all.
  c->StopFaults();
  c->Settle();
  SoakConsole& s = *c;
  // What the console shows before it reads again must be what the
  // processor holds: nothing sent went missing, nothing arrived twice out
  // of order.
  EXPECT_EQ(CountDifferences(s, "before the last read"), 0);
  ASSERT_TRUE(c->transfers.ReadAllParams(0, true, BulkTransfers::kReadPage));
  EXPECT_EQ(CountDifferences(s, "after the last read"), 0);

  EXPECT_EQ(s.ledger.MissingFrom(s.processor), 0);
  EXPECT_GT(s.ledger.reported, 0);

  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  std::string kinds;
  for (const auto& [kind, n] : s.figures.editsByKind) kinds += " " + kind + "=" + std::to_string(n);
  std::printf(
      "soak seed %u: %d edits (%s), %d sends reported, %d failed; faults: %d lost, %d corrupted, "
      "%d delayed; %lld resends; %d unplug, %d connects; %.1f s virtual, %.2f s real\n",
      seed, s.figures.edits, kinds.c_str() + 1, s.ledger.reported, s.ledger.failed, s.faults.lost,
      s.faults.corrupted, s.faults.delayed, static_cast<long long>(s.link.Resends()),
      s.figures.unplugs, s.linkUi.resetPagesCalls, static_cast<double>(s.clock.NowMs()) / 1000.0,
      seconds);
}

}  // namespace
}  // namespace brelix
