/*
 * Tests PresetFormat's byte layout. Serialize writes each ParamSlotTable record as 28
 * little-endian bytes, and Parse reads them back or refuses a file of the wrong size without
 * touching its target. CheckForSending looks only at the records that get sent. Record n holds
 * slot n mod 3 of address n div 3, so a whole table is 9000 records and 252000 bytes.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "link/PresetFormat.h"
#include "model/GlobalValue.h"

namespace brelix {
namespace {

// Reads the four bytes at the offset as a little-endian signed 32-bit value.
std::int32_t Le32(const std::vector<std::uint8_t>& b, std::size_t at) {
  std::uint32_t u = 0;
  for (int i = 0; i < 4; ++i) u |= static_cast<std::uint32_t>(b[at + i]) << (8 * i);
  return static_cast<std::int32_t>(u);
}

struct PresetFormatTest : ::testing::Test {
  void SetUp() override { gv->InitParamTable(); }
  std::unique_ptr<GlobalValue> gv = std::make_unique<GlobalValue>();
};

TEST_F(PresetFormatTest, DefaultTableGivesTheDocumentedBytes) {
  const std::vector<std::uint8_t> file = PresetFormat::Serialize(gv->ParamTable);
  ASSERT_EQ(file.size(), 252000u);
  // Record n is slot n mod 3 of address n div 3; Gain sits at offset 10.
  EXPECT_EQ(Le32(file, 21 * 28 + 10), 400);
  EXPECT_EQ(Le32(file, 22 * 28 + 10), 250);
  EXPECT_EQ(Le32(file, 23 * 28 + 10), 250);
  // Record 0 (address 0, slot 0, a band): Used and PerMode True as FF FF.
  EXPECT_EQ(file[0], kKindEqBand);
  EXPECT_EQ(file[22], 0xFF);
  EXPECT_EQ(file[23], 0xFF);
  EXPECT_EQ(file[24], 0xFF);
  EXPECT_EQ(file[25], 0xFF);
  EXPECT_EQ(file[26], 0x00);
  EXPECT_EQ(file[27], 0x00);
}

TEST_F(PresetFormatTest, OneRecordIsWrittenFieldByFieldLittleEndian) {
  ParamSlotTable& t = gv->ParamTable;
  ParamSlot& s = t.At(kSlotDisco, 1);  // record 4
  // Expected bytes: kind at 0, a 32-bit field at 1, one byte at 5, 32-bit fields at 6, 10, 14 and
  // 18, and 16-bit flags at 22, 24 and 26; -2 becomes FE FF FF FF and each True becomes FF FF.
  s = ParamSlot{3, 0x01020304, 2, -2, 0x0A0B0C0D, 17, 28, kTrue, kFalse, kTrue};
  const std::vector<std::uint8_t> file = PresetFormat::Serialize(t);
  const std::vector<std::uint8_t> expected{3,    0x04, 0x03, 0x02, 0x01, 2, 0xFE, 0xFF, 0xFF, 0xFF,
                                           0x0D, 0x0C, 0x0B, 0x0A, 17,   0, 0,    0,    28,   0,
                                           0,    0,    0xFF, 0xFF, 0,    0, 0xFF, 0xFF};
  // Compares bytes 112 to 139, the fifth record.
  EXPECT_EQ(std::vector<std::uint8_t>(file.begin() + 4 * 28, file.begin() + 5 * 28), expected);
}

TEST_F(PresetFormatTest, SaveThenLoadGivesBackEveryRecord) {
  // Values in every field, signs and all three slots of the whole range.
  int n = 0;
  for (ParamSlot& s : gv->ParamTable.Records()) {
    ++n;
    // n runs from 1 to 9000, so Value shifts by amounts from -29993 to +33000 and Q runs from -1
    // down to -9000.
    s.Value += n * 7 - 30000;
    s.Q = -n;
  }
  auto back = std::make_unique<ParamSlotTable>();
  const PresetFormat::Refusal r =
      PresetFormat::Parse(PresetFormat::Serialize(gv->ParamTable), *back);
  EXPECT_FALSE(r.Refused()) << r.reason;
  // A full parse fills all 9000 records.
  EXPECT_EQ(back->Records().size(), 9000u);
  EXPECT_TRUE(*back == gv->ParamTable);
}

TEST_F(PresetFormatTest, StoredBooleansComeBackAsTrueOrFalse) {
  std::vector<std::uint8_t> file = PresetFormat::Serialize(gv->ParamTable);
  // Address 3, slot 0 (record 9): Bypass 1, PerMode 0x8000, Used 0.
  const std::size_t rec = 9 * 28;
  file[rec + 26] = 0x01;
  file[rec + 27] = 0x00;
  file[rec + 24] = 0x00;
  file[rec + 25] = 0x80;
  file[rec + 22] = 0x00;
  file[rec + 23] = 0x00;
  auto back = std::make_unique<ParamSlotTable>();
  ASSERT_FALSE(PresetFormat::Parse(file, *back).Refused());
  // Any nonzero 16-bit flag reads back as kTrue, and zero reads back as kFalse.
  EXPECT_EQ(back->At(0, 3).Bypass, kTrue);
  EXPECT_EQ(back->At(0, 3).PerMode, kTrue);
  EXPECT_EQ(back->At(0, 3).Used, kFalse);
}

TEST_F(PresetFormatTest, WrongSizeIsRefusedAndLeavesTheTargetAlone) {
  // Empty, one 28-byte record short, and one record long; each is refused with its size in the
  // reason, and the target keeps its Gain of 123.
  for (std::size_t size : {std::size_t{0}, std::size_t{251972}, std::size_t{252028}}) {
    auto target = std::make_unique<ParamSlotTable>();
    target->At(1, 5).Gain = 123;
    const std::vector<std::uint8_t> bytes(size, 0xFF);
    const PresetFormat::Refusal r = PresetFormat::Parse(bytes, *target);
    EXPECT_TRUE(r.Refused()) << size;
    EXPECT_NE(r.reason.find(std::to_string(size)), std::string::npos) << r.reason;
    EXPECT_EQ(target->At(1, 5).Gain, 123);
  }
}

TEST_F(PresetFormatTest, DefaultTableIsFitForSendingAndUnsentRecordsAreNotChecked) {
  auto file = std::make_unique<ParamSlotTable>(gv->ParamTable);
  EXPECT_FALSE(PresetFormat::CheckForSending(*file, *gv).Refused());
  // Block 2 and the DISCO slot are never sent: their contents do not matter.
  file->At(kSlotSing, 512).Kind = 9;
  file->At(kSlotSing, 515).Freq = -5;
  file->At(kSlotDisco, 0).Gain = -1;
  EXPECT_FALSE(PresetFormat::CheckForSending(*file, *gv).Refused());
}

}  // namespace
}  // namespace brelix
