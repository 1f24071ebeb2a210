// The curve picture drawn against the simulated processor: pixel probes of
// the background, markers, labels, fade, lock and stamp, and PNGs of the
// Mic and Sub pages beside the test program to look at.

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <charconv>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "curve/qt/CurveWidget.h"
#include "link/CommandFrame.h"
#include "skin/GdiDraw.h"
#include "skin/GlobalValueSkinView.h"
#include "tests/curve/CurveRig.h"
#include "tests/support/qt/QtTestApp.h"
#include "tests/support/qt/TestImageSource.h"

namespace brelix {
namespace {

constexpr QRgb kSelMarker = qRgb(0, 0, 255);
constexpr QRgb kOtherMarker = qRgb(0, 0, 200);
constexpr QRgb kGrey = qRgb(60, 200, 60);
constexpr QRgb kStamp = qRgb(255, 0, 255);

QImage Solid(int w, int h, QRgb c) {
  QImage img(w, h, QImage::Format_ARGB32);
  img.fill(c);
  return img;
}

// Flat images where the skin has pictures, so every drawn pixel is known:
// a black background, solid markers and stamp.
SkinImages::Source FlatSkin() {
  test::TestImageSource src;
  src.Add(CurveRenderer::kBackgroundImage, Solid(969, 316, qRgb(0, 0, 0)));
  for (int k = 0; k <= 16; ++k) {
    src.Add(CurveRenderer::kSelectedMarker + k, Solid(33, 33, kSelMarker));
    src.Add(CurveRenderer::kMarker + k, Solid(17, 17, kOtherMarker));
  }
  src.Add(CurveRenderer::kGreyMarker, Solid(12, 12, kGrey));
  src.Add(CurveRenderer::kBypassStamp, Solid(252, 45, kStamp));
  return src.Source();
}

struct PictureRig : test::QtApp {
  PictureRig(int page, int w, int h, SkinImages::Source skin = {})
      : rig(page, 0, 0), images(std::move(skin), [](const QString&) {}) {
    widget = std::make_unique<CurveWidget>(rig.curve, draw);
    widget->Renderer().PictureBackground_Init(w, h);
    rig.curve.DrawPageWave(false);
    rig.link->pump.RunFor(5);
  }
  const QImage& Frame() { return widget->Renderer().Frame(); }
  // The frame again with the selected marker small or large.
  void ShowBlink(bool large) {
    rig.gv().BlinkPhase = large;
    widget->Redraw();
  }
  QRgb At(int x, int y) { return Frame().pixel(x, y); }
  const CurveGeometry& Geo() { return rig.curve.Waves.Geometry; }
  void Save(const char* name) {
    const QString path = QDir(QCoreApplication::applicationDirPath()).filePath(name);
    ASSERT_TRUE(Frame().save(path, "PNG"));
  }
  // Pixels in the rectangle whose three channels all exceed v.
  int Bright(int x0, int y0, int x1, int y1, int v) {
    int n = 0;
    for (int y = std::max(y0, 0); y <= std::min(y1, Frame().height() - 1); ++y)
      for (int x = std::max(x0, 0); x <= std::min(x1, Frame().width() - 1); ++x) {
        const QRgb c = At(x, y);
        n += qRed(c) > v && qGreen(c) > v && qBlue(c) > v;
      }
    return n;
  }
  // Moves band b onto band onto's frequency in the table, without
  // selecting it: out of the way of the labels of a band between them.
  void Stack(int b, int onto) {
    rig.gv().ParamTable.At(0, rig.Band(b).Addr).Freq = rig.Band(onto).Freq;
    rig.curve.DrawPageWave(false);
  }
  // Moves band b to a frequency and gain in the table and shows it selected.
  void Place(int b, float hz, int gain) {
    const BandInfo& band = rig.Band(b);
    ParamSlot& p = rig.gv().ParamTable.At(0, band.IsPair ? band.Addr + 1 : band.Addr);
    if (band.Kind == kKindEqBand) {
      p.Freq = rig.gv().Scales.FreqToIndex(hz);
      p.Gain = gain;
    } else {
      p.Value = rig.gv().Scales.FreqToIndex(hz);
    }
    rig.curve.DrawPageWave(false);
    rig.curve.Editor.SelectBand(b);
    rig.link->pump.RunFor(5);
  }

  test::CurveRig rig;
  SkinImages images;
  GlobalValueSkinView view{rig.gv(), [] { return false; }};
  GdiDraw draw{images, view};
  std::unique_ptr<CurveWidget> widget;
};

TEST(CurvePicture, GridLinesAndTheirColumns) {
  PictureRig p(kBlockMic, 700, 300, FlatSkin());
  const QImage& back = p.widget->Renderer().Surfaces().BackDC;
  const CurveGeometry& g = p.Geo();
  const int row = static_cast<int>(std::nearbyint(g.DbToY(-3.0f)));
  int vertical = 0;
  for (int x = 0; x < g.WaveW; ++x) vertical += qGreen(back.pixel(x, row)) > 0;
  EXPECT_EQ(vertical, 29);
  const int kHz = static_cast<int>(std::nearbyint(g.FreqToX(1000)));
  EXPECT_GT(qGreen(back.pixel(kHz, row)), 0);
  EXPECT_EQ(qGreen(back.pixel(kHz - 1, row)), 0);
  EXPECT_EQ(qGreen(back.pixel(kHz + 1, row)), 0);
  int horizontal = 0;
  for (int y = 0; y < g.WaveH; ++y) horizontal += qGreen(back.pixel(42, y)) > 0;
  EXPECT_EQ(horizontal, 7);
  EXPECT_GT(qGreen(back.pixel(42, g.WaveZeroDbY)), 0);
}

TEST(CurvePicture, SelectedMarkerAtItsPlaceAndSizeLargerWhenBlinking) {
  PictureRig p(kBlockMic, 700, 300, FlatSkin());
  p.Place(7, 1000.0f, 250);
  const int x = static_cast<int>(std::nearbyint(p.Geo().FreqToX(1000)));
  const int y = p.Geo().WaveZeroDbY;
  ASSERT_EQ(y, 115);
  EXPECT_EQ(p.At(x - 16, y - 16), kSelMarker);
  EXPECT_EQ(p.At(x - 16, y + 16), kSelMarker);
  EXPECT_EQ(p.At(x, y + 16), kSelMarker);
  EXPECT_NE(p.At(x - 17, y), kSelMarker);
  EXPECT_NE(p.At(x, y + 17), kSelMarker);
  EXPECT_NE(p.At(x, y - 17), kSelMarker);
  ASSERT_EQ(p.rig.gv().BlinkTicks, 1) << "the frame started the link tick's blink count";
  p.rig.gv().BlinkPhase = true;
  p.widget->Redraw();
  EXPECT_EQ(p.At(x - 19, y - 19), kSelMarker);
  EXPECT_EQ(p.At(x - 19, y + 20), kSelMarker);
  EXPECT_EQ(p.At(x, y + 20), kSelMarker);
  EXPECT_NE(p.At(x - 20, y), kSelMarker);
  EXPECT_NE(p.At(x, y + 21), kSelMarker);
}

// The blink draws only the markers again, over lines kept from the frame
// before; after any change the frame must still equal one whose lines are
// drawn anew.
TEST(CurvePicture, BlinkReusesTheLinesAndEveryFrameEqualsOneDrawnAnew) {
  PictureRig p(kBlockMic, 700, 300);
  CurveRenderer& r = p.widget->Renderer();
  CurveModule& curve = p.rig.curve;
  p.Place(7, 1000.0f, 310);
  p.rig.link->pump.RunFor(2000);  // the fade is over
  const std::int64_t lines = r.LineLayers;
  const std::int64_t blinks = r.BlinkFrames;
  const std::int32_t frames = r.FrameCount;
  const QImage before = p.Frame().copy();
  p.rig.gv().BlinkPhase = !p.rig.gv().BlinkPhase;
  p.widget->Redraw();
  EXPECT_EQ(r.LineLayers, lines);
  EXPECT_EQ(r.BlinkFrames, blinks + 1) << "drawn around the selected marker only";
  EXPECT_EQ(r.FrameCount, frames + 1);
  EXPECT_NE(p.Frame(), before) << "the marker blinked";

  const struct {
    const char* what;
    std::function<void()> change;
    bool blinkOnly = false;
  } steps[] = {
      {"the selected band dragged",
       [&] {
         const CurveGeometry& g = p.Geo();
         curve.Editor.DragSelectedBand(g.FreqToX(1500), g.GainCodeToY(340), false);
       }},
      {"dragged again, below 0 dB",
       [&] {
         const CurveGeometry& g = p.Geo();
         curve.Editor.DragSelectedBand(g.FreqToX(700), g.GainCodeToY(200), false);
       }},
      {"another band selected", [&] { curve.Editor.SelectBand(4); }},
      {"the dragged band again, halfway through its fade",
       [&] {
         curve.Editor.SelectBand(7);
         p.rig.link->pump.RunFor(900);
       }},
      {"the blink", [&] { p.rig.gv().BlinkPhase = !p.rig.gv().BlinkPhase; }, true},
      {"the blink with a neighbour moved",
       [&] {
         p.rig.gv().BlinkPhase = !p.rig.gv().BlinkPhase;
         p.rig.gv().ParamTable.At(0, p.rig.Band(8).Addr).Gain = 330;
         curve.DrawPageWave(false);
       }},
      {"the page locked",
       [&] {
         p.rig.gv().BassAutoControl = 1;
         p.rig.gv().ParamTable.At(0, p.rig.Band(0).Addr).PerMode = kTrue;
         curve.DrawPageWave(false);
         curve.Editor.SelectBand(7);
       }},
  };
  for (const auto& step : steps) {
    const std::int64_t blinksBefore = r.BlinkFrames;
    step.change();
    p.widget->Redraw();
    EXPECT_EQ(r.BlinkFrames - blinksBefore, step.blinkOnly ? 1 : 0) << step.what;
    const QImage shown = p.Frame().copy();
    r.DrawOtherBandCurves();  // everything below the markers drawn anew
    r.DrawWaveFrame();
    EXPECT_EQ(shown, p.Frame()) << step.what;
  }
}

// Left alone, the blink alternates two pictures of the selected marker's
// square: from the third blink on each is the square kept from the blink
// two before, and still equals a frame drawn anew in that phase.
TEST(CurvePicture, RepeatedBlinksShowTheirKeptSquareAndEqualFramesDrawnAnew) {
  PictureRig p(kBlockMic, 700, 300);
  CurveRenderer& r = p.widget->Renderer();
  p.Place(7, 1000.0f, 310);
  p.rig.link->pump.RunFor(2000);  // the fade is over
  std::vector<QImage> shown;
  std::vector<bool> phases;
  const std::int64_t repeats = r.BlinkRepeats;
  for (int i = 0; i < 4; ++i) {
    p.rig.gv().BlinkPhase = !p.rig.gv().BlinkPhase;
    p.widget->Redraw();
    shown.push_back(p.Frame().copy());
    phases.push_back(p.rig.gv().BlinkPhase);
  }
  EXPECT_EQ(r.BlinkRepeats - repeats, 2);
  EXPECT_NE(shown[0], shown[1]);
  for (int i = 3; i >= 2; --i) {
    p.rig.gv().BlinkPhase = phases[static_cast<std::size_t>(i)];
    r.DrawOtherBandCurves();
    r.DrawWaveFrame();
    EXPECT_EQ(shown[static_cast<std::size_t>(i)], p.Frame()) << "blink " << i;
  }
  // After a frame drawn whole, the next blinks draw their squares again.
  const std::int64_t before = r.BlinkRepeats;
  p.rig.gv().BlinkPhase = !p.rig.gv().BlinkPhase;
  p.widget->Redraw();
  EXPECT_EQ(r.BlinkRepeats, before);
}

TEST(CurvePicture, LabelsShiftNearTheRightEdgeAndFiltersSayOff) {
  PictureRig p(kBlockMic, 700, 300, FlatSkin());
  const CurveGeometry& g = p.Geo();
  // Band 9 (10th) at 500 Hz, -6 dB, clear of the other markers on the
  // 0 dB row: labels to the right of the marker.
  p.Place(9, 500.0f, 190);
  int x =
      static_cast<int>(std::nearbyint(g.FreqToX(p.rig.gv().Scales.FreqTable[p.rig.Band(9).Freq])));
  int y = static_cast<int>(std::nearbyint(g.GainCodeToY(190)));
  EXPECT_GT(p.Bright(x + 17, y - 16, x + 60, y + 20, 150), 20);
  EXPECT_EQ(p.Bright(x - 60, y - 16, x - 17, y + 20, 150), 0);
  // The last band near 20 kHz, 6 dB up, clear of them too: the same
  // labels 70 pixels left.
  p.Place(14, 16000.0f, 310);
  x = static_cast<int>(std::nearbyint(g.FreqToX(p.rig.gv().Scales.FreqTable[p.rig.Band(14).Freq])));
  y = static_cast<int>(std::nearbyint(g.GainCodeToY(310)));
  ASSERT_GT(x, g.WaveRightX - 80);
  EXPECT_GT(p.Bright(x - 55, y - 16, x - 17, y + 20, 150), 20);
  EXPECT_EQ(p.Bright(x + 17, y - 16, g.WaveW, y + 20, 150), 0);
  // The high-pass off at index 0: "OFF" above and left of its marker.
  p.Place(15, 10.0f, 0);
  ASSERT_EQ(p.rig.Band(15).Freq, 0);
  x = static_cast<int>(std::nearbyint(g.FreqToX(p.rig.gv().Scales.FreqTable[0])));
  y = g.WaveZeroDbY;
  EXPECT_GT(p.Bright(x - 10, y - 22, x + 15, y - 11, 150), 3);
  EXPECT_EQ(p.Bright(x + 17, y - 10, x + 60, y + 20, 150), 0);
}

double Luma(QRgb c) { return 0.299 * qRed(c) + 0.587 * qGreen(c) + 0.114 * qBlue(c); }

// How well a label stands out where it is drawn: of its glyphs' solid
// pixels that touch the ground around them, the share that is at least
// minDiff brighter than the mean of the ground pixels touching them.
double LegibleShare(const QImage& frame, GdiDraw& draw, const QString& text, int x, int y,
                    int minDiff) {
  QImage mask(frame.size(), QImage::Format_ARGB32_Premultiplied);
  mask.fill(Qt::transparent);
  {
    QPainter g(&mask);
    draw.DrawSkinText(g, text, 0xFFFFFFFF, QString("%1,%2").arg(x).arg(y), 0, 12);
  }
  const auto luma = [&](int px, int py) { return Luma(frame.pixel(px, py)); };
  int edge = 0;
  int legible = 0;
  for (int py = 1; py < frame.height() - 1; ++py) {
    for (int px = 1; px < frame.width() - 1; ++px) {
      if (qAlpha(mask.pixel(px, py)) < 192) continue;
      double ground = 0;
      int n = 0;
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
          if (qAlpha(mask.pixel(px + dx, py + dy)) == 0) {
            ground += luma(px + dx, py + dy);
            ++n;
          }
      if (n == 0) continue;
      ++edge;
      legible += luma(px, py) - ground / n >= minDiff;
    }
  }
  return edge == 0 ? 0.0 : static_cast<double>(legible) / edge;
}

// The selected band's labels and a filter's "OFF" stand where the marker's
// ring and glow, the 0 dB line and the total's line are brightest: every
// letter must still stand out from what lies around it, in both blink
// phases of the marker.
TEST(CurvePicture, LabelsStandOutOverTheMarkerAndTheLines) {
  PictureRig p(kBlockMic, 1000, 300);
  // Bands 9 and 10, at and right of 1000 Hz, out of the way of band 8's
  // labels there.
  p.Stack(8, 6);
  p.Stack(9, 10);
  const CurveGeometry& g = p.Geo();
  const ValueScales& scales = p.rig.gv().Scales;
  for (const bool phase : {false, true}) {
    SCOPED_TRACE(phase ? "large marker" : "small marker");
    p.rig.gv().BlinkPhase = phase;
    p.Place(7, 1000.0f, 250);  // 0 dB: the labels cross the 0 dB row
    int x = static_cast<int>(std::nearbyint(g.FreqToX(scales.FreqTable[p.rig.Band(7).Freq])));
    int y = g.WaveZeroDbY;
    ASSERT_EQ(static_cast<int>(std::nearbyint(g.GainCodeToY(p.rig.Band(7).Value))), y);
    p.widget->Redraw();
    char buf[32];
    const float f = scales.FreqTable[p.rig.Band(7).Freq];
    const QString hz =
        QString::fromLatin1(buf, std::to_chars(buf, buf + sizeof buf, f).ptr - buf) + "Hz";
    const QString q = QString::fromStdString(scales.QIndexToText(p.rig.Band(7).Q)) + " Q";
    EXPECT_GE(LegibleShare(p.Frame(), p.draw, hz, x + 15, y - 16, 60), 0.98) << "frequency";
    EXPECT_GE(LegibleShare(p.Frame(), p.draw, "0.0dB", x + 15, y - 4, 60), 0.98) << "gain";
    EXPECT_GE(LegibleShare(p.Frame(), p.draw, q, x + 15, y + 8, 60), 0.98) << "Q";
    if (!phase) p.Save("curve_labels_at_0dB.png");
    p.Place(15, 10.0f, 0);  // the high-pass off
    ASSERT_EQ(p.rig.Band(15).Freq, 0);
    x = static_cast<int>(std::nearbyint(g.FreqToX(scales.FreqTable[0])));
    p.widget->Redraw();
    EXPECT_GE(LegibleShare(p.Frame(), p.draw, "OFF", x - 10, y - 22, 60), 0.98) << "OFF";
    if (!phase) p.Save("curve_high_pass_off.png");
  }
}

// A label's letters as the picture draws them, alone: the coverage of each
// pixel around the point the text is drawn at.
struct LetterMask {
  QImage alpha;
  QPoint origin;  // where the text's drawing point lies in alpha
  int At(int x, int y) const { return alpha.rect().contains(x, y) ? qAlpha(alpha.pixel(x, y)) : 0; }
};

LetterMask MaskOf(GdiDraw& draw, const QString& text) {
  LetterMask m{QImage(400, 80, QImage::Format_ARGB32), QPoint(100, 30)};
  m.alpha.fill(Qt::transparent);
  QPainter g(&m.alpha);
  draw.DrawSkinText(g, text, 0xFFFFFFFF, QString("%1,%2").arg(m.origin.x()).arg(m.origin.y()), 0,
                    12);
  return m;
}

// A label's light letter ink: light, colourless and not in the layer of
// lines under the markers and labels.
bool LabelInk(const QImage& frame, const QImage& lines, int x, int y) {
  const QRgb c = frame.pixel(x, y);
  const int lo = std::min({qRed(c), qGreen(c), qBlue(c)});
  const int hi = std::max({qRed(c), qGreen(c), qBlue(c)});
  return c != lines.pixel(x, y) && lo >= 120 && hi - lo <= 40;
}

// Where the frame shows the whole label: the drawing point nearest to
// `near` at which every solid letter pixel lies inside the picture and
// shows label ink. None when no such point lies within reach, as when
// letters fell off the picture's edge.
std::optional<QPoint> FindLabel(const QImage& frame, const QImage& lines, const LetterMask& m,
                                QPoint near, int reachX, int reachY) {
  std::vector<QPoint> solid;
  for (int y = 0; y < m.alpha.height(); ++y)
    for (int x = 0; x < m.alpha.width(); ++x)
      if (m.At(x, y) >= 224) solid.push_back(QPoint(x, y) - m.origin);
  std::optional<QPoint> best;
  for (int y = near.y() - reachY; y <= near.y() + reachY; ++y)
    for (int x = near.x() - reachX; x <= near.x() + reachX; ++x) {
      const bool whole = std::all_of(solid.begin(), solid.end(), [&](const QPoint& s) {
        const QPoint at(x + s.x(), y + s.y());
        return frame.rect().contains(at) && LabelInk(frame, lines, at.x(), at.y());
      });
      if (whole &&
          (!best || (QPoint(x, y) - near).manhattanLength() < (*best - near).manhattanLength()))
        best = QPoint(x, y);
    }
  return best;
}

QString ShortestText(float v) {
  char buf[32];
  return QString::fromLatin1(buf, std::to_chars(buf, buf + sizeof buf, v).ptr - buf);
}

// The selected band's labels as the picture writes them, each with the
// point it is drawn at before any move away from an edge.
std::vector<std::pair<QString, QPoint>> ExpectedLabels(PictureRig& p) {
  const CurveGeometry& g = p.Geo();
  const ValueScales& scales = p.rig.gv().Scales;
  const BandInfo& b = p.rig.Band(p.rig.curve.Waves.Bands.SelBand);
  const int x = static_cast<int>(std::nearbyint(g.FreqToX(BandFreqHz(scales, b))));
  const int y = b.Kind == kKindEqBand ? static_cast<int>(std::nearbyint(g.GainCodeToY(b.Value)))
                                      : g.WaveZeroDbY;
  const int xs = x > g.WaveRightX - 80 ? x - 70 : x;
  const QString hz = ShortestText(BandFreqHz(scales, b)) + "Hz";
  if (b.Kind == kKindEqBand) {
    const int q = b.QType == kShapePeaking ? b.Q : b.SQ;
    return {{hz, {xs + 15, y - 16}},
            {QString::fromStdString(ValueScales::GainCodeToText(b.Value)) + "dB", {xs + 15, y - 4}},
            {QString::fromStdString(scales.QIndexToText(q)) + " Q", {xs + 15, y + 8}}};
  }
  if (b.Freq == 0) return {{"OFF", {xs - 10, y - 22}}};
  if (b.Freq == kFreqIndexMax) return {{"OFF", {xs + 60, y - 25}}};
  return {{hz, {x - 15, y - 22}}};
}

// The selected band's labels as the frame shows them: each searched for
// within reach of the point it is drawn at before any move.
struct SeenLabel {
  QString text;
  QPoint at;
  LetterMask mask;
  std::optional<QPoint> found;
};
std::vector<SeenLabel> SeenLabels(PictureRig& p, int reachX, int reachY) {
  const QImage& lines = p.widget->Renderer().Surfaces().LinesDC;
  std::vector<SeenLabel> out;
  for (const auto& [text, at] : ExpectedLabels(p)) {
    LetterMask m = MaskOf(p.draw, text);
    const auto found = FindLabel(p.Frame(), lines, m, at, reachX, reachY);
    out.push_back({text, at, std::move(m), found});
  }
  return out;
}

struct EdgeCase {
  const char* name;
  int band;  // on the Mic page: 0-14 equaliser bands, 15 high-pass, 16 low-pass
  float hz;
  int gain;
};

// The axis texts as the background draws them: each text and its drawing
// point.
std::vector<std::pair<QString, QPointF>> AxisTextsOf(const CurveGeometry& g) {
  std::vector<std::pair<QString, QPointF>> out;
  const float y = g.DbToY(-25.5f);
  for (const auto& [text, hz, left] :
       {std::tuple{"20Hz", 20.0, 14.0f}, std::tuple{"100Hz", 100.0, 14.0f},
        std::tuple{"1KHz", 1000.0, 14.0f}, std::tuple{"10KHz", 10000.0, 14.0f},
        std::tuple{"20KHz", 20000.0, 16.0f}})
    out.push_back({text, QPointF(g.FreqToX(hz) - left, y)});
  const char* gains[] = {"+12dB", " +6dB", "  0dB", " -6dB", "-12dB", "-18dB", "-24dB"};
  for (int i = 0; i < 7; ++i)
    out.push_back({gains[i], QPointF(7, g.DbToY(static_cast<float>(12 - 6 * i)) - 6)});
  return out;
}

// Every pixel of the picture that an axis text touches.
std::vector<QPoint> AxisTextPixels(PictureRig& p) {
  QImage mask(p.Frame().size(), QImage::Format_ARGB32_Premultiplied);
  mask.fill(Qt::transparent);
  {
    QPainter g(&mask);
    for (const auto& [text, at] : AxisTextsOf(p.Geo()))
      p.draw.DrawSkinText(
          g, text, 0xFFFFFFFF,
          ShortestText(static_cast<float>(at.x())) + "," + ShortestText(static_cast<float>(at.y())),
          0, 12);
  }
  std::vector<QPoint> out;
  for (int y = 0; y < mask.height(); ++y)
    for (int x = 0; x < mask.width(); ++x)
      if (qAlpha(mask.pixel(x, y)) > 0) out.push_back({x, y});
  return out;
}

// Where the markers lie, a pixel of smoothing around each: only a marker,
// never a label, may cover an axis text there.
std::vector<QRect> MarkerSquares(PictureRig& p) {
  const CurveGeometry& g = p.Geo();
  const ValueScales& scales = p.rig.gv().Scales;
  std::vector<QRect> out;
  for (int b = 0; b < p.rig.Count(); ++b) {
    const BandInfo& band = p.rig.Band(b);
    const float xf = g.FreqToX(BandFreqHz(scales, band));
    const int x = static_cast<int>(std::nearbyint(xf));
    const int y = band.Kind == kKindEqBand
                      ? static_cast<int>(std::nearbyint(g.GainCodeToY(band.Value)))
                      : g.WaveZeroDbY;
    const QRect square = b == p.rig.curve.Waves.Bands.SelBand
                             ? QRect(x - 19, y - 19, 40, 40)
                             : QRect(static_cast<int>(std::floor(xf)) - 8, y - 8, 18, 17);
    out.push_back(square.adjusted(-1, -1, 1, 1));
  }
  return out;
}

// Where each band's marker shows in the frame: every pixel its image
// touches where it is drawn, with how much of it the image covers, less
// those of the markers drawn after it. With `drawn`, the markers are drawn
// there too, in the same order.
std::vector<QImage> MarkerFootprints(PictureRig& p, QImage* drawn = nullptr) {
  const CurveGeometry& g = p.Geo();
  const ValueScales& scales = p.rig.gv().Scales;
  const int sel = p.rig.curve.Waves.Bands.SelBand;
  std::vector<QImage> out;
  for (int b = 0; b < p.rig.Count(); ++b) {
    const BandInfo& band = p.rig.Band(b);
    const float xf = g.FreqToX(BandFreqHz(scales, band));
    const int y = band.Kind == kKindEqBand
                      ? static_cast<int>(std::nearbyint(g.GainCodeToY(band.Value)))
                      : g.WaveZeroDbY;
    const int k = CurveRenderer::MarkerOffset(band);
    const auto draw = [&](QImage& on) {
      QPainter painter(&on);
      painter.setRenderHint(QPainter::Antialiasing, true);
      float angle = 0;
      if (band.Bypass != kFalse) {
        p.draw.DrawPNG(QString::number(CurveRenderer::kGreyMarker), painter, xf - 6,
                       static_cast<float>(y - 6), angle);
      } else if (b == sel) {
        const auto x = static_cast<float>(std::nearbyint(xf));
        const bool large = p.rig.gv().BlinkPhase;
        p.draw.DrawPNG(QString::number(CurveRenderer::kSelectedMarker + k), painter,
                       x - (large ? 19.0f : 16.0f), static_cast<float>(y) - (large ? 19.0f : 16.0f),
                       angle, large ? 40 : 0, large ? 40 : 0);
      } else {
        p.draw.DrawPNG(QString::number(CurveRenderer::kMarker + k), painter, xf - 8,
                       static_cast<float>(y - 8), angle);
      }
    };
    QImage canvas(p.Frame().size(), QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    draw(canvas);
    if (drawn) draw(*drawn);
    QImage footprint(canvas.size(), QImage::Format_ARGB32);
    footprint.fill(Qt::transparent);
    for (int py = 0; py < canvas.height(); ++py)
      for (int px = 0; px < canvas.width(); ++px) {
        if (qAlpha(canvas.pixel(px, py)) == 0) continue;
        footprint.setPixel(px, py, qRgba(255, 255, 255, qAlpha(canvas.pixel(px, py))));
        for (QImage& earlier : out) earlier.setPixel(px, py, 0);
      }
    out.push_back(std::move(footprint));
  }
  return out;
}

// The largest gain a band's record gets: the processor's pages are kept to
// what a request frame carries, and a preset beyond it is refused. The
// picture draws every gain of +16 dB or more on its top row.
constexpr int kLargestGainCode = CommandFrame::kMaxWordValue;

// Every label of the selected band keeps all its letters and their rim
// inside the picture wherever the marker is: at both ends of the frequency
// range, in the corners, for every gain a band's record can hold (above
// +12 dB too, as the factory table of the Music page has it), at every
// picture size and in both blink phases. A label near an edge moves
// inward, and its lines move together. Near the bottom the labels meet the
// frequency axis's texts, near the left edge the gain axis's: a clear pixel
// parts each label's rim from every axis text above or below it and a
// space's width beside it (the group moves up from the frequency texts),
// and every pixel of an axis text away from the markers shows what the
// picture shows there without the labels. Over the skin's pictures as over
// flat ones.
TEST(CurvePicture, LabelsKeepEveryLetterInsideThePictureAndClearOfTheAxisTexts) {
  constexpr EdgeCase kCases[] = {
      {"equaliser band, top left", 0, 19.7f, kGainCodeMax},
      {"equaliser band, bottom left", 0, 19.7f, kGainCodeMin},
      {"equaliser band, top right", 14, 20200.0f, kGainCodeMax},
      {"equaliser band, bottom right", 14, 20200.0f, kGainCodeMin},
      {"equaliser band, middle", 7, 1000.0f, 130},
      {"equaliser band, 1000 Hz, 0 dB, among the markers", 7, 1000.0f, kGainCodeZero},
      {"equaliser band, 100 Hz, -24 dB", 3, 100.0f, kGainCodeMin},
      {"equaliser band, 707 Hz, -24 dB", 9, 707.0f, kGainCodeMin},
      {"equaliser band, 1000 Hz, -24 dB", 7, 1000.0f, kGainCodeMin},
      {"equaliser band, 10000 Hz, -24 dB", 12, 10000.0f, kGainCodeMin},
      {"equaliser band, 630 Hz, +15 dB", 7, 630.0f, 400},
      {"equaliser band, 1000 Hz, +16 dB", 8, 1000.0f, 410},
      {"equaliser band, 5040 Hz, +20 dB", 9, 5040.0f, 450},
      {"equaliser band, top left, +20 dB", 0, 19.7f, 450},
      {"equaliser band, top right, +20 dB", 14, 20200.0f, 450},
      {"equaliser band, the largest gain", 7, 1000.0f, kLargestGainCode},
      {"equaliser band, top left, the largest gain", 0, 19.7f, kLargestGainCode},
      {"equaliser band, top right, the largest gain", 14, 20200.0f, kLargestGainCode},
      {"equaliser band, bottom right, the smallest gain", 14, 20200.0f, 0},
      {"high-pass at the lowest frequency", 15, 19.7f, 0},
      {"high-pass at the highest frequency", 15, 20200.0f, 0},
      {"high-pass off", 15, 10.0f, 0},
      {"low-pass at the lowest frequency", 16, 19.7f, 0},
      {"low-pass at 19400 Hz", 16, 19400.0f, 0},
      {"low-pass at the highest frequency", 16, 20200.0f, 0},
      {"low-pass off", 16, 20220.0f, 0},
  };
  // The picture at the smallest window (980 x 520), at window heights 560
  // and 600, at 980 x 800 and enlarged.
  const QSize kSizes[] = {{965, 165}, {965, 205},  {965, 245},
                          {965, 445}, {1385, 595}, {2585, 1045}};
  for (const bool flat : {true, false}) {
    for (const QSize& size : kSizes) {
      const auto skin = [flat] { return flat ? FlatSkin() : SkinImages::Source{}; };
      PictureRig p(kBlockMic, size.width(), size.height(), skin());
      ASSERT_EQ(p.rig.Band(15).Kind, kKindHighPass);
      ASSERT_EQ(p.rig.Band(16).Kind, kKindLowPass);
      const std::vector<QPoint> axis = AxisTextPixels(p);
      ASSERT_GT(axis.size(), 200u);
      // The selected band's labels in both blink phases; centred: away from
      // every edge, axis text and other marker, where they stay at their places.
      const auto check = [&](PictureRig& r, const char* name, bool centred) {
        const QImage& lines = r.widget->Renderer().Surfaces().LinesDC;
        for (const bool phase : {false, true}) {
          SCOPED_TRACE(testing::Message() << name << ", " << size.width() << " x " << size.height()
                                          << (phase ? ", large" : ", small") << " marker"
                                          << (flat ? ", flat skin" : ", skin"));
          r.ShowBlink(phase);
          std::optional<QPoint> shift;
          for (const auto& [text, at, m, found] : SeenLabels(r, 130, 64)) {
            EXPECT_TRUE(found) << '"' << text.toStdString() << "\" is not whole in the picture";
            if (!found) continue;
            // An equaliser band's three lines move as one.
            if (!shift) shift = *found - at;
            EXPECT_EQ(*found - at, *shift) << text.toStdString();
            // The rim lies on the pixels around the letters, inside the
            // picture too; one more row above and below it stays clear of
            // the axis texts, and a space (6 pixels) beside it, so that a
            // label and an axis text on the same rows do not read as one
            // word.
            QRect ink;
            for (int y = 0; y < m.alpha.height(); ++y)
              for (int x = 0; x < m.alpha.width(); ++x)
                if (m.At(x, y) > 0) ink |= QRect(x, y, 1, 1);
            const QRect rim = ink.translated(*found - m.origin).adjusted(-1, -1, 1, 1);
            EXPECT_TRUE(r.Frame().rect().contains(rim))
                << '"' << text.toStdString() << "\": its letters and rim span " << rim.left()
                << ".." << rim.right() << " x " << rim.top() << ".." << rim.bottom();
            const QRect keepClear = rim.adjusted(-6, -1, 6, 1);
            const auto near = std::count_if(axis.begin(), axis.end(),
                                            [&](const QPoint& a) { return keepClear.contains(a); });
            EXPECT_EQ(near, 0) << '"' << text.toStdString() << "\" at " << found->x() << ", "
                               << found->y() << " (ink and rim " << rim.left() << ".."
                               << rim.right() << " x " << rim.top() << ".." << rim.bottom()
                               << ") too near " << near << " axis text pixels";
          }
          if (centred) {
            EXPECT_EQ(shift, QPoint()) << "away from the edges a label stays where it is";
          }
          const std::vector<QRect> markers = MarkerSquares(r);
          int changed = 0;
          QPoint first;
          for (const QPoint& a : axis) {
            if (std::any_of(markers.begin(), markers.end(),
                            [&](const QRect& sq) { return sq.contains(a); }))
              continue;
            if (r.At(a.x(), a.y()) != lines.pixel(a) && changed++ == 0) first = a;
          }
          EXPECT_EQ(changed, 0) << "axis text pixels covered, first at " << first.x() << ", "
                                << first.y();
        }
      };
      for (const EdgeCase& c : kCases) {
        p.Place(c.band, c.hz, c.gain);
        check(p, c.name, std::string(c.name) == "equaliser band, middle");
        const auto save = [&](QSize at, float hz, int gain, const char* name) {
          if (!flat && size == at && c.hz == hz && c.gain == gain) p.Save(name);
        };
        save({965, 445}, 19400.0f, 0, "curve_low_pass_19400Hz.png");
        save({965, 445}, 20200.0f, kGainCodeMin, "curve_labels_20200Hz_-24dB.png");
        save({965, 445}, 707.0f, kGainCodeMin, "curve_labels_707Hz_-24dB.png");
        save({1385, 595}, 707.0f, kGainCodeMin, "curve_labels_707Hz_-24dB_enlarged.png");
        save({965, 165}, 20200.0f, kGainCodeMin, "curve_labels_20200Hz_-24dB_smallest.png");
        save({965, 445}, 5040.0f, 450, "curve_labels_5040Hz_+20dB.png");
        save({965, 165}, 20200.0f, kLargestGainCode,
             "curve_labels_20200Hz_largest_gain_smallest.png");
      }
      // The Music page as the factory table has it: band 8 at +15.0 dB.
      PictureRig music(kBlockMusic, size.width(), size.height(), skin());
      ASSERT_EQ(music.rig.Band(7).Value, 400);
      music.rig.curve.Editor.SelectBand(7);
      music.rig.link->pump.RunFor(5);
      check(music, "the Music page's factory table, band 8 at +15.0 dB", false);
      if (!flat && (size == QSize(965, 165) || size == QSize(965, 445)))
        music.Save(size.height() == 165 ? "curve_music_factory_band8_smallest.png"
                                        : "curve_music_factory_band8.png");
    }
  }
}

// A band moved beside the selected one: to the frequency and gain nearest
// the selected marker's point moved by `by` pixels.
struct Neighbour {
  int band;
  QPoint by;
};

// Where a label group stands from the selected marker: where its lines
// are drawn (or as the edges and axis texts move it there), centred above
// or below the marker, or on its other side (left of it, or right of it
// near the right edge, where its labels start left of it).
enum class Place { Usual, Above, Below, OtherSide };

// A picture of the selected band's labels among other bands' markers, with
// the skin's markers.
struct MarkerCase {
  const char* name = nullptr;
  int page = 0;
  QSize size = {};
  std::optional<int> gain = {};  // of every equaliser band; none: as the factory table has it
  int selected = 0;
  std::optional<float> hz = {};  // where the selected band is moved to
  std::optional<int> selectedGain = {};
  std::vector<Neighbour> neighbours = {};
  Place place = Place::Usual;  // where its labels stand, when they are clear of the markers
  const char* file = nullptr;
};

// Pictures whose labels at their usual places would stand over other bands'
// markers, and where the picture has room for them elsewhere: the Music
// page with every band at -24 dB and band 12 moved to 15100 Hz (its labels
// left of it) at 980 x 800; the factory table with band 15 selected at the
// smallest window; every band at -22 dB with band 15 selected there; the
// Mic page as it starts, band 2 selected beside the high-pass at 980 x 800,
// band 8 enlarged and band 1 at the smallest window; a band with other
// markers on its right, above and below it; a band at +12 dB with a marker
// on its right; and a band alone, whose labels stay at their places.
const std::vector<MarkerCase> kRoomyCases = {
    {.name = "Music page at -24 dB, band 12 at 15100 Hz",
     .page = kBlockMusic,
     .size = {965, 445},
     .gain = kGainCodeMin,
     .selected = 11,
     .hz = 15100.0f,
     .place = Place::Above,
     .file = "curve_labels_off_markers_-24dB.png"},
    {.name = "Music page's factory table, band 15",
     .page = kBlockMusic,
     .size = {965, 165},
     .selected = 14,
     .place = Place::Below,
     .file = "curve_labels_off_markers_factory_smallest.png"},
    {.name = "Music page at -22 dB, band 15",
     .page = kBlockMusic,
     .size = {965, 165},
     .gain = 30,
     .selected = 14,
     .place = Place::Above,
     .file = "curve_labels_off_markers_-22dB_smallest.png"},
    {.name = "Mic page as it starts, band 2 beside the high-pass",
     .page = kBlockMic,
     .size = {965, 445},
     .selected = 1,
     .place = Place::Above,
     .file = "curve_labels_off_markers_mic_band2.png"},
    {.name = "Mic page as it starts, band 8, enlarged: room beside it",
     .page = kBlockMic,
     .size = {1385, 595},
     .selected = 7,
     .place = Place::Usual,
     .file = "curve_labels_off_markers_mic_band8_enlarged.png"},
    {.name = "Music page at -24 dB, band 12 at 15100 Hz, enlarged",
     .page = kBlockMusic,
     .size = {1385, 595},
     .gain = kGainCodeMin,
     .selected = 11,
     .hz = 15100.0f,
     .place = Place::Above},
    {.name = "Mic page as it starts, band 1, the smallest window",
     .page = kBlockMic,
     .size = {965, 165},
     .selected = 0,
     .place = Place::Above},
    {.name = "Music page at -24 dB, band 8 at 1000 Hz, -6 dB, markers right, above and below",
     .page = kBlockMusic,
     .size = {965, 445},
     .gain = kGainCodeMin,
     .selected = 7,
     .hz = 1000.0f,
     .selectedGain = 190,
     .neighbours = {{8, {40, 0}}, {9, {0, -40}}, {10, {0, 40}}},
     .place = Place::OtherSide,
     .file = "curve_labels_off_markers_other_side.png"},
    {.name = "Music page at -24 dB, band 5 at +12 dB, a marker on its right",
     .page = kBlockMusic,
     .size = {965, 445},
     .gain = kGainCodeMin,
     .selected = 4,
     .selectedGain = kGainCodeMax,
     .neighbours = {{5, {40, 0}}},
     .place = Place::Below},
    {.name = "Music page at -24 dB, band 8 alone at +6 dB",
     .page = kBlockMusic,
     .size = {965, 445},
     .gain = kGainCodeMin,
     .selected = 7,
     .selectedGain = 310,
     .place = Place::Usual},
};

// Pictures so crowded around the selected marker that no place near it is
// clear of other bands' markers: its labels stand over them. The Music page
// at -24 dB with band 12 at 15100 Hz as above, and another band's marker
// above it, at 980 x 800; a band with markers under its labels and on every
// side at 980 x 800; the factory table with band 15 selected and markers
// below it at the smallest window; band 15 at the right edge with markers
// left of it (under its labels), above and below it at 980 x 800, where
// its other side, moved inward from the edge, would cover its own marker.
const std::vector<MarkerCase> kCrowdedCases = {
    {.name = "Music page at -24 dB, band 12 at 15100 Hz, a marker above it",
     .page = kBlockMusic,
     .size = {965, 445},
     .gain = kGainCodeMin,
     .selected = 11,
     .hz = 15100.0f,
     .neighbours = {{0, {0, -40}}},
     .file = "curve_markers_under_labels_-24dB.png"},
    {.name = "Music page at -24 dB, band 8 at 1000 Hz, -6 dB, crowded",
     .page = kBlockMusic,
     .size = {965, 445},
     .gain = kGainCodeMin,
     .selected = 7,
     .hz = 1000.0f,
     .selectedGain = 190,
     .neighbours = {{8, {32, 2}}, {9, {0, -40}}, {10, {0, 40}}, {6, {-40, 0}}},
     .file = "curve_markers_under_labels_crowded.png"},
    {.name = "Music page's factory table, band 15, markers below it",
     .page = kBlockMusic,
     .size = {965, 165},
     .selected = 14,
     .neighbours = {{0, {0, 40}}, {1, {40, 0}}},
     .file = "curve_markers_under_labels_factory_smallest.png"},
    {.name = "Music page at -24 dB, band 15 at 20200 Hz, -6 dB, markers left, above and below",
     .page = kBlockMusic,
     .size = {965, 445},
     .gain = kGainCodeMin,
     .selected = 14,
     .hz = 20200.0f,
     .selectedGain = 190,
     .neighbours = {{8, {-50, 0}}, {9, {0, -40}}, {10, {0, 40}}}},
};

// One of those pictures in one blink phase: with the selected band's
// labels and without them, where the label group stands, and where each
// band's marker shows.
struct MarkerScene {
  PictureRig& p;
  const MarkerCase& c;
  QImage labelled;
  QImage bare;
  std::vector<SeenLabel> seen;
  QPoint shift;  // the group's move from the points its labels are drawn at
  std::vector<QImage> footprints;
  int Selected() const { return c.selected; }
  // The band whose marker shows at a pixel, if any.
  std::optional<int> MarkerAt(QPoint f) const {
    for (std::size_t b = 0; b < footprints.size(); ++b)
      if (qAlpha(footprints[b].pixel(f)) > 0) return static_cast<int>(b);
    return std::nullopt;
  }
  std::string BandName(int b) const {
    const int kind = p.rig.Band(b).Kind;
    return kind == kKindHighPass  ? "the high-pass"
           : kind == kKindLowPass ? "the low-pass"
                                  : "band " + std::to_string(b + 1);
  }
};

// Where a band's marker is centred, in whole pixels.
QPoint MarkerPoint(PictureRig& p, int b) {
  const CurveGeometry& g = p.Geo();
  const BandInfo& band = p.rig.Band(b);
  const int x = static_cast<int>(std::nearbyint(g.FreqToX(BandFreqHz(p.rig.gv().Scales, band))));
  const int y = band.Kind == kKindEqBand
                    ? static_cast<int>(std::nearbyint(g.GainCodeToY(band.Value)))
                    : g.WaveZeroDbY;
  return {x, y};
}

// The page of a case, its bands where the case puts them, the selected
// band selected.
void ShowCase(PictureRig& p, const MarkerCase& c) {
  GlobalValue& gv = p.rig.gv();
  const auto slot = [&](int b) -> ParamSlot& { return gv.ParamTable.At(0, p.rig.Band(b).Addr); };
  for (int b = 0; b < p.rig.Count(); ++b)
    if (p.rig.Band(b).Kind == kKindEqBand && c.gain) slot(b).Gain = *c.gain;
  if (c.hz) slot(c.selected).Freq = gv.Scales.FreqToIndex(*c.hz);
  if (c.selectedGain) slot(c.selected).Gain = *c.selectedGain;
  p.rig.curve.DrawPageWave(false);
  const QPoint at = MarkerPoint(p, c.selected);
  for (const Neighbour& n : c.neighbours) {
    ASSERT_EQ(p.rig.Band(n.band).Kind, kKindEqBand);
    const QPoint to = at + n.by;
    slot(n.band).Freq =
        std::clamp(gv.Scales.FreqToIndex(p.Geo().XToFreq(to.x())), 1, kFreqIndexMax - 1);
    slot(n.band).Gain = std::clamp(p.Geo().YToGainCode(to.y()), kGainCodeMin, kGainCodeMax);
  }
  p.rig.curve.DrawPageWave(false);
  p.rig.curve.Editor.SelectBand(c.selected);
  p.rig.link->pump.RunFor(5);
}

void ForEachMarkerScene(const std::vector<MarkerCase>& cases,
                        const std::function<void(const MarkerScene&)>& check) {
  for (const MarkerCase& c : cases) {
    SCOPED_TRACE(c.name);
    PictureRig p(c.page, c.size.width(), c.size.height());
    ShowCase(p, c);
    CurveRenderer& r = p.widget->Renderer();
    for (const bool phase : {false, true}) {
      SCOPED_TRACE(phase ? "large marker" : "small marker");
      p.ShowBlink(phase);
      MarkerScene s{p, c, p.Frame().copy(), {}, {}, {}, {}};
      if (!phase && c.file) p.Save(c.file);
      r.LabelsShown = false;
      p.widget->Redraw();
      s.bare = p.Frame().copy();
      r.LabelsShown = true;
      p.widget->Redraw();
      ASSERT_TRUE(p.Frame() == s.labelled);
      // The group's place, from the lines that show as plain label ink
      // (letters over another marker take other colours); a group moved
      // off the markers stands within reach too.
      s.seen = SeenLabels(p, 130, 64);
      std::optional<QPoint> shift;
      for (const SeenLabel& l : s.seen)
        if (l.found && !shift) shift = *l.found - l.at;
      ASSERT_TRUE(shift) << "no label whole";
      s.shift = *shift;
      for (const auto& [text, at, m, found] : s.seen) {
        if (found) {
          EXPECT_EQ(*found - at, s.shift) << text.toStdString();
        }
      }
      // The picture without labels is the lines and the markers, drawn where
      // the footprints say.
      QImage drawn = r.Surfaces().LinesDC.copy();
      s.footprints = MarkerFootprints(p, &drawn);
      ASSERT_TRUE(drawn == s.bare);
      check(s);
    }
  }
}

// Where the picture has room, the selected band's labels stand clear of
// every other band's marker, so each marker shows whole and can be aimed
// at: no pixel of the labels' letters and rim lies on another band's
// marker, nor within a clear pixel above or below it or a space (6 pixels)
// beside it, and every pixel of every other marker shows what the picture
// shows without the labels. The group moves as one, off the markers but
// near its own, to the first clear place of: its usual place, centred
// above the marker, centred below it, on its other side. Every letter and
// its rim stays inside the picture, clear of the axis texts, and reads
// over the curves, fills and grid. In both blink phases.
TEST(CurvePicture, LabelsStandClearOfOtherBandsMarkersWhereThePictureHasRoom) {
  ForEachMarkerScene(kRoomyCases, [](const MarkerScene& s) {
    PictureRig& p = s.p;
    const QImage& frame = s.labelled;
    const std::vector<QPoint> axis = AxisTextPixels(p);
    QRect group;  // every pixel of the group's letters and rim
    for (const auto& [text, at, m, found] : s.seen) {
      ASSERT_TRUE(found) << '"' << text.toStdString() << "\" is not whole in plain label ink";
      QRect ink;
      for (int y = 0; y < m.alpha.height(); ++y)
        for (int x = 0; x < m.alpha.width(); ++x)
          if (m.At(x, y) > 0) ink |= QRect(x, y, 1, 1);
      const QRect rim = ink.translated(*found - m.origin).adjusted(-1, -1, 1, 1);
      group |= rim;
      EXPECT_TRUE(frame.rect().contains(rim))
          << '"' << text.toStdString() << "\": its letters and rim span " << rim.left() << ".."
          << rim.right() << " x " << rim.top() << ".." << rim.bottom();
      const QRect keepClear = rim.adjusted(-6, -1, 6, 1);
      const auto near = std::count_if(axis.begin(), axis.end(),
                                      [&](const QPoint& a) { return keepClear.contains(a); });
      EXPECT_EQ(near, 0) << '"' << text.toStdString() << "\" too near " << near
                         << " axis text pixels";
      EXPECT_GE(LegibleShare(frame, p.draw, text, found->x(), found->y(), 60), 0.98)
          << '"' << text.toStdString() << "\" does not read";
    }
    const QRect keepClear = group.adjusted(-6, -1, 6, 1);
    for (int b = 0; b < static_cast<int>(s.footprints.size()); ++b) {
      if (b == s.Selected()) continue;
      const QImage& marker = s.footprints[static_cast<std::size_t>(b)];
      int on = 0;
      int beside = 0;
      int changed = 0;
      QPoint first;
      for (int y = 0; y < marker.height(); ++y)
        for (int x = 0; x < marker.width(); ++x) {
          if (qAlpha(marker.pixel(x, y)) == 0) continue;
          on += group.contains(x, y);
          beside += keepClear.contains(x, y);
          if (frame.pixel(x, y) != s.bare.pixel(x, y) && changed++ == 0) first = QPoint(x, y);
        }
      EXPECT_EQ(on, 0) << "the labels (" << group.left() << ".." << group.right() << " x "
                       << group.top() << ".." << group.bottom() << ") stand on " << on
                       << " pixels of " << s.BandName(b) << "'s marker";
      EXPECT_EQ(beside, 0) << "the labels come too near " << beside << " pixels of "
                           << s.BandName(b) << "'s marker";
      EXPECT_EQ(changed, 0) << s.BandName(b) << ": " << changed
                            << " pixels of its marker changed by the labels, first at " << first.x()
                            << ", " << first.y();
    }
    // The place taken: the first clear one.
    const QPoint m = MarkerPoint(p, s.Selected());
    const bool usualLeft = m.x() > p.Geo().WaveRightX - 80;
    const bool spansRow = group.top() <= m.y() && m.y() <= group.bottom();
    const bool spansColumn = group.left() <= m.x() && m.x() <= group.right();
    // Centred on the marker's column, to a pixel, unless an edge of the
    // picture moved it inward.
    const bool centred = std::abs(group.left() + group.right() + 1 - 2 * m.x()) <= 2 ||
                         group.left() == 0 || group.right() == frame.width() - 1;
    switch (s.c.place) {
      case Place::Usual:
        EXPECT_EQ(s.shift, QPoint()) << "the labels left their places";
        break;
      case Place::Above:
        EXPECT_TRUE(spansColumn && group.bottom() < m.y() - 19)
            << "not above the marker at " << m.x() << ", " << m.y();
        EXPECT_TRUE(centred) << "not centred on the marker's column " << m.x() << ": "
                             << group.left() << ".." << group.right();
        break;
      case Place::Below:
        EXPECT_TRUE(spansColumn && group.top() > m.y() + 20)
            << "not below the marker at " << m.x() << ", " << m.y();
        EXPECT_TRUE(centred) << "not centred on the marker's column " << m.x() << ": "
                             << group.left() << ".." << group.right();
        break;
      case Place::OtherSide:
        EXPECT_TRUE(spansRow && (usualLeft ? group.left() > m.x() : group.right() < m.x()))
            << "not on the marker's other side at " << m.x() << ", " << m.y();
        break;
    }
  });
}

// Where the selected band's labels stand over other bands' markers, as
// no place near the selected marker is clear of them, every such marker
// keeps its ring and its number: each pixel it covers shows what the same
// picture shows without the labels, but where a letter itself stands. In
// both blink phases, in the crowded pictures above.
TEST(CurvePicture, MarkersUnderTheLabelsKeepTheirRingAndNumber) {
  ForEachMarkerScene(kCrowdedCases, [](const MarkerScene& s) {
    const QImage& labelled = s.labelled;
    // Every pixel a letter touches (2), and the pixels next to them (1).
    std::vector<std::vector<int>> near(static_cast<std::size_t>(labelled.height()),
                                       std::vector<int>(labelled.width(), 0));
    const auto mark = [&](QPoint f, int v) {
      if (!labelled.rect().contains(f)) return;
      int& n = near[static_cast<std::size_t>(f.y())][static_cast<std::size_t>(f.x())];
      n = std::max(n, v);
    };
    for (const auto& [text, at, m, found] : s.seen) {
      for (int y = 0; y < m.alpha.height(); ++y)
        for (int x = 0; x < m.alpha.width(); ++x) {
          if (m.At(x, y) == 0) continue;
          const QPoint f = QPoint(x, y) - m.origin + at + s.shift;
          for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) mark(f + QPoint(dx, dy), 1);
          mark(f, 2);
        }
    }
    const auto nearness = [&](int x, int y) {
      return near[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)];
    };
    int under = 0;
    for (int b = 0; b < static_cast<int>(s.footprints.size()); ++b) {
      if (b == s.Selected()) continue;
      const QImage& marker = s.footprints[static_cast<std::size_t>(b)];
      int shown = 0;
      int changed = 0;
      QPoint first;
      for (int y = 0; y < marker.height(); ++y)
        for (int x = 0; x < marker.width(); ++x) {
          if (qAlpha(marker.pixel(x, y)) == 0) continue;
          ++shown;
          under += nearness(x, y) > 0;
          if (nearness(x, y) == 2) continue;
          if (labelled.pixel(x, y) != s.bare.pixel(x, y) && changed++ == 0) first = QPoint(x, y);
        }
      ASSERT_GT(shown, 0) << s.BandName(b) << " shows no marker";
      EXPECT_EQ(changed, 0) << s.BandName(b) << ": " << changed
                            << " pixels of its marker changed by the labels, first at " << first.x()
                            << ", " << first.y();
    }
    EXPECT_GT(under, 20) << "no marker under the labels' letters";
  });
}

// Where a letter of the selected band's labels stands on or beside another
// band's marker, it stands apart from what lies under and beside it, so
// that the value reads whole: by at least 48 levels of luma (of 255, about
// a fifth of the range; the grid lines read plainly at about 30 from the
// background) at its whole strength, and by its share where it covers a
// pixel in part. Each pixel that a character covers at least half of
// stands so far from the marker pixel under it, where the marker covers
// that more than half (in the same picture without labels). Each pixel it
// covers whole (7/8, as the letter searches here take it) stands so far
// from every pixel beside it that no letter touches, where the marker
// covers that more than half and where no marker touches it (the label's
// own plate); and where the plate lies on one side of it and the marker on
// the other, at least half as far from the marker pixel as the plate
// does: a minus sign lying along a light ring, nearly as light as the
// ring, reads as part of the ring. Where a marker only smooths its edge,
// no letter is held to it. Checked character by character, as the minus
// sign of a gain on a marker's ring and the figures of a Q over a marker's
// number, in the crowded pictures above, in both blink phases.
TEST(CurvePicture, LettersOnOrBesideAnotherBandsMarkerStandApartFromIt) {
  constexpr int kApart = 48;
  int checked = 0;
  ForEachMarkerScene(kCrowdedCases, [&](const MarkerScene& s) {
    // Every pixel a letter of the group touches.
    QImage letters(s.labelled.size(), QImage::Format_ARGB32);
    letters.fill(Qt::transparent);
    for (const auto& [text, at, m, found] : s.seen)
      for (int y = 0; y < m.alpha.height(); ++y)
        for (int x = 0; x < m.alpha.width(); ++x) {
          const QPoint f = QPoint(x, y) - m.origin + at + s.shift;
          if (m.At(x, y) > 0 && letters.rect().contains(f)) letters.setPixel(f, 0xFFFFFFFFu);
        }
    const auto letter = [&](QPoint f) { return qAlpha(letters.pixel(f)) > 0; };
    // How much of a pixel another band's marker covers, and which band's.
    const auto other = [&](QPoint f) -> std::pair<int, int> {
      const std::optional<int> b = s.MarkerAt(f);
      if (!b || *b == s.Selected()) return {-1, 0};
      return {*b, qAlpha(s.footprints[static_cast<std::size_t>(*b)].pixel(f))};
    };
    constexpr QPoint kBeside[] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
    for (const auto& [text, at, m, found] : s.seen) {
      for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == QLatin1Char(' ')) continue;
        // The character alone where the text draws it: the value font's
        // characters all take one width.
        QString alone(text.size(), QLatin1Char(' '));
        alone[i] = text[i];
        const LetterMask character = MaskOf(s.p.draw, alone);
        int pixels = 0;
        int blended = 0;
        std::string first;
        for (int y = 0; y < character.alpha.height(); ++y)
          for (int x = 0; x < character.alpha.width(); ++x) {
            const int share = character.At(x, y);
            if (share < 128) continue;
            ASSERT_GE(m.At(x, y), share) << "the character drawn alone is not the text's";
            const QPoint f = QPoint(x, y) - character.origin + at + s.shift;
            const QRect inside = s.labelled.rect().adjusted(1, 1, -1, -1);
            if (!inside.contains(f)) continue;
            int band = other(f).first;
            for (const QPoint d : kBeside)
              if (band < 0) band = other(f + d).first;
            if (band < 0) continue;
            ++pixels;
            const double ink = Luma(s.labelled.pixel(f));
            const auto apart = [&](QPoint g, double need, const std::string& where) {
              const double ground = Luma((g == f ? s.bare : s.labelled).pixel(g));
              if (std::abs(ink - ground) >= need) return;
              if (blended++ > 0) return;
              first = std::string(", first at ") + std::to_string(f.x()) + ", " +
                      std::to_string(f.y()) + " (covered " + std::to_string(share) +
                      "/255): luma " + std::to_string(static_cast<int>(ink)) + " against " +
                      std::to_string(static_cast<int>(ground)) + " " + where + " at " +
                      std::to_string(g.x()) + ", " + std::to_string(g.y()) + ", " +
                      s.BandName(band) + "'s marker";
            };
            const double strength = kApart * share / 255.0;
            if (other(f).second >= 128) apart(f, strength, "of the marker under it");
            for (const QPoint d : kBeside) {
              const QPoint g = f + d;
              if (share < 224 || letter(g)) continue;
              const int cover = other(g).second;
              if (cover == 0) apart(g, strength, "of the plate beside it");
              if (cover < 128) continue;
              // With the plate on the letter's other side: the marker
              // pixel stands at least half as far from the letter as from
              // the plate, or the two read as one shape on the plate.
              const QPoint r = f - d;
              if (letter(r) || other(r).first >= 0) {
                apart(g, strength, "of the marker beside it");
                continue;
              }
              const double plate = Luma(s.labelled.pixel(r));
              apart(g, std::max(strength, std::abs(Luma(s.labelled.pixel(g)) - plate) / 2),
                    "of the marker beside it, with the plate on the other side at luma " +
                        std::to_string(static_cast<int>(plate)) + ",");
            }
          }
        checked += pixels;
        EXPECT_EQ(blended, 0) << '"' << text.toStdString() << "\": its '"
                              << QString(text[i]).toStdString() << "' blends into what lies under"
                              << " or beside it " << blended << " times" << first;
      }
    }
  });
  // Letters stand on or beside markers in these pictures.
  EXPECT_GT(checked, 100);
}

// A letter over another band's marker is black, and white where the
// marker is darker than 48 levels of luma (of 255) as the picture without
// labels shows it: each pixel that a letter covers at least three quarters
// of, where the marker covers it at least half, and in a line of light
// letters (away from the markers) where the marker only smooths its edge
// too. In the crowded pictures above, and in the crowded one with band 5's
// marker, whose fill is the darkest, under the labels, in both blink
// phases.
TEST(CurvePicture, LettersOverAnotherBandsMarkerAreBlackAndWhiteOverItsDarkPixels) {
  std::vector<MarkerCase> cases = kCrowdedCases;
  cases.push_back(
      {.name = "Music page at -24 dB, band 8 at 1000 Hz, -6 dB, band 5's marker under it",
       .page = kBlockMusic,
       .size = {965, 445},
       .gain = kGainCodeMin,
       .selected = 7,
       .hz = 1000.0f,
       .selectedGain = 190,
       .neighbours = {{4, {44, 2}}, {9, {0, -40}}, {10, {0, 40}}, {6, {-40, 0}}}});
  int black = 0;
  int white = 0;
  ForEachMarkerScene(cases, [&](const MarkerScene& s) {
    for (const auto& [text, at, m, found] : s.seen) {
      // Letter pixels covered at least three quarters: away from every
      // marker, and on another band's.
      std::vector<QPoint> off;
      std::vector<std::pair<QPoint, int>> on;
      for (int y = 0; y < m.alpha.height(); ++y)
        for (int x = 0; x < m.alpha.width(); ++x) {
          const QPoint f = QPoint(x, y) - m.origin + at + s.shift;
          if (m.At(x, y) < 192 || !s.labelled.rect().contains(f)) continue;
          const std::optional<int> band = s.MarkerAt(f);
          if (!band)
            off.push_back(f);
          else if (*band != s.Selected())
            on.emplace_back(f, *band);
        }
      const bool light = !off.empty() && std::all_of(off.begin(), off.end(), [&](QPoint f) {
        return Luma(s.labelled.pixel(f)) >= 128;
      });
      int wrong = 0;
      std::string first;
      for (const auto& [f, band] : on) {
        if (!light && qAlpha(s.footprints[static_cast<std::size_t>(band)].pixel(f)) < 128) continue;
        const double ground = Luma(s.bare.pixel(f));
        if (std::abs(ground - 48) < 1) continue;  // rounded either way
        const bool wantBlack = ground >= 48;
        (wantBlack ? black : white) += 1;
        const double ink = Luma(s.labelled.pixel(f));
        if ((ink < 128) == wantBlack || wrong++ > 0) continue;
        first = ", first at " + std::to_string(f.x()) + ", " + std::to_string(f.y()) + " on " +
                s.BandName(band) + "'s marker: luma " + std::to_string(static_cast<int>(ink)) +
                " over " + std::to_string(static_cast<int>(ground));
      }
      EXPECT_EQ(wrong, 0) << '"' << text.toStdString() << "\": " << wrong
                          << " letter pixels over a marker neither black over a light one nor"
                          << " white over a dark one" << first;
    }
  });
  EXPECT_GT(black, 20);
  EXPECT_GT(white, 20);
}

// A character that crosses the edge of another band's marker keeps one
// colour across it: each pixel it covers whole on the marker is dark where
// the pixel beside it that it covers whole off every marker is dark, and
// light where that is light, so that no character reads as two pieces. In
// the crowded pictures above, in both blink phases.
TEST(CurvePicture, ACharacterCrossingAnotherBandsMarkerKeepsOneColour) {
  int crossings = 0;
  ForEachMarkerScene(kCrowdedCases, [&](const MarkerScene& s) {
    const auto dark = [&](QPoint f) { return Luma(s.labelled.pixel(f)) < 128; };
    for (const auto& [text, at, m, found] : s.seen) {
      for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == QLatin1Char(' ')) continue;
        QString alone(text.size(), QLatin1Char(' '));
        alone[i] = text[i];
        const LetterMask character = MaskOf(s.p.draw, alone);
        const QPoint to = at + s.shift - character.origin;
        const QRect inside = s.labelled.rect();
        int split = 0;
        std::string first;
        for (int y = 0; y < character.alpha.height(); ++y)
          for (int x = 0; x < character.alpha.width(); ++x) {
            const QPoint f = QPoint(x, y) + to;
            if (character.At(x, y) < 224 || !inside.contains(f)) continue;
            const std::optional<int> band = s.MarkerAt(f);
            if (!band || *band == s.Selected()) continue;
            for (const QPoint d : {QPoint(1, 0), QPoint(-1, 0), QPoint(0, 1), QPoint(0, -1)}) {
              const QPoint g = f + d;
              if (character.At(x + d.x(), y + d.y()) < 224 || !inside.contains(g) || s.MarkerAt(g))
                continue;
              ++crossings;
              if (dark(f) == dark(g) || split++ > 0) continue;
              first = ", first at " + std::to_string(f.x()) + ", " + std::to_string(f.y()) +
                      " on " + s.BandName(*band) + "'s marker (luma " +
                      std::to_string(static_cast<int>(Luma(s.labelled.pixel(f)))) + ") beside " +
                      std::to_string(g.x()) + ", " + std::to_string(g.y()) + " off it (luma " +
                      std::to_string(static_cast<int>(Luma(s.labelled.pixel(g)))) + ")";
            }
          }
        EXPECT_EQ(split, 0) << '"' << text.toStdString() << "\": its '"
                            << QString(text[i]).toStdString() << "' changes colour across a"
                            << " marker's edge " << split << " times" << first;
      }
    }
  });
  // Characters cross markers' edges in these pictures.
  EXPECT_GT(crossings, 2);
}

// In either blink phase every label stands apart from the marker's ring,
// the grid, the 0 dB row and the curves by dark pixels: each pixel that
// borders a letter without being one is dark, and so is every gap between
// a word's letters, so no line runs through the word.
TEST(CurvePicture, EveryLetterBorderedByDarkPixelsOverTheRingAndTheLines) {
  constexpr EdgeCase kCases[] = {
      {"-24 dB", 7, 1000.0f, kGainCodeMin},     {"+8 dB", 7, 1000.0f, 330},
      {"0 dB", 7, 1000.0f, kGainCodeZero},      {"-6 dB at 100 Hz", 3, 100.0f, 190},
      {"high-pass at 1000 Hz", 15, 1000.0f, 0}, {"high-pass off", 15, 10.0f, 0},
  };
  PictureRig p(kBlockMic, 965, 445);
  // Bands 9 and 10, at and right of 1000 Hz, out of the way of band 8's
  // labels there.
  p.Stack(8, 6);
  p.Stack(9, 10);
  const auto luma = [&](int x, int y) {
    const QRgb c = p.Frame().pixel(x, y);
    return 0.299 * qRed(c) + 0.587 * qGreen(c) + 0.114 * qBlue(c);
  };
  for (const EdgeCase& c : kCases) {
    p.Place(c.band, c.hz, c.gain);
    for (const bool phase : {true, false}) {
      SCOPED_TRACE(testing::Message() << c.name << (phase ? ", large" : ", small") << " marker");
      p.ShowBlink(phase);
      std::optional<QPoint> shift;
      // At -24 dB the labels stand a little higher, clear of the frequency
      // axis's texts; elsewhere where they are drawn.
      for (const auto& [text, expected, m, found] : SeenLabels(p, 4, 24)) {
        ASSERT_TRUE(found) << text.toStdString();
        if (!shift) shift = *found - expected;
        ASSERT_EQ(*found - expected, *shift) << text.toStdString();
        ASSERT_EQ(shift->x(), 0) << text.toStdString();
        ASSERT_LE(shift->y(), 0) << text.toStdString();
        if (c.gain != kGainCodeMin) {
          ASSERT_EQ(*shift, QPoint()) << text.toStdString();
        }
        const QPoint at = *found;
        double brightest = 0;
        QPoint where;
        for (int y = 1; y + 1 < m.alpha.height(); ++y) {
          // No line runs through the word: its rows are dark from its first
          // letter to its last.
          int first = m.alpha.width();
          int last = -1;
          for (int x = 0; x < m.alpha.width(); ++x)
            if (m.At(x, y) >= 64) {
              first = std::min(first, x);
              last = x;
            }
          for (int x = 1; x + 1 < m.alpha.width(); ++x) {
            if (m.At(x, y) != 0) continue;
            bool borders = x > first && x < last;
            for (int dy = -1; dy <= 1; ++dy)
              for (int dx = -1; dx <= 1; ++dx) borders |= m.At(x + dx, y + dy) >= 64;
            const QPoint f = QPoint(x, y) - m.origin + at;
            if (!borders || !p.Frame().rect().contains(f)) continue;
            if (luma(f.x(), f.y()) > brightest) {
              brightest = luma(f.x(), f.y());
              where = f;
            }
          }
        }
        EXPECT_LE(brightest, 40) << '"' << text.toStdString() << "\": a pixel of " << brightest
                                 << " beside its letters at " << where.x() << ", " << where.y();
      }
      if (phase && c.gain == kGainCodeMin) p.Save("curve_labels_at_-24dB_large_marker.png");
    }
  }
}

// A label's picture is drawn once per text and kept. Frames drawn from the
// kept pictures, after more labels than the store holds, equal frames of a
// renderer that draws each label for the first time.
TEST(CurvePicture, KeptLabelPicturesDrawTheFramesOfLabelsDrawnAnew) {
  constexpr EdgeCase kCases[] = {
      {"-24 dB", 7, 1000.0f, kGainCodeMin},      {"+8 dB", 7, 1000.0f, 330},
      {"top right", 14, 20200.0f, kGainCodeMax}, {"bottom left", 0, 19.7f, kGainCodeMin},
      {"high-pass at 1000 Hz", 15, 1000.0f, 0},  {"high-pass off", 15, 10.0f, 0},
      {"low-pass at 19400 Hz", 16, 19400.0f, 0}, {"low-pass off", 16, 20220.0f, 0},
  };
  PictureRig kept(kBlockMic, 965, 445);
  const ParamSlotTable factory = kept.rig.gv().ParamTable;
  // Each case starts from the factory table, whatever the picture showed before.
  const auto show = [&factory](PictureRig& p, const EdgeCase& c, bool phase) {
    p.rig.gv().ParamTable = factory;
    p.Place(c.band, c.hz, c.gain);
    p.rig.link->pump.RunFor(2000);  // the fade is over
    p.ShowBlink(phase);
  };
  // Every gain code of one band: its gain label alone has 361 texts.
  for (int gain = kGainCodeMin; gain <= kGainCodeMax; ++gain) {
    kept.Place(7, 1000.0f + static_cast<float>(gain), gain);
    kept.widget->Redraw();
  }
  for (int round = 0; round < 2; ++round) {
    for (const EdgeCase& c : kCases) {
      for (const bool phase : {false, true}) {
        SCOPED_TRACE(testing::Message()
                     << c.name << (phase ? ", large" : ", small") << " marker, round " << round);
        show(kept, c, phase);
        PictureRig anew(kBlockMic, 965, 445);
        show(anew, c, phase);
        EXPECT_TRUE(kept.Frame() == anew.Frame());
      }
    }
  }
}

// How far a pixel of the frame is tinted from the picture under the
// markers, labels and lines: the frame's channels minus the background's.
struct Tint {
  int red;
  int green;
  int blue;
};
Tint TintAt(PictureRig& p, int x, int y) {
  const QRgb f = p.At(x, y);
  const QRgb b = p.widget->Renderer().Surfaces().BackDC.pixel(x, y);
  return {qRed(f) - qRed(b), qGreen(f) - qGreen(b), qBlue(f) - qBlue(b)};
}

// The Mic page with band 5 just edited to +6 dB at 160 Hz: its marker, its
// three labels whole where they belong and legible, and its fill in its own
// colour (88, 0, 248) between its curve and the 0 dB row. The Sub page left
// alone until the fade has ended: the total's yellow fill from the 0 dB row
// down to its curve, nothing above the row, no band's fill, and the labels
// of the band selected first.
TEST(CurvePicture, MicAndSubPagesAt1000x300ShowTheirFillsAndLabels) {
  {
    PictureRig p(kBlockMic, 1000, 300);
    p.Place(4, 160.0f, 310);
    p.Save("curve_mic_1000x300.png");
    const CurveGeometry& g = p.Geo();
    ASSERT_EQ(p.rig.curve.Waves.Bands.SelBand, 4);
    EXPECT_FALSE(p.rig.curve.Waves.GradientRising);
    for (const auto& [text, at, m, found] : SeenLabels(p, 0, 0)) {
      EXPECT_TRUE(found) << text.toStdString() << " is not whole at its place";
      EXPECT_GE(LegibleShare(p.Frame(), p.draw, text, at.x(), at.y(), 60), 0.98)
          << text.toStdString();
    }
    EXPECT_EQ(SeenLabels(p, 0, 0).front().text, "161Hz");
    const int x =
        static_cast<int>(std::nearbyint(g.FreqToX(BandFreqHz(p.rig.gv().Scales, p.rig.Band(4)))));
    const int peak = static_cast<int>(std::nearbyint(g.GainCodeToY(310)));
    const Tint fill = TintAt(p, x, (peak + 20 + g.WaveZeroDbY) / 2);
    EXPECT_GT(fill.blue, 30);
    EXPECT_GT(fill.blue, 3 * std::max(fill.red, fill.green));
    const Tint above = TintAt(p, x + 40, peak - 20);
    EXPECT_EQ(above.blue, 0) << "no fill above the curve";
  }
  {
    PictureRig p(kBlockSub, 1000, 300);
    p.rig.link->pump.RunFor(2000);  // the fade has ended: the total is filled
    p.Save("curve_sub_1000x300.png");
    const CurveGeometry& g = p.Geo();
    EXPECT_TRUE(p.rig.curve.Waves.GradientRising);
    EXPECT_EQ(p.rig.curve.Waves.GradientLevel, 5);
    EXPECT_FALSE(p.rig.link->scheduler.Enabled(p.rig.curve.Input.tmrGradient));
    // At 1 kHz the total lies below the picture: the column from the 0 dB
    // row down is yellow, the column above it is not tinted.
    const int x = static_cast<int>(std::nearbyint(g.FreqToX(1000))) + 3;
    for (int y = g.WaveZeroDbY + 3; y < g.WaveBottomY; y += 20) {
      const Tint t = TintAt(p, x, y);
      EXPECT_GT(t.red, 25) << y;
      EXPECT_GT(t.green, 25) << y;
      EXPECT_LE(t.blue, 0) << y;
    }
    for (int y = CurveGeometry::kTopY + 5; y < g.WaveZeroDbY - 3; y += 20) {
      const Tint t = TintAt(p, x, y);
      EXPECT_EQ(std::abs(t.red) + std::abs(t.green) + std::abs(t.blue), 0) << y;
    }
    for (const auto& [text, at, m, found] : SeenLabels(p, 0, 0))
      EXPECT_TRUE(found) << text.toStdString() << " is not whole at its place";
  }
}

TEST(CurvePicture, FadeAlphasAndTheirEnd) {
  PictureRig p(kBlockMic, 700, 300, FlatSkin());
  p.Place(7, 1000.0f, 370);  // +12 dB: its fill reaches well above 0 dB
  const int y = p.Geo().WaveZeroDbY - 25;
  // A column beside the peak and off the grid.
  const QImage& back = p.widget->Renderer().Surfaces().BackDC;
  int x = static_cast<int>(std::nearbyint(p.Geo().FreqToX(1000))) - 30;
  while (qGreen(back.pixel(x, y)) != 0) ++x;
  // Band 7 is green 255: the green of the fill is its alpha; the total's
  // yellow fill has green 255 too.
  EXPECT_NEAR(qGreen(p.At(x, y)), 65, 1);
  p.rig.link->pump.RunFor(700);
  std::vector<int> greens;
  for (int i = 0; i < 12; ++i) {
    p.rig.link->pump.RunFor(70);
    greens.push_back(qGreen(p.At(x, y)));
  }
  const std::vector<int> expected = {52, 39, 26, 13, 0, 0, 10, 20, 30, 40, 50, 50};
  for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(greens[i], expected[i], 1) << i;
  EXPECT_FALSE(p.rig.link->scheduler.Enabled(p.rig.curve.Input.tmrGradient));
}

TEST(CurvePicture, LockedPageIsGreyWithoutLabels) {
  PictureRig p(kBlockMic, 700, 300, FlatSkin());
  p.Place(7, 1000.0f, 310);
  const int x = static_cast<int>(std::nearbyint(p.Geo().FreqToX(1000)));
  const int y = static_cast<int>(std::nearbyint(p.Geo().GainCodeToY(310)));
  ASSERT_GT(p.Bright(x + 17, y - 16, x + 60, y + 20, 150), 20);  // labels while unlocked
  GlobalValue& gv = p.rig.gv();
  gv.BassAutoControl = 1;
  gv.ParamTable.At(0, p.rig.Band(0).Addr).PerMode = kTrue;
  p.rig.curve.DrawPageWave(false);
  p.rig.curve.Editor.SelectBand(7);
  p.widget->Redraw();
  ASSERT_EQ(p.rig.curve.Waves.Bands.PageLocked, kTrue);
  EXPECT_EQ(p.Bright(x + 17, y - 16, x + 60, y + 20, 150), 0);
  int amber = 0;
  int grey = 0;
  for (int yy = 0; yy < 300; ++yy)
    for (int xx = 0; xx < 700; ++xx) {
      const QRgb c = p.At(xx, yy);
      amber += qRed(c) > 200 && qGreen(c) > 150 && qBlue(c) < 60;
      grey += qRed(c) == 0x82 && qGreen(c) == 0x82 && qBlue(c) == 0x82;
    }
  EXPECT_EQ(amber, 0);
  EXPECT_GT(grey, 100);
  for (int b = 0; b < p.rig.Count(); ++b) {
    const BandInfo& band = p.rig.Band(b);
    const float xf = p.Geo().FreqToX(p.rig.gv().Scales.FreqTable[band.Freq]);
    const int my = band.Kind == kKindEqBand
                       ? static_cast<int>(std::nearbyint(p.Geo().GainCodeToY(band.Value)))
                       : p.Geo().WaveZeroDbY;
    EXPECT_EQ(p.At(static_cast<int>(std::ceil(xf - 6)), my - 6), kGrey) << b;
  }
}

TEST(CurvePicture, BypassStampFollowsTheEffectGroupsAddress) {
  PictureRig p(kBlockEffect, 700, 300, FlatSkin());
  GlobalValue& gv = p.rig.gv();
  const auto stamped = [&](int group, int value2603) {
    p.rig.curve.Context.EffectEQGroup = group;
    gv.ParamTable.At(0, 2603).Value = value2603;
    p.rig.curve.DrawPageWave(false);
    p.widget->Redraw();
    return p.At(250, 100) == kStamp && p.At(250 + 251, 100 + 44) == kStamp;
  };
  EXPECT_TRUE(stamped(1, 1));
  EXPECT_EQ(p.At(249, 100) == kStamp, false);
  EXPECT_FALSE(stamped(1, 0));
  EXPECT_FALSE(stamped(0, 1));
}

// A filter's curve takes the colour of its marker image (the high-pass
// image is drawn in the colour of position 16), not that of its list
// position (5 on the Sub page).
TEST(CurvePicture, FilterCurvesMatchTheirMarkers) {
  PictureRig p(kBlockSub, 1000, 300, FlatSkin());
  ASSERT_EQ(p.rig.Band(5).Kind, kKindHighPass);
  p.Place(5, 120.0f, 0);
  p.rig.curve.Editor.SelectBand(0);  // the high-pass is one of the others
  p.rig.link->pump.RunFor(5);
  const QImage& curves = p.widget->Renderer().Surfaces().CurvesDC;
  const QImage& back = p.widget->Renderer().Surfaces().BackDC;
  int found = 0;
  const int x0 = static_cast<int>(p.Geo().FreqToX(80));
  const int x1 = static_cast<int>(p.Geo().FreqToX(115));
  for (int x = x0; x <= x1; ++x)
    for (int y = 0; y < 300; ++y) {
      const QRgb c = curves.pixel(x, y);
      // Off the 0 dB rows (the flat curves of every other band), where the
      // background is plain black (no grid, no axis text), and not the
      // faintest edge pixels.
      if (c == back.pixel(x, y) || back.pixel(x, y) != qRgb(0, 0, 0) ||
          std::abs(y - p.Geo().WaveZeroDbY) <= 2 || qRed(c) + qGreen(c) + qBlue(c) < 40)
        continue;
      ++found;
      EXPECT_GT(qRed(c), 3 * qGreen(c)) << y;  // 244, 33, 41, not 27, 180, 255
      EXPECT_GT(qRed(c), 3 * qBlue(c)) << y;
    }
  EXPECT_GT(found, 0);
}

TEST(CurveSurfacesTest, FollowThePictureSize) {
  PictureRig p(kBlockMic, 700, 300);
  CurveRenderer& r = p.widget->Renderer();
  EXPECT_EQ(r.Surfaces().FrameDC.size(), QSize(700, 300));
  EXPECT_TRUE(p.rig.curve.Waves.Rows.SineValue_Calced);
  const uchar* bits = r.Surfaces().BackDC.constBits();
  EXPECT_FALSE(r.PictureBackground_Init(700, 300));
  EXPECT_EQ(r.Surfaces().BackDC.constBits(), bits);  // nothing rebuilt
  EXPECT_TRUE(p.rig.curve.Waves.Rows.SineValue_Calced);
  EXPECT_TRUE(r.PictureBackground_Init(900, 350));
  EXPECT_EQ(r.Surfaces().FrameDC.size(), QSize(900, 350));
  EXPECT_EQ(r.Surfaces().CurvesDC.size(), QSize(900, 350));
  EXPECT_FALSE(p.rig.curve.Waves.Rows.SineValue_Calced);
  p.rig.curve.DrawPageWave(false);
  EXPECT_TRUE(p.rig.curve.Waves.Rows.SineValue_Calced);
  EXPECT_EQ(p.rig.curve.Waves.Rows.Columns(), 855);
}

// Surfaces that cannot be had, or are gone, leave frames undrawn.
TEST(CurveSurfacesTest, NoSurfacesDrawNothing) {
  PictureRig p(kBlockMic, 700, 300);
  CurveRenderer& r = p.widget->Renderer();
  int calls = 0;
  r.Surfaces().SetAllocator([&](int w, int h) {
    // The third image of the set cannot be allocated.
    return ++calls % 3 == 0 ? QImage() : QImage(w, h, QImage::Format_ARGB32_Premultiplied);
  });
  EXPECT_TRUE(r.PictureBackground_Init(800, 300));
  EXPECT_FALSE(r.Surfaces().Ready());
  EXPECT_TRUE(r.Frame().isNull());
  const int frames = r.FrameCount;
  p.rig.curve.DrawPageWave(false);
  p.rig.curve.Editor.SelectBand(3);
  p.rig.link->pump.RunFor(3000);
  EXPECT_EQ(r.FrameCount, frames);
  p.widget->resize(800, 300);
  p.widget->grab();  // paints without a frame
  r.Surfaces().SetAllocator({});
  r.Surfaces().SetAllocator(
      [](int w, int h) { return QImage(w, h, QImage::Format_ARGB32_Premultiplied); });
  EXPECT_TRUE(r.PictureBackground_Init(810, 300));
  EXPECT_TRUE(r.Surfaces().Ready());
  r.ReleaseWaveDCs();
  r.DrawWaveFrame();
  r.DrawOtherBandCurves();
  EXPECT_EQ(r.FrameCount, frames);
  EXPECT_TRUE(r.Frame().isNull());
}

// The surfaces follow the picture up to the screen bound and no further:
// a larger request gets the bound's surfaces, and one past the bound again
// rebuilds nothing.
TEST(CurveSurfacesTest, PicturesPastTheScreenBoundGetTheBoundsSurfaces) {
  PictureRig p(kBlockMic, 700, 300);
  CurveRenderer& r = p.widget->Renderer();
  std::vector<QSize> asked;
  // Sizes only: the surfaces themselves are not needed to see them asked for.
  r.Surfaces().SetAllocator([&](int w, int h) {
    asked.emplace_back(w, h);
    return QImage();
  });
  const struct {
    int w, h;
    bool rebuilt;
    QSize surface;
  } steps[] = {{8192, 4096, true, {8192, 4096}},
               {8193, 4097, false, {}},
               {16384, 8192, false, {}},
               {100000, 300, true, {8192, 300}},
               {9000, 4000, true, {8192, 4000}}};
  for (const auto& s : steps) {
    asked.clear();
    EXPECT_EQ(r.PictureBackground_Init(s.w, s.h), s.rebuilt) << s.w << "x" << s.h;
    const std::vector<QSize> want(s.rebuilt ? 4 : 0, s.surface);
    EXPECT_EQ(asked, want) << s.w << "x" << s.h;
  }
}

// A picture wider than the bound draws the curve of the bound's size at its
// left and nothing beyond it.
TEST(CurveSurfacesTest, WidgetPastTheBoundDrawsTheBoundedCurve) {
  PictureRig p(kBlockMic, 700, 300);
  CurveRenderer& r = p.widget->Renderer();
  p.widget->resize(CurveGeometry::kMaxPictureW + 300, 300);
  p.widget->show();
  EXPECT_EQ(r.Frame().size(), QSize(CurveGeometry::kMaxPictureW, 300));
  EXPECT_EQ(p.Geo().WaveRightX, CurveGeometry::kMaxPictureW - 5);
  const int frames = r.FrameCount;
  p.rig.curve.Editor.SelectBand(3);
  p.rig.link->pump.RunFor(5);
  EXPECT_GT(r.FrameCount, frames);
}

}  // namespace
}  // namespace brelix
