/*
 * Binds the curve engine to the window's sliders, timers and drawing, and runs a page refresh. A
 * refresh builds the sine cache, the band list, each band's row, the other bands' picture and then
 * the sum, with all timers held off throughout.
 */
#include "curve/DrawWaves.h"

namespace brelix {

void DrawWaves::Attach(CurveSliders& sliders, CurveTimers& timers, CurveDrawing& drawing) {
  sliders_ = &sliders;
  timers_ = &timers;
  drawing_ = &drawing;
}

bool DrawWaves::SetPictureSize(std::int32_t w, std::int32_t h) {
  if (!Geometry.SetSize(w, h)) return false;
  // Resize drops the sine cache, so the next DrawPageWave builds it again.
  Rows.Resize(Geometry.WaveColumns);
  return true;
}

void DrawWaves::DrawPageWave(const CurveContext& ctx, bool keepTimersOff) {
  if (!Rows.SineValue_Calced) Rows.BuildSineCache(Geometry);
  // No frame may be composed from half-built rows.
  timers_->SetTimerEnabled(CurveTimer::kNoOper, false);
  timers_->SetTimerEnabled(CurveTimer::kGradient, false);
  timers_->SetTimerEnabled(CurveTimer::kDrawWave, false);
  GradientRising = false;
  GradientLevel = 5;
  // Bumped before the list is rebuilt, so an edit begun on an old position sees the change.
  ++listGeneration_;
  Bands.PreFill_sInfo(gv_, ctx, *sliders_);
  Bands.SelBand = 0;
  for (std::int32_t b = 0; b < Bands.sInfo.Count; ++b) CalcBandResponse(Bands.sInfo.Bands[b], ctx);
  drawing_->DrawOtherBandCurves();
  SumBandResponses();
  // kGradient is never restarted here.
  if (!keepTimersOff) {
    timers_->SetTimerEnabled(CurveTimer::kNoOper, true);
    timers_->SetTimerEnabled(CurveTimer::kDrawWave, true);
  }
}

void DrawWaves::CalcBandResponse(const BandInfo& band, const CurveContext& ctx) {
  Rows.CalcBandResponse(band, gv_.Scales, ctx.CurrentPage);
}

void DrawWaves::SumBandResponses() { Rows.SumBandResponses(Bands.sInfo.Count); }

// Starting from 5 and falling, five steps reach 0 and one more turns to rising. After that, steps
// reaching 1 to 4 return true and the step reaching 5 returns false.
bool DrawWaves::StepGradient() {
  if (!GradientRising) {
    if (GradientLevel > 0) {
      --GradientLevel;
    } else {
      GradientRising = true;
    }
    return true;
  }
  ++GradientLevel;
  return GradientLevel < 5;
}

}  // namespace brelix
