#include "curve/qt/CurveRenderer.h"

#include <QPainter>
#include <QPen>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

namespace brelix {
namespace {

constexpr std::array<std::uint32_t, kMaxBands> kBandColours = {
    0x52E733, 0x3A8BE4, 0xC01AE6, 0xF42129, 0x5800F8, 0xBEFF08, 0x1BB4FF, 0x29FFA9, 0x6CB75E,
    0x5F8AB4, 0xA257B6, 0xBC5456, 0x6F4FBF, 0xA4C64E, 0x549FC2, 0x966420, 0xF42129};

QColor Argb(std::uint32_t argb) { return QColor::fromRgba(static_cast<QRgb>(argb)); }

QColor WithAlpha(std::uint32_t rgb, std::uint32_t alpha) {
  return Argb((alpha << 24) | (rgb & 0xFFFFFFu));
}

template <typename T>
QString Shortest(T v) {
  char buf[64];
  const auto r = std::to_chars(buf, buf + sizeof buf, v);
  return QString::fromLatin1(buf, static_cast<qsizetype>(r.ptr - buf));
}

int RoundInt(float v) {
  if (!std::isfinite(v)) return 0;
  return static_cast<int>(std::nearbyint(std::clamp(v, -1e8f, 1e8f)));
}

// The row's polygon closed onto the 0 dB line: its first and last points
// moved there.
QPolygonF ClosedOnZero(QPolygonF points, int zeroY) {
  if (!points.isEmpty()) {
    points.first().setY(zeroY);
    points.last().setY(zeroY);
  }
  return points;
}

// A band's row is flat over most columns and smooth elsewhere: points that
// lie within kTolerance of the line through their neighbours add nothing
// visible but cost the stroker a segment each. Walks the columns once,
// keeping the cone of slopes from the last kept point that passes within
// the tolerance of every point since.
QPolygonF Simplified(const QPolygonF& in) {
  constexpr double kTolerance = 0.05;
  if (in.size() <= 2) return in;
  QPolygonF out;
  out.append(in.first());
  QPointF anchor = in.first();
  double lo = -1e300;
  double hi = 1e300;
  for (qsizetype i = 1; i < in.size(); ++i) {
    const QPointF p = in[i];
    const double dx = p.x() - anchor.x();
    const double slope = (p.y() - anchor.y()) / dx;
    if (slope < lo || slope > hi) {
      anchor = in[i - 1];
      out.append(anchor);
      const double ndx = p.x() - anchor.x();
      const double nslope = (p.y() - anchor.y()) / ndx;
      lo = nslope - kTolerance / ndx;
      hi = nslope + kTolerance / ndx;
      continue;
    }
    lo = std::max(lo, slope - kTolerance / dx);
    hi = std::min(hi, slope + kTolerance / dx);
  }
  out.append(in.last());
  return out;
}

// The translucent fills are drawn without antialiasing: their lower edge is
// the whole-pixel 0 dB row and their upper edge lies under the curve's
// smoothed line, and an antialiased fill of a wide polygon costs the frame
// more than everything else in it together.
void FillClosedOnZero(QPainter& g, const QPolygonF& points, int zeroY, const QColor& colour) {
  g.save();
  g.setRenderHint(QPainter::Antialiasing, false);
  g.setPen(Qt::NoPen);
  g.setBrush(colour);
  g.drawPolygon(Simplified(ClosedOnZero(points, zeroY)));
  g.restore();
}

// A one-pixel line drawn by the cosmetic stroker, much cheaper than a
// general outline at the same look.
QPen ThinPen(const QColor& c) {
  QPen pen(c, 1);
  pen.setCosmetic(true);
  return pen;
}

}  // namespace

CurveRenderer::CurveRenderer(CurveModule& curve, GdiDraw& draw) : curve_(curve), draw_(draw) {}

int CurveRenderer::ColourIndex(const BandInfo& band) {
  if (band.Kind == kKindHighPass) return 16;
  if (band.Kind == kKindLowPass) return 15;
  return std::clamp<int>(band.Index, 0, kMaxBands - 1);
}

bool CurveRenderer::PictureBackground_Init(int w, int h) {
  DrawWaves& waves = curve_.Waves;
  if (!waves.SetPictureSize(w, h)) return false;
  const CurveGeometry& g = waves.Geometry;
  surfaces_.Create(g.WaveW, g.WaveH);
  ++curvesGeneration_;
  draw_.Images().LoadSkinImages();
  BandColors = kBandColours;
  if (!surfaces_.Ready()) return true;
  PictureBackground_Draw();
  CurveSurfaces::Copy(surfaces_.FrameDC, surfaces_.BackDC);
  return true;
}

void CurveRenderer::ReleaseWaveDCs() {
  surfaces_.Release();
  ++curvesGeneration_;
}

void CurveRenderer::Text(QPainter& g, const QString& text, std::uint32_t colour, float x, float y) {
  draw_.DrawSkinText(g, text, colour, Shortest(x) + QLatin1Char(',') + Shortest(y), 0, 12);
}

// The labels stand where the marker's ring and glow, the 0 dB line and the
// total's line are brightest: an opaque dark rim keeps each letter apart
// from whatever lies under it. It covers every pixel that touches a letter,
// the insides of the letters and the gaps between them up to 8 pixels
// wide, so no line runs through a word; it follows the outline of the
// text, so what lies around and between the labels still shows. A label's
// pictures are drawn once per text.
const CurveRenderer::LabelArt& CurveRenderer::LabelOf(const QString& text) {
  if (const auto it = labels_.constFind(text); it != labels_.constEnd()) return *it;
  constexpr int kGap = 4;  // half the widest gap closed
  // Room around the ink for closing the gaps and for the rim.
  constexpr int kMargin = kGap + 2;
  const QRect room = draw_.TextInk(text, 12).adjusted(-kMargin, -kMargin, kMargin, kMargin);
  QImage letters(room.size(), QImage::Format_ARGB32_Premultiplied);
  letters.fill(Qt::transparent);
  {
    QPainter g(&letters);
    Text(g, text, kLabelText, static_cast<float>(-room.left()), static_cast<float>(-room.top()));
  }
  const int w = room.width();
  const int h = room.height();
  const auto at = [w](int x, int y) { return static_cast<std::size_t>(y * w + x); };
  std::vector<char> ink(static_cast<std::size_t>(w * h));
  for (int y = 0; y < h; ++y) {
    const auto* row = reinterpret_cast<const QRgb*>(letters.constScanLine(y));
    for (int x = 0; x < w; ++x) ink[at(x, y)] = qAlpha(row[x]) > 0;
  }
  // The set pixels grown by a square of side 2r + 1 (set), or shrunk by it
  // (!set), one axis at a time; nothing outside the room is set.
  const auto grow = [&](const std::vector<char>& in, int r, bool set) {
    const auto pass = [&](const std::vector<char>& from, int dx, int dy) {
      std::vector<char> out(from.size());
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
          bool v = !set;
          for (int d = -r; d <= r && v != set; ++d) {
            const int px = x + d * dx;
            const int py = y + d * dy;
            const bool on = px >= 0 && py >= 0 && px < w && py < h && from[at(px, py)];
            if (on == set) v = set;
          }
          out[at(x, y)] = v;
        }
      return out;
    };
    return pass(pass(in, 1, 0), 0, 1);
  };
  const std::vector<char> dark = grow(grow(grow(ink, kGap, true), kGap, false), 1, true);
  QImage rim(room.size(), QImage::Format_ARGB32_Premultiplied);
  rim.fill(Qt::transparent);
  QRect used;
  for (int y = 0; y < h; ++y) {
    auto* row = reinterpret_cast<QRgb*>(rim.scanLine(y));
    for (int x = 0; x < w; ++x) {
      if (!dark[at(x, y)]) continue;
      row[x] = kLabelRim;
      used |= QRect(x, y, 1, 1);
    }
  }
  if (labels_.size() > 256) labels_.clear();  // a band shows three texts at a time
  return *labels_.insert(
      text, LabelArt{rim.copy(used), letters.copy(used), room.topLeft() + used.topLeft()});
}

QRect CurveRenderer::LabelArea(const QString& text, QPoint at) {
  const LabelArt& art = LabelOf(text);
  return QRect(at + art.origin, art.rim.size());
}

namespace {

// A letter pixel over a marker darker than this in luma (of 255 levels) is
// white, else black: a letter stands at least about a fifth of the range
// from the marker under it, black on every marker's fill but the darkest.
constexpr int kLetterContrast = 48;
// The plate of a line drawn dark on light: as light as the letters of the
// other lines, so that it is their negative.
constexpr int kLightPlate = qAlpha(CurveRenderer::kLabelText);

int Luma(QRgb c) { return (299 * qRed(c) + 587 * qGreen(c) + 114 * qBlue(c) + 500) / 1000; }

// `ink` (0 or 255 on every channel) laid over `ground` at `share` of 255.
QRgb Laid(QRgb ground, int ink, int share) {
  const auto mix = [&](int c) { return (c * (255 - share) + ink * share + 127) / 255; };
  return qRgb(mix(qRed(ground)), mix(qGreen(ground)), mix(qBlue(ground)));
}

// One label line with other bands' markers under its plate, into the
// group's plates and letters at `at`. The plate leaves every marker pixel
// out. A letter pixel over a marker is black, laid over what the frame
// shows there: a marker's number is white and its ring lighter than its
// fill, so a black letter never reads as part of them. Where the marker is
// too dark for black, the letter is white. A line is drawn dark on a light
// plate, every pixel of its box that no marker touches, where a black
// pixel its letters cover whole would meet the light line's own colours
// beside a marker: its dark plate, or its light letters off the marker. So
// a letter crossing a marker's edge keeps one colour, and a minus sign
// lying along the top of a light ring stands apart from the ring below it
// and from the plate above it. Such a line takes black over the smoothed
// edge of a light ring, whose own colour the letter meets there; a light
// line there takes what the frame shows.
void LineOverMarkers(const QImage& rim, const QImage& ink, QPoint at, const QImage& markers,
                     const QImage& under, QImage& plates, QImage& letters) {
  const int w = rim.width();
  const int h = rim.height();
  const auto index = [w](int x, int y) { return static_cast<std::size_t>(y * w + x); };
  const auto row = [&at](const QImage& image, int y) {
    return reinterpret_cast<const QRgb*>(image.constScanLine(at.y() + y)) + at.x();
  };
  const std::size_t n = index(0, h);
  std::vector<int> share(n);  // of the letters at the pixel, of 255
  std::vector<int> cover(n);  // of the markers at the pixel, of 255
  std::vector<bool> plate(n);
  std::vector<bool> blackOnLight(n);  // in a line drawn dark on light
  std::vector<bool> blackOnDark(n);   // in a line drawn light on dark
  for (int y = 0; y < h; ++y) {
    const auto* rimRow = reinterpret_cast<const QRgb*>(rim.constScanLine(y));
    const auto* inkRow = reinterpret_cast<const QRgb*>(ink.constScanLine(y));
    const QRgb* markerRow = row(markers, y);
    const QRgb* underRow = row(under, y);
    for (int x = 0; x < w; ++x) {
      const std::size_t i = index(x, y);
      share[i] = std::min(255, qAlpha(inkRow[x]) * 255 / qAlpha(CurveRenderer::kLabelText));
      cover[i] = qAlpha(markerRow[x]);
      plate[i] = qAlpha(rimRow[x]) > 0 && cover[i] == 0;
      if (cover[i] == 0) continue;
      blackOnDark[i] = Luma(underRow[x]) >= kLetterContrast;
      // The markers are premultiplied: their own colour where they cover
      // the pixel in part.
      blackOnLight[i] =
          cover[i] >= 128 ? blackOnDark[i] : Luma(markerRow[x]) * 255 / cover[i] >= kLetterContrast;
    }
  }
  bool dark = false;
  for (int y = 0; y < h && !dark; ++y)
    for (int x = 0; x < w && !dark; ++x) {
      const std::size_t i = index(x, y);
      if (share[i] < 224 || cover[i] == 0 || !blackOnLight[i]) continue;
      for (const QPoint d : {QPoint(1, 0), QPoint(-1, 0), QPoint(0, 1), QPoint(0, -1)}) {
        const QPoint q = QPoint(x, y) + d;
        if (q.x() < 0 || q.y() < 0 || q.x() >= w || q.y() >= h) continue;
        const std::size_t j = index(q.x(), q.y());
        dark |= cover[j] == 0 && (plate[j] || share[j] > 0);
      }
    }
  const std::vector<bool>& black = dark ? blackOnLight : blackOnDark;
  const QRgb light = qRgb(kLightPlate, kLightPlate, kLightPlate);
  for (int y = 0; y < h; ++y) {
    auto* platesRow = reinterpret_cast<QRgb*>(plates.scanLine(at.y() + y)) + at.x();
    auto* lettersRow = reinterpret_cast<QRgb*>(letters.scanLine(at.y() + y)) + at.x();
    const auto* inkRow = reinterpret_cast<const QRgb*>(ink.constScanLine(y));
    const QRgb* underRow = row(under, y);
    for (int x = 0; x < w; ++x) {
      const std::size_t i = index(x, y);
      if (cover[i] == 0 && dark) platesRow[x] = light;
      if (plate[i] && !dark) platesRow[x] = CurveRenderer::kLabelRim;
      if (share[i] == 0) continue;
      if (cover[i] > 0)
        lettersRow[x] = Laid(underRow[x], black[i] ? 0 : 255, share[i]);
      else
        lettersRow[x] = dark ? Laid(light, 0, share[i]) : inkRow[x];
    }
  }
}

}  // namespace

// The markers over `area` as the frame draws them: the other bands' alone
// (a null image where none lies there), or every band's over the lines, as
// the frame shows them before the labels (a blink's frame holds the labels
// of the frame before outside the selected marker's square).
QImage CurveRenderer::MarkersOver(const QRect& area, bool othersAlone) {
  // Drawn a whole number of pixels away from the frame: with room above
  // and left for the largest marker (40 x 40 and its smoothed edge), so
  // that their places stay positive and round alike.
  constexpr int kRoom = 48;
  const QPoint origin = area.topLeft() - QPoint(kRoom, kRoom);
  QImage out;
  QPainter m;
  const BandList& bands = curve_.Waves.Bands;
  for (std::int32_t b = 0; b < bands.sInfo.Count; ++b) {
    const MarkerArt art = MarkerOf(b);
    if ((othersAlone && b == bands.SelBand) ||
        !QRectF(art.x, art.y, kRoom, kRoom).toAlignedRect().intersects(area))
      continue;
    if (out.isNull()) {
      out = QImage(area.size() + QSize(kRoom, kRoom), QImage::Format_ARGB32_Premultiplied);
      out.fill(Qt::transparent);
      m.begin(&out);
      if (!othersAlone) m.drawImage(QPoint(kRoom, kRoom), surfaces_.LinesDC, area);
      m.setRenderHint(QPainter::Antialiasing, true);
      m.translate(-origin);
    }
    Image(m, art.image, art.x, art.y, art.size, art.size);
  }
  if (out.isNull()) return othersAlone ? out : surfaces_.LinesDC.copy(area);
  m.end();
  return out.copy(QRect(QPoint(kRoom, kRoom), area.size()));
}

// A marker beside or under a label keeps its ring and its number: the
// plate leaves out every pixel another band's marker touches, and only the
// letters themselves stand over it, in colours that stand apart from it.
// The selected band's own marker takes the plate, since its ring and glow
// lie under the start of every label.
void CurveRenderer::DrawLabelGroup(QPainter& g, std::span<const std::pair<QString, QPoint>> labels,
                                   QPoint shift, const QRect& area) {
  const QImage others = MarkersOver(area, true);
  const QImage under = others.isNull() ? QImage() : MarkersOver(area, false);
  QImage plates(area.size(), QImage::Format_ARGB32_Premultiplied);
  plates.fill(Qt::transparent);
  QImage letters(area.size(), QImage::Format_ARGB32_Premultiplied);
  letters.fill(Qt::transparent);
  // A line touches a marker where one lies under its plate: the plate
  // takes in every pixel beside a letter.
  const auto touches = [&](const QImage& rim, QPoint at) {
    for (int y = 0; y < rim.height() && !others.isNull(); ++y) {
      const auto* rimRow = reinterpret_cast<const QRgb*>(rim.constScanLine(y));
      const auto* markerRow = reinterpret_cast<const QRgb*>(others.constScanLine(at.y() + y));
      for (int x = 0; x < rim.width(); ++x)
        if (qAlpha(rimRow[x]) > 0 && qAlpha(markerRow[at.x() + x]) > 0) return true;
    }
    return false;
  };
  std::vector<std::pair<const LabelArt*, QPoint>> overMarkers;
  {
    QPainter p(&plates);
    QPainter l(&letters);
    for (const auto& [text, point] : labels) {
      const LabelArt& art = LabelOf(text);
      const QPoint at = point + shift + art.origin - area.topLeft();
      if (touches(art.rim, at)) {
        overMarkers.emplace_back(&art, at);
        continue;
      }
      p.drawImage(at, art.rim);
      l.drawImage(at, art.letters);
    }
  }
  for (const auto& [art, at] : overMarkers)
    LineOverMarkers(art->rim, art->letters, at, others, under, plates, letters);
  g.drawImage(area.topLeft(), plates);
  g.drawImage(area.topLeft(), letters);
}

// The pixels a label group keeps clear of around what it must not meet: a
// clear pixel above and below, and a space beside (a label and an axis
// text on the same rows must not read as one word).
QRect CurveRenderer::KeptClear(const QRect& r) {
  constexpr int kSpace = 6;
  return r.adjusted(-kSpace, -1, kSpace, 1);
}

// A label group of `area` first moved by `shift`, then up from the
// frequency axis's texts where it would come near one, and inward as one
// where a letter or its rim would leave the picture (an edge comes first:
// a letter cut off is lost, one beside an axis text is still read). The
// top edge is reached: a band's record may hold more than the +12 dB edits
// stop at (the factory table holds +15 dB), and the picture draws every
// gain from +16 dB on its top row. The gain axis's texts end left of the
// lowest frequency's labels at every size the window takes, so the usual
// place never meets them; a place tried instead that does is not taken.
QPoint CurveRenderer::KeptInside(const QRect& area, QPoint shift) const {
  for (const AxisText& t : axisTexts_) {
    const QRect zone = KeptClear(t.ink);
    if (t.frequency && area.translated(shift).intersects(zone))
      shift.ry() = std::min(shift.y(), zone.top() - 1 - area.bottom());
  }
  const QRect picture = surfaces_.FrameDC.rect();
  if (area.right() + shift.x() > picture.right()) shift.rx() = picture.right() - area.right();
  if (area.left() + shift.x() < picture.left()) shift.rx() = picture.left() - area.left();
  if (area.bottom() + shift.y() > picture.bottom()) shift.ry() = picture.bottom() - area.bottom();
  if (area.top() + shift.y() < picture.top()) shift.ry() = picture.top() - area.top();
  return shift;
}

// Every pixel the other bands' markers may touch, their smoothed edges
// included, with the margin a label group keeps from them.
std::vector<QRect> CurveRenderer::OtherMarkerZones() const {
  std::vector<QRect> zones;
  const BandList& bands = curve_.Waves.Bands;
  for (std::int32_t b = 0; b < bands.sInfo.Count; ++b) {
    if (b == bands.SelBand) continue;
    const MarkerArt art = MarkerOf(b);
    const QImage* image = draw_.Images().Image(art.image);
    if (image == nullptr) continue;
    const QSizeF size = art.size > 0 ? QSizeF(art.size, art.size) : QSizeF(image->size());
    zones.push_back(KeptClear(QRectF(QPointF(art.x, art.y), size).toAlignedRect()));
  }
  return zones;
}

namespace {

int Overlap(const QRect& a, const QRect& b) {
  const QRect both = a & b;
  return both.isEmpty() ? 0 : both.width() * both.height();
}

}  // namespace

// Where the selected band's labels stand, as one group (their lines in
// their order): at their usual place, the points they are drawn at as the
// frequency texts and the edges move them. Where that place comes near
// another band's marker, which must stay whole to be aimed at, the group
// takes the first of these places near its own marker that keeps clear of
// every other band's marker and of every axis text, each moved as the
// usual place is:
//   1. centred above the selected marker, a clear pixel over both its blink
//      sizes;
//   2. centred below it, likewise;
//   3. on its other side: the usual place mirrored about the marker's
//      column, on the same rows.
// Above and below lie nearest the usual place (a move of about the
// group's height up or down and half its width across), above first, where
// a filter's label stands; the other side lies further (the group's width
// and the marker's across). Above and below keep clear of the selected
// marker too; the other side covers no more of it than the usual place
// does. Where none is clear, the group stays at its usual place and its
// letters stand over the markers in colours of their own
// (DrawLabelGroup).
void CurveRenderer::Labels(QPainter& g, std::span<const std::pair<QString, QPoint>> labels,
                           QPoint marker) {
  QRect area;
  for (const auto& [text, at] : labels) area |= LabelArea(text, at);
  const std::vector<QRect> markers = OtherMarkerZones();
  const auto clearOfMarkers = [&](const QRect& r) {
    return std::none_of(markers.begin(), markers.end(),
                        [&](const QRect& zone) { return r.intersects(zone); });
  };
  QPoint shift = KeptInside(area, {});
  if (!clearOfMarkers(area.translated(shift))) {
    const QRect own = SelectedMarkerSquare();
    const int ownCovered = Overlap(area.translated(shift), own);
    const int centred = marker.x() - (area.left() + area.right() + 1) / 2;
    const struct {
      QPoint move;
      bool besideOwn;  // may cover the selected marker as far as the usual place
    } places[] = {
        {{centred, own.top() - 1 - area.bottom()}, false},
        {{centred, own.bottom() + 1 - area.top()}, false},
        {{2 * marker.x() - area.left() - area.right(), 0}, true},
    };
    for (const auto& [move, besideOwn] : places) {
      const QPoint moved = KeptInside(area, move);
      const QRect r = area.translated(moved);
      const bool clearOfOwn = besideOwn ? Overlap(r, own) <= ownCovered : !r.intersects(own);
      const bool clearOfTexts =
          std::none_of(axisTexts_.begin(), axisTexts_.end(),
                       [&](const AxisText& t) { return r.intersects(KeptClear(t.ink)); });
      if (clearOfOwn && clearOfTexts && clearOfMarkers(r)) {
        shift = moved;
        break;
      }
    }
  }
  DrawLabelGroup(g, labels, shift, area.translated(shift));
}

std::vector<CurveRenderer::AxisText> CurveRenderer::AxisTexts() const {
  const CurveGeometry& geo = curve_.Waves.Geometry;
  std::vector<AxisText> out;
  const float labelY = geo.DbToY(-25.5f);
  const struct {
    const char* text;
    double f;
    float shift;
  } freqLabels[] = {{"20Hz", 20, 14},
                    {"100Hz", 100, 14},
                    {"1KHz", 1000, 14},
                    {"10KHz", 10000, 14},
                    {"20KHz", 20000, 16}};
  for (const auto& l : freqLabels)
    out.push_back({QString::fromLatin1(l.text), geo.FreqToX(l.f) - l.shift, labelY, true, {}});
  const char* gainLabels[] = {"+12dB", " +6dB", "  0dB", " -6dB", "-12dB", "-18dB", "-24dB"};
  for (int i = 0; i < 7; ++i) {
    const float dB = static_cast<float>(12 - 6 * i);
    out.push_back({QString::fromLatin1(gainLabels[i]), 7, geo.DbToY(dB) - 6, false, {}});
  }
  return out;
}

QRect CurveRenderer::TextArea(const QString& text, float x, float y) {
  // Drawn alone at the same fraction of a pixel, so every pixel it touches,
  // the faintest too, is known.
  const QRect room = draw_.TextInk(text, 12).adjusted(-4, -4, 4, 4);
  const QPoint base(static_cast<int>(std::floor(x)), static_cast<int>(std::floor(y)));
  QImage canvas(room.size(), QImage::Format_ARGB32_Premultiplied);
  canvas.fill(Qt::transparent);
  {
    QPainter g(&canvas);
    Text(g, text, kAxisText, x - static_cast<float>(base.x() + room.left()),
         y - static_cast<float>(base.y() + room.top()));
  }
  QRect used;
  for (int py = 0; py < canvas.height(); ++py)
    for (int px = 0; px < canvas.width(); ++px)
      if (qAlpha(canvas.pixel(px, py)) > 0) used |= QRect(px, py, 1, 1);
  return used.translated(base + room.topLeft());
}

void CurveRenderer::Image(QPainter& g, int id, float x, float y, int w, int h) {
  float angle = 0;
  draw_.DrawPNG(QString::number(id), g, x, y, angle, static_cast<std::int16_t>(h),
                static_cast<std::int16_t>(w));
}

void CurveRenderer::PictureBackground_Draw() {
  if (!surfaces_.Ready()) return;
  ++curvesGeneration_;
  const CurveGeometry& geo = curve_.Waves.Geometry;
  QImage& back = surfaces_.BackDC;
  back.fill(Qt::black);
  QPainter g(&back);
  if (const QImage* bg = draw_.Images().Image(kBackgroundImage)) {
    g.setRenderHint(QPainter::SmoothPixmapTransform, true);
    g.drawImage(QRect(0, 0, geo.WaveW, geo.WaveH), *bg);
  }
  g.setRenderHint(QPainter::Antialiasing, false);
  g.setPen(QPen(Argb(kGridPen), 1));
  for (double decade : {10.0, 100.0, 1000.0}) {
    for (int m = 1; m <= 9; ++m) {
      const int x = RoundInt(geo.FreqToX(decade * m));
      g.drawLine(x, CurveGeometry::kTopY, x, geo.WaveBottomY);
    }
  }
  for (double f : {10000.0, 20000.0}) {
    const int x = RoundInt(geo.FreqToX(f));
    g.drawLine(x, CurveGeometry::kTopY, x, geo.WaveBottomY);
  }
  for (int dB = 12; dB >= -24; dB -= 6) {
    const int y = RoundInt(geo.DbToY(static_cast<float>(dB)));
    g.drawLine(CurveGeometry::kLeftX, y, geo.WaveRightX, y);
  }
  axisTexts_ = AxisTexts();
  for (AxisText& t : axisTexts_) {
    Text(g, t.text, kAxisText, t.x, t.y);
    t.ink = TextArea(t.text, t.x, t.y);
  }
}

QPolygonF CurveRenderer::RowPoints(std::span<const float> row) const {
  const CurveGeometry& geo = curve_.Waves.Geometry;
  QPolygonF points;
  points.reserve(static_cast<qsizetype>(row.size()));
  for (std::size_t col = 0; col < row.size(); ++col) {
    float y = geo.DbToY(row[col]);
    // A runaway response stays drawable: far outside the picture is enough.
    if (!std::isfinite(y)) y = 0;
    y = std::clamp(y, -1e5f, 1e5f);
    points.append(QPointF(static_cast<double>(col) + CurveGeometry::kLeftX, y));
  }
  return points;
}

void CurveRenderer::DrawOtherBandCurves() {
  if (!surfaces_.Ready()) return;
  ++curvesGeneration_;
  CurveSurfaces::Copy(surfaces_.CurvesDC, surfaces_.BackDC);
  const BandList& bands = curve_.Waves.Bands;
  const ResponseRows& rows = curve_.Waves.Rows;
  if (rows.Columns() <= 0) return;
  QPainter g(&surfaces_.CurvesDC);
  g.setRenderHint(QPainter::Antialiasing, true);
  for (std::int32_t b = 0; b < bands.sInfo.Count; ++b) {
    const BandInfo& band = bands.sInfo.Bands[b];
    if (b == bands.SelBand || band.Bypass != kFalse) continue;
    g.setPen(ThinPen(WithAlpha(BandColors[ColourIndex(band)], kBandAlpha)));
    g.drawPolyline(Simplified(RowPoints(rows.Row(b))));
  }
}

CurveRenderer::LinesKey CurveRenderer::CurrentLinesKey() const {
  const DrawWaves& waves = curve_.Waves;
  const BandList& bands = waves.Bands;
  const ResponseRows& rows = waves.Rows;
  LinesKey key;
  key.curves = curvesGeneration_;
  key.locked = bands.PageLocked != kFalse;
  key.rising = waves.GradientRising;
  key.level = waves.GradientLevel;
  if (rows.Columns() <= 0) return key;
  const std::int32_t sel = bands.SelBand;
  if (sel >= 0 && sel < bands.sInfo.Count) {
    key.sel = sel;
    key.colour = BandColors[ColourIndex(bands.sInfo.Bands[sel])];
    const std::span<const float> row = rows.Row(sel);
    key.selRow.assign(row.begin(), row.end());
  }
  const std::span<const float> total = rows.Total();
  key.total.assign(total.begin(), total.end());
  return key;
}

void CurveRenderer::DrawLines() {
  const DrawWaves& waves = curve_.Waves;
  const CurveGeometry& geo = waves.Geometry;
  const BandList& bands = waves.Bands;
  const ResponseRows& rows = waves.Rows;
  CurveSurfaces::Copy(surfaces_.LinesDC, surfaces_.CurvesDC);
  ++LineLayers;
  if (rows.Columns() <= 0) return;
  QPainter g(&surfaces_.LinesDC);
  g.setRenderHint(QPainter::Antialiasing, true);
  const bool locked = bands.PageLocked != kFalse;
  const std::int32_t sel = bands.SelBand;
  if (sel >= 0 && sel < bands.sInfo.Count) {
    const std::uint32_t colour = BandColors[ColourIndex(bands.sInfo.Bands[sel])];
    const QPolygonF points = RowPoints(rows.Row(sel));
    if (!waves.GradientRising && waves.GradientLevel > 0) {
      FillClosedOnZero(g, points, geo.WaveZeroDbY,
                       WithAlpha(colour, static_cast<std::uint32_t>(13 * waves.GradientLevel)));
    }
    g.setPen(ThinPen(WithAlpha(colour, kBandAlpha)));
    g.drawPolyline(Simplified(points));
  }
  const QPolygonF total = RowPoints(rows.Total());
  if (waves.GradientRising && waves.GradientLevel > 0) {
    FillClosedOnZero(g, total, geo.WaveZeroDbY,
                     WithAlpha(0xFFFF00, static_cast<std::uint32_t>(10 * waves.GradientLevel)));
  }
  g.setPen(QPen(Argb(locked ? kLockedPen : kTotalPen), 2));
  g.drawPolyline(Simplified(total));
}

bool CurveRenderer::MarksKey::SameButPhase(const MarksKey& o) const {
  if (lines != o.lines || locked != o.locked || stamp != o.stamp || labels != o.labels ||
      bands.Count != o.bands.Count)
    return false;
  const auto n = static_cast<std::size_t>(std::clamp<std::int32_t>(bands.Count, 0, kMaxBands));
  return std::equal(bands.Bands.begin(), bands.Bands.begin() + n, o.bands.Bands.begin());
}

CurveRenderer::MarksKey CurveRenderer::CurrentMarksKey() const {
  const BandList& bands = curve_.Waves.Bands;
  MarksKey key;
  key.lines = LineLayers;
  key.bands = bands.sInfo;
  key.locked = bands.PageLocked != kFalse;
  key.stamp = StampShown();
  key.labels = LabelsShown;
  key.phase = curve_.Waves.Model().BlinkPhase;
  return key;
}

QRect CurveRenderer::SelectedMarkerArea() const {
  return SelectedMarkerSquare() & surfaces_.FrameDC.rect();
}

QRect CurveRenderer::SelectedMarkerSquare() const {
  const DrawWaves& waves = curve_.Waves;
  const BandInfo& band = waves.Bands.sInfo.Bands[waves.Bands.SelBand];
  const CurveGeometry& geo = waves.Geometry;
  const int x = RoundInt(geo.FreqToX(BandFreqHz(waves.Model().Scales, band)));
  const int y = band.Kind == kKindEqBand ? RoundInt(geo.GainCodeToY(band.Value)) : geo.WaveZeroDbY;
  QRect area(x - 19, y - 19, 40, 40);
  if (const QImage* img = draw_.Images().Image(kSelectedMarker + MarkerOffset(band)))
    area |= QRect(QPoint(x - 16, y - 16), img->size());
  // A pixel of margin for the edges smoothing may touch.
  return area.adjusted(-1, -1, 1, 1);
}

void CurveRenderer::DrawWaveFrame() {
  if (!surfaces_.Ready()) return;
  const BandList& bands = curve_.Waves.Bands;
  LinesKey key = CurrentLinesKey();
  if (!linesKey_ || *linesKey_ != key) {
    DrawLines();
    linesKey_ = std::move(key);
  }
  const bool locked = bands.PageLocked != kFalse;
  const bool hasSel = bands.SelBand >= 0 && bands.SelBand < bands.sInfo.Count;
  MarksKey marks = CurrentMarksKey();
  // The blink alone: only the selected marker's square changes, so only it
  // is drawn again (everything else there too, clipped to it) and shown.
  const bool blinkOnly = hasSel && !locked && marksKey_ && marks.phase != marksKey_->phase &&
                         marks.SameButPhase(*marksKey_);
  marksKey_ = marks;
  QRect changed;
  // The square of the phase now shown, when a blink before drew it from
  // the same marks and lines: copied instead of drawn (labels included).
  BlinkSquare* square = blinkOnly ? &blinkSquares_[marksKey_->phase ? 1 : 0] : nullptr;
  if (!blinkOnly) blinkSquares_ = {};
  if (blinkOnly) {
    changed = SelectedMarkerArea();
    const bool kept = square->area == changed;
    QPainter copy(&surfaces_.FrameDC);
    copy.setCompositionMode(QPainter::CompositionMode_Source);
    if (kept)
      copy.drawImage(changed.topLeft(), square->pixels);
    else
      copy.drawImage(changed.topLeft(), surfaces_.LinesDC, changed);
    ++BlinkFrames;
    if (kept) ++BlinkRepeats;
  } else {
    CurveSurfaces::Copy(surfaces_.FrameDC, surfaces_.LinesDC);
  }
  ++FrameCount;
  // The link tick blinks the marker once a frame has shown it.
  GlobalValue& gv = curve_.Waves.Model();
  if (gv.BlinkTicks == 0) gv.BlinkTicks = 1;
  if (square == nullptr || square->area != changed) {
    {
      QPainter g(&surfaces_.FrameDC);
      if (blinkOnly) g.setClipRect(changed);
      g.setRenderHint(QPainter::Antialiasing, true);
      int x = 0;
      int y = 0;
      DrawMarkers(g, x, y);
      if (!locked && hasSel && LabelsShown) DrawLabels(g, x, y);
      DrawStamp(g);
    }
    if (square != nullptr) *square = {changed, surfaces_.FrameDC.copy(changed)};
  }
  if (present_) present_(changed);
}

CurveRenderer::MarkerArt CurveRenderer::MarkerOf(std::int32_t b) const {
  const DrawWaves& waves = curve_.Waves;
  const CurveGeometry& geo = waves.Geometry;
  const BandList& bands = waves.Bands;
  const BandInfo& band = bands.sInfo.Bands[b];
  const int y = band.Kind == kKindEqBand ? RoundInt(geo.GainCodeToY(band.Value)) : geo.WaveZeroDbY;
  const float xf = geo.FreqToX(BandFreqHz(waves.Model().Scales, band));
  const int k = MarkerOffset(band);
  const int x = RoundInt(xf);
  if (bands.PageLocked != kFalse || band.Bypass != kFalse || band.Inactive != kFalse)
    return {kGreyMarker, xf - 6, static_cast<float>(y - 6), 0, {x, y}};
  if (b != bands.SelBand) return {kMarker + k, xf - 8, static_cast<float>(y - 8), 0, {x, y}};
  if (!waves.Model().BlinkPhase)
    return {kSelectedMarker + k, static_cast<float>(x - 16), static_cast<float>(y - 16), 0, {x, y}};
  return {kSelectedMarker + k, static_cast<float>(x - 19), static_cast<float>(y - 19), 40, {x, y}};
}

void CurveRenderer::DrawMarkers(QPainter& g, int& selX, int& selY) {
  const BandList& bands = curve_.Waves.Bands;
  for (std::int32_t b = 0; b < bands.sInfo.Count; ++b) {
    const MarkerArt art = MarkerOf(b);
    Image(g, art.image, art.x, art.y, art.size, art.size);
    if (b == bands.SelBand) {
      selX = art.centre.x();
      selY = art.centre.y();
    }
  }
}

void CurveRenderer::DrawLabels(QPainter& g, int x, int y) {
  const DrawWaves& waves = curve_.Waves;
  const BandInfo& s = waves.Bands.sInfo.Bands[waves.Bands.SelBand];
  // A hidden band has no coloured marker for labels to follow.
  if (s.Inactive != kFalse) return;
  const ValueScales& scales = waves.Model().Scales;
  const int xs = x > waves.Geometry.WaveRightX - 80 ? x - 70 : x;
  const QString hz = Shortest(BandFreqHz(scales, s)) + QStringLiteral("Hz");
  if (s.Kind == kKindEqBand) {
    if (s.Bypass != kFalse) return;
    const std::int32_t q = s.QType == kShapePeaking ? s.Q : s.SQ;
    const std::pair<QString, QPoint> lines[] = {
        {hz, {xs + 15, y - 16}},
        {QString::fromStdString(ValueScales::GainCodeToText(s.Value)) + QStringLiteral("dB"),
         {xs + 15, y - 4}},
        {QString::fromStdString(scales.QIndexToText(q)) + QStringLiteral(" Q"), {xs + 15, y + 8}}};
    Labels(g, lines, {x, y});
    return;
  }
  std::pair<QString, QPoint> label;
  if (s.Freq == 0)
    label = {QStringLiteral("OFF"), {xs - 10, y - 22}};
  else if (s.Freq == kFreqIndexMax)
    label = {QStringLiteral("OFF"), {xs + 60, y - 25}};
  else
    label = {hz, {x - 15, y - 22}};
  Labels(g, {&label, 1}, {x, y});
}

bool CurveRenderer::StampShown() const {
  const CurveContext& ctx = curve_.Context;
  const std::int32_t addr =
      ctx.CurrentPage == kBlockEffect ? 2602 + ctx.EffectEQGroup : 2582 + ctx.CurrentPage;
  const ParamSlot* p = curve_.Waves.Model().ParamTable.Find(kSlotSing, addr);
  return p && p->Value == 1;
}

void CurveRenderer::DrawStamp(QPainter& g) {
  if (!StampShown()) return;
  const CurveGeometry& geo = curve_.Waves.Geometry;
  Image(g, kBypassStamp, static_cast<float>(geo.WaveW) / 2.0f - 100.0f,
        static_cast<float>(geo.WaveH) / 3.0f);
}

}  // namespace brelix
