#pragma once

#include <QWidget>
#include <array>

#include "skin/MScrollBar.h"

class QLabel;

namespace brelix {

// A window for trying the skinned slider: two sliders bound to address 0
// and no handlers, so moving them changes only the sliders. Nothing in the
// console opens it.
class FrmTestControls : public QWidget {
  Q_OBJECT

 public:
  explicit FrmTestControls(const MScrollBar::Services& services, QWidget* parent = nullptr);

  MScrollBar* MScrollBar1() const { return sliders_[0]; }
  MScrollBar* MScrollBar2() const { return sliders_[1]; }
  bool Activated() const { return activated_; }

  // First activation: binds the sliders and captures their backgrounds.
  void Form_Activate();

 protected:
  bool event(QEvent* event) override;

 private:
  std::array<MScrollBar*, 2> sliders_{};
  QLabel* picture1_;
  bool activated_ = false;
};

}  // namespace brelix
