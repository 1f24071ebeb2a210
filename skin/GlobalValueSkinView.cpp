/*
 * Answers the skin's questions by reading GlobalValue fields on each call, so each answer reflects
 * the model at that moment.
 */
#include "skin/GlobalValueSkinView.h"

#include <utility>

namespace brelix {

GlobalValueSkinView::GlobalValueSkinView(const GlobalValue& model, std::function<bool()> appClosing)
    : model_(model), appClosing_(std::move(appClosing)) {}

std::uint8_t GlobalValueSkinView::ParamHide(int addr) const {
  // An address failing IsValidAddr reads as 0 instead of indexing ParamHide.
  return IsValidAddr(addr) ? model_.ParamHide[static_cast<std::size_t>(addr)] : 0;
}

bool GlobalValueSkinView::PerMode(int addr) const { return model_.IsPerMode(addr); }

int GlobalValueSkinView::BassAutoControl() const { return model_.BassAutoControl; }

int GlobalValueSkinView::BassMode() const { return model_.BassMode; }

std::int32_t GlobalValueSkinView::ParamValue(int addr) const {
  const ParamSlot* slot = model_.ParamTable.Find(kSlotSing, addr);
  // Only the kSlotSing table is searched; a missing slot reads 0.
  return slot ? slot->Value : 0;
}

// Without a callback the console never counts as closing.
bool GlobalValueSkinView::AppClosing() const { return appClosing_ && appClosing_(); }

}  // namespace brelix
