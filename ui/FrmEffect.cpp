/*
 * Builds the Advanced Settings dialog from its caption and slider tables, then fills the sliders
 * with the current values.
 */
#include "ui/FrmEffect.h"

namespace brelix {

FrmEffect::FrmEffect(const DialogContext& ctx, QWidget* parent)
    : SkinDialog(ctx, QStringLiteral("Advanced Settings"), {kOuterWidth, kOuterHeight},
                 DialogTables::EffectCaptions(), parent) {
  CreateSliders(DialogTables::EffectSliders());
  LoadValues();
}

}  // namespace brelix
