/*
 * Paints each skin image from its catalogue entry. DrawSkinImage makes a transparent canvas of the
 * entry's size, picks a painter by the entry's role through DrawerFor, and returns the result as
 * ARGB32. Painters share one palette and a few helpers: Plate for framed gradient faces, Groove
 * for tracks, LitBar for level fills, and CaptionFont for text. Two-state controls ask IsSecond
 * whether the entry is the selected, lit or muted form. The tone picks blue, orange or grey, and
 * some painters also branch on a label, a size or particular ids.
 */
#include "resources/generator/SkinArt.h"

#include <QLinearGradient>
#include <QPainterPath>
#include <QRadialGradient>
#include <array>
#include <cmath>
#include <cstring>

#include "resources/generator/CaptionFont.h"

namespace brelix::skingen {
namespace {

// The console's palette: dark graphite panels, blue for levels and
// selection, orange for the DISCO setting, grey for locked controls.
const QColor kPlate(0x1d, 0x20, 0x25);
const QColor kPlateLight(0x27, 0x2b, 0x31);
const QColor kEdge(0x3a, 0x3f, 0x47);
const QColor kGroove(0x07, 0x08, 0x0a);
const QColor kText(0xdd, 0xdd, 0xdd);
const QColor kTextDim(0x8a, 0x8f, 0x97);
const QColor kBlue(0x2d, 0x8c, 0xf0);
const QColor kBlueLight(0x6c, 0xb4, 0xff);
const QColor kBlueDark(0x1b, 0x4f, 0x9a);
const QColor kOrange(0xff, 0x8c, 0x1a);
const QColor kOrangeLight(0xff, 0xc0, 0x6a);
const QColor kGrey(0x5d, 0x63, 0x6c);
const QColor kGreyLight(0x8c, 0x92, 0x9b);

// Band colours of the curve, by list position (15 low-pass, 16 high-pass).
constexpr std::array<QRgb, 17> kBandColours = {
    0x52e733, 0x3a8be4, 0xc01ae6, 0xf42129, 0x5800f8, 0xbeff08, 0x1bb4ff, 0x29ffa9, 0x6cb75e,
    0x5f8ab4, 0xa257b6, 0xbc5456, 0x6f4fbf, 0xa4c64e, 0x549fc2, 0x966420, 0xf42129};

// Every two-state painter asks this whether the entry is the second form of its control.
bool IsSecond(const SkinImageEntry& s) { return IsSelectedForm(s); }

QString Label(const SkinImageEntry& s) {
  return QString::fromUtf8(s.label.data(), static_cast<qsizetype>(s.label.size()));
}

// The edge is drawn inset by half a pixel, so the 1-pixel outline lands on whole pixels inside r.
void Plate(QPainter& p, QRectF r, qreal radius, const QColor& top, const QColor& bottom,
           const QColor& edge) {
  QLinearGradient g(r.topLeft(), r.bottomLeft());
  g.setColorAt(0, top);
  g.setColorAt(1, bottom);
  p.setPen(QPen(edge, 1));
  p.setBrush(g);
  p.drawRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
}

void Groove(QPainter& p, QRectF r) {
  // A black outline around a near-black fill, then a lighter line one row below the rectangle that
  // reads as a lit lower lip.
  p.setPen(QPen(QColor(0, 0, 0), 1));
  p.setBrush(kGroove);
  p.drawRoundedRect(r, 2, 2);
  p.setPen(QPen(QColor(0x2f, 0x34, 0x3b), 1));
  p.drawLine(QPointF(r.left() + 1, r.bottom() + 1), QPointF(r.right() - 1, r.bottom() + 1));
}

// Orange and Grey map to their own colours. Every other tone gets blue.
QColor FillColour(SkinTone tone, bool light) {
  if (tone == SkinTone::Orange) return light ? kOrangeLight : kOrange;
  if (tone == SkinTone::Grey) return light ? kGreyLight : kGrey;
  return light ? kBlueLight : kBlue;
}

// A lit bar inside a groove; the rest of the image stays transparent.
void LitBar(QPainter& p, QRectF r, SkinTone tone, bool vertical) {
  // A vertical bar runs from light at the top to dark at the bottom. A horizontal bar runs from
  // dark at the left to light at the right.
  QLinearGradient g(r.topLeft(), vertical ? r.bottomLeft() : r.topRight());
  g.setColorAt(0, FillColour(tone, vertical));
  g.setColorAt(1, FillColour(tone, !vertical));
  p.setPen(Qt::NoPen);
  p.setBrush(g);
  p.drawRect(r);
}

void DrawPlaceholder(QPainter& p, const SkinImageEntry& s) {
  // A single glyph at 16 pixels, centred on the whole image.
  CaptionFont::DrawCentred(p, QString(QChar(0x65e0)), QRectF(0, 0, s.width, s.height), 16,
                           kTextDim);
}

void DrawValueBox(QPainter& p, const SkinImageEntry& s) {
  // A dark framed field with no text.
  Plate(p, QRectF(0, 0, s.width, s.height), 2, QColor(0x08, 0x0a, 0x0c), QColor(0x12, 0x15, 0x19),
        kEdge);
}

// Vertical output fader: the groove runs from row 26 to 149 of the control,
// which draws this image two rows lower.
void DrawFaderBack(QPainter& p, const SkinImageEntry& s) {
  Plate(p, QRectF(0, 0, s.width, s.height), 4, kPlateLight, kPlate, kEdge);
  // The groove occupies columns 29 to 33, between the tick columns that end at 24.5 and start at
  // 38.5.
  Groove(p, QRectF(29, 22, 5, 128));
  p.setPen(QPen(kTextDim, 1));
  for (int k = 0; k <= 10; ++k) {
    // There are 11 ticks, spaced 12.3 rows apart from row 24. For example, k = 5 gives 24 +
    // lround(61.5) = 86. Every fifth tick is 8 long, the rest 5.
    const int y = 24 + static_cast<int>(std::lround(123.0 * k / 10));
    const int len = k % 5 == 0 ? 8 : 5;
    p.drawLine(QPointF(24.5 - len, y + 0.5), QPointF(24.5, y + 0.5));
    p.drawLine(QPointF(38.5, y + 0.5), QPointF(38.5 + len, y + 0.5));
  }
  // Unity (100 % of the output fader's 0..200 %): position 100 of 150, at
  // control row 26 + 123 * 50 / 150 = 67, image row 65; a bright mark with a
  // notch pointing at the groove.
  constexpr int kUnity = 65;
  p.setPen(QPen(kBlueLight, 1));
  p.drawLine(QPointF(14.5, kUnity + 0.5), QPointF(26.5, kUnity + 0.5));
  p.drawLine(QPointF(36.5, kUnity + 0.5), QPointF(48.5, kUnity + 0.5));
  p.setPen(Qt::NoPen);
  p.setBrush(kBlueLight);
  p.drawPolygon(
      QPolygonF({QPointF(11, kUnity - 2.5), QPointF(14, kUnity + 0.5), QPointF(11, kUnity + 3.5)}));
  p.drawPolygon(
      QPolygonF({QPointF(52, kUnity - 2.5), QPointF(49, kUnity + 0.5), QPointF(52, kUnity + 3.5)}));
}

void DrawFaderFill(QPainter& p, const SkinImageEntry& s) {
  // A 3-column bar inside the groove's columns, covering the whole track from row 26 to 149.
  LitBar(p, QRectF(30, 26, 3, 124), s.tone, true);
}

void DrawFaderCap(QPainter& p, const SkinImageEntry& s) {
  const bool focus = IsSecond(s);
  // The second form marks focus with a blue outline and a blue centre line. Otherwise both are
  // dark.
  Plate(p, QRectF(0, 0, 14, 20), 2, QColor(0xd2, 0xd6, 0xdc), QColor(0x7e, 0x84, 0x8d),
        focus ? kBlueLight : QColor(0x20, 0x23, 0x28));
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0, 0, 0, 50));
  // Two faint grip lines at rows 5 and 14 frame the 2-row centre line at rows 9 and 10.
  p.drawRect(QRectF(1, 5, 12, 1));
  p.drawRect(QRectF(1, 14, 12, 1));
  p.setBrush(focus ? kBlue : QColor(0x15, 0x17, 0x1b));
  p.drawRect(QRectF(1, 9, 12, 2));
}

// Equaliser band strip; s selects the tall form (EQNormalStyle 1).
int EqStyle(const SkinImageEntry& s) { return s.height > 200 ? 1 : 0; }
// 95 rows for the short strip, 122 for the tall one.
int EqTrackLength(int style) { return 95 + 27 * style; }

// The strip's plate with a notch at its left edge where the slider draws
// its band-type buttons (x 0..11, rows 60..107): the frame's line goes round
// them a clear pixel away.
void NotchedStripPlate(QPainter& p, const SkinImageEntry& s) {
  QPainterPath plate;
  plate.addRoundedRect(QRectF(0.5, 0.5, s.width - 1, s.height - 1), 4, 4);
  QPainterPath notch;
  // The notch rectangle spans x −1 to 13.5 and rows 58.5 to 109.5. Subtracting it from the plate
  // makes the outline follow the notch.
  notch.addRect(QRectF(-1, 58.5, 14.5, 51));
  QLinearGradient g(0, 0, 0, s.height);
  g.setColorAt(0, kPlateLight);
  g.setColorAt(1, kPlate);
  p.setPen(QPen(kEdge, 1));
  p.setBrush(g);
  p.drawPath(plate.subtracted(notch));
}

void DrawEqBack(QPainter& p, const SkinImageEntry& s) {
  const int st = EqStyle(s);
  const int len = EqTrackLength(st);
  NotchedStripPlate(p, s);
  // The groove spans columns 21 to 24, starting at row 14 and running 8 rows longer than the
  // track.
  Groove(p, QRectF(21, 14, 4, len + 8));
  p.setPen(QPen(kTextDim, 1));
  for (int k = 0; k <= 6; ++k) {
    // There are 7 ticks from row 18. For the short strip, k = 2 gives 18 + lround(31.67) = 50.
    const int y = 18 + static_cast<int>(std::lround(len * k / 6.0));
    // 0 dB is the third tick from the top; its long left arm stops short
    // of the notch.
    const qreal len2 = k == 2 ? 5 : 3;
    p.drawLine(QPointF(19.5 - len2, y + 0.5), QPointF(18.5, y + 0.5));
    p.drawLine(QPointF(27.5, y + 0.5), QPointF(26.5 + len2, y + 0.5));
  }
  // The value-box panel covers rows 124 to 165 on the short strip and 157 to 204 on the tall one.
  const int top = 124 + 33 * st;
  const int bottom = 165 + 39 * st;
  Plate(p, QRectF(2, top, s.width - 4, bottom - top), 2, QColor(0x0a, 0x0c, 0x0f),
        QColor(0x10, 0x13, 0x17), kEdge);
  p.setPen(QPen(QColor(0x2a, 0x2e, 0x35), 1));
  // Two divider lines split the panel into three fields.
  p.drawLine(QPointF(4, 137.5 + 36 * st), QPointF(s.width - 4, 137.5 + 36 * st));
  p.drawLine(QPointF(4, 150.5 + 39 * st), QPointF(s.width - 4, 150.5 + 39 * st));
}

void DrawEqFill(QPainter& p, const SkinImageEntry& s) {
  // A 2-column bar covering rows 18 to 18 + length, the same span as the ticks.
  LitBar(p, QRectF(22, 18, 2, EqTrackLength(EqStyle(s)) + 1), s.tone, true);
}

// Horizontal sliders: (groove left, groove right, groove centre row).
struct HTrack {
  int left;
  int right;
  int centre;
};

HTrack HTrackOf(const SkinImageEntry& s) {
  // 38-row images carry their groove lower, at row 26. Ids 220, 221 and 274 start one column later
  // and end one column earlier than the default.
  if (s.height == 38) return {12, 134, 26};
  if (s.id == 220 || s.id == 221 || s.id == 274) return {8, 128, 12};
  return {7, 129, 12};
}

void DrawHBack(QPainter& p, const SkinImageEntry& s) {
  const HTrack t = HTrackOf(s);
  // On 38-row images the plate starts at row 14, leaving the top rows transparent.
  const int plateTop = s.height == 38 ? 14 : 0;
  Plate(p, QRectF(0, plateTop, s.width, s.height - plateTop), 4, kPlateLight, kPlate, kEdge);
  Groove(p, QRectF(t.left - 2, t.centre - 2, t.right - t.left + 4, 4));
  p.setPen(QPen(kTextDim, 1));
  for (int k = 0; k <= 10; ++k) {
    // There are 11 ticks below the groove, each 5 rows under its centre. Every fifth tick is 4
    // rows long.
    const int x = t.left + static_cast<int>(std::lround((t.right - t.left) * k / 10.0));
    const qreal len = k % 5 == 0 ? 4 : 2;
    p.drawLine(QPointF(x + 0.5, t.centre + 5), QPointF(x + 0.5, t.centre + 5 + len));
  }
}

void DrawHFill(QPainter& p, const SkinImageEntry& s) {
  const HTrack t = HTrackOf(s);
  // The fill reaches one column past each end of the track and covers the two rows around its
  // centre.
  LitBar(p, QRectF(t.left - 1, t.centre - 1, t.right - t.left + 2, 2), s.tone, false);
}

void DrawHCap(QPainter& p, const SkinImageEntry& s) {
  // The grey tone dims both the cap's face and its centre line.
  const bool grey = s.tone == SkinTone::Grey;
  Plate(p, QRectF(1, 0, 15, 20), 2, grey ? QColor(0x70, 0x74, 0x7a) : QColor(0xd2, 0xd6, 0xdc),
        grey ? QColor(0x4a, 0x4e, 0x54) : QColor(0x7e, 0x84, 0x8d), QColor(0x20, 0x23, 0x28));
  p.setPen(Qt::NoPen);
  p.setBrush(grey ? QColor(0x30, 0x33, 0x38) : QColor(0x15, 0x17, 0x1b));
  p.drawRect(QRectF(7.5, 2, 2, 16));
}

void DrawBandType(QPainter& p, const SkinImageEntry& s) {
  // The grey tone always draws the selected shape, on a grey face. Otherwise the second form is
  // blue.
  const bool selected = s.tone == SkinTone::Grey || IsSecond(s);
  const QColor face = s.tone == SkinTone::Grey ? kGrey : (selected ? kBlue : kPlateLight);
  const QColor line = selected ? QColor(0x0c, 0x0e, 0x11) : kTextDim;
  Plate(p, QRectF(0, 0, 12, 12), 2, face.lighter(115), face, selected ? face.darker(130) : kEdge);
  QPainterPath path;
  const QString kind = Label(s);
  // "P" draws a single bump and "L" steps from high to low. Any other label draws the mirror image
  // of "L", rising from low to high.
  if (kind == "P") {
    path.moveTo(1.5, 9);
    path.cubicTo(4.5, 9, 4.5, 2.5, 6, 2.5);
    path.cubicTo(7.5, 2.5, 7.5, 9, 10.5, 9);
  } else if (kind == "L") {
    path.moveTo(1.5, 3.5);
    path.lineTo(4, 3.5);
    path.cubicTo(6, 3.5, 6, 8.5, 8, 8.5);
    path.lineTo(10.5, 8.5);
  } else {
    path.moveTo(1.5, 8.5);
    path.lineTo(4, 8.5);
    path.cubicTo(6, 8.5, 6, 3.5, 8, 3.5);
    path.lineTo(10.5, 3.5);
  }
  p.setPen(QPen(line, 1.3));
  p.setBrush(Qt::NoBrush);
  p.drawPath(path);
}

void DrawLabel(QPainter& p, const SkinImageEntry& s) {
  Plate(p, QRectF(0, 0, s.width, s.height), 3, kPlateLight, kPlate, kEdge);
  CaptionFont::DrawCentred(p, Label(s), QRectF(0, 0, s.width, s.height), CaptionFont::kLarge,
                           kText);
}

// Band strip captions (105, 106) lie at (15, 0) of a 43-pixel strip whose
// groove is centred on strip column 23: only 16 columns centred on it are
// free, so they use a compact 3 x 5 face (N is 4 wide) centred on column 8.
void DrawStripCaption(QPainter& p, const SkinImageEntry& s) {
  // Each row string marks lit pixels with '#'. A glyph's width is the length of its first row.
  struct Mini {
    QChar c;
    std::array<const char*, 5> rows;
  };
  static const Mini kMini[] = {
      {'A', {".#.", "#.#", "###", "#.#", "#.#"}}, {'B', {"##.", "#.#", "##.", "#.#", "##."}},
      {'D', {"##.", "#.#", "#.#", "#.#", "##."}}, {'G', {".##", "#..", "#.#", "#.#", ".##"}},
      {'I', {"###", ".#.", ".#.", ".#.", "###"}}, {'N', {"#..#", "##.#", "#.##", "#..#", "#..#"}},
  };
  const QString text = Label(s);
  const auto glyph = [&](QChar c) -> const Mini* {
    for (const Mini& m : kMini)
      if (m.c == c) return &m;
    return nullptr;
  };
  // Starting at −1 leaves no trailing gap. For "BAND", widths 3, 3, 4 and 3 give 16, so x = 8 − 8
  // = 0 and the word spans columns 0 to 15. Letters missing from the table are skipped in both
  // passes.
  int width = -1;
  for (const QChar c : text)
    if (const Mini* m = glyph(c)) width += static_cast<int>(std::strlen(m->rows[0])) + 1;
  int x = 8 - (width + 1) / 2;
  p.setPen(Qt::NoPen);
  p.setBrush(kTextDim);
  for (const QChar c : text) {
    const Mini* m = glyph(c);
    if (!m) continue;
    const int w = static_cast<int>(std::strlen(m->rows[0]));
    for (int r = 0; r < 5; ++r)
      for (int k = 0; k < w; ++k)
        if (m->rows[r][k] == '#') p.drawRect(QRect(x + k, 5 + r, 1, 1));
    x += w + 1;
  }
}

// Band strips draw their caption at (15, 0): it must stay above the groove.
void DrawCaption(QPainter& p, const SkinImageEntry& s) {
  if (s.id == 105 || s.id == 106) {
    DrawStripCaption(p, s);
    return;
  }
  // Other captions put the tops of their small capitals at row 2, one column in.
  CaptionFont::Draw(p, Label(s), 1, 2, CaptionFont::kSmall, kTextDim);
}

void DrawSpeaker(QPainter& p, const SkinImageEntry& s) {
  // The second form is muted: a grey cone with a red cross. Otherwise the cone is blue with two
  // sound arcs.
  const bool muted = IsSecond(s);
  Plate(p, QRectF(0, 0, 24, 20), 3, kPlateLight, kPlate, kEdge);
  QPainterPath cone;
  cone.moveTo(4, 8);
  cone.lineTo(7, 8);
  cone.lineTo(11, 4.5);
  cone.lineTo(11, 15.5);
  cone.lineTo(7, 12);
  cone.lineTo(4, 12);
  cone.closeSubpath();
  p.setPen(Qt::NoPen);
  p.setBrush(muted ? kGreyLight : kBlueLight);
  p.drawPath(cone);
  p.setBrush(Qt::NoBrush);
  if (muted) {
    p.setPen(QPen(QColor(0xe0, 0x4a, 0x4a), 1.6));
    p.drawLine(QPointF(14, 7), QPointF(20, 13));
    p.drawLine(QPointF(20, 7), QPointF(14, 13));
    return;
  }
  p.setPen(QPen(kBlueLight, 1.2));
  // Qt arc angles are in sixteenths of a degree, so each arc spans −50° to +50°, opening to the
  // right.
  p.drawArc(QRectF(9, 6.5, 6, 7), -50 * 16, 100 * 16);
  p.drawArc(QRectF(9, 3.5, 11, 13), -50 * 16, 100 * 16);
}

void DrawComboFrame(QPainter& p, const SkinImageEntry& s) {
  // Id 393 uses the lighter blue face, and id 384 a tighter corner radius.
  const bool light = s.id == 393;
  const qreal radius = s.id == 384 ? 1.5 : 5;
  Plate(p, QRectF(0, 0, s.width, s.height), radius, light ? QColor(0x4f, 0x9c, 0xf5) : kBlue,
        light ? QColor(0x2f, 0x74, 0xcc) : kBlueDark,
        light ? kBlueLight : QColor(0x4a, 0x9a, 0xff));
}

void DrawComboArrow(QPainter& p, const SkinImageEntry& s) {
  // A downward triangle at most 13 columns wide and 8 rows tall, centred in the image.
  const qreal w = std::min(s.width, 13);
  const qreal left = (s.width - w) / 2.0;
  const qreal top = (s.height - 8) / 2.0;
  QPainterPath a;
  a.moveTo(left + 0.5, top);
  a.lineTo(left + w - 0.5, top);
  a.lineTo(left + w / 2, top + 8);
  a.closeSubpath();
  p.setPen(Qt::NoPen);
  p.setBrush(kBlueLight);
  p.drawPath(a);
}

void DrawItemLabel(QPainter& p, const SkinImageEntry& s) {
  const QColor pale(0xe4, 0xee, 0xf8);
  if (s.id >= 229 && s.id <= 239) {
    // Drawn over the 52-pixel frame of its list (image 393).
    CaptionFont::DrawCentred(p, Label(s), QRectF(0, 0, 52, s.height), CaptionFont::kMedium, pale);
  } else if (s.height >= 16) {
    // Drawn over the 87-pixel face, left of its arrow.
    CaptionFont::DrawCentred(p, Label(s), QRectF(0, 0, 72, s.height), CaptionFont::kMedium, pale);
  } else {
    // Strip labels: the capitals fill the strip's height.
    CaptionFont::Draw(p, Label(s), 1, (s.height - 7) / 2, CaptionFont::kSmall, pale);
  }
}

void DrawPadlock(QPainter& p, qreal x, qreal y) {
  p.setPen(QPen(kTextDim, 1.5));
  p.setBrush(Qt::NoBrush);
  // The shackle is the upper half of an ellipse, with two short legs down to the 10×7 body at y +
  // 6.
  p.drawArc(QRectF(x + 1.5, y, 7, 8), 0, 180 * 16);
  p.drawLine(QPointF(x + 1.5, y + 4), QPointF(x + 1.5, y + 6));
  p.drawLine(QPointF(x + 8.5, y + 4), QPointF(x + 8.5, y + 6));
  p.setPen(Qt::NoPen);
  p.setBrush(kTextDim);
  p.drawRoundedRect(QRectF(x, y + 6, 10, 7), 1, 1);
}

void DrawPageTab(QPainter& p, const SkinImageEntry& s) {
  // A locked tab is never drawn as selected, even in its second form.
  const bool locked = s.tone == SkinTone::Locked;
  const bool selected = !locked && IsSecond(s);
  const QString text = Label(s);
  if (selected) {
    Plate(p, QRectF(1, 1, 102, 31), 5, QColor(0x2f, 0x7d, 0xdc), kBlueDark, kBlueLight);
    p.fillRect(QRectF(12, 28, 80, 2), kBlueLight);
  } else {
    Plate(p, QRectF(1, 1, 102, 31), 5, locked ? QColor(0x26, 0x28, 0x2c) : kPlateLight,
          locked ? QColor(0x1e, 0x20, 0x23) : kPlate, kEdge);
  }
  const QColor ink = locked ? kTextDim : (selected ? QColor(Qt::white) : kText);
  // Locked text moves 7 columns right to clear the padlock drawn at (10, 10).
  const int shift = locked ? 7 : 0;
  CaptionFont::DrawCentred(p, text, QRectF(shift, 0, 104, 31), CaptionFont::kLarge, ink);
  if (locked) DrawPadlock(p, 10, 10);
}

void DrawKnob(QPainter& p, const SkinImageEntry& s) {
  const QPointF c(s.width / 2.0, s.height / 2.0);
  // The gradient's centre is offset up and left, so the knob looks lit from that side.
  QRadialGradient body(c.x() - 10, c.y() - 14, 52);
  body.setColorAt(0, QColor(0x5a, 0x60, 0x68));
  body.setColorAt(1, QColor(0x16, 0x18, 0x1c));
  p.setPen(QPen(QColor(0x05, 0x06, 0x08), 2));
  p.setBrush(body);
  p.drawEllipse(c, 44, 44);
  p.setPen(QPen(QColor(0x3c, 0x41, 0x49), 1));
  p.setBrush(Qt::NoBrush);
  p.drawEllipse(c, 36, 36);
  p.setPen(QPen(kBlueLight, 4, Qt::SolidLine, Qt::RoundCap));
  // The pointer points straight up, from radius 22 to 38.
  p.drawLine(QPointF(c.x(), c.y() - 38), QPointF(c.x(), c.y() - 22));
}

void DrawKnobPlate(QPainter& p, const SkinImageEntry& s) {
  const QPointF c(s.width / 2.0, s.height / 2.0);
  const QColor tick = s.tone == SkinTone::Grey ? kGrey : kTextDim;
  for (int k = 0; k <= 20; ++k) {
    // There are 21 ticks, 13.3° apart, from −133° to +133° measured clockwise from the top. The
    // position uses sin for x and −cos for y.
    const double a = (-133.0 + 266.0 * k / 20) * M_PI / 180.0;
    const double r0 = k % 5 == 0 ? 54 : 57;
    // Every fifth tick starts further in, at radius 54, and is blue unless the tone is grey.
    p.setPen(QPen(k % 5 == 0 ? (s.tone == SkinTone::Grey ? kGrey : kBlueLight) : tick, 1.5));
    p.drawLine(QPointF(c.x() + r0 * std::sin(a), c.y() - r0 * std::cos(a)),
               QPointF(c.x() + 62 * std::sin(a), c.y() - 62 * std::cos(a)));
  }
}

// The title strip's words end on its row 20; the recall and store buttons
// stand at its row 8, so their words end on their row 12 (baseline 13).
constexpr int kTitleButtonBaseline = 13;
constexpr int kTitleButtonSize = CaptionFont::kMedium;

// Ids 389 to 392 are the title-strip buttons, drawn on the shared baseline.
bool InTitleStrip(const SkinImageEntry& s) { return s.id >= 389 && s.id <= 392; }

void DrawPushButton(QPainter& p, const SkinImageEntry& s) {
  const bool grey = s.tone == SkinTone::Grey;
  // Ids 380 and 381 are always lit. The grey tone overrides lighting.
  const bool lit = !grey && (IsSecond(s) || s.id == 380 || s.id == 381);
  const QRectF r(0, 0, s.width, s.height);
  if (grey) {
    Plate(p, r, 4, QColor(0x33, 0x35, 0x39), QColor(0x2a, 0x2c, 0x30), QColor(0x44, 0x47, 0x4c));
  } else if (lit) {
    Plate(p, r, 4, QColor(0x3a, 0x8f, 0xf2), kBlueDark, kBlueLight);
  } else {
    Plate(p, r, 4, QColor(0x33, 0x38, 0x40), QColor(0x1c, 0x1f, 0x24), kEdge);
  }
  const QColor ink = grey ? kTextDim : (lit ? QColor(Qt::white) : kText);
  // One size for the words of every wide button, the small one for the
  // narrow buttons; a word keeps at least 4 pixels at both ends, narrowed
  // where it needs to. A lone sign is larger.
  const QString text = Label(s);
  if (InTitleStrip(s)) {
    // The recall and store buttons stand at row 8 of the title strip: their
    // words end on its baseline, at the bottom bar's size.
    CaptionFont::DrawOnBaseline(p, text, s.width / 2.0, kTitleButtonBaseline, kTitleButtonSize,
                                ink);
    return;
  }
  // A single character is drawn at 16 pixels. Buttons at least 60 wide use the medium size,
  // narrower ones the small size.
  const int size = text.size() == 1 ? 16
                   : s.width >= 60  ? CaptionFont::kMedium
                                    : CaptionFont::kSmall;
  // For example, a 50-wide button with 45 pixels of ink exceeds its 42 pixels of room, so the word
  // is narrowed to 88 %.
  const bool roomy = CaptionFont::Width(text, size) <= s.width - 8;
  CaptionFont::DrawCentred(p, text, r, size, ink, roomy ? 100 : 88);
}

void DrawIconButton(QPainter& p, const SkinImageEntry& s) {
  const bool lit = IsSecond(s);
  const QRectF r(0.5, 0.5, s.width - 1, s.height - 1);
  if (lit) {
    Plate(p, r, 4, QColor(0x3a, 0x8f, 0xf2), kBlueDark, kBlueLight);
  } else {
    Plate(p, r, 4, QColor(0x33, 0x38, 0x40), QColor(0x1c, 0x1f, 0x24), kEdge);
  }
  const QColor ink = lit ? QColor(Qt::white) : kText;
  p.setPen(QPen(ink, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.setBrush(Qt::NoBrush);
  const QPointF c(s.width / 2.0, s.height / 2.0);
  const QString kind = Label(s);
  if (kind == "UNDO" || kind == "REDO") {
    // dir mirrors the same path, so "REDO" is "UNDO" flipped horizontally.
    const qreal dir = kind == "UNDO" ? 1 : -1;
    QPainterPath arc;
    arc.moveTo(c.x() - 6 * dir, c.y() - 2);
    arc.lineTo(c.x() + 2 * dir, c.y() - 2);
    arc.cubicTo(c.x() + 8 * dir, c.y() - 2, c.x() + 8 * dir, c.y() + 6, c.x() + 2 * dir, c.y() + 6);
    arc.lineTo(c.x() - 3 * dir, c.y() + 6);
    p.drawPath(arc);
    p.drawLine(QPointF(c.x() - 6 * dir, c.y() - 2), QPointF(c.x() - 2 * dir, c.y() - 6));
    p.drawLine(QPointF(c.x() - 6 * dir, c.y() - 2), QPointF(c.x() - 2 * dir, c.y() + 2));
  } else if (kind == "MIN") {
    p.drawLine(QPointF(c.x() - 5, c.y() + 4), QPointF(c.x() + 5, c.y() + 4));
  } else {
    p.drawLine(QPointF(c.x() - 5, c.y() - 5), QPointF(c.x() + 5, c.y() + 5));
    p.drawLine(QPointF(c.x() + 5, c.y() - 5), QPointF(c.x() - 5, c.y() + 5));
  }
}

void DrawPhaseSwitch(QPainter& p, const SkinImageEntry& s) {
  // The second form lights the right half and shows "180°" as on.
  const bool right = IsSecond(s);
  Plate(p, QRectF(0, 0, 77, 17), 4, QColor(0xb8, 0xbe, 0xc6), QColor(0x9a, 0xa1, 0xaa),
        QColor(0x6e, 0x75, 0x7e));
  const QRectF lit = right ? QRectF(38, 1.5, 37.5, 14) : QRectF(1.5, 1.5, 37, 14);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0xd8, 0xf0, 0xd8));
  p.drawRoundedRect(lit, 3, 3);
  const QColor on(0x1e, 0x5a, 0x1e);
  const QColor off(0x5c, 0x62, 0x6a);
  CaptionFont::DrawCentred(p, QStringLiteral("0\u00b0"), QRectF(1, 0, 37, 17), CaptionFont::kMedium,
                           right ? off : on);
  CaptionFont::DrawCentred(p, QStringLiteral("180\u00b0"), QRectF(38, 0, 38, 17),
                           CaptionFont::kMedium, right ? on : off);
}

void DrawRoundLight(QPainter& p, QPointF c, qreal r, const QColor& core, const QColor& rim) {
  // The highlight sits up and left of the centre, and the core is lightened there.
  QRadialGradient g(c.x() - r / 3, c.y() - r / 3, r * 1.3);
  g.setColorAt(0, core.lighter(140));
  g.setColorAt(0.6, core);
  g.setColorAt(1, rim);
  p.setPen(QPen(QColor(0x08, 0x09, 0x0b), 1.2));
  p.setBrush(g);
  p.drawEllipse(c, r, r);
}

void DrawLamp(QPainter& p, const SkinImageEntry& s) {
  const QString kind = Label(s);
  // Only "BLUE", "GREEN" and "GREY" light the lamp. Any other label draws the dark unlit core.
  QColor core = QColor(0x2a, 0x2e, 0x34);
  if (kind == "BLUE") core = kBlue;
  if (kind == "GREEN") core = QColor(0xa8, 0xdc, 0xa8);
  if (kind == "GREY") core = QColor(0xb4, 0xb8, 0xbe);
  p.setPen(QPen(kEdge, 1));
  p.setBrush(kPlate);
  p.drawEllipse(QPointF(14.5, 15), 13.5, 13.5);
  DrawRoundLight(p, QPointF(14.5, 15), 10, core, core.darker(170));
}

void DrawIndicator(QPainter& p, const SkinImageEntry& s) {
  QColor core = QColor(0x2a, 0x2e, 0x34);
  if (s.tone == SkinTone::Grey) core = kGrey;
  // The second form turns blue, which overrides a grey tone.
  if (IsSecond(s)) core = kBlue;
  DrawRoundLight(p, QPointF(8, 8), 6.5, core, core.darker(170));
}

void DrawStamp(QPainter& p, const SkinImageEntry& s) {
  const QColor red(0xe8, 0x4b, 0x4b, 210);
  p.setPen(QPen(red, 3));
  p.setBrush(QColor(0x20, 0x08, 0x08, 90));
  p.drawRoundedRect(QRectF(2, 2, s.width - 4, s.height - 4), 6, 6);
  // The label is drawn at 28 pixels in the same translucent red as the border.
  CaptionFont::DrawCentred(p, Label(s), QRectF(0, 0, s.width, s.height), 28, red);
}

void DrawCurveBack(QPainter& p, const SkinImageEntry& s) {
  QLinearGradient g(0, 0, 0, s.height);
  g.setColorAt(0, QColor(0x14, 0x18, 0x1e));
  g.setColorAt(1, QColor(0x0a, 0x0c, 0x0f));
  // A gradient fill with a 1-pixel frame inset by half a pixel.
  p.fillRect(QRectF(0, 0, s.width, s.height), g);
  p.setPen(QPen(QColor(0x2a, 0x2f, 0x37), 1));
  p.setBrush(Qt::NoBrush);
  p.drawRect(QRectF(0.5, 0.5, s.width - 1, s.height - 1));
}

void DrawMarker(QPainter& p, const SkinImageEntry& s) {
  // The grey tone draws a small grey dot whatever the image size.
  if (s.tone == SkinTone::Grey) {
    DrawRoundLight(p, QPointF(6, 6), 4.5, kGrey, kGrey.darker(160));
    return;
  }
  // A width of 33 selects the large marker, with a translucent halo and a white ring. The small
  // one is ringed in its band colour.
  const bool big = s.width == 33;
  // offset indexes kBandColours, so it must be between 0 and 16.
  QColor band = QColor::fromRgb(kBandColours[static_cast<std::size_t>(s.offset)]);
  const QPointF c(s.width / 2.0, s.height / 2.0);
  const qreal r = big ? 13.5 : 7.5;
  if (big) {
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(band.red(), band.green(), band.blue(), 70));
    p.drawEllipse(c, 16, 16);
  }
  QColor core = band.darker(big ? 130 : 160);
  p.setPen(QPen(big ? QColor(Qt::white) : band, big ? 2 : 1.2));
  p.setBrush(core);
  p.drawEllipse(c, r - 1, r - 1);
  const QString num = Label(s);
  CaptionFont::DrawCentred(p, num, QRectF(0, 0, s.width, s.height),
                           big ? CaptionFont::kLarge : CaptionFont::kSmall, QColor(Qt::white));
}

void DrawCheckBox(QPainter& p, const SkinImageEntry& s) {
  const bool ticked = IsSecond(s);
  // Unticked boxes are dark with a grey edge. Ticked boxes are blue with a white check.
  Plate(p, QRectF(0, 0, 11, 11), 2, ticked ? kBlue : QColor(0x0a, 0x0c, 0x0f),
        ticked ? kBlueDark : QColor(0x14, 0x17, 0x1b), ticked ? kBlueLight : kGreyLight);
  if (!ticked) return;
  p.setPen(QPen(Qt::white, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.setBrush(Qt::NoBrush);
  p.drawPolyline(QPolygonF({QPointF(2.5, 5.5), QPointF(4.5, 7.8), QPointF(8.5, 3)}));
}

void DrawPolarity(QPainter& p, const SkinImageEntry& s) {
  Plate(p, QRectF(0, 0, 11, 12), 2, QColor(0x33, 0x38, 0x40), QColor(0x1c, 0x1f, 0x24), kEdge);
  p.fillRect(QRectF(2, 5, 7, 2), kText);
  // Every label gets the minus bar, and "+" adds the vertical stroke.
  if (Label(s) == "+") p.fillRect(QRectF(4.5, 2.5, 2, 7), kText);
}

// Over a locked list: the face stays readable but plainly out of reach, a
// light wash that greys the blue without turning it into a bright block.
void DrawVeil(QPainter& p, const SkinImageEntry& s) {
  // A translucent grey wash over the whole image.
  p.fillRect(QRectF(0, 0, s.width, s.height), QColor(0xb4, 0xb8, 0xbe, 56));
}

void DrawStatus(QPainter& p, const SkinImageEntry& s) {
  const QString text = Label(s);
  // Images narrower than 100 pixels are the mode display. Wider ones are the link badge.
  if (s.width < 100) {  // the mode display
    Plate(p, QRectF(0, 0, s.width, s.height), 3, QColor(0x0b, 0x0d, 0x10), QColor(0x13, 0x16, 0x1a),
          kEdge);
    CaptionFont::DrawCentred(p, text, QRectF(0, 0, s.width, s.height), CaptionFont::kMedium,
                             kBlueLight);
    return;
  }
  // The link badge stands in the bottom bar, 25 rows high, beside buttons
  // 22 rows high: its plate is as high as they are, with the rows below it
  // left clear, and its lamp and words are centred on it, so the words
  // share the buttons' baseline.
  constexpr qreal kBarButtonHeight = 22;
  Plate(p, QRectF(0, 0, s.width, kBarButtonHeight), 3, QColor(0x0b, 0x0d, 0x10),
        QColor(0x13, 0x16, 0x1a), kEdge);
  QColor dot = kGreyLight;
  // The Pair tone lights the dot orange when offset is 0 and green otherwise. Every other tone
  // leaves it pale grey.
  if (s.tone == SkinTone::Pair) dot = s.offset == 0 ? kOrange : QColor(0x4c, 0xd9, 0x64);
  DrawRoundLight(p, QPointF(13, kBarButtonHeight / 2), 5, dot, dot.darker(170));
  CaptionFont::DrawCentred(p, text, QRectF(22, 0, s.width - 26, kBarButtonHeight),
                           CaptionFont::kMedium, kText);
}

void DrawKeyDisplay(QPainter& p, const SkinImageEntry& s) {
  Plate(p, QRectF(0, 0, s.width, s.height), 3, QColor(0x0b, 0x0d, 0x10), QColor(0x13, 0x16, 0x1a),
        kEdge);
  const QString text = Label(s);
  // A label of "0" is shown in light blue, any other label in light orange.
  CaptionFont::DrawCentred(p, text, QRectF(0, 0, s.width, s.height), CaptionFont::kMedium,
                           text == "0" ? kBlueLight : kOrangeLight);
}

using Drawer = void (*)(QPainter&, const SkinImageEntry&);

// Every listed role has its painter. A value outside the listed roles falls through to the
// placeholder.
Drawer DrawerFor(SkinRole role) {
  switch (role) {
    case SkinRole::Placeholder:
      return DrawPlaceholder;
    case SkinRole::ValueBox:
      return DrawValueBox;
    case SkinRole::FaderBack:
      return DrawFaderBack;
    case SkinRole::FaderFill:
      return DrawFaderFill;
    case SkinRole::FaderCap:
      return DrawFaderCap;
    case SkinRole::EqBack:
      return DrawEqBack;
    case SkinRole::EqFill:
      return DrawEqFill;
    case SkinRole::HBack:
      return DrawHBack;
    case SkinRole::HFill:
      return DrawHFill;
    case SkinRole::HCap:
      return DrawHCap;
    case SkinRole::BandType:
      return DrawBandType;
    case SkinRole::Label:
      return DrawLabel;
    case SkinRole::Caption:
      return DrawCaption;
    case SkinRole::Speaker:
      return DrawSpeaker;
    case SkinRole::ComboFrame:
      return DrawComboFrame;
    case SkinRole::ComboArrow:
      return DrawComboArrow;
    case SkinRole::ItemLabel:
      return DrawItemLabel;
    case SkinRole::PageTab:
      return DrawPageTab;
    case SkinRole::Knob:
      return DrawKnob;
    case SkinRole::KnobPlate:
      return DrawKnobPlate;
    case SkinRole::PushButton:
      return DrawPushButton;
    case SkinRole::IconButton:
      return DrawIconButton;
    case SkinRole::PhaseSwitch:
      return DrawPhaseSwitch;
    case SkinRole::Lamp:
      return DrawLamp;
    case SkinRole::Indicator:
      return DrawIndicator;
    case SkinRole::Stamp:
      return DrawStamp;
    case SkinRole::CurveBack:
      return DrawCurveBack;
    case SkinRole::Marker:
      return DrawMarker;
    case SkinRole::CheckBox:
      return DrawCheckBox;
    case SkinRole::Polarity:
      return DrawPolarity;
    case SkinRole::Veil:
      return DrawVeil;
    case SkinRole::Status:
      return DrawStatus;
    case SkinRole::KeyDisplay:
      return DrawKeyDisplay;
  }
  return DrawPlaceholder;
}

}  // namespace

QImage DrawSkinImage(const SkinImageEntry& entry) {
  QImage img(entry.width, entry.height, QImage::Format_ARGB32_Premultiplied);
  img.fill(Qt::transparent);
  {
    // The painter lives in an inner scope, so it has finished with the image before the
    // conversion.
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, true);
    DrawerFor(entry.role)(p, entry);
  }
  // Painting uses the premultiplied format, and the result is returned as straight ARGB32.
  return img.convertToFormat(QImage::Format_ARGB32);
}

}  // namespace brelix::skingen
