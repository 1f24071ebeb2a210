// The full read after connecting asks the processor for its mode first. An
// identification can land while that request waits and be taken for its
// reply: the processor announcing itself unasked, or a slow processor's
// answer to a second search. The link, the USB control, the tick and the
// bulk transfers over the fake HID bus and the simulated processor.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/support/UsbLinkRig.h"

namespace brelix {
namespace {

using Fault = SimulatedProcessor::ReplyFault;

constexpr int kProcessorMode = 3;

class FullReadModeReplyTest : public ::testing::Test {
 protected:
  void SetUp() override { NewRig(); }

  void NewRig() {
    rig_ = std::make_unique<UsbLinkRig>();
    rig_->processor.SetCurrentMode(kProcessorMode);
    modeRequests_ = 0;
  }

  // The processor announces itself as it takes each of the first
  // `announcements` mode requests; the mode reply itself comes
  // `modeReplyDelayMs` late, or not at all.
  void AnnounceOnModeRequests(int announcements, int modeReplyDelayMs, bool answerMode = true) {
    rig_->processor.SetReplyFaults([=, this](std::uint8_t command) -> Fault {
      if (command != BulkTransfers::kAskMode) return {};
      if (modeRequests_++ < announcements) rig_->processor.SendIdentification();
      if (!answerMode) return {Fault::Kind::kLose};
      return {Fault::Kind::kDelay, modeReplyDelayMs};
    });
  }

  // Slot 0 of every page the full read reads holds the processor's page
  // of its current mode: every plain record, and the gain of every band.
  void ExpectTheProcessorsPages() {
    const GlobalValue& model = rig_->model;
    std::vector<int> blocks(BulkTransfers::kSettingBlocks.begin(),
                            BulkTransfers::kSettingBlocks.end());
    blocks.insert(blocks.end(), BulkTransfers::kCommonBlocks.begin(),
                  BulkTransfers::kCommonBlocks.end());
    for (const int block : blocks) {
      const std::vector<std::uint8_t>& page = rig_->processor.PageData(kProcessorMode, block);
      std::size_t i = 0;
      int differing = 0;
      for (int a = model.PageAddrLo[block]; a <= model.PageAddrHi[block]; ++a) {
        const ParamSlot& slot = model.ParamTable.At(kSlotSing, a);
        if (block < kBlockRecordL && slot.Kind == kKindEqBand) {
          if (slot.Gain != page[i + 4] * 250 + page[i + 5]) ++differing;
          i += 8;
        } else {
          if (a != BulkTransfers::kUserLevelAddr && slot.Value != page[i] * 250 + page[i + 1])
            ++differing;
          i += 2;
        }
      }
      EXPECT_EQ(i, page.size()) << "block " << block;
      EXPECT_EQ(differing, 0) << "records differing from the processor's, block " << block;
    }
  }

  std::unique_ptr<UsbLinkRig> rig_;
  int modeRequests_ = 0;
};

TEST_F(FullReadModeReplyTest, IdentificationTakenForTheModeReplyIsFollowedByTheModeAndAllPages) {
  struct Case {
    const char* name;
    int latencyMs;
    int announcements;
    int modeReplyDelayMs;
  };
  const Case cases[] = {
      {"announced unasked, landing together with the mode reply", 2, 1, 0},
      {"announced unasked, the mode reply 200 ms behind it", 2, 1, 200},
      {"announced at two mode requests in a row", 2, 2, 0},
      // Searches go out every 500 ms: the second one's identification lands
      // while the mode request of the read that the first one started waits.
      {"answering in 580 ms, two searches answered", 580, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NewRig();
    rig_->processor.SetLatencyMs(c.latencyMs);
    AnnounceOnModeRequests(c.announcements, c.modeReplyDelayMs);
    EXPECT_TRUE(rig_->ConnectAndRead(10000));
    if (c.announcements == 0) {
      EXPECT_EQ(rig_->processor.RequestCount(0xFA), 2);
    }
    EXPECT_GE(modeRequests_, 2);
    EXPECT_EQ(rig_->link.CurrentDeviceMode, kProcessorMode);
    EXPECT_EQ(rig_->transferUi.modeDisplay, kProcessorMode);
    ExpectTheProcessorsPages();
    EXPECT_TRUE(rig_->notifier.Messages().empty());
    EXPECT_EQ(rig_->linkUi.caption, "Brelix_Series - Connected");
    EXPECT_FALSE(rig_->busy.Busy());
    // The read left nothing behind: the next request gets its own reply.
    rig_->pump.RunFor(2000);
    rig_->processor.SetCurrentMode(6);
    ASSERT_TRUE(rig_->link.SendCommand(BulkTransfers::kAskMode, 0, 0));
    EXPECT_EQ(
        std::vector<std::uint8_t>(rig_->link.ReplyData().begin(), rig_->link.ReplyData().end()),
        (std::vector<std::uint8_t>{BulkTransfers::kAskMode, 6}));
  }
}

// A processor that answers every mode request with an identification: the
// mode is asked for a bounded number of times; then, as a processor that
// reports a mode the console does not know, it is set aside in offline mode
// with its own message, instead of staying Connected over the console's own
// table or being lost, found and read again in a loop. It answered, so the
// message does not say it timed out.
TEST_F(FullReadModeReplyTest, ModeNeverHadFailsTheFullReadAndSetsTheProcessorAside) {
  AnnounceOnModeRequests(1000, 0, false);
  const int modeBefore = rig_->link.CurrentDeviceMode;
  bool onlineAtMessage = true;
  std::string captionAtMessage;
  rig_->notifier.onShow = [&](const MessageRequest&) {
    onlineAtMessage = rig_->link.DeviceOnline;
    captionAtMessage = rig_->linkUi.caption;
  };
  const std::int64_t end = rig_->clock.NowMs() + 5000;
  while (rig_->notifier.Messages().empty() && rig_->clock.NowMs() < end) rig_->pump.PumpOnce();
  ASSERT_EQ(rig_->notifier.Messages().size(), 1u);
  EXPECT_EQ(rig_->notifier.Messages()[0].text, BulkTransfers::kModeUnknownMessage);
  EXPECT_FALSE(onlineAtMessage);
  EXPECT_EQ(captionAtMessage, "Brelix_Series - Offline mode");
  EXPECT_EQ(rig_->processor.RequestCount(BulkTransfers::kAskMode), BulkTransfers::kModeRequests);
  EXPECT_EQ(rig_->processor.RequestCount(BulkTransfers::kReadPage), 0);
  EXPECT_EQ(rig_->link.CurrentDeviceMode, modeBefore);
  // The read's tail ran: window back, table shown, undo emptied.
  EXPECT_FALSE(rig_->busy.Busy());
  EXPECT_TRUE(rig_->transferUi.enabled);
  EXPECT_EQ(rig_->transferUi.refreshes, 1);
  EXPECT_EQ(rig_->undo.clears, 1);
  EXPECT_FALSE(rig_->link.DeviceOnline);
  EXPECT_TRUE(rig_->link.OfflineMode());
  // Not looked for again, and its own announcements leave the link down.
  const int searches = rig_->processor.RequestCount(0xFA);
  rig_->processor.SendIdentification();
  rig_->pump.RunFor(2000);
  EXPECT_EQ(rig_->processor.RequestCount(0xFA), searches);
  EXPECT_FALSE(rig_->link.DeviceOnline);
  EXPECT_EQ(rig_->processor.RequestCount(BulkTransfers::kAskMode), BulkTransfers::kModeRequests);
  EXPECT_EQ(rig_->notifier.Messages().size(), 1u);
}

// The third mode request is answered by an identification, and a write
// issued inside its wait goes unanswered until the link is lost: one loss,
// one message. The user leaves the message open long enough for the search
// to find the processor again; when the read that asked on the old link
// gives up, the new link stays up and is read.
TEST_F(FullReadModeReplyTest, ALossDuringTheModeRequestsShowsOneMessageAndTheLinkFoundAgainStays) {
  rig_->processor.SetLatencyMs(20);
  bool firstLink = true;
  Scheduler::TimerId write = 0;
  write = rig_->scheduler.AddTimer(
      1,
      [&] {
        rig_->scheduler.SetEnabled(write, false);
        rig_->link.SendCommand(0, 0, 2590);
      },
      false);
  rig_->processor.SetReplyFaults([&](std::uint8_t command) -> Fault {
    if (!firstLink) return {};
    if (command == 0) return {Fault::Kind::kLose};
    if (command != BulkTransfers::kAskMode) return {};
    rig_->processor.SendIdentification();
    // Inside the third request's wait, before the identification lands.
    if (++modeRequests_ == BulkTransfers::kModeRequests) rig_->scheduler.SetEnabled(write, true);
    return {Fault::Kind::kLose};
  });
  std::vector<bool> onlineAtBox;
  // The link states shown from the first box on.
  std::size_t statesBeforeBox = 0;
  rig_->notifier.onShow = [&](const MessageRequest&) {
    if (onlineAtBox.empty()) statesBeforeBox = rig_->linkUi.connectStatus.size();
    onlineAtBox.push_back(rig_->link.DeviceOnline);
    firstLink = false;
    rig_->pump.RunFor(1500);
  };
  const std::int64_t end = rig_->clock.NowMs() + 8000;
  while (rig_->notifier.Messages().empty() && rig_->clock.NowMs() < end) rig_->pump.PumpOnce();
  ASSERT_EQ(rig_->notifier.Messages().size(), 1u);
  EXPECT_EQ(rig_->notifier.Messages()[0].text, Communications::kTimeoutMessage);
  EXPECT_EQ(rig_->processor.RequestCount(0), Communications::kMaxAttempts);
  EXPECT_EQ(modeRequests_, BulkTransfers::kModeRequests);
  EXPECT_EQ(onlineAtBox, std::vector<bool>{false});
  // Found again while the box was open, and read once the old read ended.
  ASSERT_TRUE(rig_->ConnectAndRead(3000));
  EXPECT_EQ(rig_->link.CurrentDeviceMode, kProcessorMode);
  ExpectTheProcessorsPages();
  rig_->pump.RunFor(5000);
  EXPECT_EQ(rig_->notifier.Messages().size(), 1u);
  EXPECT_TRUE(rig_->link.DeviceOnline);
  EXPECT_EQ(rig_->linkUi.caption, "Brelix_Series - Connected");
  // Searching when the box opened, then online for good.
  EXPECT_EQ(std::vector<int>(
                rig_->linkUi.connectStatus.begin() + static_cast<std::ptrdiff_t>(statesBeforeBox),
                rig_->linkUi.connectStatus.end()),
            std::vector<int>{1});
}

}  // namespace
}  // namespace brelix
