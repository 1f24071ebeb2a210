#pragma once

#include <QImage>
#include <QWidget>

namespace brelix {

// Renders what lies under a widget: its ancestors' own drawing and the
// siblings stacked below it, inside the widget's rectangle, without the
// widget itself or anything above it. The result has the widget's size.
class BackgroundRenderer {
 public:
  static QImage Render(const QWidget& control);

 private:
  static void RenderAncestors(QWidget& parent, QPainter& p, const QRect& area);
  static void RenderSiblingsBelow(const QWidget& control, QPainter& p);
};

}  // namespace brelix
