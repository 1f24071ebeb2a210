#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "link/CommParamSender.h"
#include "link/CommandFrame.h"
#include "link/SettingCopy.h"
#include "link/UndoRedo.h"
#include "tests/support/SupervisedLinkHarness.h"

namespace brelix {
namespace {

using Bytes = std::vector<std::uint8_t>;
// Command, byte 2 (mode) and byte 3 (block) of a request.
using Request = std::tuple<int, int, int>;

class BulkTransfersTest : public ::testing::Test {
 protected:
  void SetUp() override { h_ = std::make_unique<SupervisedLinkHarness>(); }

  Communications& link() { return h_->link; }
  SimulatedProcessor& processor() { return h_->processor; }
  GlobalValue& model() { return h_->model; }
  RecordingTransferUi& ui() { return h_->transferUi; }

  // Online, with the full read after connecting done.
  void ConnectAndRead() {
    h_->ConnectByTick();
    h_->pump.RunFor(1000);
    ASSERT_EQ(processor().RequestCount(BulkTransfers::kCloseRead), 1);
  }

  // The command requests the processor received from index `from` on.
  std::vector<Request> RequestsFrom(std::size_t from) const {
    std::vector<Request> out;
    const auto& frames = h_->processor.ReceivedFrames();
    for (std::size_t i = from; i < frames.size(); ++i)
      if (frames[i][1] != 0xFA) out.emplace_back(frames[i][1], frames[i][2], frames[i][3]);
    return out;
  }

  // Slot 0 of every address of a block, for before/after comparisons.
  std::vector<ParamSlot> Block(int block) const {
    std::vector<ParamSlot> out;
    for (int a = h_->model.PageAddrLo[block]; a <= h_->model.PageAddrHi[block]; ++a)
      out.push_back(h_->model.ParamTable.At(kSlotSing, a));
    return out;
  }

  // The first record of a block that is (or is not) an equaliser band, and
  // its byte offset in the page.
  std::pair<int, std::size_t> FirstRecord(int block, bool band) const {
    std::size_t at = 0;
    for (int a = h_->model.PageAddrLo[block]; a <= h_->model.PageAddrHi[block]; ++a) {
      const bool isBand = block < 8 && h_->model.ParamTable.At(kSlotSing, a).Kind == kKindEqBand;
      if (isBand == band) return {a, at};
      at += isBand ? 8 : 2;
    }
    return {-1, 0};
  }

  // Expects the tail of every transfer: window back, table shown, undo gone.
  void ExpectTailRan(int refreshes = 1) {
    EXPECT_TRUE(ui().enabled);
    EXPECT_FALSE(ui().progressVisible);
    EXPECT_EQ(ui().refreshes, refreshes);
    EXPECT_EQ(h_->undo.clears, refreshes);
    EXPECT_FALSE(h_->busy.Busy());
  }

  std::unique_ptr<SupervisedLinkHarness> h_;
};

TEST_F(BulkTransfersTest, FullReadAsksTheModeThenReadsSevenPagesAndCloses) {
  processor().SetCurrentMode(3);
  ConnectAndRead();
  const std::vector<Request> want{{9, 0x23, 0x23}, {11, 3, 0},  {11, 3, 1},
                                  {11, 3, 3},      {11, 3, 4},  {11, 3, 7},
                                  {11, 3, 8},      {11, 3, 10}, {14, 0x23, 0x23}};
  EXPECT_EQ(RequestsFrom(0), want);
  EXPECT_EQ(link().CurrentDeviceMode, 3);
  EXPECT_EQ(ui().modeDisplay, 3);
  EXPECT_EQ(model().ParamTable.At(kSlotSing, BulkTransfers::kUserLevelAddr).Value, 1);
  // Plain records carry the processor's words.
  const Bytes& common = processor().PageData(3, 10);
  for (int a = model().PageAddrLo[10]; a <= model().PageAddrHi[10]; ++a) {
    const std::size_t i = 2 * static_cast<std::size_t>(a - model().PageAddrLo[10]);
    if (a == BulkTransfers::kUserLevelAddr) continue;
    EXPECT_EQ(model().ParamTable.At(kSlotSing, a).Value, common[i] * 250 + common[i + 1]) << a;
  }
  for (int f = 0; f < 3; ++f)
    EXPECT_EQ(ui().faderCaps[f],
              model().ParamTable.At(kSlotSing, BulkTransfers::kFaderCapAddr[f]).Value);
  for (int a = 0; a < kParamCount; ++a) {
    if (!model().IsPerMode(a)) {
      ASSERT_EQ(model().ParamTable.At(kSlotDisco, a), model().ParamTable.At(kSlotSing, a)) << a;
    }
  }
  const std::vector<std::string> order{"disable", "progress shown", "close recording mix", "mode 3",
                                       "refresh", "enable",         "progress hidden"};
  EXPECT_EQ(ui().events, order);
  ExpectTailRan();
}

TEST_F(BulkTransfersTest, ModeRecallReadsFivePagesAndLeavesTheCommonBlocks) {
  ConnectAndRead();
  const std::vector<ParamSlot> record = Block(8), common = Block(10);
  const std::size_t before = processor().ReceivedFrames().size();
  EXPECT_TRUE(h_->transfers.ReadAllParams(5, false, BulkTransfers::kReadPage));
  const std::vector<Request> want{{11, 5, 0}, {11, 5, 1}, {11, 5, 3},
                                  {11, 5, 4}, {11, 5, 7}, {14, 0x23, 0x23}};
  EXPECT_EQ(RequestsFrom(before), want);
  EXPECT_EQ(Block(8), record);
  EXPECT_EQ(Block(10), common);
  EXPECT_EQ(ui().modeDisplay, 5);
  ExpectTailRan(2);
}

TEST_F(BulkTransfersTest, PresetIsWrittenInSevenPagesAndReadBack) {
  ConnectAndRead();
  model().CopyToFileParamTable();
  // Values the processor does not hold yet, so the read-back shows the write.
  for (int a = model().PageAddrLo[10]; a <= model().PageAddrHi[10]; ++a)
    model().FileParamTable.At(kSlotSing, a).Value = a % 7;
  const std::size_t before = processor().ReceivedFrames().size();
  {
    BusyScope preset(h_->busy);
    EXPECT_TRUE(h_->transfers.WriteAllParams(2));
    EXPECT_TRUE(h_->transfers.ReadAllParams(2, false, BulkTransfers::kReadWrittenPage));
    // The outer operation still holds the window.
    EXPECT_FALSE(ui().enabled);
    EXPECT_TRUE(ui().progressVisible);
  }
  const std::vector<Request> want{{2, 2, 0}, {2, 2, 1},  {2, 2, 3}, {2, 2, 4},  {2, 2, 7},
                                  {2, 2, 8}, {2, 2, 10}, {1, 2, 0}, {1, 2, 1},  {1, 2, 3},
                                  {1, 2, 4}, {1, 2, 7},  {1, 2, 8}, {1, 2, 10}, {14, 0x23, 0x23}};
  EXPECT_EQ(RequestsFrom(before), want);
  std::vector<std::size_t> lengths;
  for (const Bytes& f : processor().FramesWithCommand(2)) lengths.push_back(f.size());
  EXPECT_EQ(lengths, (std::vector<std::size_t>{129, 139, 183, 117, 89, 25, 95}));
  for (int block : {0, 1, 3, 4, 7, 8, 10})
    for (int a = model().PageAddrLo[block]; a <= model().PageAddrHi[block]; ++a) {
      if (a == BulkTransfers::kUserLevelAddr) continue;
      const ParamSlot& got = model().ParamTable.At(kSlotSing, a);
      const ParamSlot& sent = model().FileParamTable.At(kSlotSing, a);
      ASSERT_EQ(got.Value, sent.Value) << a;
      ASSERT_EQ(got.Freq, sent.Freq) << a;
      ASSERT_EQ(got.Bypass, sent.Bypass) << a;
    }
  EXPECT_TRUE(ui().enabled);
  EXPECT_FALSE(ui().progressVisible);
  EXPECT_EQ(std::count(ui().events.begin(), ui().events.end(), "enable"), 2);  // read, preset
}

TEST_F(BulkTransfersTest, PresetWithAPageThatCannotBeEncodedSendsNothing) {
  ConnectAndRead();
  model().CopyToFileParamTable();
  // Only the last page is bad: the six before it must not go out either.
  model().FileParamTable.At(kSlotSing, model().PageAddrHi[10]).Value = 70000;
  const std::size_t before = processor().ReceivedFrames().size();
  EXPECT_FALSE(h_->transfers.WriteAllParams(0));
  EXPECT_TRUE(RequestsFrom(before).empty());
  ASSERT_EQ(h_->notifier.Messages().size(), 1u);
  EXPECT_EQ(h_->notifier.Messages()[0].text, "Error writing data to the device!");
  EXPECT_EQ(h_->notifier.Messages()[0].icon, MsgIcon::Critical);
  EXPECT_TRUE(ui().enabled);
  EXPECT_FALSE(ui().progressVisible);
  EXPECT_EQ(h_->undo.clears, 2);
}

TEST(BandDecodeTest, FieldsAreSplitAndKeptInsideTheirTables) {
  struct Case {
    const char* name;
    Bytes record;
    ParamSlot want;  // QType, SQ, Freq, Gain, Q, Bypass
  };
  const auto word = [](int v) {
    return Bytes{static_cast<std::uint8_t>(v / 250), static_cast<std::uint8_t>(v % 250)};
  };
  const auto rec = [&](int qtype, int sq, int freq, int gain, int q) {
    Bytes r{static_cast<std::uint8_t>(qtype), static_cast<std::uint8_t>(sq)};
    for (int v : {freq, gain, q}) {
      const Bytes w = word(v);
      r.insert(r.end(), w.begin(), w.end());
    }
    return r;
  };
  const auto slot = [](int qtype, int sq, int freq, int gain, int q, bool bypass) {
    ParamSlot s;
    s.QType = static_cast<std::uint8_t>(qtype);
    s.SQ = sq;
    s.Freq = freq;
    s.Gain = gain;
    s.Q = q;
    s.Bypass = ToVbBool(bypass);
    return s;
  };
  const Case cases[] = {
      {"bypassed field 30100", rec(1, 5, 30100, 120, 40), slot(1, 5, 100, 120, 40, true)},
      {"plain field 100", rec(1, 5, 100, 120, 40), slot(1, 5, 100, 120, 40, false)},
      {"field 30000 is bypassed at 0", rec(0, 0, 30000, 0, 0), slot(0, 0, 0, 0, 0, true)},
      {"top of the tables kept", rec(2, 28, 362, 62499, 100), slot(2, 28, 362, 62499, 100, false)},
      {"frequency past the table", rec(0, 0, 29999, 0, 0), slot(0, 0, 362, 0, 0, false)},
      {"bypassed frequency past the table", rec(0, 0, 62499, 0, 0), slot(0, 0, 362, 0, 0, true)},
      {"Q past the table", rec(0, 0, 10, 0, 101), slot(0, 0, 10, 0, 100, false)},
      {"slope past the table", rec(0, 249, 10, 0, 0), slot(0, 28, 10, 0, 0, false)},
      {"unknown filter type", rec(3, 0, 10, 0, 0), slot(0, 0, 10, 0, 0, false)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ParamSlot got;
    got.Kind = kKindEqBand;
    got.Value = 77;
    BulkTransfers::DecodeBand(std::span<const std::uint8_t, 8>(c.record.data(), 8), got);
    ParamSlot want = c.want;
    want.Kind = kKindEqBand;
    want.Value = 77;
    EXPECT_EQ(got, want);
  }
}

TEST_F(BulkTransfersTest, BandRecordsOfAPageAreDecodedIntoSlotZero) {
  const auto [addr, at] = FirstRecord(0, true);
  ASSERT_GE(addr, 0);
  Bytes& page = processor().PageData(0, 0);
  const Bytes band{2, 9, 120, 100, 0, 50, 0, 70};  // field 30100, gain 50, Q 70
  std::copy(band.begin(), band.end(), page.begin() + static_cast<std::ptrdiff_t>(at));
  ConnectAndRead();
  const ParamSlot& s = model().ParamTable.At(kSlotSing, addr);
  EXPECT_EQ(s.QType, 2);
  EXPECT_EQ(s.SQ, 9);
  EXPECT_EQ(s.Freq, 100);
  EXPECT_EQ(s.Bypass, kTrue);
  EXPECT_EQ(s.Gain, 50);
  EXPECT_EQ(s.Q, 70);
}

// A high byte of 250..252 makes a word of 62500..63252, which the reply
// can carry and no request frame can: such a value is kept to 62499 as it
// is read, so whatever the console holds it can send back. Undo and the
// setting copy then send every address, online, without a message.
TEST_F(BulkTransfersTest, WordsNoFrameCanCarryAreKeptSendableAsTheyAreRead) {
  const auto [plain, plainAt] = FirstRecord(0, false);
  const auto [band, bandAt] = FirstRecord(1, true);
  const auto [common, commonAt] = FirstRecord(10, false);
  ASSERT_GE(plain, 0);
  ASSERT_GE(band, 0);
  ASSERT_GE(common, 0);
  const auto put = [&](int block, std::size_t at, std::uint8_t hi, std::uint8_t lo) {
    Bytes& page = processor().PageData(0, block);
    page[at] = hi;
    page[at + 1] = lo;
  };
  put(0, plainAt, 250, 0);      // 62500
  put(1, bandAt + 4, 252, 2);   // gain 63002
  put(10, commonAt, 251, 249);  // 63000
  ConnectAndRead();
  ASSERT_TRUE(h_->notifier.Messages().empty());

  EXPECT_EQ(model().ParamTable.At(kSlotSing, plain).Value, CommandFrame::kMaxWordValue);
  EXPECT_EQ(model().ParamTable.At(kSlotSing, band).Gain, CommandFrame::kMaxWordValue);
  EXPECT_EQ(model().ParamTable.At(kSlotSing, common).Value, CommandFrame::kMaxWordValue);
  for (int a = 0; a < kParamCount; ++a) {
    if (model().ParamTable.At(kSlotSing, a).Used == kFalse) continue;
    for (int slot : {kSlotSing, kSlotDisco}) {
      if (a >= kFirstCommonAddr && slot == kSlotDisco) continue;
      ASSERT_TRUE(link().CanBuild(0, slot, a, slot)) << a << " setting " << slot;
    }
  }

  // Undo of edits at those addresses and after them sends every one.
  CommParamSender sender(link(), model());
  UndoRedo undo(model(), h_->scheduler, sender, h_->busy, h_->notifier);
  const int later = FirstRecord(4, false).first;
  ASSERT_GT(later, band);
  model().BassMode = kSlotSing;
  undo.PushUndo();
  model().ParamTable.At(kSlotSing, plain).Value = 100;
  model().ParamTable.At(kSlotSing, band).Gain = 250;
  model().ParamTable.At(kSlotSing, later).Value += 1;
  const std::size_t before = processor().FramesWithCommand(0).size();
  undo.UndoEdit();
  std::vector<int> sent;
  const auto writes = processor().FramesWithCommand(0);
  for (std::size_t i = before; i < writes.size(); ++i)
    sent.push_back(writes[i][3] * 256 + writes[i][4]);
  EXPECT_EQ(sent, (std::vector<int>{plain, band, later}));
  EXPECT_TRUE(link().DeviceOnline);
  EXPECT_TRUE(h_->notifier.Messages().empty());

  // The setting copy sends every address kept per setting and says done.
  SettingCopy copy(model(), sender, h_->notifier, h_->busy);
  h_->notifier.QueueAnswer(MsgAnswer::Yes);
  const std::size_t copyBefore = processor().FramesWithCommand(0).size();
  copy.CopyModeData();
  int perSetting = 0;
  for (int a = 0; a < kFirstCommonAddr; ++a) perSetting += model().IsPerMode(a) ? 1 : 0;
  EXPECT_EQ(processor().FramesWithCommand(0).size() - copyBefore,
            static_cast<std::size_t>(perSetting));
  ASSERT_EQ(h_->notifier.Messages().size(), 2u);
  EXPECT_EQ(h_->notifier.Messages()[1].text, SettingCopy::kDone);
  EXPECT_TRUE(link().DeviceOnline);
}

// A value kept in range as it is read is named in the communication log, one
// line per page that brought any, with the address and what came; a page of
// values in range adds no such line.
TEST_F(BulkTransfersTest, ValuesKeptInRangeAreLoggedOnceAPageWithWhatCame) {
  const auto logLines = [this] {
    std::vector<std::string> lines;
    const std::string& text = link().Log.CommLogText();
    const std::string label(BulkTransfers::kOutOfRangeLog);
    for (std::size_t at = text.find(label); at != std::string::npos; at = text.find(label, at + 1))
      lines.push_back(text.substr(at, text.find("\r\n", at) - at));
    return lines;
  };
  // The processor holds the console's own defaults: every value in range.
  const auto giveProcessorTheDefaults = [this] {
    for (const int block : {0, 1, 3, 4, 7, 8, 10}) {
      std::int32_t frameMode = 0;
      const auto frame = CommandFrame::Build(model(), BulkTransfers::kWritePage, 0,
                                             model().PageAddrLo[block], frameMode);
      ASSERT_TRUE(frame.has_value());
      processor().PageData(0, block) =
          Bytes(frame->begin() + CommandFrame::kHeaderBytes, frame->end() - 1);
    }
  };
  giveProcessorTheDefaults();
  link().Log.SetCommLogOn(true);
  ConnectAndRead();
  EXPECT_TRUE(logLines().empty());

  h_ = std::make_unique<SupervisedLinkHarness>();
  giveProcessorTheDefaults();
  // Two plain values of one page.
  constexpr int kPlainBlock = 4;
  std::vector<std::pair<int, std::size_t>> plain;
  std::size_t at = 0;
  for (int a = model().PageAddrLo[kPlainBlock]; a <= model().PageAddrHi[kPlainBlock]; ++a) {
    const bool band = model().ParamTable.At(kSlotSing, a).Kind == kKindEqBand;
    if (!band) plain.emplace_back(a, at);
    at += band ? 8 : 2;
  }
  ASSERT_GE(plain.size(), 2u);
  const auto [band, bandAt] = FirstRecord(1, true);
  ASSERT_GE(band, 0);
  const auto put = [&](int block, std::size_t offset, std::uint8_t hi, std::uint8_t lo) {
    Bytes& page = processor().PageData(0, block);
    page[offset] = hi;
    page[offset + 1] = lo;
  };
  const auto [first, firstAt] = plain.front();
  const auto [last, lastAt] = plain.back();
  put(kPlainBlock, firstAt, 250, 0);   // 62500
  put(kPlainBlock, lastAt, 252, 252);  // 63252
  put(1, bandAt + 2, 1, 113);          // frequency field 363
  put(1, bandAt + 4, 252, 2);          // gain 63002
  link().Log.SetCommLogOn(true);
  ConnectAndRead();
  const std::string label(BulkTransfers::kOutOfRangeLog);
  const auto name = [](int a) { return std::to_string(a); };
  EXPECT_EQ(logLines(), (std::vector<std::string>{
                            label + name(band) + ".Freq=363, " + name(band) + ".Gain=63002",
                            label + name(first) + "=62500, " + name(last) + "=63252"}));
  EXPECT_EQ(model().ParamTable.At(kSlotSing, first).Value, CommandFrame::kMaxWordValue);
}

TEST_F(BulkTransfersTest, PageOfTheWrongSizeStoresNothingAndEndsTheRead) {
  struct Case {
    const char* name;
    int block;
    int missing;
    std::string message;
    std::vector<int> stored;
  };
  const std::string settingMsg(BulkTransfers::kCountMessage);
  const std::string commonMsg(BulkTransfers::kCommonCountMessage);
  const Case cases[] = {
      {"short effect page", 3, 2, settingMsg, {0, 1}},
      {"long effect page", 3, -2, settingMsg, {0, 1}},
      {"short common page", 10, 1, commonMsg, {0, 1, 3, 4, 7, 8}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    h_ = std::make_unique<SupervisedLinkHarness>();
    processor().SetShortPage(c.block, c.missing);
    const std::vector<ParamSlot> untouched = Block(c.block);
    h_->ConnectByTick();
    h_->pump.RunFor(2000);

    ASSERT_EQ(h_->notifier.Messages().size(), 1u);
    EXPECT_EQ(h_->notifier.Messages()[0].text, c.message);
    EXPECT_EQ(h_->notifier.Messages()[0].icon, MsgIcon::Exclamation);
    EXPECT_EQ(Block(c.block), untouched);
    for (int block : c.stored) {
      const Bytes& page = processor().PageData(0, block);
      const auto [a, at] = FirstRecord(block, false);
      ASSERT_GE(a, 0);
      EXPECT_EQ(model().ParamTable.At(kSlotSing, a).Value, page[at] * 250 + page[at + 1]) << block;
    }
    // The blocks before in order, then the wrong page twice: asked once
    // more in case its own reply was still on its way, and no further.
    std::vector<int> pagesAsked;
    for (const auto& [command, mode, block] : RequestsFrom(0))
      if (command == BulkTransfers::kReadPage) pagesAsked.push_back(block);
    std::vector<int> wantPages = c.stored;
    wantPages.insert(wantPages.end(), {c.block, c.block});
    EXPECT_EQ(pagesAsked, wantPages);
    EXPECT_EQ(processor().RequestCount(BulkTransfers::kCloseRead), 0);
    EXPECT_NE(model().ParamTable.At(kSlotSing, BulkTransfers::kUserLevelAddr).Value, 1);
    ExpectTailRan();
    // Even a failed read leaves the settings agreeing on what they share.
    for (int a = 0; a < kParamCount; ++a) {
      if (!model().IsPerMode(a)) {
        ASSERT_EQ(model().ParamTable.At(kSlotDisco, a), model().ParamTable.At(kSlotSing, a)) << a;
      }
    }
  }
}

// A reply that comes after its request timed out is taken for the request
// then on the wire, and the request sent again gets its own reply later
// still: during a read every page after that gets the reply of the page
// before it. A page of the wrong size is asked for once more (its own reply
// is on its way), so the read ends with every page right.
TEST_F(BulkTransfersTest, PagesShiftedByALateReplyAreReadAgain) {
  ConnectAndRead();
  int replies = 0;
  processor().SetReplyFaults([&](std::uint8_t) {
    using Kind = SimulatedProcessor::ReplyFault::Kind;
    return ++replies == 1 ? SimulatedProcessor::ReplyFault{Kind::kDelay, 700}
                          : SimulatedProcessor::ReplyFault{};
  });
  // A write made while the first page waits (a timer's, inside the wait)
  // is on the wire when the late reply comes.
  bool wrote = false;
  Scheduler::TimerId writer = 0;
  writer = h_->scheduler.AddTimer(
      650,
      [&] {
        h_->scheduler.SetEnabled(writer, false);
        wrote = link().SendCommand(0, 0, 2561);
      },
      true);
  h_->notifier.Clear();
  EXPECT_TRUE(h_->transfers.ReadAllParams(5, false, BulkTransfers::kReadPage));
  EXPECT_TRUE(wrote);
  EXPECT_TRUE(h_->notifier.Messages().empty());
  for (const int block : BulkTransfers::kSettingBlocks) {
    const Bytes& page = processor().PageData(5, block);
    const auto [a, at] = FirstRecord(block, false);
    ASSERT_GE(a, 0);
    EXPECT_EQ(model().ParamTable.At(kSlotSing, a).Value, page[at] * 250 + page[at + 1]) << block;
  }
  ExpectTailRan(2);
  // Once the last stray reply is in, commands get their own replies again.
  h_->pump.RunFor(2000);
  processor().SetCurrentMode(6);
  ASSERT_TRUE(link().SendCommand(BulkTransfers::kAskMode, 0, 0));
  EXPECT_EQ(Bytes(link().ReplyData().begin(), link().ReplyData().end()), (Bytes{9, 6}));
}

// A processor that answers with a mode the console does not know: asked
// again, then set aside in offline mode with its own message, rather than
// ending silently with the console Connected over its own table.
TEST_F(BulkTransfersTest, UnknownModeIsAskedAgainThenTheProcessorIsSetAside) {
  processor().SetCurrentMode(8);
  link().CurrentDeviceMode = 4;
  h_->ConnectByTick();
  const std::int64_t end = h_->clock.NowMs() + 1000;
  while (h_->notifier.Messages().empty() && h_->clock.NowMs() < end) h_->pump.PumpOnce();
  EXPECT_EQ(processor().RequestCount(BulkTransfers::kAskMode), BulkTransfers::kModeRequests);
  EXPECT_EQ(processor().RequestCount(BulkTransfers::kReadPage), 0);
  EXPECT_EQ(link().CurrentDeviceMode, 4);
  ASSERT_EQ(h_->notifier.Messages().size(), 1u);
  EXPECT_EQ(h_->notifier.Messages()[0].text, BulkTransfers::kModeUnknownMessage);
  EXPECT_FALSE(link().DeviceOnline);
  EXPECT_TRUE(link().OfflineMode());
  EXPECT_EQ(h_->ui.caption, "Brelix_Series - Offline mode");
  ExpectTailRan();
}

TEST_F(BulkTransfersTest, SettingFlagsOutsideZeroAndOneKeepTheButtonsInRange) {
  struct Case {
    const char* name;
    int bassMode;
    int bassAuto;
    int wantMode;
    int wantAuto;
    std::array<int, 2> modeButtons;
    std::array<int, 2> autoButtons;
  };
  const Case cases[] = {
      {"DISCO by hand", 1, 0, 1, 0, {0, 1}, {1, 0}},
      {"SING, switching on", 0, 1, 0, 1, {0, 0}, {0, 1}},
      {"flags out of range keep the previous state", 7, 5, 1, 1, {0, 0}, {0, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    h_ = std::make_unique<SupervisedLinkHarness>();
    model().BassMode = 1;
    model().BassAutoControl = 1;
    Bytes& page = processor().PageData(0, 10);
    const auto put = [&](int addr, int v) {
      const std::size_t i = 2 * static_cast<std::size_t>(addr - model().PageAddrLo[10]);
      page[i] = static_cast<std::uint8_t>(v / 250);
      page[i + 1] = static_cast<std::uint8_t>(v % 250);
    };
    put(BulkTransfers::kBassModeAddr, c.bassMode);
    put(BulkTransfers::kBassAutoAddr, c.bassAuto);
    h_->ConnectByTick();
    h_->pump.RunFor(1000);
    EXPECT_EQ(model().BassMode, c.wantMode);
    EXPECT_EQ(model().BassAutoControl, c.wantAuto);
    EXPECT_EQ(model().ParamTable.At(kSlotSing, BulkTransfers::kBassModeAddr).Value, c.bassMode);
    EXPECT_EQ(ui().bassModeButtons, c.modeButtons);
    EXPECT_EQ(ui().bassAutoControl, c.wantAuto);
    EXPECT_EQ(ui().bassAutoControl2, c.autoButtons);
  }
}

TEST_F(BulkTransfersTest, FailedCommandEndsTheReadAndTheTailStillRuns) {
  processor().SetLatencyMs(0);
  h_->ConnectByTick();
  processor().SetSilent(true);  // the processor dies before the read begins
  h_->pump.RunFor(8000);
  EXPECT_FALSE(link().DeviceOnline);
  EXPECT_EQ(processor().RequestCount(BulkTransfers::kReadPage), 0);
  ExpectTailRan();
}

TEST(BulkHelpersTest, ReplyWordsAndExcludedPages) {
  const Bytes data{0, 0, 1, 50, 249, 249};
  EXPECT_EQ(BulkTransfers::GetReplyWord(data, 0), 0);
  EXPECT_EQ(BulkTransfers::GetReplyWord(data, 2), 300);
  EXPECT_EQ(BulkTransfers::GetReplyWord(data, 4), 62499);
  std::vector<int> excluded;
  for (int block = 0; block < kBlockCount; ++block)
    if (BulkTransfers::IsPageExcluded(block)) excluded.push_back(block);
  EXPECT_EQ(excluded, (std::vector<int>{2, 5, 6, 9}));
}

}  // namespace
}  // namespace brelix
