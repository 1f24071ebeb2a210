#pragma once

#include <cstdint>

namespace brelix {

// Slider index meaning "no slider": slider 0 is a real one (the music fader).
inline constexpr std::int32_t kNoSlider = -1;

// The main window's sliders as the curve reaches them. Writing a property
// redraws the slider and raises no change event.
class CurveSliders {
 public:
  virtual ~CurveSliders() = default;

  // Index of the first slider (in index order) bound to addr, whose EQindex
  // then becomes position; kNoSlider, and nothing set, when no slider has
  // addr.
  virtual std::int32_t FindScrollBarByAddr(std::int32_t addr, std::int32_t position) = 0;

  virtual void SetFreq(std::int32_t ctrl, std::int32_t freq) = 0;
  virtual void SetQ(std::int32_t ctrl, std::int32_t q) = 0;
  virtual void SetSQ(std::int32_t ctrl, std::int32_t sq) = 0;
  virtual void SetQType(std::int32_t ctrl, std::int32_t qtype) = 0;
  virtual void SetEQdisabled(std::int32_t ctrl, bool disabled) = 0;
  virtual void SetValue(std::int32_t ctrl, float value) = 0;

  // Every slider whose address lies in lo..hi and whose EQindex is set shows
  // the focus exactly when its EQindex is selBand; others are left alone.
  virtual void UpdateBandFocus(std::int32_t lo, std::int32_t hi, std::int32_t selBand) {
    (void)lo, (void)hi, (void)selBand;
  }
};

// A curve without sliders (a picture on its own, the tests and benches):
// no slider has any address.
class NullCurveSliders final : public CurveSliders {
 public:
  std::int32_t FindScrollBarByAddr(std::int32_t, std::int32_t) override { return kNoSlider; }
  void SetFreq(std::int32_t, std::int32_t) override {}
  void SetQ(std::int32_t, std::int32_t) override {}
  void SetSQ(std::int32_t, std::int32_t) override {}
  void SetQType(std::int32_t, std::int32_t) override {}
  void SetEQdisabled(std::int32_t, bool) override {}
  void SetValue(std::int32_t, float) override {}
};

}  // namespace brelix
