/*
 * Tests SettingCopy::CopyModeData, which asks before copying the current setting's parameters into
 * the other setting. When the user agrees, it copies the page addresses in the model and, when the
 * device is online, sends each per-setting address for the other setting. Most tests build a
 * CopyConsole, whose harness supplies the link, model, notifier, simulated processor and
 * scheduler, and read back the processor's command-0 frames, decoding the address from bytes 3 and
 * 4. Failure cases use processor reply faults or a FakeParamSender that fails at a set send, and
 * check the messages shown, that BassMode is unchanged and that busy is released.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "link/BusyScope.h"
#include "link/CommParamSender.h"
#include "link/CommandFrame.h"
#include "link/SettingCopy.h"
#include "link/UnsentValues.h"
#include "tests/support/FakeParamSender.h"
#include "tests/support/LinkHarness.h"
#include "tests/support/RecordingBusyUi.h"

namespace brelix {
namespace {

// Lists, in ascending order, every address whose Sing slot has PerMode other than kFalse; the
// tests treat this as the set and order of addresses the copy sends.
std::vector<int> PerSettingAddresses(const GlobalValue& gv) {
  std::vector<int> out;
  for (int a = 0; a < kParamCount; ++a)
    if (gv.ParamTable.At(kSlotSing, a).PerMode != kFalse) out.push_back(a);
  return out;
}

// Members are built in declaration order, so the harness exists before the sender that takes its
// link and model, busyUi before the BusyState that drives it, and the SettingCopy last. The
// constructor starts every test in the Disco setting.
struct CopyConsole {
  CopyConsole() { h.model.BassMode = kSlotDisco; }
  LinkHarness h;
  CommParamSender sender{h.link, h.model};
  RecordingBusyUi busyUi;
  BusyState busy{busyUi};
  SettingCopy copy{h.model, sender, h.notifier, busy};
};

TEST(SettingCopyTest, AnsweringNoChangesNothing) {
  auto c = std::make_unique<CopyConsole>();
  c->h.Connect();
  c->h.model.ParamTable.At(kSlotDisco, 3).Gain = 300;
  // A full copy of the table taken before the call, compared with == after it.
  const auto before = std::make_unique<ParamSlotTable>(c->h.model.ParamTable);
  const std::size_t frames = c->h.processor.ReceivedFrames().size();
  // The queued No answers the yes/no question, so the copy must stop before touching the table or
  // sending any frame.
  c->h.notifier.QueueAnswer(MsgAnswer::No);

  c->copy.CopyModeData();

  ASSERT_EQ(c->h.notifier.Messages().size(), 1u);
  EXPECT_EQ(c->h.notifier.Messages()[0].text, SettingCopy::kAskDiscoToSing);
  EXPECT_EQ(c->h.notifier.Messages()[0].buttons, MsgButtons::YesNo);
  EXPECT_EQ(c->h.notifier.Messages()[0].icon, MsgIcon::None);
  EXPECT_TRUE(c->h.model.ParamTable == *before);
  EXPECT_EQ(c->h.processor.ReceivedFrames().size(), frames);
}

TEST(SettingCopyTest, OfflineCopiesThePageSlotsAndSaysDoneWithoutFrames) {
  auto c = std::make_unique<CopyConsole>();
  // Without Connect the link stays down, so the copy works on the model alone. Sing is current
  // here, so the question asked is Sing to Disco. No answer is queued, yet the test expects the
  // copy to go ahead.
  c->h.model.BassMode = kSlotSing;
  c->h.model.ParamTable.At(kSlotSing, 1032).Gain = 123;
  c->h.model.ParamTable.At(kSlotDisco, 2590).Value = 77;  // slot 0 only: left alone

  c->copy.CopyModeData();

  // Every address below kFirstCommonAddr must match across the two slots after the copy, not only
  // the per-setting ones.
  for (int a = 0; a < kFirstCommonAddr; ++a)
    ASSERT_EQ(c->h.model.ParamTable.At(kSlotDisco, a), c->h.model.ParamTable.At(kSlotSing, a)) << a;
  EXPECT_EQ(c->h.model.ParamTable.At(kSlotDisco, 2590).Value, 77);
  ASSERT_EQ(c->h.notifier.Messages().size(), 2u);
  EXPECT_EQ(c->h.notifier.Messages()[0].text, SettingCopy::kAskSingToDisco);
  EXPECT_EQ(c->h.notifier.Messages()[1].text, "完成!");
  EXPECT_EQ(c->h.notifier.Messages()[1].icon, MsgIcon::Exclamation);
  EXPECT_TRUE(c->h.processor.ReceivedFrames().empty());
  EXPECT_EQ(c->h.model.BassMode, kSlotSing);
}

TEST(SettingCopyTest, OnlineFromDiscoSendsThePerSettingAddressesAsSing) {
  auto c = std::make_unique<CopyConsole>();
  c->h.Connect();
  ASSERT_TRUE(c->h.link.DeviceOnline);
  GlobalValue& gv = c->h.model;
  gv.ParamTable.At(kSlotDisco, 3).Gain = 300;
  gv.ParamTable.At(kSlotDisco, 1024).Value = 61;
  gv.ParamTable.At(kSlotDisco, 1028).Value = 5;  // shared: copied, not sent
  std::vector<int> modeDuringSends;
  std::vector<bool> busyDuringSends;
  // Inside each reply wait, as a timer handler would see it.
  const auto probe = c->h.scheduler.AddTimer(1, [&] {
    modeDuringSends.push_back(gv.BassMode);
    busyDuringSends.push_back(c->busy.Busy());
  });
  c->h.scheduler.SetEnabled(probe, true);
  // Frames already received from Connect are counted here so they can be skipped.
  const std::size_t before = c->h.processor.FramesWithCommand(0).size();

  c->copy.CopyModeData();
  c->h.scheduler.RemoveTimer(probe);

  const auto all = c->h.processor.FramesWithCommand(0);
  const std::vector<std::vector<std::uint8_t>> frames(all.begin() + before, all.end());
  const std::vector<int> expected = PerSettingAddresses(gv);
  ASSERT_EQ(frames.size(), expected.size());
  for (std::size_t i = 0; i < frames.size(); ++i) {
    const auto& f = frames[i];
    // Bytes 3 and 4 hold the address as high*256+low. Byte 2 carries the target setting, which is
    // Sing even though Disco is current.
    EXPECT_EQ(f[3] * 256 + f[4], expected[i]) << i;
    EXPECT_EQ(f[2], kSlotSing) << i;
  }
  // Music EQ4 carries the DISCO gain, Main music volume the DISCO value.
  const auto at = [&](int addr) {
    for (const auto& f : frames)
      if (f[3] * 256 + f[4] == addr) return f;
    return std::vector<std::uint8_t>{};
  };
  ASSERT_EQ(at(3).size(), 15u);
  // Gain 300 arrives in bytes 10 and 11 as a high*250+low split, 1 and 50. Value 61 arrives in
  // bytes 6 and 7 as 0 and 61.
  EXPECT_EQ(at(3)[10] * 250 + at(3)[11], 300);
  ASSERT_EQ(at(1024).size(), 9u);
  EXPECT_EQ(at(1024)[6] * 250 + at(1024)[7], 61);
  // Address 1028 is not per-setting, so it is copied into Sing in the model but sends no frame.
  EXPECT_TRUE(at(1028).empty());
  EXPECT_EQ(gv.ParamTable.At(kSlotSing, 1028).Value, 5);

  EXPECT_EQ(gv.BassMode, kSlotDisco);
  ASSERT_FALSE(modeDuringSends.empty());
  for (int m : modeDuringSends) EXPECT_EQ(m, kSlotDisco);
  for (bool b : busyDuringSends) EXPECT_TRUE(b);
  // The busy UI is switched exactly twice around the whole copy, first with false and then with
  // true.
  EXPECT_EQ(c->busyUi.calls, (std::vector<bool>{false, true}));
  EXPECT_EQ(c->h.notifier.Messages().back().text, "完成!");
}

// Values no frame can carry are named and left out; every other address
// still goes, the link stays up and the copy says done.
TEST(SettingCopyTest, ValuesNoFrameCanCarryAreNamedAndTheRestIsSent) {
  auto c = std::make_unique<CopyConsole>();
  c->h.Connect();
  ASSERT_TRUE(c->h.link.DeviceOnline);
  GlobalValue& gv = c->h.model;
  // Both 62500 and 63000 are at least 250*250, beyond the high*250+low pair the frames use, so
  // addresses 1024 and 3 cannot be sent.
  gv.ParamTable.At(kSlotDisco, 1024).Value = 62500;
  gv.ParamTable.At(kSlotDisco, 3).Gain = 63000;
  const std::size_t before = c->h.processor.FramesWithCommand(0).size();

  c->copy.CopyModeData();

  std::vector<int> want = PerSettingAddresses(gv);
  // The expected sends are the per-setting addresses, minus the two unsendable ones and minus the
  // common addresses at and above kFirstCommonAddr.
  std::erase_if(want, [](int a) { return a == 3 || a == 1024 || a >= kFirstCommonAddr; });
  std::vector<int> sent;
  const auto frames = c->h.processor.FramesWithCommand(0);
  for (std::size_t i = before; i < frames.size(); ++i)
    sent.push_back(frames[i][3] * 256 + frames[i][4]);
  EXPECT_EQ(sent, want);
  EXPECT_TRUE(c->h.link.DeviceOnline);
  const auto& msgs = c->h.notifier.Messages();
  ASSERT_EQ(msgs.size(), 3u);
  // Three messages appear: the question, then the unsent addresses in the order met, then done.
  EXPECT_EQ(msgs[1].text, std::string(UnsentValues::kMessage) + "3, 1024.");
  EXPECT_EQ(msgs[1].icon, MsgIcon::Exclamation);
  EXPECT_EQ(msgs[2].text, SettingCopy::kDone);
}

// The link fails part way through a copy that has met values no frame can
// carry: the failure's report names those met before it (and no later
// ones), and the copy does not say done.
TEST(SettingCopyTest, ALinkFailurePartWayAlsoNamesTheValuesLeftOutBeforeIt) {
  auto c = std::make_unique<CopyConsole>();
  c->h.Connect();
  ASSERT_TRUE(c->h.link.DeviceOnline);
  GlobalValue& gv = c->h.model;
  const std::vector<int> perSetting = PerSettingAddresses(gv);
  // failFrom is the first per-setting page address after 1024, so the copy meets and skips 3 and
  // 1024 before the link fails.
  const auto after1024 = std::find_if(perSetting.begin(), perSetting.end(),
                                      [](int a) { return a > 1024 && a < kFirstCommonAddr; });
  ASSERT_NE(after1024, perSetting.end());
  const int failFrom = *after1024;
  // lastPageAddr is the last per-setting address below the common range. It must lie past failFrom
  // so that the copy never reaches it.
  const int lastPageAddr = *std::find_if(perSetting.rbegin(), perSetting.rend(),
                                         [](int a) { return a < kFirstCommonAddr; });
  ASSERT_GT(lastPageAddr, failFrom);
  gv.ParamTable.At(kSlotDisco, 3).Gain = 63000;
  gv.ParamTable.At(kSlotDisco, 1024).Value = 62500;
  // Met after the failure: the copy never gets there.
  gv.ParamTable.At(kSlotDisco, lastPageAddr).Value = 62500;
  gv.ParamTable.At(kSlotDisco, lastPageAddr).Gain = 63000;
  ASSERT_FALSE(c->sender.CanSendParam(lastPageAddr, kSlotDisco));
  // From failFrom on, the processor takes the frames and answers none.
  c->h.processor.SetReplyFaults([&](std::uint8_t command) {
    // The last received frame is the one this reply answers. Command-0 frames at or after failFrom
    // are taken but lost.
    const auto& f = c->h.processor.ReceivedFrames().back();
    using Fault = SimulatedProcessor::ReplyFault;
    return command == 0 && f[3] * 256 + f[4] >= failFrom ? Fault{Fault::Kind::kLose} : Fault{};
  });

  std::vector<bool> busyAtBox;
  // Records the busy state each time a message box is shown.
  c->h.notifier.onShow = [&](const MessageRequest&) { busyAtBox.push_back(c->busy.Busy()); };

  c->copy.CopyModeData();

  EXPECT_FALSE(c->h.link.DeviceOnline);
  EXPECT_EQ(busyAtBox.back(), false) << "the report waits until the console takes input again";
  const auto& msgs = c->h.notifier.Messages();
  ASSERT_EQ(msgs.size(), 3u);
  EXPECT_EQ(msgs[1].text, Communications::kTimeoutMessage);
  // The report joins kStoppedByTheLink and the unsent list, which names 3 and 1024 but not
  // lastPageAddr.
  EXPECT_EQ(msgs[2].text, std::string(SettingCopy::kStoppedByTheLink) +
                              std::string(UnsentValues::kMessage) + "3, 1024.");
  EXPECT_EQ(msgs[2].icon, MsgIcon::Exclamation);
  EXPECT_EQ(gv.BassMode, kSlotDisco);
}

TEST(SettingCopyTest, FailureAtTheFifthSendEndsWithoutDone) {
  // Runs without the harness: the model, a FakeParamSender, the notifier and the busy UI are wired
  // by hand, and no answer is queued.
  auto gv = std::make_unique<GlobalValue>();
  gv->InitParamTable();
  gv->BassMode = kSlotDisco;
  FakeParamSender sender;
  sender.failAt = 5;
  RecordingNotifier notifier;
  RecordingBusyUi busyUi;
  BusyState busy(busyUi);
  SettingCopy copy(*gv, sender, notifier, busy);

  copy.CopyModeData();

  // The copy stops after five recorded sends, and each of them went to the next per-setting
  // address as Sing.
  ASSERT_EQ(sender.sent.size(), 5u);
  const std::vector<int> expected = PerSettingAddresses(*gv);
  for (std::size_t i = 0; i < 5; ++i) {
    EXPECT_EQ(sender.sent[i].address, expected[i]);
    EXPECT_EQ(sender.sent[i].setting, kSlotSing);
  }
  ASSERT_EQ(notifier.Messages().size(), 1u);  // the question only
  EXPECT_EQ(gv->BassMode, kSlotDisco);
  // The busy state is released even though the copy failed.
  EXPECT_FALSE(busy.Busy());
  EXPECT_EQ(busyUi.calls, (std::vector<bool>{false, true}));
}

}  // namespace
}  // namespace brelix

namespace brelix {
namespace {

// Sending for the other setting puts the same bytes on the wire as making
// it current would, without touching BassMode.
TEST(SettingCopyTest, ExplicitSettingFrameMatchesTheFrameOfThatSettingCurrent) {
  auto gv = std::make_unique<GlobalValue>();
  gv->InitParamTable();
  gv->ParamTable.At(kSlotSing, 3).Gain = 333;
  gv->ParamTable.At(kSlotDisco, 3).Gain = 111;
  gv->ParamTable.At(kSlotDisco, 1024).Value = 42;
  // Covers addresses 3, 1024, 1028 and 2590 in both settings, with different gains in the two
  // slots at address 3.
  for (int addr : {3, 1024, 1028, 2590}) {
    for (int setting : {kSlotSing, kSlotDisco}) {
      std::int32_t mode = 0;
      gv->BassMode = setting;
      // The frame is built once with the setting current. It is built again with BassMode set to 1
      // - setting and the setting passed as the last argument. The two frames must be equal, and
      // BassMode must stay where it was put.
      const auto current = CommandFrame::Build(*gv, 0, setting, addr, mode);
      gv->BassMode = 1 - setting;
      const auto explicitly = CommandFrame::Build(*gv, 0, setting, addr, mode, setting);
      ASSERT_TRUE(current.has_value());
      EXPECT_EQ(explicitly, current) << addr << " setting " << setting;
      EXPECT_EQ(gv->BassMode, 1 - setting);
    }
  }
}

}  // namespace
}  // namespace brelix
