#include "resources/ControlInventory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "model/GlobalValue.h"
#include "model/NameLists.h"
#include "skin/ScrollBarValueMap.h"

namespace brelix {
namespace {

class InventoryTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    gv_ = new GlobalValue;
    gv_->InitParamTable();
  }
  static void TearDownTestSuite() {
    delete gv_;
    gv_ = nullptr;
  }
  static const GlobalValue& Gv() { return *gv_; }
  static bool IsParamControl(const ControlRow& r) {
    return r.kind == CtlKind::Slider || r.kind == CtlKind::List || r.array == CtlArray::MyBTN;
  }

 private:
  static GlobalValue* gv_;
};
GlobalValue* InventoryTest::gv_ = nullptr;

TEST_F(InventoryTest, EveryDefinedAddressOfThePagesIsBoundExactlyOnce) {
  std::map<int, int> bound;
  for (const ControlRow& r : MainControlInventory()) {
    if (!IsParamControl(r)) continue;
    const int a = BoundAddr(r);
    ASSERT_GE(a, 0) << TagText(r);
    ++bound[a];
  }
  for (int block = 0; block < 8; ++block) {
    for (int a = Gv().PageAddrLo[block]; a <= Gv().PageAddrHi[block]; ++a) {
      EXPECT_EQ(bound[a], 1) << "address " << a;
    }
  }
  // Nothing else is bound but the three common faders.
  for (const auto& [a, n] : bound) {
    const bool page = a < 2048 && Gv().ParamTable.At(0, a).Used != kFalse;
    EXPECT_TRUE(page || (a >= 2560 && a <= 2562)) << "address " << a;
  }
}

TEST_F(InventoryTest, SliderIndexesRunFromZeroTo182AndTagsParseToTheirAddress) {
  std::set<int> indexes;
  for (const ControlRow& r : MainControlInventory()) {
    if (r.array == CtlArray::MyScrollBar) {
      EXPECT_TRUE(indexes.insert(r.index).second) << r.index;
    }
    const std::string tag = TagText(r);
    if (r.tagForm == TagForm::Hex) {
      // Converted by the mute handler; the generic binding gives -1.
      EXPECT_EQ(ValueScales::ParseTagAddr(tag), -1) << tag;
      EXPECT_EQ(BoundAddr(r), -1);
      continue;
    }
    if (r.tagForm == TagForm::None) continue;
    EXPECT_EQ(ValueScales::ParseTagAddr(tag), BoundAddr(r)) << tag;
  }
  EXPECT_EQ(indexes.size(), static_cast<std::size_t>(kSliderCount));
  EXPECT_EQ(*indexes.begin(), 0);
  EXPECT_EQ(*indexes.rbegin(), kSliderCount - 1);
}

TEST_F(InventoryTest, DefaultsRoundTripThroughEachSlidersScale) {
  for (const ControlRow& r : MainControlInventory()) {
    if (r.array != CtlArray::MyScrollBar) continue;
    const int a = BoundAddr(r);
    const ParamSlot& s = Gv().ParamTable.At(0, a);
    // Band strips carry the gain code; the others the record's Value, in
    // every slot that holds the address.
    for (int slot : {0, 1, 2}) {
      if (a >= 2048 && slot > 0) break;
      const ParamSlot& v = Gv().ParamTable.At(slot, a);
      const int expected = s.Kind == 1 ? v.Gain : v.Value;
      // The music block's fixed +15 dB start lies above every band strip's
      // +12 dB end; the strip shows its end until the gain is edited.
      if (a == 7 && slot == 0) {
        EXPECT_EQ(expected, 400);
        continue;
      }
      // The position the slider takes for the value, as the slider works it out.
      const int p = ScrollBarValueMap::RoundClamped(
          ScrollBarValueMap::PositionOf(r.valueType, expected), 0, std::max(r.maxValue, 1));
      EXPECT_FLOAT_EQ(ScrollBarValueMap::ValueOf(r.valueType, p), expected)
          << "slider " << r.index << " address " << a << " slot " << slot;
    }
  }
}

TEST_F(InventoryTest, ListsAndSwitchesHoldTheirDefaults) {
  constexpr int kItems[] = {5, 2, 9, 5, 2, 4, 4, 10, 3, 6, 11, 2};
  for (const ControlRow& r : MainControlInventory()) {
    const int a = BoundAddr(r);
    if (r.kind == CtlKind::List) {
      const int v = Gv().ParamTable.At(0, a).Value;
      EXPECT_GE(v, 0);
      EXPECT_LT(v, kItems[r.showType]) << TagText(r);
    } else if (r.array == CtlArray::MyBTN) {
      const int v = Gv().ParamTable.At(0, a).Value;
      EXPECT_TRUE(v == 0 || v == 1) << TagText(r);
    }
  }
}

// The range each filter frequency slider covers, from its lowest to its
// highest position, equals what the curve's filter clamp allows for that
// filter's kind on its page; where the default lies outside that range
// (the Sub page's low-pass, 321 Hz) the slider reaches up to the default.
TEST_F(InventoryTest, FilterFrequencySlidersSpanTheFilterClampRanges) {
  int filters = 0;
  for (const ControlRow& r : MainControlInventory()) {
    if (r.kind != CtlKind::Slider) continue;
    const int a = BoundAddr(r);
    const int kind = Gv().ParamTable.At(0, a).Kind;
    if (a >= 2048 || (kind != 2 && kind != 3)) continue;
    ++filters;
    const int page = a / 256;
    const int lo = Gv().Scales.ClampFreqIndex(-1000, true, kind, page);
    const int hi = Gv().Scales.ClampFreqIndex(1000, true, kind, page);
    EXPECT_FLOAT_EQ(ScrollBarValueMap::ValueOf(r.valueType, 0), lo) << "address " << a;
    const int top = std::max(hi, Gv().ParamTable.At(0, a).Value);
    EXPECT_FLOAT_EQ(ScrollBarValueMap::ValueOf(r.valueType, r.maxValue), top) << "address " << a;
    EXPECT_EQ(r.tagForm, TagForm::EQF) << "address " << a;
  }
  EXPECT_EQ(filters, 13);
}

TEST_F(InventoryTest, OffPanelSetIsExactlyTheDesignsList) {
  std::set<std::string> expected = {"MyComboBox 5",    "Command3 2",      "cmdBassAutoControl 0",
                                    "MyScrollBar 120", "MyScrollBar 175", "MyScrollBar 176",
                                    "MyScrollBar 172"};
  for (int i = 0; i < 8; ++i) expected.insert("MyBTN " + std::to_string(i));
  for (int i : {128, 129, 130, 131, 132, 133, 134, 136, 137, 173, 174}) {
    expected.insert("MyScrollBar " + std::to_string(i));
  }
  std::set<std::string> actual;
  auto name = [](const ControlRow& r) {
    switch (r.array) {
      case CtlArray::MyComboBox:
        return std::string("MyComboBox");
      case CtlArray::Command3:
        return std::string("Command3");
      case CtlArray::cmdBassAutoControl:
        return std::string("cmdBassAutoControl");
      case CtlArray::MyScrollBar:
        return std::string("MyScrollBar");
      case CtlArray::MyBTN:
        return std::string("MyBTN");
      default:
        return std::string("other");
    }
  };
  for (const ControlRow& r : MainControlInventory()) {
    if (!IsPanel(r.host)) continue;
    const PixelRect rect = RowRect(r);
    const bool inside = rect.top + rect.height <= kPanelHeightPx && rect.left >= 0 &&
                        rect.left + rect.width <= kPanelWidthPx;
    // Effect page bands of the groups not shown stand outside until the
    // page arranges them.
    if (r.array == CtlArray::MyScrollBar && r.index >= 157 && r.index <= 171) continue;
    EXPECT_EQ(inside, r.onPanel) << name(r) << " " << r.index;
    if (!r.onPanel) actual.insert(name(r) + " " + std::to_string(r.index));
  }
  EXPECT_EQ(actual, expected);
}

// Effect page bands of one group at a time: the group shown is placed where
// ArrangeEffectEQ puts it.
std::vector<std::pair<const ControlRow*, PixelRect>> VisibleRects(CtlHost host, int effectGroup,
                                                                  int barWidth) {
  std::vector<std::pair<const ControlRow*, PixelRect>> out;
  for (const ControlRow& r : MainControlInventory()) {
    if (r.host != host || !r.onPanel) continue;
    PixelRect rect = RowRect(r, barWidth);
    if (r.array == CtlArray::MyScrollBar && r.index >= 157 && r.index <= 171) {
      const int k = r.index - 157;
      if (k / 5 != effectGroup) continue;
      rect.left = (570 + 754 * (k % 5)) / kTwipsPerPixel;
    }
    out.emplace_back(&r, rect);
  }
  return out;
}

TEST_F(InventoryTest, NoTwoVisibleControlsOfAHostOverlap) {
  const CtlHost hosts[] = {CtlHost::Panel0,     CtlHost::Panel1, CtlHost::Panel2,   CtlHost::Panel3,
                           CtlHost::Panel4,     CtlHost::Panel5, CtlHost::Panel6,   CtlHost::Panel7,
                           CtlHost::TitleStrip, CtlHost::Window, CtlHost::BottomBar};
  for (CtlHost host : hosts) {
    for (int group = 0; group < 3; ++group) {
      // The bottom bar at the narrowest window (980 - 15 pixels).
      const auto rects = VisibleRects(host, group, 965);
      for (std::size_t i = 0; i < rects.size(); ++i) {
        for (std::size_t j = i + 1; j < rects.size(); ++j) {
          EXPECT_FALSE(rects[i].second.Overlaps(rects[j].second))
              << "host " << static_cast<int>(host) << ": " << TagText(*rects[i].first) << " #"
              << rects[i].first->index << " and " << TagText(*rects[j].first) << " #"
              << rects[j].first->index;
        }
      }
    }
  }
}

TEST_F(InventoryTest, PanelControlsStayInsideThePanelWidth) {
  for (const ControlRow& r : MainControlInventory()) {
    if (!IsPanel(r.host) || !r.onPanel) continue;
    if (r.array == CtlArray::MyScrollBar && r.index >= 162 && r.index <= 171) continue;
    const PixelRect rect = RowRect(r);
    EXPECT_GE(rect.left, 0);
    EXPECT_LE(rect.right(), kPanelWidthPx) << TagText(r) << " #" << r.index;
  }
}

// Captions come from the parameter-name lists wherever a list names the
// offset, except where the lists disagree with the controls (offsets 0 and
// 20 of the two microphone blocks).
TEST_F(InventoryTest, VisibleParameterControlsAreLabelledWithTheListName) {
  for (const ControlRow& r : MainControlInventory()) {
    if (!IsParamControl(r) || !r.onPanel || !IsPanel(r.host)) continue;
    if (r.scrollBarType == 1) continue;  // band strips show their own values
    const int a = BoundAddr(r);
    const int block = a / 256;
    const int offset = a % 256;
    EXPECT_FALSE(r.label.empty()) << "address " << a;
    if ((block == 1 || block == 2) && (offset == 0 || offset == 20)) continue;
    for (int j = 0;; ++j) {
      const NameListItem item = NameListItemAt(block, j);
      if (item.name.empty()) break;
      const auto parsed = ValueScales::ParseTagAddr("x,0," + std::string(item.offset));
      if (parsed && *parsed == offset) {
        EXPECT_EQ(r.label, item.name) << "address " << a;
      }
    }
  }
}

}  // namespace
}  // namespace brelix
