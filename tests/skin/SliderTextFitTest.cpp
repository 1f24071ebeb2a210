// Every value text a slider of the windows can show stays inside the box it
// is drawn in. The boxes are laid out for half-width characters 6 pixels
// wide, which the value font must keep.

#include <gtest/gtest.h>

#include <QFontMetricsF>
#include <map>
#include <set>

#include "skin/ScrollBarValueMap.h"
#include "skin/SkinFont.h"
#include "tests/skin/SliderTestSupport.h"

namespace brelix {
namespace {

// The ink of a text drawn as the slider draws it, in control pixels.
class InkMeter {
 public:
  explicit InkMeter(GdiDraw& gdi) : gdi_(gdi) {}

  // Whole-pixel places only shift the ink, so each text is drawn once.
  QRect Ink(const QString& text, const QString& at, int n) {
    const QStringList xy = at.split(',');
    const QPoint shift(xy.value(0).toInt() - kOrigin, xy.value(1).toInt() - kOrigin);
    const auto key = std::make_pair(text, n);
    auto it = cache_.find(key);
    if (it == cache_.end()) {
      QImage canvas(200, 60, QImage::Format_ARGB32_Premultiplied);
      canvas.fill(Qt::transparent);
      QPainter p(&canvas);
      gdi_.DrawSkinText(p, text, 0xFFFFFFFF, QStringLiteral("%1,%1").arg(kOrigin), n, 12);
      p.end();
      QRect ink;
      for (int y = 0; y < canvas.height(); ++y)
        for (int x = 0; x < canvas.width(); ++x)
          if (qAlpha(canvas.pixel(x, y)) > 40) ink |= QRect(x, y, 1, 1);
      it = cache_.emplace(key, ink).first;
    }
    return it->second.translated(shift);
  }

 private:
  GdiDraw& gdi_;
  static constexpr int kOrigin = 40;
  std::map<std::pair<QString, int>, QRect> cache_;
};

struct Look {
  const char* name;
  const char* textAt;
  int n;
  QRect box;  // where the text must stay (the value box, or the strip's row)
};

class SliderTextFitTest : public test::SliderTest {
 protected:
  SliderTextFitTest() : test::SliderTest(SkinImages::ResourceSource) {}

  // Collects every text that does not fit, so one run names them all.
  void ExpectFits(const Look& look, const std::set<QString>& texts) {
    for (const QString& t : texts) {
      const QRect ink = meter.Ink(t, look.textAt, look.n);
      EXPECT_FALSE(ink.isEmpty()) << look.name << " '" << t.toStdString() << "'";
      EXPECT_TRUE(look.box.contains(ink))
          << look.name << " '" << t.toStdString() << "' ink x " << ink.left() << ".." << ink.right()
          << " y " << ink.top() << ".." << ink.bottom() << " box x " << look.box.left() << ".."
          << look.box.right();
    }
  }
  std::set<QString> Texts(int valueType, int maxValue) const {
    std::set<QString> out;
    for (int p = 0; p <= maxValue; ++p) out.insert(map.Text(valueType, p).value_or("?"));
    return out;
  }
  static QRect Box(int id, int x, int y) {
    const SkinImageEntry e = FindSkinEntry(id);
    return QRect(x, y, e.width, e.height);
  }

  InkMeter meter{gdi};
  ScrollBarValueMap map{scales};
};

TEST_F(SliderTextFitTest, ValueFontHasSixPixelHalfWidthCharacters) {
  const QFontMetricsF m(SkinFont::ValueFont(12));
  for (const QChar c : QStringLiteral("0123456789.-%OFN"))
    EXPECT_EQ(m.horizontalAdvance(c), 6.0) << QString(c).toStdString();
}

TEST_F(SliderTextFitTest, OutputAndRecordFaders) {
  ExpectFits({"output fader", "30,160", 2, Box(269, 22, 160)}, Texts(10, 150));
  ExpectFits({"record volume", "23,160", 2, Box(269, 15, 160)}, Texts(0, 80));
}

TEST_F(SliderTextFitTest, BandStripRows) {
  for (const int s : {0, 1}) {
    std::set<QString> gains, freqs, qs;
    for (int code = kGainCodeMin; code <= kGainCodeMax; ++code)
      gains.insert(QString::fromStdString(ValueScales::GainCodeToText(code)));
    for (int f = 1; f <= 361; ++f) freqs.insert(*map.FreqText(f));
    for (int q = 0; q <= kQIndexMax; ++q) qs.insert(QString::fromStdString(scales.QIndexToText(q)));
    // Inside the strip's value plate (x 2..40), each in its own 13-row band.
    const int gain = 125 + 33 * s, freq = 138 + 36 * s, q = 151 + 39 * s;
    ExpectFits({"gain row", qPrintable(QStringLiteral("8,%1").arg(gain)), 4, {3, gain, 37, 13}},
               gains);
    ExpectFits(
        {"frequency row", qPrintable(QStringLiteral("9,%1").arg(freq)), 4, {3, freq, 37, 13}},
        freqs);
    ExpectFits({"Q row", qPrintable(QStringLiteral("5,%1").arg(q)), 5, {3, q, 37, 13}}, qs);
  }
}

TEST_F(SliderTextFitTest, HorizontalSlidersOfTheDialogsAndPages) {
  // (HScrollSize, ValueType, MaxValue) of the shown instances, and every
  // value type at its widest range in the wide variants 0 and 1.
  struct Use {
    int hScrollSize, valueType, maxValue;
  };
  std::vector<Use> uses = {{2, 0, 80}, {3, 0, 80}, {4, 6, 63}, {2, 9, 50}, {2, 7, 89}, {2, 0, 250}};
  const std::map<int, int> widest = {
      {0, 260}, {1, 142}, {2, 400},  {3, 180},   {4, 199},  {5, 199},  {6, 64},   {7, 89},
      {8, 100}, {9, 50},  {10, 150}, {11, 1200}, {12, 400}, {13, 143}, {14, 920}, {15, 360}};
  for (const int h : {0, 1})
    for (const auto& [vt, max] : widest) uses.push_back({h, vt, max});
  for (const Use& u : uses) {
    const ScrollBarGeometry g = ScrollBarGeometry::For(2, u.hScrollSize, 0, {});
    const std::string name = "HScrollSize " + std::to_string(u.hScrollSize) + " ValueType " +
                             std::to_string(u.valueType);
    ExpectFits(
        {name.c_str(), qPrintable(g.valueTextAt), 3, Box(g.valueBoxId, g.valueBoxX, g.valueBoxY)},
        Texts(u.valueType, u.maxValue));
  }
}

TEST_F(SliderTextFitTest, CommonLevelFadersAndKnob) {
  ExpectFits({"level fader", "140,6", 2, Box(101, 137, 4).adjusted(0, 0, 0, 6)}, Texts(0, 80));
  ExpectFits({"knob", "45,120", 2, Box(382, 36, 120)}, Texts(0, 100));
}

}  // namespace
}  // namespace brelix
