#pragma once

#include <cstdint>
#include <vector>

#include "ui/SkinDialog.h"

namespace brelix {

class FaderCaps;
class MComboBox;

// "Device Setting": the processor-wide settings no page shows (block 10):
// start-up mode, brightness, loudspeaker model, system impedance, and the
// start-up and maximum levels of the three common faders. The maximum
// levels are also the ranges of the main window's common faders. Modeless;
// while it is loaded the main window's refresh calls LoadValues.
class FrmSet : public SkinDialog {
  Q_OBJECT

 public:
  static constexpr int kOuterWidth = 720;
  static constexpr int kOuterHeight = 230;
  // The maximum levels of the common faders, 0 music, 1 microphone, 2 effect.
  static constexpr std::int32_t kMaxLevelAddr = 2568;

  // deviceSettingOpen: the console's flag that tells the main window's
  // refresh to call LoadValues; True from here until the dialog unloads.
  // The loudspeaker list in sight follows the link's DeviceVariant now.
  FrmSet(const DialogContext& ctx, FaderCaps& faders, bool& deviceSettingOpen,
         QWidget* parent = nullptr);
  ~FrmSet() override;

  // Copies the table into every control without sending anything.
  void LoadValues() override;
  void MyScrollBar_Scroll(int index) override;
  // E_Index: the chosen value (from 1 for the brightness list).
  void MComboBox1_Click(int index, std::int32_t& E_Index);

  // The address a list's tag names.
  std::int32_t ListAddr(int index) const;

  std::vector<MComboBox*> MComboBox1;

 protected:
  std::vector<SkinnedControl*> SkinnedControls() const override;
  void Form_Unload() override;

 private:
  FaderCaps& faders_;
  bool& deviceSettingOpen_;
  std::vector<std::int32_t> listAddr_;
};

}  // namespace brelix
