/*
 * Builds the recording-settings skinned dialog from its caption and slider tables, then loads the
 * current values.
 */
#include "ui/FrmRec.h"

namespace brelix {

FrmRec::FrmRec(const DialogContext& ctx, QWidget* parent)
    : SkinDialog(ctx, QStringLiteral("Rec Setting"), {kOuterWidth, kOuterHeight},
                 DialogTables::RecCaptions(), parent) {
  CreateSliders(DialogTables::RecSliders());
  LoadValues();
}

}  // namespace brelix
