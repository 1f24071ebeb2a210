/*
 * Implements the skin drawing primitives over QPainter. Image identifiers are parsed as decimal
 * text and looked up in SkinImages, and texts are laid out in boxes sized from the twips-per-pixel
 * figures. Box fitting measures ink through a per-font cache. Every coordinate taken from text or
 * floats passes through Limited before rounding, so int conversions stay in range. A work surface
 * pairs an image with a painter that must end before the image is replaced; a background capture
 * holds the image BackgroundRenderer returns.
 */
#include "skin/GdiDraw.h"

#include <QCoreApplication>
#include <QTransform>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>
#include <string>

#include "skin/BackgroundRenderer.h"
#include "skin/SkinFont.h"

namespace brelix {
namespace {

// Whole-text decimal number in the C locale.
std::optional<double> ParseDecimal(const QString& text) {
  // std::from_chars ignores the locale, so "1,5" stops at the comma and is rejected instead of
  // reading as 1.5.
  const std::string s = text.trimmed().toStdString();
  double v = 0;
  const char* end = s.data() + s.size();
  const auto [ptr, ec] = std::from_chars(s.data(), end, v);
  // Rejects empty text, a partial parse such as "12ab", a leading '+', a number out of double
  // range, and "inf" or "nan", which from_chars itself accepts.
  if (s.empty() || ec != std::errc() || ptr != end || !std::isfinite(v)) return std::nullopt;
  return v;
}

QColor FromArgb(std::uint32_t argb) { return QColor::fromRgba(static_cast<QRgb>(argb)); }

// Far beyond any surface, yet well inside int: coordinates are limited to it
// before they are rounded, so no conversion overflows.
constexpr double kCoordLimit = 1 << 24;
constexpr float kCutLimit = 1 << 22;

double Limited(double v) {
  // NaN would pass through std::clamp unchanged and make the later int conversion undefined, so it
  // becomes 0.
  if (std::isnan(v)) return 0;
  return std::clamp(v, -kCoordLimit, kCoordLimit);
}

// std::nearbyint rounds ties to even in the default rounding mode: 2.5 gives 2 and 3.5 gives 4.
int RoundLimited(double v) { return static_cast<int>(std::nearbyint(Limited(v))); }

}  // namespace

GdiDraw::GdiDraw(SkinImages& images, const SkinModelView& model, int twipsPerPixelX,
                 int twipsPerPixelY)
    : images_(images),
      model_(model),
      twipsPerPixelX_(twipsPerPixelX),
      twipsPerPixelY_(twipsPerPixelY) {}

const QImage* GdiDraw::ImageOf(const QString& id) const {
  const std::optional<double> number = ParseDecimal(id);
  if (!number) return nullptr;
  // The slot is rounded, not the identifier: "101.5" is slot 0.5, so 101.
  const int slot = RoundLimited(*number - SkinImages::kFirstId);
  return images_.Image(SkinImages::kFirstId + slot);
}

void GdiDraw::DrawPNG(const QString& id, QPainter& graphics, float x, float y, float& angle,
                      std::int16_t H, std::int16_t W) {
  const QImage* img = ImageOf(id);
  // The reset happens before the image check, so even an unknown identifier resets the transform
  // and writes 0 back to the caller's angle.
  if (angle == 360.0f) {
    graphics.resetTransform();
    angle = 0;
  }
  // A NaN position draws nothing.
  if (!img || std::isnan(x) || std::isnan(y)) return;
  x = static_cast<float>(Limited(x));
  y = static_cast<float>(Limited(y));
  const qreal w = img->width();
  const qreal h = img->height();
  if (angle == 0.0f) {
    const QRectF target = H == 0 ? QRectF(x, y, w, h) : QRectF(x, y, W, H);
    graphics.save();
    // Only a scaled image is filtered; at natural size pixels are copied unsmoothed.
    graphics.setRenderHint(QPainter::SmoothPixmapTransform, H != 0);
    graphics.drawImage(target, *img);
    graphics.restore();
    return;
  }
  QTransform turn;
  turn.rotate(angle);
  // setTransform replaces the painter's transform, which is why x and y are ignored. Points are
  // rotated first and then moved by half the size, so the rectangle centred on the origin below
  // ends up centred at (w/2, h/2).
  graphics.setTransform(turn * QTransform::fromTranslate(w / 2, h / 2));
  graphics.save();
  graphics.setRenderHint(QPainter::SmoothPixmapTransform, true);
  graphics.drawImage(QRectF(-w / 2, -h / 2, w, h), *img);
  graphics.restore();
  // The transform was set outside save/restore, so it has to be reset explicitly.
  graphics.resetTransform();
}

void GdiDraw::DrawPNGLowerPart(const QString& id, QPainter& graphics, float c) {
  const QImage* img = ImageOf(id);
  if (!img) return;
  if (std::isnan(c)) return;
  c = std::clamp(c, -kCutLimit, kCutLimit);  // so h - c stays inside the coordinate limit
  const int r = RoundLimited(c);
  // Example for a 100-row image with c = 30.4: r = 30, rows = round(69.6) = 70, and rows 30 to 99
  // are drawn. With c = -10 the whole image is drawn; with c = 120, rows is -20 and nothing is
  // drawn.
  const int rows = RoundLimited(static_cast<float>(img->height()) - c);
  const int top = std::max(r, 0);
  const int bottom = std::min(r + rows, img->height());
  if (rows <= 0 || bottom <= top) return;
  const QRect part(0, top, img->width(), bottom - top);
  graphics.drawImage(part, *img, part);
}

void GdiDraw::DrawPNGLeftPart(const QString& id, QPainter& graphics, float c) {
  const QImage* img = ImageOf(id);
  if (!img) return;
  if (std::isnan(c)) return;
  // The width is capped at the image's width; a c of 0.5 or less rounds to 0 and draws nothing.
  const int cols = std::min(RoundLimited(c), img->width());
  if (cols <= 0) return;
  const QRect part(0, 0, cols, img->height());
  graphics.drawImage(part, *img, part);
}

void GdiDraw::DrawSkinText(QPainter& graphics, const QString& text, std::uint32_t colour,
                           const QString& position, std::int32_t n, std::int32_t size) {
  // Only the first comma splits, so a position with a second comma fails to parse its y.
  const qsizetype comma = position.indexOf(',');
  if (comma < 0) return;
  const std::optional<double> px = ParseDecimal(position.left(comma));
  const std::optional<double> py = ParseDecimal(position.mid(comma + 1));
  if (!px || !py) return;
  const auto chars = static_cast<std::int32_t>(text.size());
  double x = Limited(*px);
  const double y = Limited(*py);
  // Shifts x by three pixels per character short of n: n = 5 with "12" adds 9. A text longer than
  // n moves left.
  if (n != 0) x += (n - chars) * 3.0;
  // At 15 twips per pixel, an unfielded four-character text gets a width of 1200 + x.
  const double boxW = (n == 0 ? twipsPerPixelX_ * 20.0 * chars : twipsPerPixelX_ * 6.0 * n) + x;
  DrawTextAt(graphics, text, colour, QPointF(x, y), boxW, SkinFont::ValueFont(size));
}

void GdiDraw::DrawTextAt(QPainter& graphics, const QString& text, std::uint32_t colour, QPointF at,
                         double layoutWidth, const QFont& font) const {
  // The single-line, top-left-aligned layout box only clips; at 15 twips it is 300 + y high.
  const double boxH = twipsPerPixelY_ * 20.0 + at.y();
  graphics.save();
  graphics.setRenderHint(QPainter::TextAntialiasing, true);
  graphics.setFont(font);
  graphics.setPen(FromArgb(colour));
  graphics.drawText(QRectF(at.x(), at.y(), layoutWidth, boxH),
                    Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text);
  graphics.restore();
}

QRect GdiDraw::TextInk(const QString& text, std::int32_t size) {
  return TextInk(text, SkinFont::ValueFont(size));
}

QRect GdiDraw::TextInk(const QString& text, const QFont& font) {
  // The letter spacing is added to the key explicitly, because the fitting loop below changes only
  // the spacing between tries.
  const QString key = font.toString() + QLatin1Char('|') + QString::number(font.letterSpacing()) +
                      QLatin1Char('|') + text;
  if (const auto it = inks_.constFind(key); it != inks_.constEnd()) return *it;
  const QRect ink = SkinFont::Ink(text, font);
  // Past 4096 entries the whole cache is dropped rather than evicted entry by entry.
  if (inks_.size() > 4096) inks_.clear();  // the value texts are far fewer
  inks_.insert(key, ink);
  return ink;
}

void GdiDraw::DrawSkinTextInBox(QPainter& graphics, const QString& text, std::uint32_t colour,
                                const QRect& box, double centreX, std::int32_t size) {
  DrawSkinTextInBox(graphics, text, colour, box, centreX, SkinFont::ValueFont(size));
}

void GdiDraw::DrawSkinTextInBox(QPainter& graphics, const QString& text, std::uint32_t colour,
                                const QRect& box, double centreX, const QFont& font) {
  const QRect room = box.adjusted(kBoxClearance, kBoxClearance, -kBoxClearance, -kBoxClearance);
  const int size = font.pixelSize();
  if (room.isEmpty() || size < 1) return;
  constexpr int kSmallest = 8;
  // A smaller size is fainter as well as smaller: letters a pixel closer
  // come first, and only a text that does not fit even so is shrunk.
  constexpr qreal kCloser = -1;
  QFont f = font;
  QRect ink;
  QRect rows;
  bool fits = false;
  // Each size is tried with normal spacing, then one pixel closer, until something fits. Starting
  // at 12, the order is 12/0, 12/-1, 11/0 ... 8/-1. If nothing fits, the last settings (8 px, -1)
  // are drawn. A starting size below 8 is tried only once.
  for (int px = size; !fits; --px) {
    f.setPixelSize(px);
    for (const qreal spacing : {qreal(0), kCloser}) {
      f.setLetterSpacing(QFont::AbsoluteSpacing, spacing);
      ink = TextInk(text, f);
      // Joining the ink with a "0" gives every text the same digit height, so values centre on one
      // baseline.
      rows = ink | TextInk(QStringLiteral("0"), f);
      fits = ink.width() <= room.width() && rows.height() <= room.height();
      if (fits) break;
    }
    if (px <= kSmallest) break;
  }
  if (ink.isEmpty()) return;
  // widest is the rightmost left edge that keeps the ink inside room. Ink wider than room starts
  // at room.left.
  const int widest = std::max(room.left(), room.right() + 1 - ink.width());
  // Example: for an 87 x 20 box, room spans x 2 to 84; with centreX 0 and ink 20 wide, clamp(-10,
  // 2, 65) gives 2, which left-aligns the text.
  const int left = std::clamp(RoundLimited(centreX - ink.width() / 2.0), room.left(), widest);
  const int top = room.top() + (room.height() - rows.height()) / 2;
  // Subtracting the ink's own offset places the inked pixels, not the layout box, at (left, top).
  DrawTextAt(graphics, text, colour, QPointF(left - ink.left(), top - rows.top()),
             twipsPerPixelX_ * 20.0 * static_cast<double>(text.size()) + left, f);
}

void GdiDraw::CreateMemGraphics(WorkSurface& surface, const ClientRect& rect) {
  DeleteMemGraphics(surface);
  const int w = rect.right - rect.left;
  const int h = rect.bottom - rect.top;
  // An empty or inverted rectangle leaves the surface with a null image and no painter.
  if (w <= 0 || h <= 0) return;
  surface.image = QImage(w, h, QImage::Format_ARGB32_Premultiplied);
  // Transparent premultiplied pixels keep undrawn areas see-through when the surface is composed.
  surface.image.fill(Qt::transparent);
  surface.graphics = std::make_unique<QPainter>(&surface.image);
}

void GdiDraw::DeleteMemGraphics(WorkSurface& surface) {
  surface.graphics.reset();  // the painter ends before its image goes
  surface.image = QImage();
}

bool GdiDraw::CaptureBackground(QWidget& control, BackgroundCapture& capture, ClientRect& rect,
                                bool showHide) {
  // While the console is closing, capture and rect stay untouched.
  if (model_.AppClosing()) return false;
  DeleteMemDC(capture);
  rect = ClientRect{0, 0, control.width(), control.height()};
  if (showHide) {
    control.hide();
    // Runs pending events so that the hide takes effect before the render.
    QCoreApplication::processEvents();
  }
  capture.image = BackgroundRenderer::Render(control);
  if (showHide) control.show();
  return true;
}

void GdiDraw::DeleteMemDC(BackgroundCapture& capture) { capture.image = QImage(); }

}  // namespace brelix
