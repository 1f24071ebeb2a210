#pragma once

#include <functional>

#include "model/GlobalValue.h"
#include "skin/SkinModelView.h"

namespace brelix {

// The skin's read-only view over the console's GlobalValue. The closing flag
// belongs to the main window, which hands in a way to read it.
class GlobalValueSkinView : public SkinModelView {
 public:
  GlobalValueSkinView(const GlobalValue& model, std::function<bool()> appClosing);

  std::uint8_t ParamHide(int addr) const override;
  bool PerMode(int addr) const override;
  int BassAutoControl() const override;
  int BassMode() const override;
  std::int32_t ParamValue(int addr) const override;
  bool AppClosing() const override;

 private:
  const GlobalValue& model_;
  std::function<bool()> appClosing_;
};

}  // namespace brelix
