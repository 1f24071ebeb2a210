#pragma once

#include <QWidget>

#include "curve/CurveModule.h"
#include "curve/qt/CurveRenderer.h"
#include "skin/MouseWheel.h"

namespace brelix {

// The curve picture: shows the composed frame and turns the pointer, keys,
// wheel and focus of the picture into the curve's input. A size change
// rebuilds the surfaces and draws the page again with the timers kept off,
// then one frame.
class CurveWidget : public QWidget {
  Q_OBJECT

 public:
  CurveWidget(CurveModule& curve, GdiDraw& draw, QWidget* parent = nullptr);
  ~CurveWidget() override;

  CurveModule& Curve() { return curve_; }
  CurveRenderer& Renderer() { return renderer_; }
  MouseWheel& Wheel() { return wheel_; }

  // Composes and shows a frame now (the link tick's blink).
  void Redraw() { renderer_.DrawWaveFrame(); }

  // Key codes of the curve's keys, 0 for any other key.
  static int KeyCodeOf(int qtKey);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  CurveModule& curve_;
  CurveRenderer renderer_;
  MouseWheel wheel_;
};

}  // namespace brelix
