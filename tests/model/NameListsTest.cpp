#include <gtest/gtest.h>

#include "model/GlobalValue.h"

namespace brelix {
namespace {

class NameLists : public ::testing::Test {
 protected:
  void SetUp() override {
    gv.InitParamTable();
    gv.CountMenuItems();
  }
  GlobalValue gv;
};

TEST_F(NameLists, ItemCounts) {
  const int counts[kMenuListSlots] = {16, 21, 21, 41, 24, 21, 19, 23, 8, 8, 0};
  for (int k = 0; k < kMenuListSlots; ++k) EXPECT_EQ(gv.MenuItemCount[k], counts[k]) << k;
  EXPECT_EQ(NameListItemAt(3, 0).name, "回声效果音量");
  EXPECT_EQ(NameListItemAt(3, 0).offset, "&H26");
  EXPECT_EQ(NameListItemAt(7, 22).name, "超低音通道延时");
  EXPECT_EQ(NameListItemAt(7, 23).name, "");
  EXPECT_EQ(NameListItemAt(10, 0).name, "");
}

TEST_F(NameLists, ApplyMenuHideCopiesTicksOfTransferredBlocks) {
  struct Case {
    int list;
    int item;
    int hiddenAddr;  // -1: nothing may change
  } cases[] = {
      {3, 0, 806},   // Effect, offset &H26
      {1, 0, 256},   // Mic: named as volume, address of the high-pass
      {1, 1, 276},   // Mic: &H14
      {0, 0, 15},    // Music high-pass
      {7, 3, 1813},  // Sub &H15
      {8, 7, 2055},  // Record L channel volume
      {2, 5, -1},    // Mic 3 is skipped
      {5, 0, -1},    // Surr
      {6, 0, -1},    // Center
      {9, 7, -1},    // Record R
  };
  for (const Case& c : cases) {
    GlobalValue fresh;
    fresh.CountMenuItems();
    fresh.MenuHide[c.list][c.item] = 1;
    fresh.ApplyMenuHide();
    for (int a = 0; a < kParamCount; ++a) {
      int want = a == c.hiddenAddr ? 1 : 0;
      ASSERT_EQ(fresh.ParamHide[a], want)
          << "list " << c.list << " item " << c.item << " addr " << a;
    }
    if (c.hiddenAddr >= 0) {
      EXPECT_TRUE(fresh.IsHidden(c.hiddenAddr));
    }
  }
}

TEST_F(NameLists, ApplyMenuHideClearsAgainAndKeepsOtherFlags) {
  gv.ParamHide[512] = 1;  // Mic 3 flag set elsewhere stays
  gv.MenuHide[4][0] = 1;
  gv.ApplyMenuHide();
  EXPECT_EQ(gv.ParamHide[1024], 1);
  gv.MenuHide[4][0] = 0;
  gv.ApplyMenuHide();
  EXPECT_EQ(gv.ParamHide[1024], 0);
  EXPECT_EQ(gv.ParamHide[512], 1);
  EXPECT_FALSE(gv.IsHidden(-1));
  EXPECT_FALSE(gv.IsHidden(3000));
  EXPECT_FALSE(gv.IsPerMode(5000));
  EXPECT_TRUE(gv.IsPerMode(0));
}

TEST(PutDigits, WritesOnlyValidDigitsInsideTheArray) {
  GlobalValue gv;
  EXPECT_TRUE(gv.PutDigits("1234", 0));
  EXPECT_TRUE(gv.PutDigits("567890", 4));
  const std::uint8_t want[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 0};
  for (int i = 0; i < 10; ++i) EXPECT_EQ(gv.PwdDigits[i], want[i]) << i;

  auto before = gv.PwdDigits;
  struct Case {
    const char* text;
    int first;
  } bad[] = {{"12a4", 0}, {"12 4", 10}, {"-1", 0},          {"123", 19},
             {"1", 21},   {"1", -1},    {"\xEF\xBC\x91", 0}};  // a full-width digit is not 0..9
  for (const Case& c : bad) {
    EXPECT_FALSE(gv.PutDigits(c.text, c.first)) << c.text << " at " << c.first;
    EXPECT_EQ(gv.PwdDigits, before) << "nothing written for " << c.text;
  }
  EXPECT_TRUE(gv.PutDigits("99", 19));  // the last two places
  EXPECT_EQ(gv.PwdDigits[20], 9);
}

}  // namespace
}  // namespace brelix
