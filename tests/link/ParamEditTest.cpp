/*
 * Tests ParamEdit against a freshly initialised GlobalValue, using fakes that count undo points,
 * record each sent address and log every call of the hold control. EditValue picks the setting
 * slots to write from the address and its PerMode flag. It records the requested undo point, and
 * sends the address only while the sender is online, disabling the control before the send and
 * enabling it after. StoreBand writes the band fields of one slot and leaves its Value alone.
 */
#include "link/ParamEdit.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "link/ParamSender.h"
#include "model/GlobalValue.h"
#include "model/UndoPoints.h"

namespace brelix {
namespace {

// Counts the two kinds of undo point separately, so a test can tell which one an edit asked for.
struct CountingUndo : UndoPoints {
  int pushes = 0;
  int bursts = 0;
  void PushUndo() override { ++pushes; }
  void PushUndoOnce() override { ++bursts; }
};

struct FakeSender : ParamSender {
  bool online = true;
  bool fail = false;
  std::vector<std::int32_t> sent;
  bool Online() const override { return online; }
  // Records the address before reporting failure, so a failed send still shows up in sent.
  bool SendParam(std::int32_t address) override {
    sent.push_back(address);
    return !fail;
  }
  bool SendParamFor(std::int32_t address, std::int32_t) override { return SendParam(address); }
};

// The first used plain page address whose PerMode flag is perMode.
int PageAddress(const GlobalValue& model, bool perMode) {
  // Scans only the kSlotSing slot of addresses below kFirstCommonAddr; returns -1 when no used
  // plain slot has the wanted flag, which the caller asserts against.
  for (int a = 0; a < kFirstCommonAddr; ++a) {
    const ParamSlot& s = model.ParamTable.At(kSlotSing, a);
    if (s.Used != kFalse && s.Kind == kKindPlain && (s.PerMode != kFalse) == perMode) return a;
  }
  return -1;
}

class ParamEditTest : public ::testing::Test {
 protected:
  ParamEditTest() { model->InitParamTable(); }
  std::unique_ptr<GlobalValue> model = std::make_unique<GlobalValue>();
  CountingUndo undo;
  FakeSender sender;
  // Members are built in declaration order, so model, undo and sender exist before edit binds to
  // them; InitParamTable runs afterwards, in the constructor body.
  ParamEdit edit{*model, undo, sender};
  std::vector<bool> holds;
  // Stores each flag in call order, so {false, true} means disabled before the send and enabled
  // after it.
  ParamEdit::HoldControl hold = [this](bool enabled) { holds.push_back(enabled); };

  int Value(int slot, int addr) const { return model->ParamTable.At(slot, addr).Value; }
};

TEST_F(ParamEditTest, CommonAddressGoesToSlotZeroWithoutUndo) {
  // With setting 1 selected, this address still lands in slot 0 and leaves slot 1 unchanged, and
  // no undo point is made although kPushOnce was asked for.
  model->BassMode = 1;
  const int disco = Value(1, 2560);
  EXPECT_TRUE(edit.EditValue(2560, 80, ParamEdit::Undo::kPushOnce, hold));
  EXPECT_EQ(Value(0, 2560), 80);
  EXPECT_EQ(Value(1, 2560), disco);
  EXPECT_EQ(undo.bursts + undo.pushes, 0);
  EXPECT_EQ(sender.sent, std::vector<std::int32_t>{2560});
  EXPECT_EQ(holds, (std::vector<bool>{false, true}));
}

TEST_F(ParamEditTest, PageAddressFollowsTheSettingAndItsPerModeFlag) {
  const int shared = PageAddress(*model, false);
  const int perSetting = PageAddress(*model, true);
  ASSERT_GE(shared, 0);
  ASSERT_GE(perSetting, 0);
  // The shared address is written to both slots 0 and 1, the per-setting one only to slot 1;
  // kPushOnce counts as a burst and kPush as a push.
  model->BassMode = 1;

  edit.EditValue(shared, 33, ParamEdit::Undo::kPushOnce);
  EXPECT_EQ(Value(0, shared), 33);
  EXPECT_EQ(Value(1, shared), 33);

  const int sing = Value(0, perSetting);
  edit.EditValue(perSetting, 44, ParamEdit::Undo::kPush);
  EXPECT_EQ(Value(1, perSetting), 44);
  EXPECT_EQ(Value(0, perSetting), sing);

  EXPECT_EQ(undo.bursts, 1);
  EXPECT_EQ(undo.pushes, 1);
  EXPECT_EQ(sender.sent, (std::vector<std::int32_t>{shared, perSetting}));
}

TEST_F(ParamEditTest, OfflineStoresButNeitherSendsNorHoldsTheControl) {
  sender.online = false;
  EXPECT_FALSE(edit.EditValue(2561, 12, ParamEdit::Undo::kNone, hold));
  EXPECT_EQ(Value(0, 2561), 12);
  EXPECT_TRUE(sender.sent.empty());
  EXPECT_TRUE(holds.empty());
}

TEST_F(ParamEditTest, AFailedSendStillReleasesTheControl) {
  sender.fail = true;
  // The send fails, yet the control is enabled again afterwards.
  EXPECT_FALSE(edit.EditValue(2561, 12, ParamEdit::Undo::kNone, hold));
  EXPECT_EQ(holds, (std::vector<bool>{false, true}));
}

TEST_F(ParamEditTest, BandStoresSixFieldsAndLeavesValue) {
  int band = -1;
  // Takes the first EqBand address inside page 0's address range.
  for (int a = model->PageAddrLo[0]; a <= model->PageAddrHi[0] && band < 0; ++a)
    if (model->ParamTable.At(kSlotSing, a).Kind == kKindEqBand) band = a;
  ASSERT_GE(band, 0);
  const int value = Value(0, band);
  edit.StoreBand(band, {.QType = 2, .Freq = 100, .Gain = 300, .Q = 16, .SQ = 4, .Bypass = true});
  const ParamSlot& s = model->ParamTable.At(model->BassMode, band);
  EXPECT_EQ(s.QType, 2);
  EXPECT_EQ(s.Freq, 100);
  EXPECT_EQ(s.Gain, 300);
  EXPECT_EQ(s.Q, 16);
  EXPECT_EQ(s.SQ, 4);
  EXPECT_EQ(s.Bypass, kTrue);
  EXPECT_EQ(s.Value, value);
}

}  // namespace
}  // namespace brelix
