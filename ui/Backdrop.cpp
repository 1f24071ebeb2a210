#include "ui/Backdrop.h"

#include <QPainter>

namespace brelix {

Backdrop::Backdrop(QWidget* parent) : QWidget(parent) {}

void Backdrop::SetPicture(const QImage& picture) {
  picture_ = picture;
  update();
}

QImage Backdrop::Load(const QString& name, int width, int height) {
  QImage img(":/backdrop/" + name + ".png");
  if (!img.isNull()) return img;
  img = QImage(width, height, QImage::Format_ARGB32_Premultiplied);
  img.fill(QColor(0x24, 0x26, 0x2B));
  return img;
}

void Backdrop::paintEvent(QPaintEvent*) {
  QPainter p(this);
  if (stretch_) {
    p.drawImage(rect(), picture_);
  } else {
    p.drawImage(0, 0, picture_);
  }
}

}  // namespace brelix
