#include "ui/FrmRec.h"

#include "model/GlobalValue.h"
#include "skin/MScrollBar.h"

namespace brelix {

FrmRec::FrmRec(const DialogContext& ctx, QWidget* parent)
    : SkinDialog(ctx, QStringLiteral("Rec Setting"), {kOuterWidth, kOuterHeight},
                 DialogTables::RecCaptions(), parent) {
  CreateSliders(DialogTables::RecSliders());
  LoadValues();
}

void FrmRec::LoadValues() {
  for (MScrollBar* s : MyScrollBar)
    if (const ParamSlot* slot = ctx_.model.ParamTable.Find(kSlotSing, s->Addr()))
      s->SetValue(static_cast<float>(slot->Value));
}

void FrmRec::MyScrollBar_Scroll(int index) {
  if (Unloading()) return;
  MScrollBar* s = MyScrollBar.at(static_cast<std::size_t>(index));
  // Addresses of blocks 8 and 9 live in slot 0 only, which the edit path's
  // slot rule writes for them.
  EditFromSlider(s, s->Addr(), Rounded(*s));
}

}  // namespace brelix
