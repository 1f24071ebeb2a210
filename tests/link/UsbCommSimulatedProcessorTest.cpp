/*
 * Runs the whole path from command frame to parsed reply. Request builds a checksummed frame, and
 * USB_Comm cuts it into output reports on the simulated bus for the simulated processor. The
 * processor's input reports come back through the USB poll into the data-arrival handler, which
 * keeps each payload and feeds it to a ReplyParser. FrameRecorder collects the parser's events.
 * The fixture opens the USB control and lets one slow poll tick run, so the processor has been
 * found before any test sends.
 */
#include <gtest/gtest.h>

#include <vector>

#include "link/CommandFrame.h"
#include "link/ReplyParser.h"
#include "link/USB_Comm.h"
#include "tests/support/SimulatedUsbBus.h"

namespace brelix {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Keeps what the parser found: keep-alives and bad frames as counts, good frames as bytes.
class FrameRecorder : public ReplyParser::Events {
 public:
  void OnKeepAlive() override { ++keepAlives; }
  void OnKeyReset() override {}
  void OnGoodFrame(std::span<const std::uint8_t> data) override {
    frames.emplace_back(data.begin(), data.end());
  }
  void OnBadFrame() override { ++badFrames; }

  int keepAlives = 0;
  int badFrames = 0;
  std::vector<Bytes> frames;
};

Bytes Request(std::uint8_t command, std::uint8_t selector, std::uint8_t block, const Bytes& data) {
  // Header, data and one checksum byte. With 176 data bytes this is 183, so the header is 6 bytes.
  const std::size_t length = CommandFrame::kHeaderBytes + data.size() + 1;
  Bytes f(length, 0);
  f[0] = CommandFrame::kStart;
  f[1] = command;
  f[2] = selector;
  f[3] = block;
  // The length has to fit in one byte: static_cast keeps the low 8 bits, and 183 fits.
  f[5] = static_cast<std::uint8_t>(length);
  std::copy(data.begin(), data.end(), f.begin() + CommandFrame::kHeaderBytes);
  // The checksum covers every byte before it and fills the last byte.
  f.back() = CommandFrame::Checksum(std::span(f).first(length - 1));
  return f;
}

// The whole path: frames, output reports, the simulated processor, input
// reports, the reply parser.
class UsbCommSimulatedProcessorTest : public ::testing::Test, protected SimulatedUsbBus {
 protected:
  UsbCommSimulatedProcessorTest() {
    // Every payload is kept as its own chunk, so a test can see how the reply was cut before the
    // parser joins it.
    usb.SetDataArrival([this](std::span<const std::uint8_t> payload) {
      chunks.emplace_back(payload.begin(), payload.end());
      parser.Feed(payload, events);
    });
    OpenUsb();
    // One slow tick finds and opens the processor, so each test starts with the device open.
    pump.RunFor(USB_Comm::kIdlePollIntervalMs);
  }

  ReplyParser parser;
  FrameRecorder events;
  std::vector<Bytes> chunks;
};

// No reply is awaited for a keep-alive: its answer is read at the slow pace.
TEST_F(UsbCommSimulatedProcessorTest, KeepAliveIsAnswered) {
  ASSERT_TRUE(usb.IsOpen());
  ASSERT_TRUE(usb.SendData(Bytes{ReplyParser::kKeepAlive}));
  // No reply is awaited, so the poll stays slow and the answer is read only after a full idle
  // interval.
  pump.RunFor(USB_Comm::kIdlePollIntervalMs);
  EXPECT_EQ(processor.KeepAlivesReceived(), 1);
  EXPECT_EQ(events.keepAlives, 1);
}

TEST_F(UsbCommSimulatedProcessorTest, LongFrameReachesTheProcessorAndIsAcknowledged) {
  Bytes page(176);
  // i % 250 keeps every data byte below 250.
  for (std::size_t i = 0; i < page.size(); ++i) page[i] = static_cast<std::uint8_t>(i % 250);
  const Bytes frame = Request(2, 4, 3, page);
  ASSERT_EQ(frame.size(), 183u);
  usb.SetReplyAwaited(true);
  ASSERT_TRUE(usb.SendData(frame));
  // 183 bytes at 63 per output report need three writes, made before any time passes.
  EXPECT_EQ(hid.device().written.size(), 3u);
  pump.RunFor(20);
  ASSERT_EQ(processor.ReceivedFrames().size(), 1u);
  EXPECT_EQ(processor.ReceivedFrames()[0], frame);
  EXPECT_EQ(processor.PageData(4, 3), page);
  // The acknowledgement repeats the command byte, 2, followed by the ack byte.
  EXPECT_EQ(events.frames, std::vector<Bytes>{(Bytes{2, SimulatedProcessor::kAckByte})});
  EXPECT_EQ(events.badFrames, 0);
}

TEST_F(UsbCommSimulatedProcessorTest, LongReplyIsCutIntoInputReports) {
  // The processor hands the reply over whole; the device cuts it to fit.
  processor.SetSplitSize(500);
  const Bytes page = processor.PageData(0, 3);
  usb.SetReplyAwaited(true);
  ASSERT_TRUE(usb.SendData(Request(1, 0, 3, {})));
  pump.RunFor(20);
  ASSERT_EQ(chunks.size(), 3u);
  EXPECT_EQ(chunks[0].size(), 63u);
  EXPECT_EQ(chunks[1].size(), 63u);
  // The page with the reply's 3 extra bytes makes 179 bytes: 63 + 63 + 53.
  EXPECT_EQ(chunks[2].size(), page.size() + 3 - 126);
  EXPECT_EQ(events.frames, std::vector<Bytes>{page});
}

TEST_F(UsbCommSimulatedProcessorTest, FrameAfterReplugGoesThroughTheRetry) {
  // Unplugging and plugging again leaves the open handle behind, so the first write fails and goes
  // through the retry.
  bus.Unplug(hid.device());
  bus.Plug(hid.device());
  usb.SetReplyAwaited(true);
  ASSERT_TRUE(usb.SendData(Request(9, 0, 0, {})));
  pump.RunFor(20);
  EXPECT_EQ(processor.FramesWithCommand(9).size(), 1u);
  ASSERT_EQ(events.frames.size(), 1u);
  // The reply's first data byte repeats command 9, so the reply belongs to the frame sent after
  // the replug.
  EXPECT_EQ(events.frames[0][0], 9);
}

}  // namespace
}  // namespace brelix
