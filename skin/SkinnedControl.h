#pragma once

#include <QString>
#include <QWidget>
#include <cstdint>

#include "skin/GdiDraw.h"
#include "skin/SkinModelView.h"
#include "skin/SkinSurfaces.h"

namespace brelix {

// What the skinned slider, button and drop-down list share: the parameter
// binding, the control's own Enabled flag, the captured background and the
// double-buffered frame, and the pointer notices (move, wheel, leave) that
// reach the control after its own handling.
class SkinnedControl : public QWidget {
  Q_OBJECT

 public:
  SkinnedControl(GdiDraw& gdi, const SkinModelView& model, QWidget* parent = nullptr);
  ~SkinnedControl() override;

  std::int32_t Addr() const { return addr_; }
  void SetAddr(std::int32_t addr) { addr_ = addr; }
  const QString& EQindex() const { return eqIndex_; }
  void SetEQindex(const QString& index) { eqIndex_ = index; }
  const QString& SpecialFeature() const { return specialFeature_; }
  void SetSpecialFeature(const QString& feature) { specialFeature_ = feature; }
  // The control's own flag: False blocks input, the look stays. Qt's
  // window-level enable is left alone.
  bool Enabled() const { return enabled_; }
  virtual void SetEnabled(bool enabled) { enabled_ = enabled; }

  // Captures what lies under the control and makes it ready to draw.
  void BkGround_Init(bool showHide = false);
  // Recomposes the frame and presents it.
  void Refresh();

  bool BackgroundReady() const { return ready_; }
  const QImage& Background() const { return background_.image; }
  const QImage& Frame() const { return work_.image; }
  const ClientRect& ClientArea() const { return rect_; }

 protected:
  GdiDraw& Gdi() { return gdi_; }
  const GdiDraw& Gdi() const { return gdi_; }
  const SkinModelView& Model() const { return model_; }

  // ParamHide of Addr is 1 (an unbound or unknown address never is).
  bool IsParamHidden() const;
  // Automatic SING/DISCO switching is on and Addr keeps per-setting values.
  bool IsPerModeLocked() const;

  // Recomputes greyed or locked state; runs at every redraw, also before the
  // control is ready.
  virtual void UpdateLocks() {}
  // Drawn once per BkGround_Init over the fresh background.
  virtual void DrawStaticSkin(QPainter&) {}
  // The parts drawn at every redraw over the background.
  virtual void DrawFace(QPainter&) {}
  // Runs after every Refresh of a ready control, once its frame is
  // presented (a control with a window of its own places it here).
  virtual void OnRefreshed() {}

  // The control's own pointer handling, then the notice as the window
  // message it stands for (uMsg, wParam, lParam).
  virtual void OnMouseMove(QMouseEvent*) {}
  virtual void OnWheel(QWheelEvent*) {}
  virtual void OnMouseLeave() {}
  virtual void zSubclass_Proc(std::uint32_t /*uMsg*/, std::uint32_t /*wParam*/,
                              std::int32_t /*lParam*/) {}

  void mouseMoveEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  void Compose();

  GdiDraw& gdi_;
  const SkinModelView& model_;
  std::int32_t addr_ = -1;
  QString eqIndex_;
  QString specialFeature_;
  bool enabled_ = true;
  bool ready_ = false;
  bool composed_ = false;  // the work surface holds the frame of the last change
  ClientRect rect_;
  BackgroundCapture background_;
  WorkSurface work_;
};

}  // namespace brelix
