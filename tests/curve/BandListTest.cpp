/*
 * Checks how BandList::PreFill_sInfo turns the parameter table in a GlobalValue into the band list
 * for one page and group. A fresh fixture per test initialises the table to its defaults. Each
 * test edits fields of gv, calls Build(page, group) and inspects sInfo, PageLocked and the traffic
 * to FakeSliders. FakeSliders maps addresses to slider indices and logs each setter call as
 * "slider.property=value". The cases cover the default layout of every page, the lock rule, filter
 * frequency limits, setting and hide reads, clearing of stale records, slider binding, and pages
 * out of range.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "curve/BandList.h"
#include "model/GlobalValue.h"

namespace brelix {
namespace {

// Sliders bound to addresses; records every call in order.
class FakeSliders : public CurveSliders {
 public:
  // Looks up the slider bound to addr, or returns kNoSlider when none is bound. On a hit it
  // records the position passed in, keyed by slider, so a test can see which band index each
  // slider was given.
  std::int32_t FindScrollBarByAddr(std::int32_t addr, std::int32_t position) override {
    auto it = byAddr.find(addr);
    if (it == byAddr.end()) return kNoSlider;
    eqIndex[it->second] = position;
    return it->second;
  }
  void SetFreq(std::int32_t c, std::int32_t v) override { Log(c, "Freq", v); }
  void SetQ(std::int32_t c, std::int32_t v) override { Log(c, "q", v); }
  void SetSQ(std::int32_t c, std::int32_t v) override { Log(c, "sQ", v); }
  void SetQType(std::int32_t c, std::int32_t v) override { Log(c, "QType", v); }
  void SetEQdisabled(std::int32_t c, bool v) override { Log(c, "EQdisabled", v); }
  void SetValue(std::int32_t c, float v) override { Log(c, "Value", static_cast<double>(v)); }

  void Log(int c, const char* prop, double v) {
    // The value is truncated to int before logging, so a float 300.0 logs as "300" and a bool true
    // as "1".
    calls.push_back(std::to_string(c) + "." + prop + "=" + std::to_string(static_cast<int>(v)));
  }
  std::map<int, int> byAddr;
  std::map<int, int> eqIndex;
  std::vector<std::string> calls;
};

class BandListTest : public ::testing::Test {
 protected:
  // gtest builds a new fixture for each test, so every test starts from the default table.
  BandListTest() { gv.InitParamTable(); }
  // Returns a reference into list, which the next Build overwrites; a reference held across two
  // builds sees the newer list.
  const BandInfoList& Build(int page, int group = 0) {
    list.PreFill_sInfo(gv, {page, group}, sliders);
    return list.sInfo;
  }
  GlobalValue gv;
  BandList list;
  FakeSliders sliders;
};

// One expected filter record, listed after the equaliser bands: its Kind, Addr, IsPair, Value (the
// filter type) and Freq.
struct FilterRow {
  int kind, addr, pair, type, freq;
};
// The first eqCount records of a page are equaliser bands at consecutive addresses starting at
// firstEqAddr.
struct PageCase {
  int page, group;
  int firstEqAddr, eqCount;
  std::vector<FilterRow> filters;
};

TEST_F(BandListTest, EveryPageWithItsDefaults) {
  // Page 1, for example, gives 15 bands at addresses 257..271, then a kind 2 filter at 256 and a
  // kind 3 filter at 276: Count 17, and the filters get indexes 15 and 16. Page 3 group 2 lists
  // only its 5 bands.
  const PageCase cases[] = {
      {0, 0, 0, 15, {{2, 15, 0, 0, 0}}},
      {1, 0, 257, 15, {{2, 256, 0, 1, 44}, {3, 276, 0, 0, 362}}},
      {2, 0, 513, 15, {{2, 512, 0, 1, 74}}},
      {3, 0, 776, 5, {{2, 774, 0, 0, 95}, {3, 775, 0, 0, 325}}},
      {3, 1, 794, 5, {{2, 781, 0, 0, 74}, {3, 782, 0, 0, 334}}},
      {3, 2, 799, 5, {}},
      {4, 0, 1032, 10, {{2, 1030, -1, 0, 1}}},
      {5, 0, 1288, 7, {{2, 1286, -1, 0, 1}}},
      {6, 0, 1543, 7, {{2, 1541, -1, 0, 1}}},
      {7, 0, 1803, 5, {{2, 1799, -1, 0, 1}, {3, 1801, -1, 0, 146}}},
  };
  for (const PageCase& c : cases) {
    SCOPED_TRACE("page " + std::to_string(c.page) + " group " + std::to_string(c.group));
    const BandInfoList& l = Build(c.page, c.group);
    // ASSERT stops this page before Bands is read past a wrong count.
    ASSERT_EQ(l.Count, c.eqCount + static_cast<int>(c.filters.size()));
    for (int i = 0; i < c.eqCount; ++i) {
      const BandInfo& b = l.Bands[i];
      EXPECT_EQ(b.Kind, 1);
      EXPECT_EQ(b.Addr, c.firstEqAddr + i);
      EXPECT_EQ(b.Index, i);
      EXPECT_EQ(b.IsPair, kFalse);
      // With the default mode, each band's frequency and gain are read from setting 0 of its
      // address.
      const ParamSlot& p = gv.ParamTable.At(0, b.Addr);
      EXPECT_EQ(b.Freq, p.Freq);
      EXPECT_EQ(b.Value, p.Gain);
      EXPECT_EQ(b.Q, 16);
      EXPECT_EQ(b.SQ, 10);
    }
    for (std::size_t k = 0; k < c.filters.size(); ++k) {
      const FilterRow& f = c.filters[k];
      const BandInfo& b = l.Bands[c.eqCount + k];
      EXPECT_EQ(b.Kind, f.kind);
      EXPECT_EQ(b.Addr, f.addr);
      EXPECT_EQ(b.IsPair, f.pair);
      EXPECT_EQ(b.Value, f.type);
      EXPECT_EQ(b.Freq, f.freq);
      EXPECT_EQ(b.Index, c.eqCount + static_cast<int>(k));
      EXPECT_EQ(b.Bypass, kFalse);
    }
    EXPECT_EQ(list.PageLocked, kFalse);
  }
}

TEST_F(BandListTest, LockedOnlyWhileAutoSwitchingAndFirstBandPerSetting) {
  // Indexed by page. With BassAutoControl 1, pages 0 and 4..7 lock and pages 1..3 do not; with 0,
  // no page locks.
  const bool lockedWhenAuto[] = {true, false, false, false, true, true, true, true};
  for (int page = 0; page < 8; ++page) {
    gv.BassAutoControl = 1;
    Build(page);
    EXPECT_EQ(list.PageLocked, ToVbBool(lockedWhenAuto[page])) << page;
    gv.BassAutoControl = 0;
    Build(page);
    EXPECT_EQ(list.PageLocked, kFalse) << page;
  }
  // Group 2 of page 3 stays unlocked even while auto-switching.
  gv.BassAutoControl = 1;
  Build(3, 2);
  EXPECT_EQ(list.PageLocked, kFalse);
}

// From the cases: kind 2 filters (1031, 256) list at most 361, while kind 3 filters (1802, 276)
// keep 362 and list 361 for anything above it. Negative values list as 1, and 0 stays 0.
TEST_F(BandListTest, FilterFrequencyRule) {
  struct Case {
    int addr;  // frequency parameter
    int stored, listed;
  } cases[] = {
      {1031, 0, 0},    {1031, 362, 361}, {1031, -5, 1},    {1031, 9999, 361}, {1031, 143, 143},
      {1802, 0, 0},    {1802, 362, 362}, {1802, 363, 361}, {1802, -1, 1},     {1802, 200, 200},
      {256, 362, 361}, {276, 362, 362},  {276, 0, 0},
  };
  for (const Case& c : cases) {
    gv.ParamTable.At(0, c.addr).Value = c.stored;
    // Recovers the page from the address: 1031 / 256 = 4, 1802 / 256 = 7, and 256 and 276 both
    // give 1.
    const int page = c.addr / 256;
    const BandInfoList& l = Build(page);
    bool found = false;
    for (int i = 0; i < l.Count; ++i) {
      const BandInfo& b = l.Bands[i];
      // A paired filter's record carries the type address, and its frequency lives at Addr + 1, so
      // either address matches.
      if (b.Addr == c.addr || (b.IsPair == kTrue && b.Addr + 1 == c.addr)) {
        EXPECT_EQ(b.Freq, c.listed) << c.addr << " stored " << c.stored;
        found = true;
      }
    }
    EXPECT_TRUE(found) << c.addr;
  }
}

TEST_F(BandListTest, ReadsTheCurrentSettingAndHideFlags) {
  gv.ParamTable.At(1, 1032).Gain = 123;
  gv.ParamTable.At(1, 1032).Bypass = kTrue;
  gv.ParamTable.At(1, 1030).Value = 1;  // DISCO high-pass type
  gv.ParamHide[1033] = 1;
  Build(4);
  // BassMode is still 0, so band 0 reads setting 0 (gain 250) and ignores the 123 written to
  // setting 1. Band 1, at address 1033, is marked hidden.
  EXPECT_EQ(list.sInfo.Bands[0].Value, 250);
  EXPECT_EQ(list.sInfo.Bands[1].Inactive, kTrue);
  EXPECT_EQ(list.sInfo.Bands[0].Inactive, kFalse);
  // Mode 1 switches every read to setting 1: gain 123, the bypass, and type 1 for the filter
  // record at index 10.
  gv.BassMode = 1;
  Build(4);
  EXPECT_EQ(list.sInfo.Bands[0].Value, 123);
  EXPECT_EQ(list.sInfo.Bands[0].Bypass, kTrue);
  EXPECT_EQ(list.sInfo.Bands[10].Value, 1);
  gv.BassMode = 7;  // outside 0..1: reads SING rather than past the table
  Build(4);
  EXPECT_EQ(list.sInfo.Bands[0].Value, 250);
}

TEST_F(BandListTest, RebuildClearsEveryRecord) {
  for (BandInfo& b : list.sInfo.Bands) {
    // Fills every slot with stale values so the test can show that the rebuild resets them.
    b = BandInfo{7, 7, 7, 7, 7, 7, 7, 7, kTrue, kTrue, kTrue, 99};
  }
  list.PageLocked = kTrue;
  Build(7);
  // Index is written for every slot up to kMaxBands, not only for the listed ones.
  for (int i = 0; i < kMaxBands; ++i) {
    const BandInfo& b = list.sInfo.Bands[i];
    EXPECT_EQ(b.Index, i);
    // On page 7 slots 5 and 6 are filters, whose Bypass, Q, SQ and QType come out zero. Slots past
    // Count equal a default record except for Index.
    if (i >= 5) {
      EXPECT_EQ(b.Bypass, kFalse);
      EXPECT_EQ(b.Q, 0);
      EXPECT_EQ(b.SQ, 0);
      EXPECT_EQ(b.QType, 0);
    }
    if (i >= list.sInfo.Count) {
      EXPECT_EQ(b, (BandInfo{.Index = static_cast<std::uint8_t>(i)}));
    }
  }
  // The stale kTrue is cleared, because page 7 does not lock while BassAutoControl is 0.
  EXPECT_EQ(list.PageLocked, kFalse);
}

TEST_F(BandListTest, PushesValuesIntoBoundSliders) {
  // 1032 is band 0. 1031 is the frequency address of the pair at 1030 (band 10). Address 2000 is
  // not on page 4.
  sliders.byAddr = {{1032, 5}, {1031, 9}, {1030, 11}, {2000, 12}};
  gv.ParamTable.At(0, 1032) = {1, 0, 2, 40, 300, 30, 20, kTrue, kTrue, kTrue};
  Build(4);
  EXPECT_EQ(list.sInfo.Bands[0].CtrlIndex, 5);
  EXPECT_EQ(list.sInfo.Bands[1].CtrlIndex, kNoSlider);
  EXPECT_EQ(list.sInfo.Bands[10].CtrlIndex, 9);  // the pair's frequency slider
  EXPECT_EQ(sliders.eqIndex[5], 0);
  EXPECT_EQ(sliders.eqIndex[9], 10);
  // Slider 11 is never bound, so the paired filter looks up only Addr + 1, not its own address.
  EXPECT_EQ(sliders.eqIndex.count(11), 0u);
  const std::vector<std::string> expected = {
      "5.Freq=40", "5.q=30", "5.sQ=20", "5.QType=2", "5.EQdisabled=1", "5.Value=300", "9.Value=1"};
  // An equaliser slider gets six setters in this fixed order; a filter slider gets only Value.
  EXPECT_EQ(sliders.calls, expected);
}

// Slider 0 is a real slider; only kNoSlider means none.
TEST_F(BandListTest, SliderZeroIsBound) {
  // Slider index 0 gets the full six-call set of an equaliser band.
  sliders.byAddr = {{1032, 0}};
  Build(4);
  EXPECT_EQ(list.sInfo.Bands[0].CtrlIndex, 0);
  EXPECT_EQ(list.sInfo.Bands[1].CtrlIndex, kNoSlider);
  EXPECT_EQ(sliders.eqIndex[0], 0);
  EXPECT_EQ(sliders.calls.size(), 6u);
}

TEST_F(BandListTest, PagesOutsideTheListAndOverfullPages) {
  // Pages 8 and -1 give an empty list. Group 9 of page 3 lists like group 2: 5 bands and no
  // filters.
  EXPECT_EQ(Build(8).Count, 0);
  EXPECT_EQ(Build(-1).Count, 0);
  EXPECT_EQ(Build(3, 9).Count, 5);  // any other group lists the third
  // A table from elsewhere with every Main address an equaliser band.
  for (int a = gv.PageAddrLo[4]; a <= gv.PageAddrHi[4]; ++a) gv.ParamTable.At(0, a).Kind = 1;
  EXPECT_EQ(Build(4).Count, kMaxBands);
}

}  // namespace
}  // namespace brelix

namespace brelix {
namespace {

// Any nonzero stored Boolean is True, as the sliders and the frame builder
// read it: a file or a processor may hold 1 rather than -1.
TEST_F(BandListTest, AnyNonzeroStoredBooleanCountsAsTrue) {
  // 1, -1 and 0x100 are all nonzero. Each is read back as kTrue for Bypass, and, with
  // auto-switching on, the PerMode value locks page 4.
  for (VbBool stored : {VbBool{1}, VbBool{-1}, VbBool{0x100}}) {
    gv.ParamTable.At(0, 1032).Bypass = stored;
    gv.ParamTable.At(0, 1032).PerMode = stored;
    gv.BassAutoControl = 1;
    Build(4);
    EXPECT_EQ(list.sInfo.Bands[0].Bypass, kTrue) << stored;
    EXPECT_EQ(list.PageLocked, kTrue) << stored;
  }
}

}  // namespace
}  // namespace brelix
