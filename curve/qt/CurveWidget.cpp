#include "curve/qt/CurveWidget.h"

#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

namespace brelix {

CurveWidget::CurveWidget(CurveModule& curve, GdiDraw& draw, QWidget* parent)
    : QWidget(parent), curve_(curve), renderer_(curve, draw) {
  setFocusPolicy(Qt::ClickFocus);
  setAttribute(Qt::WA_OpaquePaintEvent, true);
  // Moves with no button held reach the picture too: they end a drag whose
  // release went elsewhere.
  setMouseTracking(true);
  curve_.Attach(curve_.Waves.Sliders(), renderer_);
  renderer_.SetPresent([this](const QRect& changed) {
    if (changed.isNull()) {
      update();
    } else {
      update(changed);
    }
  });
  wheel_.Install(this);
  wheel_.SetStartTimer7(
      [this] { curve_.Input.WheelNotch(wheel_.WheelDown(), wheel_.WheelCtrl()); });
}

CurveWidget::~CurveWidget() {
  // The module outlives the widget: it must not draw on surfaces that go.
  renderer_.ReleaseWaveDCs();
  curve_.DetachDrawing();
}

int CurveWidget::KeyCodeOf(int qtKey) {
  switch (qtKey) {
    case Qt::Key_End:
      return CurveInput::kKeyEnd;
    case Qt::Key_Home:
      return CurveInput::kKeyHome;
    case Qt::Key_Left:
      return CurveInput::kKeyLeft;
    case Qt::Key_Up:
      return CurveInput::kKeyUp;
    case Qt::Key_Right:
      return CurveInput::kKeyRight;
    case Qt::Key_Down:
      return CurveInput::kKeyDown;
    default:
      return 0;
  }
}

void CurveWidget::paintEvent(QPaintEvent* event) {
  QPainter p(this);
  const QImage& frame = renderer_.Frame();
  if (frame.isNull()) {
    p.fillRect(rect(), Qt::black);
    return;
  }
  // Only what was asked for: a blink repaints the marker's square.
  const QRect area = event->rect();
  p.drawImage(area.topLeft(), frame, area);
}

void CurveWidget::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (!renderer_.PictureBackground_Init(width(), height())) return;
  curve_.DrawPageWave(true);
  renderer_.DrawWaveFrame();
  // The rebuild stopped the redraw timer; edits still waiting for it must
  // reach the processor all the same.
  if (!curve_.Editor.PendingSends().empty())
    curve_.Input.SetTimerEnabled(CurveTimer::kDrawWave, true);
}

void CurveWidget::mousePressEvent(QMouseEvent* event) {
  int button = 0;
  if (event->button() == Qt::LeftButton) button = CurveInput::kLeftButton;
  if (event->button() == Qt::RightButton) button = CurveInput::kRightButton;
  if (event->button() == Qt::MiddleButton) button = CurveInput::kMiddleButton;
  if (button == 0) return;
  const QPointF at = event->position();
  curve_.Input.MouseDown(button, static_cast<float>(at.x()), static_cast<float>(at.y()));
}

void CurveWidget::mouseMoveEvent(QMouseEvent* event) {
  // No button held: the drag's release went elsewhere (to a modal box
  // opened meanwhile, say), so the drag has ended.
  if (event->buttons() == Qt::NoButton) {
    if (curve_.Editor.DragActive()) curve_.Input.MouseUp();
    return;
  }
  const QPointF at = event->position();
  curve_.Input.MouseMove(static_cast<float>(at.x()), static_cast<float>(at.y()));
}

void CurveWidget::mouseReleaseEvent(QMouseEvent*) { curve_.Input.MouseUp(); }

void CurveWidget::keyPressEvent(QKeyEvent* event) {
  const int key = KeyCodeOf(event->key());
  if (key == 0) {
    QWidget::keyPressEvent(event);
    return;
  }
  // A held Left or Right is the long press, not a stream of presses.
  const bool arrow = key == CurveInput::kKeyLeft || key == CurveInput::kKeyRight;
  if (!(arrow && event->isAutoRepeat())) {
    curve_.Input.KeyDown(key, static_cast<int>(event->modifiers() >> 25) & 7);
  }
  event->accept();
}

void CurveWidget::keyReleaseEvent(QKeyEvent* event) {
  // Auto-repeat sends a release before every repeated press; only the real
  // release ends a long press.
  if (event->isAutoRepeat()) return;
  curve_.Input.KeyUp(KeyCodeOf(event->key()));
}

void CurveWidget::focusOutEvent(QFocusEvent* event) {
  curve_.Input.FocusLost();
  QWidget::focusOutEvent(event);
}

void CurveWidget::changeEvent(QEvent* event) {
  if (event->type() == QEvent::ActivationChange && !isActiveWindow()) curve_.Input.FocusLost();
  QWidget::changeEvent(event);
}

}  // namespace brelix
