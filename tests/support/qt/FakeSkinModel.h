/*
 * A model view stub whose per-address answers come from public arrays that a test fills directly,
 * with the bass and closing answers held in plain fields.
 */
#pragma once

#include <array>
#include <cstdint>

#include "skin/SkinModelView.h"

namespace brelix::test {

// A model view whose answers the test sets directly.
class FakeSkinModel : public SkinModelView {
 public:
  // Only addresses 0 to 2999 have entries; the lookups answer zero or false beyond them.
  static constexpr int kAddrCount = 3000;

  std::uint8_t ParamHide(int addr) const override;
  bool PerMode(int addr) const override;
  int BassAutoControl() const override { return bassAutoControl; }
  int BassMode() const override { return bassMode; }
  std::int32_t ParamValue(int addr) const override;
  bool AppClosing() const override { return appClosing; }

  // All arrays start zeroed, so an address the test never sets hides with value 0, is not per mode
  // and has value 0.
  std::array<std::uint8_t, kAddrCount> hide{};
  std::array<bool, kAddrCount> perMode{};
  std::array<std::int32_t, kAddrCount> value{};
  int bassAutoControl = 0;
  int bassMode = 0;
  bool appClosing = false;
};

}  // namespace brelix::test
