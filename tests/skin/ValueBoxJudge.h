#pragma once

// Judges the value texts of a slider as the slider itself draws them: every
// pixel a text changes lies inside the framed box it belongs to, with a
// clear pixel between the text and the box's one-pixel border on every
// side. The boxes are the skin's own (image and place of each look), not
// the slider's idea of them; the slider's caps and polarity icons, which
// the look may put over a box's edge, are left out of the comparison.

#include <QImage>
#include <QRect>
#include <QString>
#include <algorithm>
#include <cstdint>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "model/ValueScales.h"
#include "resources/SkinCatalog.h"
#include "skin/MScrollBar.h"
#include "skin/ScrollBarValueMap.h"

namespace brelix::test {

inline QRect CatalogueRect(int id, int x, int y) {
  const SkinImageEntry e = FindSkinEntry(id);
  return {x, y, e.width, e.height};
}

// The framed box of a look as its skin draws it (row: the band strip's
// gain 0, frequency 1 and Q 2 rows), cut to what the control shows.
inline QRect DrawnValueBox(const MScrollBar& s, int row = 0) {
  const ScrollBarGeometry& g = s.Geometry();
  QRect box;
  switch (s.ScrollBarType()) {
    case 0:
      box = CatalogueRect(269, 22, 160);
      break;
    case 8:
      box = CatalogueRect(269, 15, 160);
      break;
    case 1: {
      // The value plate of the strip (x 2..37) and its two divider lines.
      const int st = s.EQNormalStyle() == 1 ? 1 : 0;
      const int lines[] = {124 + 33 * st, 137 + 36 * st, 150 + 39 * st, 164 + 39 * st};
      box = QRect(QPoint(2, lines[row]), QPoint(37, lines[row + 1]));
      break;
    }
    case 2:
      box = CatalogueRect(g.valueBoxId, g.valueBoxX, g.valueBoxY);
      break;
    case 5:
      box = CatalogueRect(382, 36, 120);
      break;
    case 6:
      box = CatalogueRect(101, 137, 4);
      break;
    case 7:
      box = CatalogueRect(s.ValueType() != 0 ? 269 : 101, 135, 5);
      break;
    default:
      break;
  }
  return box & QRect(0, 0, g.width, g.height);
}

// What the look draws over a box's edge besides the text: the cap where
// the thumb stands (a pixel more for its fractional place) and the
// polarity icon.
inline std::vector<QRect> NonTextArt(const MScrollBar& s) {
  const ScrollBarGeometry& g = s.Geometry();
  const double t = s.ThumbCoordinate();
  std::vector<QRect> out;
  switch (s.ScrollBarType()) {
    case 0:
    case 8:
      out.push_back(CatalogueRect(102, g.trackX, static_cast<int>(t - g.thumbH / 2.0)));
      if (s.ScrollBarType() == 0) out.push_back(CatalogueRect(308, 13, 161));
      break;
    case 1:
      out.push_back(CatalogueRect(102, 16, static_cast<int>(t - 8)));
      break;
    case 2:
    case 7:
      out.push_back(CatalogueRect(137, static_cast<int>(t - g.thumbW / 2.0), g.trackY));
      if (s.HScrollSize() == 3) out.push_back(CatalogueRect(308, 140, 5).adjusted(0, 0, 0, 1));
      break;
    case 6:
      out.push_back(CatalogueRect(383, static_cast<int>(t - 7.5), 2));
      break;
    default:
      break;
  }
  for (QRect& r : out) r.adjust(-1, -1, 1, 1);
  return out;
}

// The pixels the face changed in the box and a one-pixel ring around it,
// against the control's static skin.
inline QRect ChangedInk(const MScrollBar& s, const QRect& box) {
  const QImage& frame = s.Frame();
  const QImage& back = s.Background();
  const std::vector<QRect> art = NonTextArt(s);
  const QRect area = box.adjusted(-1, -1, 1, 1) & frame.rect();
  QRect ink;
  for (int y = area.top(); y <= area.bottom(); ++y) {
    for (int x = area.left(); x <= area.right(); ++x) {
      const QPoint at(x, y);
      if (std::any_of(art.begin(), art.end(), [&](const QRect& r) { return r.contains(at); }))
        continue;
      const QRgb a = frame.pixel(at);
      const QRgb b = back.pixel(at);
      const int d = std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                              std::abs(qBlue(a) - qBlue(b))});
      if (d > 24) ink |= QRect(at, QSize(1, 1));
    }
  }
  return ink;
}

// One text that left its box, for the failure message.
struct Misfit {
  QString text;
  QRect ink;
  QRect box;
};

inline std::string Describe(const Misfit& m) {
  return "'" + m.text.toStdString() + "' ink x " + std::to_string(m.ink.left()) + ".." +
         std::to_string(m.ink.right()) + " y " + std::to_string(m.ink.top()) + ".." +
         std::to_string(m.ink.bottom()) + " box x " + std::to_string(m.box.left()) + ".." +
         std::to_string(m.box.right()) + " y " + std::to_string(m.box.top()) + ".." +
         std::to_string(m.box.bottom());
}

// Shows every text each row of the slider can show and collects those that
// leave their box (a text that draws nothing counts too, unless a cap
// covers part of the box then). The slider must be ready (its background
// captured). Leaves the slider at its last position.
inline std::vector<Misfit> MisfitTexts(MScrollBar& s, const ValueScales& scales) {
  std::vector<Misfit> out;
  const auto judge = [&](int row, const QString& text) {
    const QRect box = DrawnValueBox(s, row);
    const QRect ink = ChangedInk(s, box);
    const QRect room = box.adjusted(2, 2, -2, -2);
    const std::vector<QRect> art = NonTextArt(s);
    const bool covered =
        std::any_of(art.begin(), art.end(), [&](const QRect& r) { return r.intersects(room); });
    const bool fits = ink.isEmpty() ? covered : room.contains(ink);
    if (box.isEmpty() || !fits) out.push_back({text, ink, box});
  };
  for (std::int32_t p = 0; p <= s.MaxValue(); ++p) {
    s.SetValue(ScrollBarValueMap::ValueOf(s.ValueType(), p));
    s.Refresh();
    if (const std::optional<QString> t = s.ValueText()) judge(0, *t);
  }
  if (s.ScrollBarType() != 1) return out;
  const ScrollBarValueMap map(scales);
  for (std::int32_t f = 1; f <= 361; ++f) {
    s.SetFreq(f);
    s.Refresh();
    judge(1, *map.FreqText(f));
  }
  s.SetQType(0);
  for (std::int32_t q = 0; q <= kQIndexMax; ++q) {
    s.Setq(q);
    s.Refresh();
    judge(2, QString::fromStdString(scales.QIndexToText(q)));
  }
  return out;
}

// What makes two sliders draw their texts alike: one of each is enough.
using LookKey = std::tuple<int, int, int, int, int, bool>;
inline LookKey LookOf(const MScrollBar& s) {
  return {s.ScrollBarType(), s.HScrollSize(), s.EQNormalStyle(),
          s.ValueType(),     s.MaxValue(),    s.TVisible()};
}

}  // namespace brelix::test
