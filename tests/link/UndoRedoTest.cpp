/*
 * Tests UndoRedo, which keeps snapshots of the parameter table. PushUndo and PushUndoOnce record
 * them; UndoEdit and RedoEdit move UndoPos within UndoTop and write a stored state back into the
 * table. A restore sends each changed address through an injected parameter sender while BusyState
 * is held, and then asks the UndoRefresh to redraw. The fixture uses a fake sender to record
 * sends, fail on demand or act offline. The link tests send for real through the simulated
 * processor. PushUndoOnce joins edits made less than a second apart on the virtual clock into one
 * snapshot.
 */
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "link/BusyScope.h"
#include "link/CommParamSender.h"
#include "link/UndoRedo.h"
#include "link/UnsentValues.h"
#include "tests/support/FakeParamSender.h"
#include "tests/support/LinkHarness.h"
#include "tests/support/RecordingBusyUi.h"

namespace brelix {
namespace {

constexpr int kBand = 3;         // Music EQ4, per setting
constexpr int kPlain = 1024;     // Main music volume, per setting
constexpr int kShared = 1028;    // Main left volume, not per setting
constexpr int kMainBand = 1032;  // Main EQ1

// Counts redraws, so a test can tell which undo or redo steps actually restored something.
struct CountingRefresh final : UndoRefresh {
  int count = 0;
  void RefreshControlsFromTable() override { ++count; }
};

// The current setting's page parameters, for comparing whole states.
std::vector<ParamSlot> PageState(const GlobalValue& gv, int slot) {
  // Holds every slot field of one setting below kFirstCommonAddr, so a comparison with == catches
  // a change in any field.
  std::vector<ParamSlot> s;
  for (int a = 0; a < kFirstCommonAddr; ++a) s.push_back(gv.ParamTable.At(slot, a));
  return s;
}

class UndoRedoTest : public ::testing::Test {
 protected:
  UndoRedoTest() {
    gv->InitParamTable();
    // Without this refresh, refresh.count would stay at zero and could not show which steps
    // restored a state.
    undo->SetRefresh(refresh);
  }

  // An edit as the window makes it: undo point, then the table changes.
  void Edit(int addr, std::int32_t v) {
    // The snapshot comes before the change, so undoing returns the table to how it was just before
    // this edit.
    undo->PushUndo();
    ParamSlot& s = gv->ParamTable.At(gv->BassMode, addr);
    (s.Kind == kKindEqBand ? s.Gain : s.Value) = v;
  }
  std::vector<ParamSlot> Now() const { return PageState(*gv, gv->BassMode); }

  std::unique_ptr<GlobalValue> gv = std::make_unique<GlobalValue>();
  VirtualClock clock;
  Scheduler scheduler{clock};
  VirtualPump pump{clock, scheduler};
  FakeParamSender sender;
  RecordingBusyUi busyUi;
  BusyState busy{busyUi};
  CountingRefresh refresh;
  RecordingNotifier notifier;
  // Declared last because members are built in declaration order, and UndoRedo needs gv,
  // scheduler, sender, busy and notifier to exist first.
  std::unique_ptr<UndoRedo> undo =
      std::make_unique<UndoRedo>(*gv, scheduler, sender, busy, notifier);
};

TEST_F(UndoRedoTest, WorkedSequenceMovesPositionsAndStates) {
  const auto s0 = Now();
  Edit(kBand, 300);
  const auto s1 = Now();
  Edit(kPlain, 55);
  const auto s2 = Now();

  struct Step {
    const char* what;
    int pos, top;
    const std::vector<ParamSlot>* state;
  };
  // The first undo raises UndoTop from 1 to 2, because the current state s2 is kept so a redo can
  // reach it. An undo at -1 or a redo at UndoTop leaves everything as it is.
  const Step steps[] = {{"undo", 0, 2, &s1}, {"undo", -1, 2, &s0}, {"third undo", -1, 2, &s0},
                        {"redo", 0, 2, &s1}, {"redo", 1, 2, &s2},  {"third redo", 1, 2, &s2}};
  EXPECT_EQ(undo->UndoPos, 1);
  EXPECT_EQ(undo->UndoTop, 1);
  for (const Step& st : steps) {
    const std::string what(st.what);
    // Picks the action by name: "undo" and "third undo" undo, while "redo" and "third redo"
    // contain no "undo" and so redo.
    what.find("undo") != std::string::npos ? undo->UndoEdit() : undo->RedoEdit();
    EXPECT_EQ(undo->UndoPos, st.pos) << what;
    EXPECT_EQ(undo->UndoTop, st.top) << what;
    EXPECT_TRUE(Now() == *st.state) << what;
  }
  // Two undos and two redos moved; the third of each did not, so 4 redraws.
  EXPECT_EQ(refresh.count, 4);  // the steps that did something
}

TEST_F(UndoRedoTest, NewEditAfterUndoDropsTheRedoStates) {
  const auto s0 = Now();
  Edit(kBand, 300);
  Edit(kPlain, 55);
  undo->UndoEdit();
  undo->UndoEdit();
  // Made at UndoPos -1, this edit puts its snapshot at position 0 and cuts UndoTop to 0, so s1 and
  // s2 can no longer be reached.
  Edit(kMainBand, 100);  // edit C
  const auto s0c = Now();
  EXPECT_EQ(undo->UndoPos, 0);
  EXPECT_EQ(undo->UndoTop, 0);

  // UndoTop equals UndoPos, so there is nothing above to redo and the table keeps edit C.
  undo->RedoEdit();  // must not bring back S2 without C
  EXPECT_TRUE(Now() == s0c);
  undo->UndoEdit();
  EXPECT_TRUE(Now() == s0);
  undo->RedoEdit();
  EXPECT_TRUE(Now() == s0c);
  undo->RedoEdit();
  EXPECT_TRUE(Now() == s0c);
  undo->UndoEdit();
  EXPECT_TRUE(Now() == s0);
}

TEST_F(UndoRedoTest, EditAfterOneUndoLeavesNothingToRedo) {
  Edit(kBand, 300);
  Edit(kPlain, 55);
  undo->UndoEdit();
  // One undo put UndoPos at 0, so this edit pushes to 1 and makes that the top as well.
  Edit(kShared, 10);
  const auto now = Now();
  EXPECT_EQ(undo->UndoPos, 1);
  EXPECT_EQ(undo->UndoTop, 1);
  undo->RedoEdit();
  EXPECT_TRUE(Now() == now);
}

TEST_F(UndoRedoTest, ThirtyOneEditsAllowTwentyNineUndosWithEveryFieldRight) {
  std::vector<std::vector<ParamSlot>> states{Now()};
  for (int k = 1; k <= 31; ++k) {
    undo->PushUndo();
    // k % 15 goes through addresses 0 to 14 in slot 0. Gain, Q, Bypass and Value all change, so
    // any field the restore left out would show.
    ParamSlot& band = gv->ParamTable.At(0, k % 15);
    band.Gain = 20 + k;
    band.Q = k;
    band.Bypass = ToVbBool(k % 2 == 1);
    gv->ParamTable.At(0, kPlain).Value = k;
    states.push_back(Now());
  }
  // After 31 pushes UndoPos stops at 29, so the 29 undos go from states[31] down to states[2], and
  // states[0] and states[1] can no longer be reached.
  EXPECT_EQ(undo->UndoPos, 29);
  for (int i = 1; i <= 29; ++i) {
    undo->UndoEdit();
    ASSERT_TRUE(Now() == states[31 - i]) << "undo " << i;
  }
  EXPECT_EQ(undo->UndoPos, -1);
  undo->UndoEdit();
  EXPECT_TRUE(Now() == states[2]);
  for (int i = 1; i <= 29; ++i) {
    undo->RedoEdit();
    ASSERT_TRUE(Now() == states[2 + i]) << "redo " << i;
  }
}

TEST_F(UndoRedoTest, StepsThatCannotMoveDoNothing) {
  Edit(kBand, 300);
  const auto now = Now();
  // Positions set by hand to their limits: an undo at -1 must do nothing, with nothing sent and
  // nothing redrawn.
  undo->UndoPos = -1;
  undo->UndoTop = 5;
  undo->UndoEdit();
  EXPECT_EQ(undo->UndoPos, -1);
  undo->UndoPos = 4;
  undo->RedoEdit();
  EXPECT_EQ(undo->UndoPos, 4);
  EXPECT_TRUE(Now() == now);
  EXPECT_TRUE(sender.sent.empty());
  EXPECT_EQ(refresh.count, 0);
}

TEST_F(UndoRedoTest, SharedAddressIsRestoredInBothSlotsPerSettingOnlyInTheCurrent) {
  gv->BassMode = kSlotDisco;
  undo->PushUndo();
  for (int slot : {0, 1}) {
    // The edit is written to both slots. After the undo, the shared address is 80 again in both,
    // while the per-setting address gets its 100 back only in the current slot, DISCO.
    gv->ParamTable.At(slot, kShared).Value = 7;  // an edit goes to both
    gv->ParamTable.At(slot, kPlain).Value = 7;
  }
  undo->UndoEdit();
  EXPECT_EQ(gv->ParamTable.At(kSlotSing, kShared).Value, 80);
  EXPECT_EQ(gv->ParamTable.At(kSlotDisco, kShared).Value, 80);
  EXPECT_EQ(gv->ParamTable.At(kSlotDisco, kPlain).Value, 100);
  EXPECT_EQ(gv->ParamTable.At(kSlotSing, kPlain).Value, 7);
}

TEST_F(UndoRedoTest, RestoreSendsChangedAddressesInOrderWhileTheConsoleIsBusy) {
  Edit(kMainBand, 100);
  // Changed after the snapshot without a PushUndo of their own, so the one undo has to restore and
  // send all three addresses.
  gv->ParamTable.At(0, kPlain).Value = 9;
  gv->ParamTable.At(0, kBand).Bypass = kTrue;
  std::vector<bool> busyDuringSends;
  sender.duringSend = [&] { busyDuringSends.push_back(busy.Busy()); };
  undo->UndoEdit();
  // Sent in rising address order, 3 then 1024 then 1032, whatever order the edits came in.
  EXPECT_EQ(sender.sent,
            (std::vector<FakeParamSender::Sent>{{kBand, -1}, {kPlain, -1}, {kMainBand, -1}}));
  EXPECT_EQ(busyDuringSends, (std::vector<bool>{true, true, true}));
  // The busy UI gets exactly two calls, false and then true, around the whole restore and not
  // around each send.
  EXPECT_EQ(busyUi.calls, (std::vector<bool>{false, true}));
  EXPECT_FALSE(busy.Busy());
}

TEST_F(UndoRedoTest, FailedSendFinishesTheRestoreOffline) {
  const auto s0 = Now();
  undo->PushUndo();
  for (int a : {0, 2, 5, 1024, 1025, 1026}) {
    ParamSlot& s = gv->ParamTable.At(0, a);
    (s.Kind == kKindEqBand ? s.Gain : s.Value) = 42;
  }
  // The third send fails. The restore still writes the whole snapshot into the table and moves
  // UndoPos, and then releases busy.
  sender.failAt = 2;
  undo->UndoEdit();
  EXPECT_EQ(sender.sent.size(), 2u);
  EXPECT_TRUE(Now() == s0);  // the whole state UndoPos now names
  EXPECT_EQ(undo->UndoPos, -1);
  EXPECT_FALSE(busy.Busy());
}

TEST_F(UndoRedoTest, OfflineUndoRestoresWithoutSending) {
  sender.online = false;
  const auto s0 = Now();
  Edit(kBand, 300);
  undo->UndoEdit();
  EXPECT_TRUE(Now() == s0);
  EXPECT_TRUE(sender.sent.empty());
  // An offline restore sends nothing but still redraws once.
  EXPECT_EQ(refresh.count, 1);
}

TEST_F(UndoRedoTest, EditsLessThanASecondApartMakeOneSnapshot) {
  // Pushes at 0, 900, 1800 and 2700 ms. Each comes 900 ms after the last, which is under a second,
  // so all four make one snapshot at position 0.
  for (int t = 0; t <= 3000; t += 900) {
    undo->PushUndoOnce();
    gv->ParamTable.At(0, kPlain).Value = t / 100;
    pump.RunFor(900);
  }
  EXPECT_EQ(undo->UndoPos, 0);
  // A full second with no push ends the burst, so the next PushUndoOnce makes a new snapshot.
  pump.RunFor(1000);
  undo->PushUndoOnce();
  EXPECT_EQ(undo->UndoPos, 1);
}

struct BurstEnder {
  const char* name;
  void (*end)(UndoRedo&);
};

// Lets gtest print a parameter by its name.
void PrintTo(const BurstEnder& e, std::ostream* os) { *os << e.name; }

class BurstEndTest : public UndoRedoTest, public ::testing::WithParamInterface<BurstEnder> {};

TEST_P(BurstEndTest, UndoRedoAndClearEndARunningBurst) {
  Edit(kBand, 300);
  undo->PushUndoOnce();
  ASSERT_TRUE(undo->UndoBurstActive);
  // Clearing, undoing or redoing must end the burst started above; otherwise the next push would
  // be taken into it and UndoPos would not move.
  GetParam().end(*undo);
  const int before = undo->UndoPos;
  undo->PushUndoOnce();  // the next drag right away is a new burst
  EXPECT_EQ(undo->UndoPos, before + 1);
}

INSTANTIATE_TEST_SUITE_P(Enders, BurstEndTest,
                         ::testing::Values(BurstEnder{"Clear",
                                                      [](UndoRedo& u) { u.ClearUndoHistory(); }},
                                           BurstEnder{"Undo", [](UndoRedo& u) { u.UndoEdit(); }},
                                           BurstEnder{"Redo", [](UndoRedo& u) { u.RedoEdit(); }}),
                         [](const auto& info) { return std::string(info.param.name); });

// Through the real link, online: what goes out on the wire.
class UndoRedoLinkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    h->Connect();
    ASSERT_TRUE(h->link.DeviceOnline);
  }

  std::unique_ptr<LinkHarness> h = std::make_unique<LinkHarness>();
  // Sends each restored address as a real frame through the harness link.
  CommParamSender sender{h->link, h->model};
  NullBusyUi ui;
  BusyState busy{ui};
  UndoRedo undo{h->model, h->scheduler, sender, busy, h->notifier};
};

TEST_F(UndoRedoLinkTest, UndoOfOneBandGainSendsExactlyOneFrame) {
  h->model.BassMode = kSlotDisco;
  undo.PushUndo();
  // The gain changes after the snapshot, so the undo has exactly one changed address to send.
  h->model.ParamTable.At(kSlotDisco, kBand).Gain = 310;
  const std::size_t before = h->processor.FramesWithCommand(0).size();

  undo.UndoEdit();

  const auto frames = h->processor.FramesWithCommand(0);
  ASSERT_EQ(frames.size(), before + 1);
  const auto& f = frames.back();
  EXPECT_EQ(f[2], 1);                   // DISCO
  EXPECT_EQ(f[4], kBand);               // address low byte
  // The gain goes two bytes in base 250: 1 * 250 + 0 gives 250, the value restored here.
  EXPECT_EQ(f[10] * 250 + f[11], 250);  // gain back at 0 dB
}

// A value no frame can carry is no lost link: the restore sends every
// other changed address, stays online and names what it could not send.
TEST_F(UndoRedoLinkTest, ValuesNoFrameCanCarryAreNamedAndTheRestIsSent) {
  h->model.BassMode = kSlotSing;
  ParamSlotTable& t = h->model.ParamTable;
  t.At(kSlotSing, kPlain).Value = 62500;
  t.At(kSlotSing, kMainBand).Gain = 63252;
  // The snapshot holds 62500 and 63252, which no frame can carry, so undoing to them has to name
  // those addresses instead of sending them.
  undo.PushUndo();
  t.At(kSlotSing, kBand).Gain = 300;
  t.At(kSlotSing, kPlain).Value = 7;
  t.At(kSlotSing, kShared).Value = 8;
  t.At(kSlotSing, kMainBand).Gain = 200;
  const std::size_t before = h->processor.FramesWithCommand(0).size();

  undo.UndoEdit();

  std::vector<int> sent;
  const auto frames = h->processor.FramesWithCommand(0);
  for (std::size_t i = before; i < frames.size(); ++i)
    sent.push_back(frames[i][3] * 256 + frames[i][4]);
  EXPECT_EQ(sent, (std::vector<int>{kBand, kShared}));
  // The value that could not be sent stays as it was, so the table still matches what the
  // processor holds.
  EXPECT_EQ(t.At(kSlotSing, kPlain).Value, 62500);
  EXPECT_TRUE(h->link.DeviceOnline);
  ASSERT_EQ(h->notifier.Messages().size(), 1u);
  const MessageRequest& m = h->notifier.Messages()[0];
  EXPECT_EQ(m.text, std::string(UnsentValues::kMessage) + "1024, 1032.");
  EXPECT_EQ(m.icon, MsgIcon::Exclamation);
  EXPECT_FALSE(busy.Busy());
}

}  // namespace
}  // namespace brelix
