#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>
#include <cstdint>
#include <functional>

class QWheelEvent;

namespace brelix {

// The wheel hook of the curve picture. Every wheel event over the picture
// is consumed; one notch with no key, or with Ctrl alone, records its
// direction and starts the main window's Timer7, whose handler does the
// key step. Nothing is edited from inside the event.
class MouseWheel : public QObject {
  Q_OBJECT

 public:
  // Hooks curve; the hook lives as long as this object or the widget.
  void Install(QWidget* curve);
  // Starts Timer7 (10 ms); set by the curve input. Until then nothing starts.
  void SetStartTimer7(std::function<void()> startTimer7);

  bool WheelDown() const { return wheelDown_; }
  std::uint8_t WheelCtrl() const { return wheelCtrl_; }
  QWidget* CurveHwnd() const { return curve_; }

  // True: the event was consumed (every wheel event over the picture is).
  bool WheelWindowProc(QWheelEvent& event);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QPointer<QWidget> curve_;
  std::function<void()> startTimer7_;
  bool wheelDown_ = false;
  std::uint8_t wheelCtrl_ = 0;
};

}  // namespace brelix
