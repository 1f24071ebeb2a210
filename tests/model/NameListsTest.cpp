/*
 * Tests the block name lists and the hide flags kept by GlobalValue. It checks the item count of
 * each list, and that each item's name and offset are a pair of comma-separated fields in that
 * list's text. It checks that ApplyMenuHide turns one ticked menu item into the hidden flag of one
 * parameter address, and clears that flag again when the tick is removed. It also checks that
 * PutDigits writes password digits only when every character is 0..9 and the whole run fits the
 * array.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "model/GlobalValue.h"
#include "model/NameLists.h"

namespace brelix {
namespace {

class NameLists : public ::testing::Test {
 protected:
  // Each fixture test gets its own gv with the parameter table filled and every list's items
  // counted, so MenuItemCount can be read at once.
  void SetUp() override {
    gv.InitParamTable();
    gv.CountMenuItems();
  }
  GlobalValue gv;
};

TEST_F(NameLists, ItemCounts) {
  // The eleventh slot has no list: its count is 0, and item 0 of list 10 reads as an empty name.
  const int counts[kMenuListSlots] = {16, 21, 21, 41, 24, 21, 19, 23, 8, 8, 0};
  for (int k = 0; k < kMenuListSlots; ++k) EXPECT_EQ(gv.MenuItemCount[k], counts[k]) << k;
  EXPECT_EQ(NameListItemAt(3, 0).name, "回声效果音量");
  EXPECT_EQ(NameListItemAt(3, 0).offset, "&H26");
  EXPECT_EQ(NameListItemAt(7, 22).name, "超低音通道延时");
  // Asking for item 23 of the 23-item Sub list, one past its last, gives an empty name rather than
  // failing.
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
    // A new GlobalValue per case, so a tick from an earlier case cannot leave a flag set.
    GlobalValue fresh;
    fresh.CountMenuItems();
    fresh.MenuHide[c.list][c.item] = 1;
    fresh.ApplyMenuHide();
    // Every address is checked, so a tick must set exactly one flag, and a case marked -1 must set
    // none at all.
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
  // After the tick is removed, applying again clears 1024, so ApplyMenuHide recomputes these flags
  // rather than only adding to them; the flag at 512 outside this mapping is left alone.
  gv.MenuHide[4][0] = 0;
  gv.ApplyMenuHide();
  EXPECT_EQ(gv.ParamHide[1024], 0);
  EXPECT_EQ(gv.ParamHide[512], 1);
  // Addresses outside the table, negative or past its end, read as not hidden; IsPerMode is
  // likewise false for 5000 and true for address 0.
  EXPECT_FALSE(gv.IsHidden(-1));
  EXPECT_FALSE(gv.IsHidden(3000));
  EXPECT_FALSE(gv.IsPerMode(5000));
  EXPECT_TRUE(gv.IsPerMode(0));
}

// The parameter names of every block with their offsets, as the
// visibility window shows them: one case per list, compared as a whole, so
// a changed name, offset or order fails.
struct NameListCase {
  std::string name;
  int list;
  int items;
  std::string_view text;
};

// Lets gtest report a failing parameter by its block name instead of dumping the whole text.
void PrintTo(const NameListCase& c, std::ostream* os) { *os << c.name; }

const NameListCase kNameListCases[] = {
    {"Music", 0, 16,
     "高通滤波器频点,&HF,EQ1,0,EQ2,1,EQ3,2,EQ4,3,"
     "EQ5,4,EQ6,5,EQ7,6,EQ8,7,EQ9,8,"
     "EQ10,9,EQ11,10,EQ12,11,EQ13,12,EQ14,13,"
     "EQ15,14"},
    {"Mic", 1, 21,
     "话筒音量,0,高通滤波器,&H14,EQ1,1,EQ2,2,EQ3,3,"
     "EQ4,4,EQ5,5,EQ6,6,EQ7,7,EQ8,8,"
     "EQ9,9,EQ10,10,EQ11,11,EQ12,12,EQ13,13,"
     "EQ14,14,EQ15,15,启动电平,16,压缩比例,17,启动时间,18,"
     "释放时间,19"},
    {"Mic3", 2, 21,
     "话筒音量,0,高通滤波器,&H14,EQ1,1,EQ2,2,EQ3,3,"
     "EQ4,4,EQ5,5,EQ6,6,EQ7,7,EQ8,8,"
     "EQ9,9,EQ10,10,EQ11,11,EQ12,12,EQ13,13,"
     "EQ14,14,EQ15,15,启动电平,16,压缩比例,17,启动时间,18,"
     "释放时间,19"},
    {"Effect", 3, 41,
     "回声效果音量,&H26,回声直达音量,&H27,回声预延时,0,回声延时,1,回声次数,2,"
     "回声高频阻尼,3,回声右预延时,4,回声右延时,5,回声低切,6,回声高切,7,"
     "Echo EQ1,8,Echo EQ2,9,Echo EQ3,&HA,Echo EQ4,&HB,Echo EQ5,&HC,"
     "混响模式,&H2A,混响效果音量,&H28,混响直达音量,&H29,混响低切,&HD,混响高切,&HE,"
     "混响预延时,&H10,混响时间,&H14,混响高频阻尼,&HF,早期反射延时,&H11,早期反射高频阻尼,&H12,"
     "后期反射延时,&H13,后期反射高频阻尼,&H15,混响空间,&H16,混响密度,&H17,早期反射音量,&H18,"
     "后期反射音量,&H19,Rev EQ1,&H1A,Rev EQ2,&H1B,Rev EQ3,&H1C,Rev EQ4,&H1D,"
     "Rev EQ5,&H1E,EFF EQ1,&H1F,EFF EQ2,&H20,EFF EQ3,&H21,EFF EQ4,&H22,"
     "EFF EQ5,&H23"},
    {"Main", 4, 24,
     "音乐音量,0,话筒音量,1,回声音量,2,混响音量,3,左通道音量,4,"
     "右通道音量,5,高通滤波器类型,6,高通滤波器频点,7,EQ1,8,EQ2,9,"
     "EQ3,&HA,EQ4,&HB,EQ5,&HC,EQ6,&HD,EQ7,&HE,"
     "EQ8,&HF,EQ9,&H10,EQ10,&H11,启动电平,&H12,压缩比例,&H13,"
     "启动时间,&H14,释放时间,&H15,左通道延时,&H16,右通道延时,&H17"},
    {"Surr", 5, 21,
     "音乐音量,0,话筒音量,1,回声音量,2,混响音量,3,左通道音量,4,"
     "右通道音量,5,高通滤波器类型,6,高通滤波器频点,7,EQ1,8,EQ2,9,"
     "EQ3,&HA,EQ4,&HB,EQ5,&HC,EQ6,&HD,EQ7,&HE,"
     "启动电平,&HF,压缩比例,&H10,启动时间,&H11,释放时间,&H12,左通道延时,&H13,"
     "右通道延时,&H14"},
    {"Center", 6, 19,
     "音乐音量,0,话筒音量,1,回声音量,2,混响音量,3,中置通道音量,4,"
     "高通滤波器类型,5,高通滤波器频点,6,EQ1,7,EQ2,8,EQ3,9,"
     "EQ4,10,EQ5,11,EQ6,12,EQ7,13,启动电平,&HE,"
     "压缩比例,&HF,启动时间,&H10,释放时间,&H11,中置通道延时,&H12"},
    {"Sub", 7, 23,
     "音乐音量,0,话筒音量,1,超低音音量,3,控制对象：音乐通道,&H15,控制对象：主输出通道,&H16,"
     "控制对象：辅助通道,&H17,控制对象：中置通道,&H18,控制对象：超低音通道,&H19,超低音相位,6,"
     "高通滤波器类型,7,"
     "高通滤波器频点,8,低通滤波器类型,9,低通滤波器频点,10,EQ1,11,EQ2,12,"
     "EQ3,13,EQ4,14,EQ5,15,启动电平,&H10,压缩比例,&H11,"
     "启动时间,&H12,释放时间,&H13,超低音通道延时,&H14"},
    {"RecordL", 8, 8,
     "音乐音量L,0,音乐音量R,1,话筒音量,2,回声音量L,3,回声音量R,4,"
     "混响音量L,5,混响音量R,6,录音L通道音量,7"},
    {"RecordR", 9, 8,
     "音乐音量L,0,音乐音量R,1,话筒音量,2,回声音量L,3,回声音量R,4,"
     "混响音量L,5,混响音量R,6,录音R通道音量,7"},
};

class NameListText : public ::testing::TestWithParam<NameListCase> {};

TEST_P(NameListText, WholeTextItemsAndCount) {
  const NameListCase& c = GetParam();
  EXPECT_EQ(kNameLists[c.list], c.text);

  GlobalValue gv;
  gv.CountMenuItems();
  EXPECT_EQ(gv.MenuItemCount[c.list], c.items);
  // Item j is the pair at fields 2j and 2j + 1 of the text.
  std::vector<std::string_view> fields;
  // For the last field find returns npos, and substr then takes the rest of the text: "a,0" splits
  // into "a" and "0" before the loop breaks.
  for (std::size_t from = 0;;) {
    const std::size_t comma = c.text.find(',', from);
    fields.push_back(c.text.substr(from, comma - from));
    if (comma == std::string_view::npos) break;
    from = comma + 1;
  }
  // Two fields per item, so a name without its offset, or a stray comma, changes the count and
  // fails here.
  ASSERT_EQ(fields.size(), 2u * c.items);
  for (int j = 0; j < c.items; ++j) {
    SCOPED_TRACE(j);
    EXPECT_EQ(NameListItemAt(c.list, j).name, fields[2 * j]);
    EXPECT_EQ(NameListItemAt(c.list, j).offset, fields[2 * j + 1]);
  }
  // Reading at index items, one past the end, must give an empty name, so a list cannot hold an
  // extra item.
  EXPECT_EQ(NameListItemAt(c.list, c.items).name, "");
}

// Test names take the case name, giving names such as
// Blocks/NameListText.WholeTextItemsAndCount/Music.
INSTANTIATE_TEST_SUITE_P(Blocks, NameListText, ::testing::ValuesIn(kNameListCases),
                         [](const auto& info) { return info.param.name; });

TEST(PutDigits, WritesOnlyValidDigitsInsideTheArray) {
  GlobalValue gv;
  EXPECT_TRUE(gv.PutDigits("1234", 0));
  // Digits go to consecutive places from the given start, so "567890" at 4 fills places 4 to 9
  // after "1234" filled 0 to 3.
  EXPECT_TRUE(gv.PutDigits("567890", 4));
  const std::uint8_t want[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 0};
  for (int i = 0; i < 10; ++i) EXPECT_EQ(gv.PwdDigits[i], want[i]) << i;

  auto before = gv.PwdDigits;
  struct Case {
    const char* text;
    int first;
  } bad[] = {{"12a4", 0}, {"12 4", 10}, {"-1", 0},          {"123", 19},
             {"1", 21},   {"1", -1},    {"\xEF\xBC\x91", 0}};  // a full-width digit is not 0..9
  // Each bad case must leave the array exactly as it was, so every check has to pass before any
  // digit is written. For example, "123" at 19 would need places 19 to 21 and is rejected whole.
  for (const Case& c : bad) {
    EXPECT_FALSE(gv.PutDigits(c.text, c.first)) << c.text << " at " << c.first;
    EXPECT_EQ(gv.PwdDigits, before) << "nothing written for " << c.text;
  }
  // Places 19 and 20 are accepted while a start of 21 is not, so 20 is the last place PutDigits
  // writes.
  EXPECT_TRUE(gv.PutDigits("99", 19));  // the last two places
  EXPECT_EQ(gv.PwdDigits[20], 9);
}

}  // namespace
}  // namespace brelix
