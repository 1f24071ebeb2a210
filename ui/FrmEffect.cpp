#include "ui/FrmEffect.h"

#include "model/GlobalValue.h"
#include "skin/MScrollBar.h"

namespace brelix {

FrmEffect::FrmEffect(const DialogContext& ctx, QWidget* parent)
    : SkinDialog(ctx, QStringLiteral("Advanced Settings"), {kOuterWidth, kOuterHeight},
                 DialogTables::EffectCaptions(), parent) {
  CreateSliders(DialogTables::EffectSliders());
  LoadValues();
}

void FrmEffect::LoadValues() {
  for (MScrollBar* s : MyScrollBar)
    if (const ParamSlot* slot = ctx_.model.ParamTable.Find(kSlotSing, s->Addr()))
      s->SetValue(static_cast<float>(slot->Value));
}

void FrmEffect::MyScrollBar_Scroll(int index) {
  if (Unloading()) return;
  MScrollBar* s = MyScrollBar.at(static_cast<std::size_t>(index));
  // The send takes slot BassMode, the value just stored.
  EditFromSlider(s, s->Addr(), Rounded(*s));
}

}  // namespace brelix
