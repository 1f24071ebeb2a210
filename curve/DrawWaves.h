#pragma once

#include <cstdint>

#include "curve/BandList.h"
#include "curve/CurveContext.h"
#include "curve/CurveDrawing.h"
#include "curve/CurveGeometry.h"
#include "curve/CurveSliders.h"
#include "curve/CurveTimers.h"
#include "curve/ResponseRows.h"
#include "model/GlobalValue.h"

namespace brelix {

// The curve engine of the page shown: geometry, band list, response rows
// and the selection fade state. The window's sliders, timers and drawing
// surfaces are reached through the interfaces given to Attach (null ones
// until then).
class DrawWaves {
 public:
  explicit DrawWaves(GlobalValue& gv) : gv_(gv) {}
  DrawWaves(const DrawWaves&) = delete;
  DrawWaves& operator=(const DrawWaves&) = delete;

  void Attach(CurveSliders& sliders, CurveTimers& timers, CurveDrawing& drawing);
  CurveSliders& Sliders() { return *sliders_; }
  CurveTimers& Timers() { return *timers_; }
  CurveDrawing& Drawing() { return *drawing_; }
  GlobalValue& Model() { return gv_; }
  const GlobalValue& Model() const { return gv_; }

  // The size-dependent part of setting up the picture: geometry, rows and
  // an invalid sine cache. Returns false when the size is unchanged.
  bool SetPictureSize(std::int32_t w, std::int32_t h);

  // Full refresh of the page in ctx: band list, every row and the sum.
  void DrawPageWave(const CurveContext& ctx, bool keepTimersOff);

  // One band's row (after an edit); callers follow it with SumBandResponses.
  void CalcBandResponse(const BandInfo& band, const CurveContext& ctx);
  void SumBandResponses();

  // One step of the selection fade. False when the fade is complete and
  // its timer should stop. The caller composes the frame.
  bool StepGradient();

  // Counts the rebuilds of the band list: an edit that began on a list
  // position must end when the list under it is rebuilt.
  std::uint64_t ListGeneration() const { return listGeneration_; }

  CurveGeometry Geometry;
  ResponseRows Rows;
  BandList Bands;
  // Selection fade: the selected band's fill fades out, then the total's
  // fill fades in.
  std::int32_t GradientLevel = 0;
  bool GradientRising = false;

 private:
  GlobalValue& gv_;
  std::uint64_t listGeneration_ = 0;
  NullCurveSliders nullSliders_;
  NullCurveTimers nullTimers_;
  NullCurveDrawing nullDrawing_;
  CurveSliders* sliders_ = &nullSliders_;
  CurveTimers* timers_ = &nullTimers_;
  CurveDrawing* drawing_ = &nullDrawing_;
};

}  // namespace brelix
