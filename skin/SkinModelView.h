#pragma once

#include <cstdint>

namespace brelix {

// What the skinned controls may read of the console's model. Every address
// is checked: an address outside the parameter table is neither hidden nor
// kept per setting and reads 0.
class SkinModelView {
 public:
  virtual ~SkinModelView() = default;

  // Hide flag of addr (1 locks the controls of that address).
  virtual std::uint8_t ParamHide(int addr) const = 0;
  // PerMode of slot 0 of addr: the address keeps separate SING and DISCO values.
  virtual bool PerMode(int addr) const = 0;
  // 1 while the processor switches SING and DISCO by itself.
  virtual int BassAutoControl() const = 0;
  // The setting that edits and displays use: 0 SING, 1 DISCO.
  virtual int BassMode() const = 0;
  // Value of slot 0 of addr (mute switches linked to level fills).
  virtual std::int32_t ParamValue(int addr) const = 0;
  // True once the main window is closing: no background capture from then on.
  virtual bool AppClosing() const = 0;
};

}  // namespace brelix
