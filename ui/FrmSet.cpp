#include "ui/FrmSet.h"

#include "link/Communications.h"
#include "link/ParamEdit.h"
#include "model/GlobalValue.h"
#include "skin/GdiDraw.h"
#include "skin/MComboBox.h"
#include "skin/MScrollBar.h"
#include "ui/FaderCaps.h"

namespace brelix {
namespace {
constexpr int kLevelPairs = 3;
constexpr int kFiveModelList = 2;
constexpr int kTenModelList = 4;

int Px(std::int32_t twips) { return RoundHalfEven(twips / 15.0); }
}  // namespace

FrmSet::FrmSet(const DialogContext& ctx, FaderCaps& faders, bool& deviceSettingOpen,
               QWidget* parent)
    : SkinDialog(ctx, QStringLiteral("Device Setting"), {kOuterWidth, kOuterHeight},
                 DialogTables::SetCaptions(), parent),
      faders_(faders),
      deviceSettingOpen_(deviceSettingOpen) {
  DrawDivider(DialogTables::kSetDividerX, 16, height() - 12);
  CreateSliders(DialogTables::SetSliders());
  const auto lists = DialogTables::SetLists();
  MComboBox1.assign(lists.size(), nullptr);
  listAddr_.assign(lists.size(), -1);
  for (const ListRow& row : lists) {
    MComboBox::Row face{Px(row.left), Px(row.top), row.showType};
    MComboBox* list = MComboBox::Create(face, ctx_.gdi, ctx_.gdi.Model(), this);
    // The tags hold the address itself; the generic binding leaves -1, so
    // a list is never greyed as a hidden parameter.
    list->SetAddr(-1);
    const auto addr = ParseNumber(row.tag);
    const auto i = static_cast<std::size_t>(row.index);
    MComboBox1.at(i) = list;
    listAddr_.at(i) = addr ? RoundHalfEven(*addr) : -1;
    On(list, &MComboBox::Click,
       [this, i](std::int32_t value) { MComboBox1_Click(static_cast<int>(i), value); });
  }
  LoadValues();
  deviceSettingOpen_ = true;
  // One loudspeaker list is in sight, the other below the bottom edge.
  const bool variant = ctx_.link.DeviceVariant;
  const int shown = variant ? kTenModelList : kFiveModelList;
  const int away = variant ? kFiveModelList : kTenModelList;
  MComboBox1[shown]->move(MComboBox1[shown]->x(), Px(DialogTables::kShownListTop));
  MComboBox1[away]->move(MComboBox1[away]->x(), Px(DialogTables::kHiddenListTop));
}

// A dialog deleted without a close (its owner went first) unloads now; one
// that has unloaded leaves the flag to whichever dialog holds it since.
FrmSet::~FrmSet() { RunUnload(); }

std::vector<SkinnedControl*> FrmSet::SkinnedControls() const {
  std::vector<SkinnedControl*> out = SkinDialog::SkinnedControls();
  out.insert(out.end(), MComboBox1.begin(), MComboBox1.end());
  return out;
}

std::int32_t FrmSet::ListAddr(int index) const {
  return listAddr_.at(static_cast<std::size_t>(index));
}

void FrmSet::LoadValues() {
  SkinDialog::LoadValues();
  const ParamSlotTable& table = ctx_.model.ParamTable;
  for (std::size_t k = 0; k < MComboBox1.size(); ++k)
    if (const ParamSlot* slot = table.Find(kSlotSing, listAddr_[k]))
      MComboBox1[k]->SetValue(slot->Value);
}

void FrmSet::MyScrollBar_Scroll(int index) {
  if (Unloading()) return;
  std::vector<MScrollBar*>& s = MyScrollBar;
  MScrollBar* moved = s.at(static_cast<std::size_t>(index));
  // A start-up level never exceeds its maximum level.
  if (index >= kLevelPairs && s[index - kLevelPairs]->Value() < moved->Value())
    moved->SetValue(s[index - kLevelPairs]->Value());
  ctx_.edit.StoreValue(moved->Addr(), Rounded(*moved));
  for (int k = 0; k < kLevelPairs; ++k)
    faders_.SetFaderCap(k, ctx_.model.ParamTable.At(kSlotSing, kMaxLevelAddr + k).Value);
  if (index < kLevelPairs) {
    // A lowered maximum pulls its start-up level down first.
    for (int k = 0; k < kLevelPairs; ++k) {
      MScrollBar* level = s[k + kLevelPairs];
      if (!(s[k]->Value() < level->Value())) continue;
      level->SetValue(s[k]->Value());
      ctx_.edit.StoreValue(level->Addr(), Rounded(*level));
      if (!SendHeld(nullptr, level->Addr())) return;
    }
  }
  SendHeld(moved, moved->Addr());
}

void FrmSet::MComboBox1_Click(int index, std::int32_t& E_Index) {
  if (Unloading()) return;
  const std::int32_t addr = ListAddr(index);
  ctx_.edit.StoreValue(addr, E_Index);
  // The list is not held during its send; the other list of the same
  // address catches up at the next LoadValues.
  ctx_.edit.Send(addr);
}

void FrmSet::Form_Unload() { deviceSettingOpen_ = false; }

}  // namespace brelix
