#include "skin/SkinnedControl.h"

#include <QPaintEvent>

#include "skin/WindowMessage.h"

namespace brelix {

SkinnedControl::SkinnedControl(GdiDraw& gdi, const SkinModelView& model, QWidget* parent)
    : QWidget(parent), gdi_(gdi), model_(model) {
  gdi_.Images().LoadSkinImages();
  setMouseTracking(true);  // hover notices without a button held
}

SkinnedControl::~SkinnedControl() {
  ready_ = false;
  GdiDraw::DeleteMemGraphics(work_);
  GdiDraw::DeleteMemDC(background_);
}

bool SkinnedControl::IsParamHidden() const { return model_.ParamHide(addr_) == 1; }

bool SkinnedControl::IsPerModeLocked() const {
  return model_.BassAutoControl() == 1 && model_.PerMode(addr_);
}

void SkinnedControl::BkGround_Init(bool showHide) {
  const bool captured = gdi_.CaptureBackground(*this, background_, rect_, showHide);
  ready_ = true;
  if (captured && !background_.image.isNull()) {
    QPainter skin(&background_.image);
    DrawStaticSkin(skin);
  }
  // While closing, only the work surface is made anew, at the last size.
  GdiDraw::CreateMemGraphics(work_, rect_);
  composed_ = false;
}

void SkinnedControl::Compose() {
  UpdateLocks();
  if (!ready_ || !work_.graphics) return;
  QPainter& g = *work_.graphics;
  g.save();
  g.setCompositionMode(QPainter::CompositionMode_Source);
  if (background_.image.isNull()) {
    g.fillRect(work_.image.rect(), Qt::transparent);
  } else {
    g.drawImage(0, 0, background_.image);
  }
  g.restore();
  DrawFace(g);
  composed_ = true;
}

void SkinnedControl::Refresh() {
  Compose();
  if (!ready_) return;
  update();
  OnRefreshed();
}

void SkinnedControl::paintEvent(QPaintEvent*) {
  // Every change composes the frame through Refresh; a paint only presents
  // it, unless nothing has been composed since the surfaces were made.
  if (!composed_) Compose();
  if (!ready_ || work_.image.isNull()) return;
  // The frame already holds the background; drawing it over the parent
  // keeps any part the parent left transparent from turning black.
  QPainter(this).drawImage(0, 0, work_.image);
}

void SkinnedControl::mouseMoveEvent(QMouseEvent* event) {
  OnMouseMove(event);
  zSubclass_Proc(WindowMessage::kMouseMove, WindowMessage::MoveWParam(*event),
                 WindowMessage::MoveLParam(*event));
}

void SkinnedControl::wheelEvent(QWheelEvent* event) {
  OnWheel(event);
  const QPoint global = event->globalPosition().toPoint();
  const auto lParam = static_cast<std::int32_t>(
      (static_cast<std::uint32_t>(static_cast<std::uint16_t>(global.y())) << 16) |
      static_cast<std::uint16_t>(global.x()));
  zSubclass_Proc(WindowMessage::kMouseWheel, WindowMessage::WheelWParam(*event), lParam);
  event->accept();
}

void SkinnedControl::leaveEvent(QEvent* event) {
  OnMouseLeave();
  zSubclass_Proc(WindowMessage::kMouseLeave, 0, 0);
  QWidget::leaveEvent(event);
}

}  // namespace brelix
