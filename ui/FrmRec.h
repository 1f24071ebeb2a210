#pragma once

#include "ui/SkinDialog.h"

namespace brelix {

// "Rec Setting": the mix of music, microphone, echo and reverb into the
// recording output and the recording volume (block 8). Block 9's twin row
// lies below the window's bottom edge, bound and filled but out of reach.
// Shown modally; a bulk read closes it through Unload().
class FrmRec : public SkinDialog {
  Q_OBJECT

 public:
  static constexpr int kOuterWidth = 850;
  static constexpr int kOuterHeight = 335;

  explicit FrmRec(const DialogContext& ctx, QWidget* parent = nullptr);
};

}  // namespace brelix
