#pragma once

namespace brelix {

// The curve's drawing surfaces as the response engine and the editor reach
// them.
class CurveDrawing {
 public:
  virtual ~CurveDrawing() = default;
  // Redraws the layer with the curves of every band but the selected one.
  virtual void DrawOtherBandCurves() = 0;
  // Composes a frame and shows it.
  virtual void DrawWaveFrame() {}
};

class NullCurveDrawing final : public CurveDrawing {
 public:
  void DrawOtherBandCurves() override {}
};

}  // namespace brelix
