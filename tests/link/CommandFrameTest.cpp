/*
 * CommandFrame::Build turns a command, a selector and an address, read against a GlobalValue's
 * parameter tables, into one byte frame, or into nothing when the request cannot be framed. The
 * fixture builds one model per test and hands Build its own nextFrameMode_, which Build may read
 * and reset, so tests can watch that value between calls. The expected frames open with 0xFE and
 * the command, then a mode or selector byte, the address as high and low bytes, the frame length,
 * the payload and a closing checksum. Values travel as two base-250 digits, so no byte after the
 * first reaches 0xFD.
 */
#include "link/CommandFrame.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <optional>
#include <vector>

#include "model/GlobalValue.h"

namespace brelix {
namespace {

using Bytes = std::vector<std::uint8_t>;

class CommandFrameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    model_ = std::make_unique<GlobalValue>();
    model_->InitParamTable();
  }

  std::optional<Bytes> Build(int command, int selector, int address) {
    return CommandFrame::Build(*model_, command, selector, address, nextFrameMode_);
  }

  // The kind is set on the sing slot while the value goes to the slot asked for, because Build
  // takes the kind from slot 0 whatever the mode, as the band test below shows.
  void SetPlain(int slot, int addr, int value) {
    model_->ParamTable.At(kSlotSing, addr).Kind = kKindPlain;
    model_->ParamTable.At(slot, addr).Value = value;
  }

  std::unique_ptr<GlobalValue> model_;
  std::int32_t nextFrameMode_ = 0;
};

struct FrameCase {
  const char* name;
  int bassMode;
  int command;
  int selector;
  int address;
  int value;  // written to the address's slot when >= 0
  Bytes frame;
};

TEST_F(CommandFrameTest, ExactFrames) {
  // First case worked through: 2590 is 0x0A1E, value 1 is 0*250+1 giving 00 01, and the checksum
  // is the sum of every byte before it, 254+10+30+9+1 = 304, which is 48 (0x30) modulo 256. With
  // value 206 the sum is 509, 253 modulo 256, which is sent as 0.
  const FrameCase cases[] = {
      // The setting of an address from 2048 up is always 0.
      {"cmd0 2590 value 1",
       1,
       0,
       0,
       2590,
       1,
       {0xFE, 0x00, 0x00, 0x0A, 0x1E, 0x09, 0x00, 0x01, 0x30}},
      {"cmd0 value 300 in DISCO",
       1,
       0,
       0,
       5,
       300,
       {0xFE, 0x00, 0x01, 0x00, 0x05, 0x09, 0x01, 0x32, 0x40}},
      {"cmd9", 0, 9, 0, 0, -1, {0xFE, 0x09, 0x23, 0x23, 0x23, 0x09, 0x23, 0x23, 0xBF}},
      {"cmd11 block 3 mode 3",
       0,
       11,
       3,
       768,
       -1,
       {0xFE, 0x0B, 0x03, 0x03, 0x00, 0x09, 0x23, 0x23, 0x5E}},
      {"cmd3 into USER3", 0, 3, 5, 0, -1, {0xFE, 0x03, 0x05, 0x00, 0x00, 0x09, 0x23, 0x23, 0x55}},
      {"cmd14", 0, 14, 0, 0, -1, {0xFE, 0x0E, 0x23, 0x23, 0x23, 0x09, 0x23, 0x23, 0xC4}},
      {"cmd8 lock level 2", 0, 8, 2, 2, -1, {0xFE, 0x08, 0x00, 0x02, 0x02, 0x09, 0x23, 0x23, 0x59}},
      // Sums of 252, 253, 254, 255, 256 and 257: only 253..255 map to 0.
      {"sum 252", 0, 0, 0, 2590, 205, {0xFE, 0x00, 0x00, 0x0A, 0x1E, 0x09, 0x00, 0xCD, 0xFC}},
      {"sum 253", 0, 0, 0, 2590, 206, {0xFE, 0x00, 0x00, 0x0A, 0x1E, 0x09, 0x00, 0xCE, 0x00}},
      {"sum 254", 0, 0, 0, 2590, 207, {0xFE, 0x00, 0x00, 0x0A, 0x1E, 0x09, 0x00, 0xCF, 0x00}},
      {"sum 255", 0, 0, 0, 2590, 208, {0xFE, 0x00, 0x00, 0x0A, 0x1E, 0x09, 0x00, 0xD0, 0x00}},
      {"sum 256", 0, 0, 0, 2590, 209, {0xFE, 0x00, 0x00, 0x0A, 0x1E, 0x09, 0x00, 0xD1, 0x00}},
      {"sum 257", 0, 0, 0, 2590, 210, {0xFE, 0x00, 0x00, 0x0A, 0x1E, 0x09, 0x00, 0xD2, 0x01}},
  };
  for (const FrameCase& c : cases) {
    SCOPED_TRACE(c.name);
    model_->BassMode = c.bassMode;
    // Below kFirstCommonAddr the value is written to the slot numbered by the bass mode, so the
    // DISCO case reads slot 1; from there up slot 0 is used, and byte 2 of those frames is 0.
    if (c.value >= 0) SetPlain(c.address < kFirstCommonAddr ? c.bassMode : 0, c.address, c.value);
    EXPECT_EQ(Build(c.command, c.selector, c.address), c.frame);
  }
}

// A band record is 15 bytes: QType, SQ, the frequency, the gain and Q, each of the last three as
// two base-250 digits. Bypass adds 30000 to the frequency: 120+30000 = 30120 = 120*250+120, giving
// 0x78 0x78; gain 250 is 1,0 and Q 40 is 0,40.
TEST_F(CommandFrameTest, EqualiserBandRecordCarriesBypassInTheFrequency) {
  ParamSlot& band = model_->ParamTable.At(kSlotSing, 5);
  band.Kind = kKindEqBand;
  band.QType = 2;
  band.SQ = 3;
  band.Freq = 120;
  band.Bypass = kTrue;
  band.Gain = 250;
  band.Q = 40;
  const Bytes want{0xFE, 0x00, 0x00, 0x00, 0x05, 0x0F, 0x02, 0x03,
                   0x78, 0x78, 0x01, 0x00, 0x00, 0x28, 0x30};
  EXPECT_EQ(Build(0, 0, 5), want);

  // Kind comes from slot 0 even when the DISCO slot says otherwise.
  model_->BassMode = 1;
  // The DISCO copy is marked plain and not bypassed, yet Build still frames a band, since the kind
  // is read from slot 0; the bypass is read from the DISCO slot, so the frequency is 0,120.
  model_->ParamTable.At(kSlotDisco, 5) = band;
  model_->ParamTable.At(kSlotDisco, 5).Kind = kKindPlain;
  model_->ParamTable.At(kSlotDisco, 5).Bypass = kFalse;
  const std::optional<Bytes> disco = Build(0, 0, 5);
  ASSERT_TRUE(disco);
  EXPECT_EQ(disco->size(), 15u);
  EXPECT_EQ((*disco)[2], 1);
  EXPECT_EQ((*disco)[8], 0);  // 120 without bypass: 0, 120
  EXPECT_EQ((*disco)[9], 120);
}

TEST_F(CommandFrameTest, PasswordFramesCarryTheDigits) {
  model_->PwdDigits = {1, 2, 3, 4};
  // Selector 0 carries four digits in an 11-byte frame; selector 2 with address 1 carries twelve
  // in 19 bytes; selector 1 carries six in 13.
  EXPECT_EQ(Build(8, 0, 0),
            (Bytes{0xFE, 0x08, 0x00, 0x00, 0x00, 0x0B, 0x01, 0x02, 0x03, 0x04, 0x1B}));
  model_->PwdDigits = {1, 2, 3, 4, 5, 6, 6, 5, 4, 3, 2, 1};
  EXPECT_EQ(Build(8, 2, 1), (Bytes{0xFE, 0x08, 0x00, 0x02, 0x01, 0x13, 0x01, 0x02, 0x03, 0x04, 0x05,
                                   0x06, 0x06, 0x05, 0x04, 0x03, 0x02, 0x01, 0x46}));
  const Bytes verify6 = *Build(8, 1, 0);
  EXPECT_EQ(verify6.size(), 13u);
  // SecretBytes reports where the digits start and how many bytes follow, the checksum included;
  // frames with no digits report a count of 0.
  const CommandFrame::Span secret = CommandFrame::SecretBytes(verify6);
  EXPECT_EQ(secret.first, 6u);
  EXPECT_EQ(secret.count, 7u);  // six digits and the checksum
  EXPECT_EQ(CommandFrame::SecretBytes(*Build(8, 2, 2)).count, 0u);
  EXPECT_EQ(CommandFrame::SecretBytes(*Build(0, 0, 5)).count, 0u);
  EXPECT_FALSE(Build(8, 3, 0)) << "a level without a digit count";
}

TEST_F(CommandFrameTest, NextFrameModeIsConsumedByPageCommandsAndCommandZero) {
  struct Case {
    int command;
    int address;
    bool carries;
    bool consumes;
  };
  // carries means byte 2 holds the pending mode; consumes means Build resets it to 0. Command 0
  // resets it without carrying it, and commands 9 and 14 leave it alone.
  const Case cases[] = {{1, 2048, true, true},  {2, 2048, true, true},  {3, 0, true, true},
                        {11, 2560, true, true}, {0, 2590, false, true}, {9, 0, false, false},
                        {14, 0, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    nextFrameMode_ = 3;
    const std::optional<Bytes> frame = Build(c.command, 0, c.address);
    ASSERT_TRUE(frame);
    EXPECT_EQ((*frame)[2] == 3, c.carries);
    EXPECT_EQ(nextFrameMode_, c.consumes ? 0 : 3);
  }
  nextFrameMode_ = 3;
  EXPECT_EQ(Build(1, 0, 2048), (Bytes{0xFE, 0x01, 0x03, 0x08, 0x00, 0x09, 0x23, 0x23, 0x59}));
  // The first build consumed the mode, so this one has 0 in byte 2 and a checksum three lower,
  // 0x59 down to 0x56.
  EXPECT_EQ(Build(1, 0, 2048), (Bytes{0xFE, 0x01, 0x00, 0x08, 0x00, 0x09, 0x23, 0x23, 0x56}))
      << "one-shot: the next page of block 8 goes with selector 0";
}

TEST_F(CommandFrameTest, PageWritesHaveTheLengthOfTheirBlock) {
  // Each pair is a block and the length of its page-write frame, which byte 5 repeats.
  const std::pair<int, int> lengths[] = {{0, 129}, {1, 139}, {3, 183}, {4, 117},
                                         {7, 89},  {8, 25},  {10, 95}};
  for (auto [block, length] : lengths) {
    SCOPED_TRACE(block);
    const std::optional<Bytes> frame = Build(2, 4, model_->PageAddrLo[block]);
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->size(), static_cast<std::size_t>(length));
    EXPECT_EQ((*frame)[5], length);
    // The selector rides in byte 2 only for blocks below 8; the others carry 0 there.
    EXPECT_EQ((*frame)[2], block < 8 ? 4 : 0);
    for (std::size_t i = 1; i < frame->size(); ++i) EXPECT_LT((*frame)[i], 0xFD) << i;
  }
}

TEST_F(CommandFrameTest, PageWriteTakesSlotZeroOfTheFileTable) {
  const int lo = model_->PageAddrLo[8];
  model_->FileParamTable.At(kSlotSing, lo).Value = 300;
  model_->FileParamTable.At(kSlotDisco, lo).Value = 7;
  model_->ParamTable.At(kSlotSing, lo).Value = 9;
  const Bytes frame = *Build(2, 0, lo);
  // 300 comes from slot 0 of FileParamTable as 1*250+50; the DISCO slot's 7 and ParamTable's 9 are
  // ignored.
  EXPECT_EQ(frame[6], 1);
  EXPECT_EQ(frame[7], 50);
}

TEST_F(CommandFrameTest, ValuesOutsideBaseTwoFiftyAreRefused) {
  SetPlain(0, 2590, 62499);
  const std::optional<Bytes> top = Build(0, 0, 2590);
  ASSERT_TRUE(top);
  // 62499 = 249*250+249 is the largest value two base-250 digits hold; 62500 would need a third.
  EXPECT_EQ((*top)[6], 249);
  EXPECT_EQ((*top)[7], 249);
  for (int bad : {62500, -1, 1 << 20}) {
    SCOPED_TRACE(bad);
    SetPlain(0, 2590, bad);
    EXPECT_FALSE(Build(0, 0, 2590));
  }
  ParamSlot& band = model_->ParamTable.At(kSlotSing, 5);
  band.Kind = kKindEqBand;
  band.Freq = 32600;  // fine alone, too big once bypass adds 30000
  band.Bypass = kTrue;
  EXPECT_FALSE(Build(0, 0, 5));
  // Page values share the limit: 70000 is above 62499, so the page write is refused.
  model_->FileParamTable.At(kSlotSing, model_->PageAddrLo[10]).Value = 70000;
  EXPECT_FALSE(Build(2, 0, model_->PageAddrLo[10]));
}

TEST_F(CommandFrameTest, UnknownCommandsAndAddressesAreRefused) {
  // Every command outside those framed elsewhere is refused, as are addresses 3000 and -1 for
  // command 0, 3000 for command 11, and bass mode 2 for an address below the common range.
  for (int command : {4, 5, 6, 7, 10, 12, 13, 15, 250, -1}) EXPECT_FALSE(Build(command, 0, 0));
  EXPECT_FALSE(Build(0, 0, 3000));
  EXPECT_FALSE(Build(0, 0, -1));
  EXPECT_FALSE(Build(11, 0, 3000));
  model_->BassMode = 2;
  EXPECT_FALSE(Build(0, 0, 5));
}

// Address bytes travel in the header, where 0xFD..0xFF would read as the
// processor's signals or a new frame.
TEST_F(CommandFrameTest, AddressesWhoseLowByteIsASignalAreRefused) {
  for (int command : {0, 1, 2, 3, 11}) {
    // Each address has a low byte of 0xFD, 0xFE or 0xFF, whatever its high byte; 0x3FC, whose low
    // byte is 0xFC, is accepted.
    for (int address : {0xFD, 0xFE, 0xFF, 0x3FE, 0x8FF, 0xAFD}) {
      SCOPED_TRACE(testing::Message() << "command " << command << " address " << address);
      EXPECT_FALSE(Build(command, 0, address));
    }
  }
  EXPECT_TRUE(Build(1, 0, 0x3FC));
}

TEST_F(CommandFrameTest, BypassedBandAtTheTopOfTheRangeIsRefusedWithoutOverflow) {
  ParamSlot& band = model_->ParamTable.At(kSlotSing, 5);
  band.Kind = kKindEqBand;
  band.Bypass = kTrue;
  // max-29999 plus 30000 is one past the int32 maximum, so the refusal has to come without forming
  // that sum.
  for (int freq : {std::numeric_limits<std::int32_t>::max(),
                   std::numeric_limits<std::int32_t>::max() - 29999}) {
    SCOPED_TRACE(freq);
    band.Freq = freq;
    EXPECT_FALSE(Build(0, 0, 5));
  }
}

}  // namespace
}  // namespace brelix
