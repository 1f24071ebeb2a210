#include "skin/C_ProgressBar.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

#include "skin/SkinFont.h"

namespace brelix {

const QColor C_ProgressBar::kBackground(0x1d, 0x20, 0x25);
const QColor C_ProgressBar::kTextColour(0xff, 0xff, 0xff);
const QColor C_ProgressBar::kTextOnGrey(0x1d, 0x20, 0x25);

namespace {

// A line as the classic API draws it: the end point is left out.
void Line(QPainter& p, int x0, int y0, int x1, int y1) {
  if (x0 == x1) {
    if (y1 > y0) p.fillRect(x0, y0, 1, y1 - y0, p.pen().color());
  } else if (x1 > x0) {
    p.fillRect(x0, y0, x1 - x0, 1, p.pen().color());
  }
}

int Round(double v) { return static_cast<int>(std::nearbyint(v)); }

// The rows a bold text of the given pixel size covers, from the top of its
// layout box: capitals down to descenders.
QRect InkRows(int pixels) {
  return SkinFont::Ink(QStringLiteral("Pg,"), SkinFont::AtPixelSize(pixels, true));
}

}  // namespace

C_ProgressBar::C_ProgressBar(QWidget* parent) : QWidget(parent) { ResizeCanvas(); }

void C_ProgressBar::SetValue(std::int16_t value) {
  value_ = std::min(value, maxValue_);
  Redraw();
}

void C_ProgressBar::SetMaxValue(std::int16_t maxValue) {
  maxValue_ = std::max<std::int16_t>(maxValue, 1);  // never a division by zero
  Redraw();
}

QString C_ProgressBar::Text() const {
  if (showContent_ == 0) return QStringLiteral("Please waiting...");
  const std::int32_t percent = std::int32_t{value_} * 100 / std::int32_t{maxValue_};
  return QStringLiteral("Saving, -- ") + QString::number(percent) + QStringLiteral("%");
}

void C_ProgressBar::Redraw() {
  DrawBar();
  update();
}

void C_ProgressBar::DrawBar() {
  // A hidden widget gets its resize event only when shown; follow the size.
  if (canvas_.size() != size().expandedTo(QSize(1, 1))) ResizeCanvas();
  const int W = canvas_.width();
  const int H = canvas_.height();
  QPainter p(&canvas_);
  p.setPen(QColor(255, 255, 0));
  Line(p, 0, 0, W, 0);
  Line(p, 0, 0, 0, H - 1);
  Line(p, W - 1, 0, W - 1, H - 1);
  Line(p, 0, H - 1, W, H - 1);
  int fill = 0;
  if (value_ <= maxValue_) {
    fill = Round(static_cast<double>(W) * value_ / maxValue_);
    GradientRun(p, QColor(255, 0, 0), QColor(0, 0, 255), 1, 1, W - 3, H - 1, fill);
  }
  DrawText(p, fill);
}

void C_ProgressBar::DrawText(QPainter& p, int fill) {
  const int H = canvas_.height();
  if (textFitHeight_ != H) FitText(H);
  p.setFont(SkinFont::AtPixelSize(textPixels_, true));
  const QString text = Text();
  const int W = canvas_.width();
  const QRect box(QPoint(W / 2 - 100, textTop_), QSize(std::max(W, 400), 3 * H));
  // Light letters over the gradient, dark ones over the light grey.
  const int gradientEnd = fill - 2;  // first column past the gradient
  p.save();
  p.setClipRect(QRect(0, 0, std::max(gradientEnd, 0), H));
  p.setPen(kTextColour);
  p.drawText(box, Qt::AlignLeft | Qt::AlignTop, text);
  p.setClipRect(QRect(gradientEnd, 0, W, H));
  p.setPen(kTextOnGrey);
  p.drawText(box, Qt::AlignLeft | Qt::AlignTop, text);
  p.restore();
}

void C_ProgressBar::FitText(int H) {
  // 14.25 points at 96 dots per inch where the bar is tall enough; else the
  // largest size whose capitals and descenders keep a clear row inside the
  // frame, centred between its lines.
  const int room = H - 4;
  textPixels_ = 19;
  QRect rows = InkRows(textPixels_);
  while (textPixels_ > 6 && rows.height() > room) rows = InkRows(--textPixels_);
  textTop_ = 2 + (room - rows.height()) / 2 - rows.top();
  textFitHeight_ = H;
}

void C_ProgressBar::GradientRun(QPainter& p, QColor from, QColor to, int x0, int y0, int steps,
                                int y1, int fill) {
  if (steps <= 0) return;  // a bar narrower than 4 pixels has no inside
  const float dr = static_cast<float>(to.red() - from.red()) / static_cast<float>(steps);
  const float dg = static_cast<float>(to.green() - from.green()) / static_cast<float>(steps);
  const float db = static_cast<float>(to.blue() - from.blue()) / static_cast<float>(steps);
  for (int i = 0; i <= fill - 3; ++i) {
    const float fi = static_cast<float>(i);
    p.setPen(QColor(std::clamp(Round(from.red() + dr * fi), 0, 255),
                    std::clamp(Round(from.green() + dg * fi), 0, 255),
                    std::clamp(Round(from.blue() + db * fi), 0, 255)));
    Line(p, x0 + i, y0, x0 + i, y1);
  }
  p.setPen(QColor(192, 192, 192));
  for (int j = fill - 3; j <= steps - 1; ++j) {
    if (j > 0) Line(p, x0 + j, y0, x0 + j, y1);
  }
}

void C_ProgressBar::ResizeCanvas() {
  canvas_ = QImage(size().expandedTo(QSize(1, 1)), QImage::Format_RGB32);
  canvas_.fill(kBackground);
}

void C_ProgressBar::resizeEvent(QResizeEvent*) {
  if (canvas_.size() != size().expandedTo(QSize(1, 1))) ResizeCanvas();
}

void C_ProgressBar::showEvent(QShowEvent*) { DrawBar(); }

void C_ProgressBar::paintEvent(QPaintEvent*) {
  DrawBar();
  QPainter p(this);
  p.drawImage(0, 0, canvas_);
}

}  // namespace brelix
