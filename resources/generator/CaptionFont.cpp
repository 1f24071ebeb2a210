/*
 * Loads one bundled font file and builds every caption font from it, with fixed hinting and no
 * font merging, so measurement and drawing depend only on that file. Load must succeed before the
 * other calls are used. At builds the font; Width and Fitting measure ink. The three drawing calls
 * place text by its ink or its cap height and round to whole pixels. Each restores the painter's
 * state afterwards.
 */
#include "resources/generator/CaptionFont.h"

#include <QFileInfo>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QStringList>
#include <cmath>

namespace brelix::skingen {
namespace {

constexpr const char* kFontFile = "/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc";
constexpr const char* kFontFamily = "WenQuanYi Zen Hei";

// Any UTF-16 unit above 0x2000 counts as wide. Such text is then centred vertically by its ink
// instead of its cap height.
bool HasWideGlyphs(const QString& text) {
  for (const QChar c : text) {
    if (c.unicode() > 0x2000) return true;
  }
  return false;
}

}  // namespace

bool CaptionFont::Load(QString& error) {
  if (QFileInfo::exists(QString::fromLatin1(kFontFile))) {
    // A failed load returns id -1. Its family list is empty, so this reports the font as missing.
    // It is also reported missing when the file holds a different family.
    const int id = QFontDatabase::addApplicationFont(QString::fromLatin1(kFontFile));
    if (QFontDatabase::applicationFontFamilies(id).contains(QString::fromLatin1(kFontFamily)))
      return true;
  }
  error = QStringLiteral("the caption font (%1, Debian package fonts-wqy-zenhei) is missing")
              .arg(QString::fromLatin1(kFontFile));
  return false;
}

QFont CaptionFont::At(int pixels, int stretch) {
  QFont font(QString::fromLatin1(kFontFamily));
  font.setPixelSize(pixels);
  if (stretch != 100) font.setStretch(stretch);
  // Full hinting keeps small captions sharp on the pixel grid.
  font.setHintingPreference(QFont::PreferFullHinting);
  // No stand-in fonts: a missing glyph must not pull in whatever is installed.
  font.setStyleStrategy(QFont::StyleStrategy(QFont::PreferAntialias | QFont::NoFontMerging));
  return font;
}

qreal CaptionFont::Width(const QString& text, int pixels, int stretch) {
  // This is the tight ink width, not the advance, so side bearings do not count.
  return QFontMetricsF(At(pixels, stretch)).tightBoundingRect(text).width();
}

int CaptionFont::Fitting(const QString& text, qreal width, std::initializer_list<int> sizes) {
  // The first size that fits wins, so sizes must be listed largest first. An empty list returns
  // kSmall.
  int last = kSmall;
  for (const int size : sizes) {
    last = size;
    if (Width(text, size) <= width) return size;
  }
  return last;
}

void CaptionFont::DrawCentred(QPainter& p, const QString& text, const QRectF& box, int pixels,
                              const QColor& colour, int stretch) {
  if (text.isEmpty()) return;
  const QFontMetricsF m(At(pixels, stretch));
  // Latin text puts the middle of the capitals on the box centre. For example, a centre of 10 and
  // a cap height of 8 give a baseline of 14.
  const qreal baseline = HasWideGlyphs(text)
                             ? std::round(box.center().y() - m.tightBoundingRect(text).center().y())
                             : std::round(box.center().y() + m.capHeight() / 2);
  DrawOnBaseline(p, text, box.center().x(), baseline, pixels, colour, stretch);
}

void CaptionFont::DrawOnBaseline(QPainter& p, const QString& text, qreal centreX, qreal baseline,
                                 int pixels, const QColor& colour, int stretch) {
  if (text.isEmpty()) return;
  const QFont font = At(pixels, stretch);
  // Shifts by the ink's own centre, so the visible glyphs are centred on centreX whatever their
  // bearings.
  const qreal x = std::round(centreX - QFontMetricsF(font).tightBoundingRect(text).center().x());
  // Saving and restoring leaves the caller's font and pen unchanged.
  p.save();
  p.setFont(font);
  p.setPen(colour);
  p.drawText(QPointF(x, baseline), text);
  p.restore();
}

void CaptionFont::Draw(QPainter& p, const QString& text, qreal x, qreal top, int pixels,
                       const QColor& colour) {
  if (text.isEmpty()) return;
  const QFont font = At(pixels);
  const QFontMetricsF m(font);
  p.save();
  p.setFont(font);
  p.setPen(colour);
  // A baseline of top plus the cap height puts the tops of the capitals on top.
  p.drawText(QPointF(std::round(x), std::round(top + m.capHeight())), text);
  p.restore();
}

}  // namespace brelix::skingen
