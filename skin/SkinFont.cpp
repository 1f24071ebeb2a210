/*
 * Chooses the skin's text and value font families from the installed fonts, builds fonts at a
 * pixel size, and measures the exact pixels a text covers by drawing it. Family and ValueFamily
 * each pick once per process and cache the name in a function-local static; ValueFamily falls back
 * to Family, so both choices stay fixed for the run. Ink paints white text onto a transparent
 * scratch image and gathers every pixel whose alpha passes a threshold.
 */
#include "skin/SkinFont.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QStringList>
#include <algorithm>

namespace brelix {

QString SkinFont::Family() {
  // The lambda runs only on the first call: the first listed name that is installed wins, else the
  // first family the database lists for Simplified Chinese, else the bare name.
  static const QString family = [] {
    const QStringList families = QFontDatabase::families();
    for (const QString& name :
         {QStringLiteral("宋体"), QStringLiteral("SimSun"), QStringLiteral("WenQuanYi Zen Hei"),
          QStringLiteral("Noto Sans CJK SC")}) {
      if (families.contains(name)) return name;
    }
    for (const QString& name : QFontDatabase::families(QFontDatabase::SimplifiedChinese)) {
      // Returns the first entry, if there is any.
      return name;
    }
    return QStringLiteral("宋体");  // the font matcher picks the nearest face
  }();
  return family;
}

QFont SkinFont::AtPixelSize(int pixels, bool bold) {
  QFont font(Family());
  // A zero or negative size becomes 1, so setPixelSize always gets a positive value.
  font.setPixelSize(pixels > 0 ? pixels : 1);
  font.setBold(bold);
  return font;
}

QString SkinFont::ValueFamily() {
  static const QString family = [] {
    const QStringList families = QFontDatabase::families();
    for (const QString& name : {QStringLiteral("宋体"), QStringLiteral("SimSun"),
                                QStringLiteral("WenQuanYi Zen Hei Mono")}) {
      if (families.contains(name)) return name;
    }
    return Family();
  }();
  return family;
}

QFont SkinFont::ValueFont(int pixels) {
  QFont font(ValueFamily());
  font.setPixelSize(pixels > 0 ? pixels : 1);
  font.setStyleHint(QFont::TypeWriter);
  font.setFixedPitch(true);
  return font;
}

QRect SkinFont::Ink(const QString& text, const QFont& font) {
  // Drawn away from the canvas edges, so no ink is cut.
  const QFontMetrics metrics(font);
  const int margin = std::max(metrics.height(), 1);
  // A margin of one line height on every side leaves room for overhangs; e.g. height 12 and
  // advance 100 give a 136 by 48 canvas. The width is capped at 4096.
  const int width = std::min(metrics.horizontalAdvance(text) + 3 * margin, 4096);
  QImage canvas(width, 4 * margin, QImage::Format_ARGB32_Premultiplied);
  canvas.fill(Qt::transparent);
  QPainter p(&canvas);
  p.setRenderHint(QPainter::TextAntialiasing, true);
  p.setFont(font);
  p.setPen(Qt::white);
  p.drawText(QRectF(margin, margin, width - margin, 3 * margin),
             Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text);
  p.end();
  QRect ink;
  // Each pixel with alpha above 16 is united into the rectangle, so faint antialiased fringes do
  // not count; text that leaves no ink gives a null rectangle.
  for (int y = 0; y < canvas.height(); ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(canvas.constScanLine(y));
    for (int x = 0; x < canvas.width(); ++x)
      if (qAlpha(line[x]) > 16) ink |= QRect(x, y, 1, 1);
  }
  // Shifts back by the margin so the result is relative to the layout box's top left; ink found at
  // x 14 with margin 12 becomes x 2.
  return ink.translated(-margin, -margin);
}

}  // namespace brelix
