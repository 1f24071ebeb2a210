/*
 * Checks the parameter table that GlobalValue::InitParamTable fills. It covers each block's
 * address range and the record or equaliser band expected at every address, for every slot the
 * block uses. It also checks that addresses outside the blocks stay empty and that the file table
 * copies only two slots. Expected contents are compact Row lists built by small helpers and walked
 * address by address, with a band run taking one address per frequency index. Further tests cover
 * page data sizes, which slots an edit reaches in each bass mode, and the two low-level default
 * setters.
 */
#include <gtest/gtest.h>

#include <vector>

#include "model/GlobalValue.h"

namespace brelix {
namespace {

// One expected row of a block's defaults: either a plain/filter record or a
// run of equaliser bands with their frequency indexes.
struct Row {
  // Compared directly with ParamSlot::Kind, and the walk below treats only rows whose kind equals
  // kKindEqBand as band runs, so Eq rows rely on that constant being 1.
  int kind;   // 0, 2, 3 for a record; 1 for a band run
  int value;  // record value
  // Expected PerMode flag of every slot at the row's addresses, compared after ToVbBool.
  bool perMode;
  // Frequency indexes of a band run, one address each; a record row leaves it empty and takes a
  // single address.
  std::vector<int> bandFreqs = {};
};

// P, HP and LP differ only in the kind they store; per defaults to false so most rows read as a
// bare value.
Row P(int value, bool per = false) { return {0, value, per}; }
Row HP(int value, bool per = false) { return {2, value, per}; }
Row LP(int value, bool per = false) { return {3, value, per}; }
// A band run carries value 0, which matches ExpectBand's check that every band's Value is 0.
Row Eq(std::vector<int> freqs, bool per) { return {1, 0, per, std::move(freqs)}; }

// The length of each list sets how many addresses a run spans: kEq15 spans 15, so block 0's run
// fills 0..14 and its high-pass lands on 15, the block's hi.
const std::vector<int> kEq15 = {14,  38,  62,  86,  110, 133, 158, 181,
                                205, 230, 253, 277, 301, 325, 349};
const std::vector<int> kEq10 = {27, 63, 97, 133, 169, 205, 241, 277, 313, 349};
const std::vector<int> kEq7 = {57, 101, 158, 205, 253, 301, 349};
const std::vector<int> kEq5 = {59, 129, 201, 262, 342};
// Used only by block 7's band run.
const std::vector<int> kEq51 = {14, 62, 86, 110, 133};

// One block: its expected PageAddrLo and PageAddrHi, and the rows that must fill lo..hi with no
// gap and no overlap.
struct BlockCase {
  int block;
  int lo;
  int hi;
  std::vector<Row> rows;
};

// Copies one row n times, for runs of identical records.
std::vector<Row> Repeat(Row r, int n) { return std::vector<Row>(n, r); }

// Joins row lists in order, so a block can mix repeated runs with single rows.
std::vector<Row> Concat(std::initializer_list<std::vector<Row>> parts) {
  std::vector<Row> out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// Blocks 0 to 10 in order. For example, block 1 spans 256..276: one high-pass, 15 bands, four
// records and one low-pass make 21 addresses, and 276 - 256 + 1 = 21.
std::vector<BlockCase> Blocks() {
  return {
      {0, 0, 15, {Eq(kEq15, true), HP(0, true)}},
      {1, 256, 276, {HP(44), Eq(kEq15, false), P(0), P(40), P(90), P(36), LP(362)}},
      {2, 512, 532, {HP(74), Eq(kEq15, false), P(0), P(40), P(90), P(36), P(100)}},
      {3, 768, 810,
       Concat({{P(0),
                P(220),
                P(60),
                P(313),
                P(0),
                P(65),
                HP(95),
                LP(325),
                Eq(kEq5, false),
                HP(74),
                LP(334),
                P(325),
                P(20),
                P(0),
                P(346),
                P(0),
                P(500),
                P(313),
                P(50),
                P(70),
                P(40),
                P(60),
                Eq(kEq5, false),
                Eq(kEq5, false)},
               Repeat(P(100), 6),
               {P(2)}})},
      {4, 1024, 1048,
       Concat({Repeat(P(100, true), 4),
               Repeat(P(80), 2),
               {HP(0, true), HP(1, true), Eq(kEq10, true), P(140), P(40), P(90), P(36), P(0), P(0),
                P(100, true)}})},
      {5, 1280, 1301,
       Concat({Repeat(P(100, true), 4),
               Repeat(P(80), 2),
               {HP(0, true), HP(1, true), Eq(kEq7, true), P(140), P(40), P(90), P(36), P(0), P(0),
                P(100, true)}})},
      {6, 1536, 1555,
       Concat({Repeat(P(100, true), 4),
               {P(80), HP(0, true), HP(1, true), Eq(kEq7, true), P(140), P(40), P(90), P(36), P(0),
                P(100, true)}})},
      {7, 1792, 1817,
       Concat({Repeat(P(100, true), 3),
               {P(30), P(0), P(0), P(0), HP(0, true), HP(1, true), LP(0, true), LP(146, true),
                Eq(kEq51, true), P(140), P(40), P(90), P(36), P(0)},
               Repeat(P(1), 5)})},
      {8, 2048, 2056, Concat({Repeat(P(100), 7), {P(80), P(100)}})},
      {9, 2304, 2312, Concat({Repeat(P(100), 7), {P(80), P(100)}})},
      {10, 2560, 2603,
       [] {
         // Block 10 holds only plain records, so its 44 values (2560..2603) are listed as bare
         // numbers and wrapped in P.
         std::vector<Row> r;
         for (int v : {20, 23, 32, 1, 0, 20, 33, 30, 80, 80, 80, 0, 2, 2, 0, 0, 0, 0, 0, 0, 0, 0,
                       0,  0,  0,  0, 0, 0,  0,  0,  0,  0,  0,  0, 0, 0, 2, 1, 5, 2, 1, 1, 0, 0})
           r.push_back(P(v));
         return r;
       }()},
  };
}

// Every test starts from a GlobalValue that has just run InitParamTable.
class ParamTableDefaults : public ::testing::Test {
 protected:
  void SetUp() override { gv.InitParamTable(); }
  GlobalValue gv;
};

// A record must be marked used, carry the row's kind, value and per-mode flag, and leave Freq and
// Gain at zero and Bypass off.
void ExpectRecord(const ParamSlot& s, const Row& row, int addr, int slot) {
  // One row is checked at many addresses and slots, so each failure names both.
  SCOPED_TRACE(testing::Message() << "address " << addr << " slot " << slot);
  EXPECT_EQ(s.Kind, row.kind);
  EXPECT_EQ(s.Value, row.value);
  EXPECT_EQ(s.Used, kTrue);
  EXPECT_EQ(s.PerMode, ToVbBool(row.perMode));
  EXPECT_EQ(s.Freq, 0);
  EXPECT_EQ(s.Gain, 0);
  EXPECT_EQ(s.Bypass, kFalse);
}

// Every band starts as a peaking shape with Q index 16, SQ 10 and value 0; its gain is left to the
// caller because it differs by slot.
void ExpectBand(const ParamSlot& s, int freq, bool perMode, int addr, int slot) {
  SCOPED_TRACE(testing::Message() << "address " << addr << " slot " << slot);
  EXPECT_EQ(s.Kind, kKindEqBand);
  EXPECT_EQ(s.Value, 0);
  EXPECT_EQ(s.QType, kShapePeaking);
  EXPECT_EQ(s.Freq, freq);
  EXPECT_EQ(s.Q, 16);
  EXPECT_EQ(s.SQ, 10);
  EXPECT_EQ(s.Used, kTrue);
  EXPECT_EQ(s.PerMode, ToVbBool(perMode));
  EXPECT_EQ(s.Bypass, kFalse);
}

TEST_F(ParamTableDefaults, EveryBlockMatchesItsTable) {
  // The six Music gains that slot 0 alone starts with.
  const std::pair<int, int> overrides[] = {{0, 330}, {2, 350},  {7, 400},
                                           {9, 60},  {11, 320}, {14, 300}};
  for (const BlockCase& b : Blocks()) {
    SCOPED_TRACE(testing::Message() << "block " << b.block);
    EXPECT_EQ(gv.PageAddrLo[b.block], b.lo);
    EXPECT_EQ(gv.PageAddrHi[b.block], b.hi);
    // Blocks 0 to 7 are checked over slots 0..kSlotDefault and the later blocks only up to
    // kSlotSing; for those later blocks the disco and default slots must stay empty.
    const int lastSlot = b.block < 8 ? kSlotDefault : kSlotSing;
    int addr = b.lo;
    for (const Row& row : b.rows) {
      if (row.kind != kKindEqBand) {
        for (int slot = 0; slot <= lastSlot; ++slot)
          ExpectRecord(gv.ParamTable.At(slot, addr), row, addr, slot);
        ++addr;
        continue;
      }
      for (int freq : row.bandFreqs) {
        for (int slot = 0; slot <= lastSlot; ++slot) {
          const ParamSlot& s = gv.ParamTable.At(slot, addr);
          ExpectBand(s, freq, row.perMode, addr, slot);
          // Band gains default to 250 except at the six overridden addresses in slot 0: at address
          // 7, slot 0 expects 400 while slot 1 expects 250.
          int gain = 250;
          for (auto [a, g] : overrides)
            if (slot == 0 && a == addr) gain = g;
          EXPECT_EQ(s.Gain, gain) << "address " << addr << " slot " << slot;
        }
        ++addr;
      }
    }
    // addr ends one past the last address filled, so addr - 1 must equal hi; a row list that is
    // too long or too short fails here.
    EXPECT_EQ(addr - 1, b.hi) << "rows cover the block exactly";
    if (b.block >= 8)
      for (int a = b.lo; a <= b.hi; ++a) {
        // For blocks 8 and up, these slots must compare equal to a default-constructed ParamSlot.
        EXPECT_EQ(gv.ParamTable.At(kSlotDisco, a), ParamSlot{}) << a;
        EXPECT_EQ(gv.ParamTable.At(kSlotDefault, a), ParamSlot{}) << a;
      }
  }
}

TEST_F(ParamTableDefaults, AddressesOutsideTheBlocksStayEmpty) {
  for (int addr = 0; addr < kParamCount; ++addr) {
    bool inside = false;
    // An address counts as inside when any block's inclusive lo..hi range holds it.
    for (int b = 0; b < kBlockCount; ++b)
      inside = inside || (addr >= gv.PageAddrLo[b] && addr <= gv.PageAddrHi[b]);
    if (inside) continue;
    for (int slot = 0; slot < kSlotCount; ++slot)
      ASSERT_EQ(gv.ParamTable.At(slot, addr), ParamSlot{})
          << "address " << addr << " slot " << slot;
  }
  // The Effect page's third EQ group bypass lies past the Common block.
  EXPECT_EQ(gv.PageAddrHi[kBlockCommon], 2603);
  // 2604 is one past Common's hi, so even the sing slot there is unused.
  EXPECT_EQ(gv.ParamTable.At(kSlotSing, 2604).Used, kFalse);
}

// FileParamTable must mirror the sing and disco slots of ParamTable at every address and hold
// nothing in the default slot.
TEST_F(ParamTableDefaults, FileTableGetsSlotsZeroAndOneOnly) {
  for (int addr = 0; addr < kParamCount; ++addr) {
    ASSERT_EQ(gv.FileParamTable.At(kSlotSing, addr), gv.ParamTable.At(kSlotSing, addr));
    ASSERT_EQ(gv.FileParamTable.At(kSlotDisco, addr), gv.ParamTable.At(kSlotDisco, addr));
    ASSERT_EQ(gv.FileParamTable.At(kSlotDefault, addr), ParamSlot{});
  }
}

// Expected PageDataSize byte counts for the listed blocks; blocks left out are not checked.
TEST_F(ParamTableDefaults, PageDataSizesOfTransferredBlocks) {
  const std::pair<int, int> sizes[] = {{0, 122}, {1, 132}, {3, 176}, {4, 110},
                                       {7, 82},  {8, 18},  {10, 88}};
  for (auto [block, bytes] : sizes)
    EXPECT_EQ(gv.PageDataSize(gv.ParamTable, block), bytes) << "block " << block;
}

// Each case sets BassMode before asking which slots an edit of that address reaches.
TEST_F(ParamTableDefaults, EditSlotsFollowTheSettingRule) {
  struct Case {
    int bassMode;
    int addr;
    std::vector<int> slots;
  } cases[] = {
      {0, 7, {0}},                         // Music band, kept per setting
      {1, 7, {1}},      {0, 256, {0, 1}},  // Mic high-pass, shared
      {1, 256, {1, 0}}, {1, 2560, {0}},    // Common block: slot 0 only
      {0, 2604, {0}},   {0, 3000, {}},     // outside the table
      {0, -1, {}},
  };
  for (const Case& c : cases) {
    gv.BassMode = c.bassMode;
    GlobalValue::EditSlots e = gv.EditSlotsFor(c.addr);
    // EditSlots holds the slots together with a count, and only the first count entries are
    // compared, in order.
    std::vector<int> got(e.slot.begin(), e.slot.begin() + e.count);
    EXPECT_EQ(got, c.slots) << "address " << c.addr << " mode " << c.bassMode;
  }
}

// Runs on a GlobalValue that has not run InitParamTable, so every untouched slot starts default.
TEST(ParamDefaultHelpers, SetParamDefaultAndUnknownListCode) {
  GlobalValue gv;
  std::int32_t addr = 100;
  gv.ParamTable.At(1, 100).Gain = 77;
  // SetParamDefault writes Value, Used and PerMode at the given slot and address and advances addr
  // by one.
  gv.SetParamDefault(1, addr, -5, true);
  EXPECT_EQ(addr, 101);
  const ParamSlot& s = gv.ParamTable.At(1, 100);
  EXPECT_EQ(s.Value, -5);
  EXPECT_EQ(s.Used, kTrue);
  EXPECT_EQ(s.PerMode, kTrue);
  EXPECT_EQ(s.Gain, 77) << "other fields stay";

  addr = 200;
  // With a list code it does not know, AddEQBandDefaults is expected to write nothing and leave
  // addr where it was.
  gv.AddEQBandDefaults(0, addr, 12, true);
  EXPECT_EQ(addr, 200);
  EXPECT_EQ(gv.ParamTable.At(0, 200), ParamSlot{});
}

}  // namespace
}  // namespace brelix
