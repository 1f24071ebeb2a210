// Every value text a slider can show stays inside the box it is drawn in,
// a clear pixel inside the box's border, as the slider draws it. The boxes
// are laid out for half-width characters 6 pixels wide, which the value
// font must keep.

#include <gtest/gtest.h>

#include <QFontMetricsF>
#include <QPainter>
#include <map>
#include <string>
#include <tuple>
#include <utility>

#include "skin/SkinFont.h"
#include "tests/skin/SliderTestSupport.h"
#include "tests/skin/ValueBoxJudge.h"

namespace brelix {
namespace {

// The pixels of an image whose alpha exceeds 16.
QRect InkOf(const QImage& canvas) {
  QRect ink;
  const int w = canvas.width();
  const int h = canvas.height();
  for (int y = 0; y < h; ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(canvas.constScanLine(y));
    int first = -1;
    int last = -1;
    for (int x = 0; x < w; ++x) {
      if (qAlpha(line[x]) <= 16) continue;
      if (first < 0) first = x;
      last = x;
    }
    if (first >= 0) ink |= QRect(first, y, last - first + 1, 1);
  }
  return ink;
}

// Texts measured as a font draws them. The many looks and ranges show the
// same few texts at the same few sizes: each is drawn once.
class TextInks {
 public:
  // The pixels a text covers in a font, drawn from (0, 0).
  QRect In(const QString& text, const QFont& font) {
    const std::pair<QString, QString> key{
        font.toString() + QLatin1Char('|') + QString::number(font.letterSpacing()), text};
    if (const auto it = drawn_.find(key); it != drawn_.end()) return it->second;
    QImage canvas(40 * (static_cast<int>(text.size()) + 2), 60,
                  QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    QPainter p(&canvas);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(QPointF(20, 40), text);
    p.end();
    return drawn_[key] = InkOf(canvas);
  }

  // The box's own size of the value font: the largest up to 12 pixels at
  // which a digit fits the room of the box.
  int BoxSize(const QRect& room) {
    int px = 12;
    while (px > 8 && (In(QStringLiteral("0"), SkinFont::ValueFont(px)) |
                      In(QStringLiteral("-"), SkinFont::ValueFont(px)))
                             .height() > room.height())
      --px;
    return px;
  }

  // A text fits the room of its box at a size once its letters are drawn a
  // pixel closer.
  bool FitsTightened(const QString& text, const QRect& room, int px) {
    QFont font = SkinFont::ValueFont(px);
    font.setLetterSpacing(QFont::AbsoluteSpacing, -1);
    const QRect ink = In(text, font);
    const QRect rows = ink | In(QStringLiteral("0"), font);
    return ink.width() <= room.width() && rows.height() <= room.height();
  }

 private:
  std::map<std::pair<QString, QString>, QRect> drawn_;
};

class SliderTextFitTest : public test::SliderTest {
 protected:
  SliderTextFitTest() : test::SliderTest(SkinImages::ResourceSource) {}

  void ExpectFits(const char* look, MScrollBar& s) {
    const std::vector<test::Misfit> misfits = test::MisfitTexts(s, scales);
    EXPECT_TRUE(misfits.empty()) << look << " ValueType " << s.ValueType() << ": " << misfits.size()
                                 << " texts leave their box, first "
                                 << test::Describe(misfits.front());
  }

  // Texts drawn smaller than their box's size though they would fit at it
  // with their letters closer (the Q of 128.00 in a band strip): each text
  // of the look's ranges, fitted into its box as the slider fits it.
  void ExpectBoxSizeWhereTighterFits(const char* look, MScrollBar& s) {
    std::vector<std::string> shrunk;
    const auto judge = [&](int row, const QString& text) {
      const QRect box = test::DrawnValueBox(s, row);
      const QRect room = box.adjusted(2, 2, -2, -2);
      const int px = inks_.BoxSize(room);
      if (!inks_.FitsTightened(text, room, px)) return;
      ++judged_;
      // The same text in the same box on a canvas of the same size draws
      // the same: looks that share a box share the drawing.
      const auto key =
          std::tuple{text, box.x(), box.y(), box.width(), box.height(), s.width(), s.height()};
      auto drawn = inBox_.find(key);
      if (drawn == inBox_.end()) {
        QImage canvas(s.size(), QImage::Format_ARGB32_Premultiplied);
        canvas.fill(Qt::transparent);
        QPainter p(&canvas);
        gdi.DrawSkinTextInBox(p, text, 0xFFDDDDDD, box, box.center().x(), 12);
        p.end();
        drawn = inBox_.emplace(key, InkOf(canvas).height()).first;
      }
      const int rows = drawn->second;
      const int want = inks_.In(text, SkinFont::ValueFont(px)).height();
      if (rows < want)
        shrunk.push_back(text.toStdString() + " (" + std::to_string(rows) + " rows of " +
                         std::to_string(want) + ")");
    };
    for (std::int32_t p = 0; p <= s.MaxValue(); ++p) {
      s.SetValue(ScrollBarValueMap::ValueOf(s.ValueType(), p));
      if (const std::optional<QString> t = s.ValueText()) judge(0, *t);
    }
    if (s.ScrollBarType() == 1) {
      const ScrollBarValueMap map(scales);
      for (std::int32_t f = 1; f <= 361; ++f) judge(1, *map.FreqText(f));
      for (std::int32_t q = 0; q <= kQIndexMax; ++q)
        judge(2, QString::fromStdString(scales.QIndexToText(q)));
    }
    EXPECT_TRUE(shrunk.empty()) << look << " ValueType " << s.ValueType() << ": " << shrunk.size()
                                << " texts drawn small, first " << shrunk.front();
  }

  int judged_ = 0;
  TextInks inks_;
  std::map<std::tuple<QString, int, int, int, int, int, int>, int> inBox_;
};

// The size of the value font that a box's digits take reads best: a text
// that would fit the box at it with its letters a pixel closer is drawn at
// it, not smaller and fainter, on every look and over every range, like
// the widest Q, 128.00, in its strip.
TEST_F(SliderTextFitTest, TextsThatFitWithCloserLettersKeepTheBoxSize) {
  ExpectBoxSizeWhereTighterFits("output fader", *Make(0, 0, 10, 150));
  ExpectBoxSizeWhereTighterFits("record fader", *Make(8, 0, 0, 80));
  for (const int style : {0, 1}) {
    ScrollBarRow row;
    row.scrollBarType = 1;
    row.eqNormalStyle = style;
    row.maxValue = kGainCodeMax - kGainCodeMin;
    ExpectBoxSizeWhereTighterFits(style ? "tall band strip" : "band strip", *Make(row));
  }
  const std::map<int, int> widest = {
      {0, 260}, {1, 142}, {2, 400},  {3, 180},   {4, 199},  {5, 199},  {6, 64},   {7, 89},
      {8, 100}, {9, 50},  {10, 150}, {11, 1200}, {12, 400}, {13, 143}, {14, 920}, {15, 360}};
  for (int h = 0; h <= 4; ++h) {
    const std::string look = "HScrollSize " + std::to_string(h);
    for (const auto& [vt, max] : widest)
      ExpectBoxSizeWhereTighterFits(look.c_str(), *Make(2, h, vt, max));
  }
  ExpectBoxSizeWhereTighterFits("level fader", *Make(6, 0, 0, 80));
  ExpectBoxSizeWhereTighterFits("hidden row slider", *Make(7, 2, 0, 250));
  ExpectBoxSizeWhereTighterFits("knob", *Make(5, 0, 0, 100));
  EXPECT_GT(judged_, 5000);
}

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
