/*
 * Paints a fixed picture from a widget's top-left corner and extends it over a larger area by one
 * of three rules. The widget keeps the picture and the rule, and each setter schedules a repaint.
 * paintEvent passes both, with the widget's size, to the static Paint, which draws the picture
 * once, stretches it before its right end, or tiles mirrored copies. Load reads an embedded
 * picture and falls back to a solid dark image of the requested size.
 */
#include "ui/Backdrop.h"

#include <QPainter>
#include <algorithm>

namespace brelix {
namespace {

// Columns kept at the right end of a plate: its rounded corners and rim.
constexpr int kRightEndColumns = 12;

// A narrower area cuts the plate's body, never its end.
void PaintRightEnd(QPainter& p, const QImage& picture, QSize area) {
  const int pw = picture.width();
  // The picture is drawn whole when it already fits the width, or when the picture or the area is
  // no wider than the kept end, since then there is no body to cut or stretch.
  if (area.width() == pw || pw <= kRightEndColumns || area.width() <= kRightEndColumns) {
    p.drawImage(0, 0, picture);
    return;
  }
  const int h = picture.height();
  const int body = pw - kRightEndColumns;
  const int endLeft = area.width() - kRightEndColumns;
  // For a picture 200 wide: in an area 300 wide, body is 188 and endLeft is 288, so columns 0 to
  // 187 are drawn, the gap 188 to 287 is filled, and the end lands at 288; in an area 100 wide,
  // only 88 body columns are drawn before the end.
  p.drawImage(0, 0, picture, 0, 0, std::min(body, endLeft), h);
  if (endLeft > body)
    p.drawImage(QRect(body, 0, endLeft - body, h), picture, QRect(body - 1, 0, 1, h));
  p.drawImage(endLeft, 0, picture, body, 0, kRightEndColumns, h);
}

// Copies mirrored about their shared edges meet without a seam.
void PaintMirrored(QPainter& p, const QImage& picture, QSize area) {
  const int pw = picture.width();
  const int ph = picture.height();
  // Every tile starts inside the area, so the last row and column may reach past it.
  for (int row = 0; row * ph < area.height(); ++row) {
    for (int col = 0; col * pw < area.width(); ++col) {
      const bool flipX = col % 2 == 1;
      const bool flipY = row % 2 == 1;
      // save and restore stop each tile's flip and shift from adding to the next tile's.
      p.save();
      // An odd tile starts at its far edge and is drawn backwards, so its edge pixels meet the
      // neighbour's same pixels: with pw 50, tile 1 has its origin at x 100, and picture column 49
      // sits at x 50, beside tile 0's column 49.
      p.translate((col + (flipX ? 1 : 0)) * pw, (row + (flipY ? 1 : 0)) * ph);
      p.scale(flipX ? -1 : 1, flipY ? -1 : 1);
      p.drawImage(0, 0, picture);
      p.restore();
    }
  }
}

}  // namespace

Backdrop::Backdrop(QWidget* parent) : QWidget(parent) {}

void Backdrop::SetPicture(const QImage& picture) {
  picture_ = picture;
  update();
}

void Backdrop::SetExtend(Extend extend) {
  extend_ = extend;
  update();
}

QImage Backdrop::Load(const QString& name, int width, int height) {
  QImage img(":/backdrop/" + name + ".png");
  if (!img.isNull()) return img;
  img = QImage(width, height, QImage::Format_ARGB32_Premultiplied);
  img.fill(QColor(0x24, 0x26, 0x2B));
  return img;
}

void Backdrop::Paint(QPainter& p, const QImage& picture, QSize area, Extend extend) {
  // A null picture draws nothing.
  if (picture.isNull()) return;
  switch (extend) {
    case Extend::None:
      p.drawImage(0, 0, picture);
      break;
    case Extend::RightEnd:
      PaintRightEnd(p, picture, area);
      break;
    case Extend::Mirror:
      PaintMirrored(p, picture, area);
      break;
  }
}

void Backdrop::paintEvent(QPaintEvent*) {
  QPainter p(this);
  Paint(p, picture_, size(), extend_);
}

}  // namespace brelix
