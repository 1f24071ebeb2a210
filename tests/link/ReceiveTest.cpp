/*
 * Tests how Communications handles received bytes. An identification reply brings the link online;
 * other frames are dropped or routed, and CommLog records received chunks within a size cap. Most
 * tests use a LinkHarness whose simulated processor, pump and UI fakes let frames be delivered
 * straight to ParseReceivedData or through the event loop. The log tests drive CommLog alone and
 * check that every dropped byte is counted against every byte added.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "link/CommLog.h"
#include "tests/support/ReplyFrames.h"
#include "tests/support/SupervisedLinkHarness.h"

namespace brelix {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Wraps data in a reply frame as the processor would send it.
Bytes Frame(const Bytes& data) { return test::ReplyFrame(data); }

class ReceiveTest : public ::testing::Test {
 protected:
  // A fresh harness for each test; a test that needs another one replaces h_, and link() then
  // refers to the new harness.
  void SetUp() override { h_ = std::make_unique<LinkHarness>(); }
  Communications& link() { return h_->link; }
  void Deliver(const Bytes& bytes) { link().ParseReceivedData(bytes); }
  // The default identification text followed by one variant byte.
  Bytes IdReply(std::uint8_t variant) const {
    Bytes data(DeviceSettings::kDefaultIdReply.begin(), DeviceSettings::kDefaultIdReply.end());
    data.push_back(variant);
    return data;
  }
  std::unique_ptr<LinkHarness> h_;
};

TEST_F(ReceiveTest, IdentificationBringsTheLinkOnlineWithItsVariant) {
  struct Case {
    std::uint8_t variant;
    bool before;
    bool after;
  };
  // Variant '1' clears DeviceVariant, '3' sets it, and '2' leaves whatever was there before.
  const Case cases[] = {
      {'1', true, false}, {'3', false, true}, {'2', true, true}, {'2', false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.variant);
    // A new harness for each case, so the counts checked below start from zero.
    h_ = std::make_unique<LinkHarness>();
    link().DeviceVariant = c.before;
    h_->processor.SetVariant(c.variant);
    link().Log.SetCommLogOn(true);
    h_->Connect();
    EXPECT_TRUE(link().DeviceOnline);
    EXPECT_EQ(link().DeviceVariant, c.after);
    EXPECT_TRUE(link().FullReadPending);
    EXPECT_EQ(h_->ui.resetPagesCalls, 1);
    EXPECT_EQ(h_->ui.connectStatus, std::vector<int>{1});
    EXPECT_EQ(h_->ui.caption, "Brelix_Series - Connected");
    EXPECT_EQ(h_->ui.statusTexts, std::vector<std::string>{"已联机"});
    EXPECT_NE(link().Log.CommLogText().find("\r\n已进入联机！"), std::string::npos);
  }
}

TEST_F(ReceiveTest, IdentificationIsAcceptedInOfflineModeAndWithoutVariantByte) {
  const auto h = std::make_unique<SupervisedLinkHarness>();
  h->supervision.SetOfflineMode(true);
  const Bytes id(DeviceSettings::kDefaultIdReply.begin(), DeviceSettings::kDefaultIdReply.end());
  h->link.DeviceVariant = true;
  // The identification has no variant byte, so DeviceVariant keeps the true set above.
  h->link.ParseReceivedData(Frame(id));
  EXPECT_TRUE(h->link.DeviceOnline);
  EXPECT_TRUE(h->link.DeviceVariant);
}

// A handler of the parser that throws (the page reset on connect) leaves
// the parser free: the next input is parsed, not held behind a parse that
// has ended.
TEST_F(ReceiveTest, InputAfterAParseEndedByAnExceptionIsParsed) {
  // Only the first page reset throws; after that the counter is used up and later calls return
  // normally.
  int throws = 1;
  h_->ui.onResetPages = [&] {
    if (throws-- > 0) throw std::runtime_error("page reset failed");
  };
  const Bytes id = Frame(IdReply('1'));
  // The throw leaves the link offline, yet a second delivery of the same frame connects.
  EXPECT_THROW(Deliver(id), std::runtime_error);
  EXPECT_FALSE(link().DeviceOnline);
  Deliver(id);
  EXPECT_TRUE(link().DeviceOnline);
  EXPECT_EQ(h_->ui.resetPagesCalls, 2);
}

// The identification text is a setting: changed while the console runs,
// the link recognises the processor by the new one.
TEST_F(ReceiveTest, IdentificationFollowsTheConsolesSettings) {
  DeviceSettings other;
  other.DeviceIdReply = {'Q', 'X', '-', 'D', 'S', 'P', '2'};
  // Processor and console agree on the new text, so Connect succeeds.
  h_->processor.SetSettings(other);
  h_->settings.DeviceIdReply = other.DeviceIdReply;
  h_->Connect();
  EXPECT_TRUE(link().DeviceOnline);

  // The old text no longer counts.
  h_ = std::make_unique<LinkHarness>();
  h_->settings.DeviceIdReply = other.DeviceIdReply;
  // The default text no longer matches the console's setting, so the link stays offline.
  Deliver(Frame(IdReply('1')));
  EXPECT_FALSE(link().DeviceOnline);
}

TEST_F(ReceiveTest, OtherFramesWhileOfflineChangeNothing) {
  Bytes notId = IdReply('1');
  // Flips the lowest bit of byte 6 so the text no longer matches.
  notId[6] ^= 1;
  Deliver(Frame(notId));
  Deliver(Frame({'B', 'R'}));   // shorter than the identification text
  Deliver({0xFE, 0x0B, 0x42});  // a partial frame
  EXPECT_FALSE(link().DeviceOnline);
  EXPECT_FALSE(link().FullReadPending);
  EXPECT_EQ(h_->ui.resetPagesCalls, 0);
  EXPECT_TRUE(h_->ui.connectStatus.empty());
}

TEST_F(ReceiveTest, AGoodFrameWithNobodyWaitingIsDropped) {
  h_->Connect();
  // Nothing is waiting for a reply, so the frame is not stored.
  Deliver(Frame({9, 3}));
  EXPECT_FALSE(link().ReplyPending());
  EXPECT_TRUE(link().ReplyData().empty());
  // An identification reply while online is just a reply.
  Deliver(Frame(IdReply('3')));
  // Still the single page reset from Connect.
  EXPECT_EQ(h_->ui.resetPagesCalls, 1);
}

TEST_F(ReceiveTest, KeyResetSetsSlotZeroOfTheKeyToNeutral) {
  h_->Connect();
  // Slot 0 and the kSlotDisco slot start at 8 with setting 1 selected; the reset sets only slot 0
  // to 5 and updates the tone label.
  h_->model.ParamTable.At(kSlotSing, 2598).Value = 8;
  h_->model.ParamTable.At(kSlotDisco, 2598).Value = 8;
  h_->model.BassMode = 1;
  h_->processor.SendKeyReset();
  h_->pump.RunFor(10);
  EXPECT_EQ(h_->model.ParamTable.At(kSlotSing, 2598).Value, 5);
  EXPECT_EQ(h_->model.ParamTable.At(kSlotDisco, 2598).Value, 8);
  EXPECT_EQ(h_->ui.toneLabel, 5);
  EXPECT_EQ(h_->transport.Sent().size(), 1u) << "nothing is sent back";
}

TEST_F(ReceiveTest, KeepAliveAnswerResetsTheMissCounter) {
  h_->Connect();
  // A raised miss count, which the keep-alive answer must clear.
  link().SyncMissTicks = 50;
  h_->SendRaw({0xFF});
  EXPECT_EQ(h_->processor.KeepAlivesReceived(), 1);
  EXPECT_EQ(link().SyncMissTicks, 0);
}

TEST_F(ReceiveTest, ReceivedChunksAreLogged) {
  link().Log.SetCommLogOn(true);
  // Traced below: a lone FF is logged only with sync logging on, and chunks that follow one
  // another continue one receive line joined by commas. An entry starts a new line, and a bad
  // frame puts its failure entry before its receive line.
  Deliver({0xFF});
  EXPECT_EQ(link().Log.CommLogText(), "") << "a lone keep-alive only with keep-alive logging";
  Deliver({0xFF, 0x01});
  Deliver({0x0A});
  EXPECT_EQ(link().Log.CommLogText(), "\r\n接收: FF,01,0A");
  link().Log.SetCommLogSync(true);
  Deliver({0xFF});
  EXPECT_EQ(link().Log.CommLogText(), "\r\n接收: FF,01,0A,FF");
  link().SendFrame(Bytes{0xFF});  // not a command: not logged
  link().Log.AddEntry("发送同步字FF");
  Deliver({0xFE, 0x04, 0x01, 0x00});
  EXPECT_EQ(link().Log.CommLogText(),
            "\r\n接收: FF,01,0A,FF\r\n发送同步字FF\r\n数据校验失败！\r\n接收: FE,04,01,00");

  link().Log.SetCommLogOn(false);
  link().Log.ClearText();
  Deliver({0x01, 0x02, 0xFE, 0x04, 0x01, 0x00, 0x07});
  EXPECT_EQ(link().Log.CommLogText(), "") << "nothing is recorded while the log is off";
}

TEST_F(ReceiveTest, BadChecksumThenThreeBytesLogsFourTimes) {
  link().Log.SetCommLogOn(true);
  Deliver({0xFE, 0x05, 0x01, 0x02, 0x00, 0x01, 0x02, 0x03});
  const std::string& text = link().Log.CommLogText();
  int n = 0;
  // Each search restarts one byte past the last hit, so every occurrence is counted once.
  for (std::size_t at = text.find("数据校验失败！"); at != std::string::npos;
       at = text.find("数据校验失败！", at + 1))
    ++n;
  EXPECT_EQ(n, 4);
}

TEST_F(ReceiveTest, LogTextIsCapped) {
  CommLog log;
  log.SetCommLogOn(true);
  const Bytes chunk(40, 0x10);
  std::uint64_t added = 0;
  for (int i = 0; i < 20000; ++i) {
    log.AddEntry("数据校验失败！");
    // Every chunk follows an entry, so each one starts a new receive line; added is the exact text
    // each pair adds.
    log.AddReceived(chunk);
    added += std::string("\r\n数据校验失败！\r\n接收: ").size() + CommLog::HexBytes(chunk).size();
  }
  // Kept text plus dropped bytes must equal everything added; the text stays within the cap and
  // above half of it, and it starts at an entry boundary.
  EXPECT_EQ(log.DroppedBytes() + log.CommLogText().size(), added) << "every dropped byte counted";
  EXPECT_LE(log.CommLogText().size(), CommLog::kMaxTextBytes);
  EXPECT_GT(log.CommLogText().size(), CommLog::kMaxTextBytes / 2);
  EXPECT_EQ(log.CommLogText().rfind("\r\n", 0), 0u) << "whole entries are dropped";
  EXPECT_TRUE(log.CommLogText().ends_with(CommLog::HexBytes(chunk)));
}

// A processor that streams without pause grows one receive line past the
// cap: the older lines go, and the line keeps its newest bytes, still
// shown as a receive line that later chunks continue.
TEST_F(ReceiveTest, OverlongReceiveLineKeepsItsNewestBytes) {
  CommLog log;
  log.SetCommLogOn(true);
  for (int i = 0; i < 3; ++i) log.AddEntry("已进入联机！");
  const Bytes chunk{0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07};
  // Each 7-byte chunk adds 21 characters, so this many chunks makes one line longer than the cap.
  const std::size_t chunks = CommLog::kMaxTextBytes / (3 * chunk.size()) + 10;
  for (std::size_t i = 0; i < chunks; ++i) log.AddReceived(chunk);
  const Bytes last{0xA1, 0xB2, 0xC3};
  log.AddReceived(last);
  // The line is three characters per byte, less one for the first byte, followed by the 9
  // characters of ",A1,B2,C3".
  const std::uint64_t added = 3 * std::string("\r\n已进入联机！").size() +
                              std::string("\r\n接收: ").size() + chunks * 3 * chunk.size() - 1 +
                              3 * last.size();
  EXPECT_EQ(log.DroppedBytes() + log.CommLogText().size(), added) << "every dropped byte counted";

  const std::string& text = log.CommLogText();
  EXPECT_LE(text.size(), CommLog::kMaxTextBytes);
  EXPECT_GT(text.size(), CommLog::kMaxTextBytes - 64) << "as much of the line as fits stays";
  EXPECT_TRUE(text.starts_with("\r\n接收: ")) << text.substr(0, 40);
  EXPECT_EQ(text.find("已进入联机！"), std::string::npos);
  EXPECT_TRUE(text.ends_with("06,07,A1,B2,C3"));
  EXPECT_TRUE(log.CommLogRxLine());
  // Whole bytes only: after the label, pairs of hexadecimal digits.
  const std::string body = text.substr(std::string("\r\n接收: ").size());
  ASSERT_GE(body.size(), 2u);
  // After the label every third character is a comma, so the cut fell between whole bytes.
  for (std::size_t i = 0; i < body.size(); ++i)
    ASSERT_EQ(body[i] == ',', i % 3 == 2) << "at " << i << ": " << body.substr(0, 20);

  // An entry after the kept receive line still starts a new line.
  log.AddEntry("数据校验失败！");
  EXPECT_TRUE(log.CommLogText().ends_with("A1,B2,C3\r\n数据校验失败！"));
}

// Past the cap only whole lines go from the front; the newest ones stay
// complete.
TEST_F(ReceiveTest, LogCapDropsWholeLinesFromTheFront) {
  CommLog log;
  log.SetCommLogOn(true);
  const Bytes frame(100, 0x23);
  std::string last;
  // Each pair adds an entry and a send line of 299 hex characters, so this many pairs passes the
  // cap.
  const int lines = static_cast<int>(CommLog::kMaxTextBytes / 300) + 100;
  for (int i = 0; i < lines; ++i) {
    last = "line " + std::to_string(i);
    log.AddEntry(last);
    log.AddSend(frame);
  }
  const std::string& text = log.CommLogText();
  EXPECT_LE(text.size(), CommLog::kMaxTextBytes);
  EXPECT_GT(text.size(), CommLog::kMaxTextBytes - 400);
  // The kept text begins either at an entry or at a send line.
  EXPECT_TRUE(text.starts_with("\r\nline ") || text.starts_with("\r\n发送: FE"))
      << text.substr(0, 40);
  EXPECT_TRUE(text.ends_with("\r\n" + last + "\r\n发送: " + CommLog::HexBytes(frame)));
}

TEST_F(ReceiveTest, InputThatArrivesWhileTheConnectHandlerRunsTheEventLoopWaits) {
  // The identification reply and a key reset arrive in separate reports;
  // the window's page reset runs the event loop before the link is online.
  // The key reset is held until the identification is done.
  int toneInside = 0;
  bool onlineInside = true;
  h_->ui.onResetPages = [&] {
    h_->pump.RunFor(20);
    toneInside = h_->ui.toneLabel;
    onlineInside = link().DeviceOnline;
  };
  link().SendFrame(h_->SearchFrame());
  h_->processor.SendKeyReset();
  h_->processor.SendRaw({0xFF, 0xFE});
  h_->pump.RunFor(100);
  // Inside the page reset the key reset had not yet been applied, with the tone label still at -1,
  // and the link was not yet online.
  EXPECT_EQ(toneInside, -1);
  EXPECT_FALSE(onlineInside);
  EXPECT_TRUE(link().DeviceOnline);
  EXPECT_EQ(h_->ui.toneLabel, 5);
  EXPECT_EQ(link().Parser().RxCount(), 1) << "the held chunks were parsed in order";
  EXPECT_EQ(h_->ui.resetPagesCalls, 1);
}

}  // namespace
}  // namespace brelix
