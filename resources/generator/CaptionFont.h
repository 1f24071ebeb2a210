#pragma once

#include <QColor>
#include <QFont>
#include <QPainter>
#include <QRectF>
#include <QString>
#include <initializer_list>

namespace brelix::skingen {

// The one font every caption of the skin is drawn in: WenQuanYi Zen Hei, an
// anti-aliased sans-serif with Latin and Chinese glyphs, loaded from the
// file the Debian package fonts-wqy-zenhei installs, so every build draws
// the same pixels whatever else the machine has installed.
class CaptionFont {
 public:
  // The sizes the skin uses, in pixels.
  static constexpr int kSmall = 9;
  static constexpr int kMedium = 11;
  static constexpr int kLarge = 13;

  // Registers the font; false (with the reason in error) when it is missing.
  static bool Load(QString& error);

  // stretch below 100 narrows the glyphs (percent), for narrow buttons.
  static QFont At(int pixels, int stretch = 100);
  static qreal Width(const QString& text, int pixels, int stretch = 100);
  // The largest of sizes (largest first) whose text fits width; the last
  // size when none does.
  static int Fitting(const QString& text, qreal width, std::initializer_list<int> sizes);

  // Centred in box: horizontally by the ink, vertically by the capitals
  // (by the ink for Chinese), snapped to whole pixels.
  static void DrawCentred(QPainter& p, const QString& text, const QRectF& box, int pixels,
                          const QColor& colour, int stretch = 100);
  // Centred on centreX by the ink, the letters standing on baseline (their
  // last row is the one above it).
  static void DrawOnBaseline(QPainter& p, const QString& text, qreal centreX, qreal baseline,
                             int pixels, const QColor& colour, int stretch = 100);
  // With the top of the capitals at (x, top).
  static void Draw(QPainter& p, const QString& text, qreal x, qreal top, int pixels,
                   const QColor& colour);
};

}  // namespace brelix::skingen
