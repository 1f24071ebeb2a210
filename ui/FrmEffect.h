#pragma once

#include "ui/SkinDialog.h"

namespace brelix {

// "Advanced Settings": the reverb's detail parameters that the Effect page
// does not show (block 3). Every edit goes into the current setting's slot
// and, for an address both settings share, into the other one too. Shown
// modally from the Effect page's Advanced button.
class FrmEffect : public SkinDialog {
  Q_OBJECT

 public:
  static constexpr int kOuterWidth = 744;
  static constexpr int kOuterHeight = 223;

  explicit FrmEffect(const DialogContext& ctx, QWidget* parent = nullptr);
};

}  // namespace brelix
