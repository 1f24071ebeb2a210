#pragma once

#include <cstdint>

namespace brelix {

// The main window's sliders as the band list reaches them. Writing a
// property redraws the slider and raises no change event.
class CurveSliders {
 public:
  virtual ~CurveSliders() = default;

  // Index of the first slider (in index order) bound to addr, whose EQindex
  // then becomes position; 0, and nothing set, when no slider has addr.
  virtual std::int32_t FindScrollBarByAddr(std::int32_t addr, std::int32_t position) = 0;

  virtual void SetFreq(std::int32_t ctrl, std::int32_t freq) = 0;
  virtual void SetQ(std::int32_t ctrl, std::int32_t q) = 0;
  virtual void SetSQ(std::int32_t ctrl, std::int32_t sq) = 0;
  virtual void SetQType(std::int32_t ctrl, std::int32_t qtype) = 0;
  virtual void SetEQdisabled(std::int32_t ctrl, bool disabled) = 0;
  virtual void SetValue(std::int32_t ctrl, float value) = 0;
};

// Until the skinned sliders exist: no slider has any address.
class NullCurveSliders final : public CurveSliders {
 public:
  std::int32_t FindScrollBarByAddr(std::int32_t, std::int32_t) override { return 0; }
  void SetFreq(std::int32_t, std::int32_t) override {}
  void SetQ(std::int32_t, std::int32_t) override {}
  void SetSQ(std::int32_t, std::int32_t) override {}
  void SetQType(std::int32_t, std::int32_t) override {}
  void SetEQdisabled(std::int32_t, bool) override {}
  void SetValue(std::int32_t, float) override {}
};

}  // namespace brelix
