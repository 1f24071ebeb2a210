/*
 * Checks the simulated processor on its own and then through a LinkHarness link. Host bytes go in
 * through ReceiveFromHost in pieces of any size, and replies are queued for later collection.
 * NextReadyMs tells when the next queued reply is due, and TakeReady hands back the reports due by
 * a given time. The setters change the processor's behaviour: latency, report size, current mode
 * and bad checksums. Counters and the recorded frames and pages show what the processor took in.
 */
#include "tests/support/SimulatedProcessor.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "tests/support/LinkHarness.h"

namespace brelix {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Puts the reports back into one byte stream, so a reply can be compared however it was cut.
Bytes Joined(const std::vector<Bytes>& chunks) {
  Bytes all;
  for (const Bytes& c : chunks) all.insert(all.end(), c.begin(), c.end());
  return all;
}

TEST(SimulatedProcessorTest, FramesSpanningReportsAreAnsweredAfterTheLatency) {
  VirtualClock clock;
  SimulatedProcessor processor(clock);
  processor.SetLatencyMs(30);
  processor.SetSplitSize(2);
  processor.SetCurrentMode(6);
  const Bytes cmd9{0xFE, 0x09, 0x23, 0x23, 0x23, 0x09, 0x23, 0x23, 0xBF};
  // The frame arrives split over two host writes, 4 bytes and then 5, so the processor has to join
  // pieces before it can check the frame.
  processor.ReceiveFromHost({cmd9.data(), 4});
  processor.ReceiveFromHost({cmd9.data() + 4, 5});
  processor.ReceiveFromHost(Bytes{0xFF});
  // Everything arrived at virtual time 0, so both answers are due at 0 plus the 30 ms latency.
  EXPECT_EQ(processor.NextReadyMs(), 30);
  // One millisecond early nothing is handed out, so the reply is not released before the latency
  // has passed.
  EXPECT_TRUE(processor.TakeReady(29).empty());
  const std::vector<Bytes> chunks = processor.TakeReady(30);
  // The reply, cut into reports of two bytes, then the keep-alive answer.
  ASSERT_EQ(chunks.size(), 4u);
  EXPECT_EQ(chunks[0].size(), 2u);
  EXPECT_EQ(Joined(chunks), (Bytes{0xFE, 0x05, 0x09, 0x06, 0x12, 0xFF}));
  EXPECT_EQ(processor.ReceivedFrames(), std::vector<Bytes>{cmd9});
  EXPECT_EQ(processor.KeepAlivesReceived(), 1);
}

TEST(SimulatedProcessorTest, BadRequestsAndDisturbedRepliesOnDemand) {
  VirtualClock clock;
  SimulatedProcessor processor(clock);
  // The same frame as in the first test but with its last byte one lower, so it is counted as bad
  // and nothing is queued in reply.
  processor.ReceiveFromHost(Bytes{0xFE, 0x09, 0x23, 0x23, 0x23, 0x09, 0x23, 0x23, 0xBE});
  EXPECT_EQ(processor.BadFramesReceived(), 1);
  EXPECT_FALSE(processor.NextReadyMs());

  processor.SetBadChecksums(true);
  processor.ReceiveFromHost(Bytes{0xFE, 0x0E, 0x23, 0x23, 0x23, 0x09, 0x23, 0x23, 0xC4});
  const Bytes reply = Joined(processor.TakeReady(100));
  ASSERT_EQ(reply.size(), 5u);
  EXPECT_EQ(reply[4], 0x5D) << "one more than the right checksum of FE 05 0E 4B";
  // Even with a disturbed checksum, no reply byte is FD or FF; the only byte above FC may be FE.
  for (std::uint8_t b : reply) EXPECT_TRUE(b < 0xFD || b == 0xFE);
}

// Pages written through the link come back through the link, per mode and
// block; blocks 8 and 10 take their mode from NextFrameMode.
TEST(SimulatedProcessorTest, PagesRoundTripThroughTheLink) {
  auto h = std::make_unique<LinkHarness>();
  h->Connect();
  ASSERT_TRUE(h->link.DeviceOnline);
  GlobalValue& m = h->model;
  // The table address of each block's page. The writes below go through these addresses.
  const int lo8 = m.PageAddrLo[8];
  const int lo3 = m.PageAddrLo[3];
  m.FileParamTable.At(kSlotSing, lo8).Value = 1234;
  m.FileParamTable.At(kSlotSing, lo3).Value = 7;

  h->link.NextFrameMode = 3;
  ASSERT_TRUE(h->link.SendCommand(2, 3, lo8));
  ASSERT_TRUE(h->link.SendCommand(2, 3, lo3));
  // 1234 comes out as 4 and 234, that is 4 * 250 + 234, so a value is split at 250 and not at 256.
  EXPECT_EQ(h->processor.PageData(3, 8).size(), 18u);
  EXPECT_EQ(h->processor.PageData(3, 8)[0], 4);
  EXPECT_EQ(h->processor.PageData(3, 8)[1], 234);

  // NextFrameMode is set again before block 8 is read back, just as it was before block 8 was
  // written.
  h->link.NextFrameMode = 3;
  ASSERT_TRUE(h->link.SendCommand(11, 3, lo8));
  const Bytes page8(h->link.ReplyData().begin(), h->link.ReplyData().end());
  EXPECT_EQ(page8, h->processor.PageData(3, 8));
  ASSERT_TRUE(h->link.SendCommand(1, 3, lo3));
  EXPECT_EQ(h->link.ReplyData().size(), 176u);
  // Mode 0's page 3 does not equal mode 3's page 3, so the write reached mode 3 alone.
  EXPECT_NE(h->processor.PageData(0, 3), h->processor.PageData(3, 3));

  // Storing the current mode (3) into USER3 (mode 5).
  h->processor.SetCurrentMode(3);
  // Command 3 with selector 5 stores the current mode, so the store can be seen as mode 5's page 8
  // equalling mode 3's.
  ASSERT_TRUE(h->link.SendCommand(3, 5, 0));
  EXPECT_EQ(h->processor.StoredModes(), std::vector<int>{5});
  EXPECT_EQ(h->processor.PageData(5, 8), h->processor.PageData(3, 8));
}

}  // namespace
}  // namespace brelix
