#include "skin/BackgroundRenderer.h"

#include <QPainter>

namespace brelix {
namespace {

bool IsOpaque(const QWidget& w) { return w.isWindow() || w.autoFillBackground(); }

QWidget::RenderFlags OwnDrawingFlags(const QWidget& w) {
  return IsOpaque(w) ? QWidget::RenderFlags(QWidget::DrawWindowBackground) : QWidget::RenderFlags();
}

}  // namespace

QImage BackgroundRenderer::Render(const QWidget& control) {
  QImage image(control.size(), QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QWidget* parent = control.parentWidget();
  if (!parent || image.isNull()) return image;
  QPainter p(&image);
  RenderAncestors(*parent, p, control.geometry());
  RenderSiblingsBelow(control, p);
  return image;
}

// area is in parent's coordinates; a parent that does not paint its whole
// ground shows its own parent through it, so that one is drawn first.
void BackgroundRenderer::RenderAncestors(QWidget& parent, QPainter& p, const QRect& area) {
  if (!IsOpaque(parent) && parent.parentWidget()) {
    RenderAncestors(*parent.parentWidget(), p, area.translated(parent.pos()));
  }
  // render() puts the top-left of the source region at the target offset;
  // a control reaching past its parent's edge keeps its pixels in place.
  const QRect visible = area & parent.rect();
  if (visible.isEmpty()) return;
  parent.render(&p, visible.topLeft() - area.topLeft(), QRegion(visible), OwnDrawingFlags(parent));
}

void BackgroundRenderer::RenderSiblingsBelow(const QWidget& control, QPainter& p) {
  const QWidget* parent = control.parentWidget();
  const QRect area = control.geometry();
  // children() lists the siblings in stacking order, the lowest first.
  for (QObject* child : parent->children()) {
    if (child == &control) break;
    auto* w = qobject_cast<QWidget*>(child);
    if (!w || w->isWindow() || w->isHidden() || !w->geometry().intersects(area)) continue;
    p.save();
    p.translate(w->pos() - area.topLeft());
    w->render(&p, QPoint(), QRegion(), OwnDrawingFlags(*w) | QWidget::DrawChildren);
    p.restore();
  }
}

}  // namespace brelix
