// Every value text a slider can show stays inside the box it is drawn in,
// a clear pixel inside the box's border, as the slider draws it. The boxes
// are laid out for half-width characters 6 pixels wide, which the value
// font must keep.

#include <gtest/gtest.h>

#include <QFontMetricsF>
#include <map>
#include <string>

#include "skin/SkinFont.h"
#include "tests/skin/SliderTestSupport.h"
#include "tests/skin/ValueBoxJudge.h"

namespace brelix {
namespace {

class SliderTextFitTest : public test::SliderTest {
 protected:
  SliderTextFitTest() : test::SliderTest(SkinImages::ResourceSource) {}

  void ExpectFits(const char* look, MScrollBar& s) {
    const std::vector<test::Misfit> misfits = test::MisfitTexts(s, scales);
    EXPECT_TRUE(misfits.empty()) << look << " ValueType " << s.ValueType() << ": " << misfits.size()
                                 << " texts leave their box, first "
                                 << test::Describe(misfits.front());
  }
};

TEST_F(SliderTextFitTest, ValueFontHasSixPixelHalfWidthCharacters) {
  const QFontMetricsF m(SkinFont::ValueFont(12));
  for (const QChar c : QStringLiteral("0123456789.-%OFN"))
    EXPECT_EQ(m.horizontalAdvance(c), 6.0) << QString(c).toStdString();
}

// Every look with a value box, each value type at its widest range where
// the look takes any: faders, strips, horizontal variants, level fader,
// knob. Types 3 and 4 have no instance and only placeholder boxes.
TEST_F(SliderTextFitTest, EveryLookKeepsEveryTextInsideItsBox) {
  ExpectFits("output fader", *Make(0, 0, 10, 150));
  ExpectFits("record fader", *Make(8, 0, 0, 80));
  for (const int style : {0, 1}) {
    ScrollBarRow row;
    row.scrollBarType = 1;
    row.eqNormalStyle = style;
    row.maxValue = kGainCodeMax - kGainCodeMin;
    ExpectFits(style ? "tall band strip" : "band strip", *Make(row));
  }
  const std::map<int, int> widest = {
      {0, 260}, {1, 142}, {2, 400},  {3, 180},   {4, 199},  {5, 199},  {6, 64},   {7, 89},
      {8, 100}, {9, 50},  {10, 150}, {11, 1200}, {12, 400}, {13, 143}, {14, 920}, {15, 360}};
  for (int h = 0; h <= 4; ++h) {
    const std::string look = "HScrollSize " + std::to_string(h);
    for (const auto& [vt, max] : widest) ExpectFits(look.c_str(), *Make(2, h, vt, max));
  }
  ExpectFits("level fader", *Make(6, 0, 0, 80));
  ExpectFits("hidden row slider", *Make(7, 2, 0, 250));
  ExpectFits("hidden row slider", *Make(7, 2, 6, 63));
  ExpectFits("knob", *Make(5, 0, 0, 100));
}

}  // namespace
}  // namespace brelix
