/*
 * Turns pointer actions on the response curve into band edits. A grab picks a band whose marker is
 * near the pointer, and a drag moves its frequency and, for EQ bands, its gain. Each edit is
 * written to the sliders and the parameter table, the band's row and the sum are recomputed in
 * DrawWaves, and the band is queued for sending. SendPendingBands later empties that queue, and it
 * refuses to run inside itself. A drag counts only while the band list generation saved at grab
 * time still matches; ResetPageBands writes each band's defaults under a busy scope after pushing
 * an undo point.
 */
#include "curve/BandEditor.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace brelix {
namespace {

// A hit needs the pointer within this reach on both axes, so the zone is a square: with a marker
// at (200,150), a pointer at (212,140) hits and (214,150) misses.
constexpr float kGrabReach = 13.0f;

// The parameter a band's edit sends: a filter pair's frequency, else the
// band's own address.
std::int32_t SendAddr(const BandInfo& band) {
  // A pair keeps its frequency at the address just after the band's own.
  return band.IsPair != kFalse ? band.Addr + 1 : band.Addr;
}

// Non-finite input gives 0, and the clamp keeps the cast inside int32. Under the default rounding
// mode, 2.5 rounds to 2.
std::int32_t RoundToInt(float v) {
  if (!std::isfinite(v)) return 0;
  return static_cast<std::int32_t>(std::nearbyint(std::clamp(v, -1e9f, 1e9f)));
}

}  // namespace

BandEditor::BandEditor(DrawWaves& waves, const CurveContext& context, ParamSender& sender,
                       UndoPoints& undo, BusyState& busy)
    : waves_(waves), context_(context), sender_(sender), undo_(undo), busy_(busy) {}

// Returns null when the selection is outside the list count or kMaxBands, and every caller then
// returns early.
BandInfo* BandEditor::Selected() {
  const std::int32_t sel = waves_.Bands.SelBand;
  if (sel < 0 || sel >= waves_.Bands.sInfo.Count || sel >= kMaxBands) return nullptr;
  return &waves_.Bands.sInfo.Bands[sel];
}

// Out-of-range indices are ignored. Focus and the other bands' curves are redrawn only when the
// selection really changes, but the row and the sum are recomputed even on a reselect.
void BandEditor::SelectBand(std::int32_t b) {
  if (b < 0 || b >= waves_.Bands.sInfo.Count) return;
  if (b != waves_.Bands.SelBand) {
    waves_.Bands.SelBand = b;
    UpdateBandFocus();
    waves_.Drawing().DrawOtherBandCurves();
  }
  waves_.CalcBandResponse(waves_.Bands.sInfo.Bands[b], context_);
  waves_.SumBandResponses();
  waves_.GradientRising = false;
  waves_.GradientLevel = 5;
  CurveTimers& timers = waves_.Timers();
  // Turning the no-operation timer off and then on restarts its wait.
  timers.SetTimerEnabled(CurveTimer::kNoOper, false);
  timers.SetTimerEnabled(CurveTimer::kNoOper, true);
  timers.SetTimerEnabled(CurveTimer::kGradient, false);
  timers.SetTimerEnabled(CurveTimer::kDrawWave, true);
}

void BandEditor::UpdateBandFocus() {
  const GlobalValue& gv = waves_.Model();
  const int page = context_.CurrentPage;
  // The page is bounded before it indexes PageAddrLo and PageAddrHi.
  if (page < 0 || page >= kBlockCount) return;
  waves_.Sliders().UpdateBandFocus(gv.PageAddrLo[page], gv.PageAddrHi[page], waves_.Bands.SelBand);
}

bool BandEditor::HitTestBandPoint(float x, float y) {
  const BandInfoList& list = waves_.Bands.sInfo;
  if (waves_.Bands.PageLocked != kFalse || list.Count <= 0) return false;
  if (!std::isfinite(x) || !std::isfinite(y)) return false;
  const CurveGeometry& g = waves_.Geometry;
  const ValueScales& scales = waves_.Model().Scales;
  // The first band in list order that is within reach wins, even when a later one is nearer.
  // Bypass and inactive are tested after reach, so the search goes past such bands.
  for (std::int32_t i = 0; i < list.Count; ++i) {
    const BandInfo& b = list.Bands[i];
    const float mx = static_cast<float>(RoundToInt(g.FreqToX(BandFreqHz(scales, b))));
    const float my = b.Kind == kKindEqBand ? static_cast<float>(RoundToInt(g.GainCodeToY(b.Value)))
                                           : static_cast<float>(g.WaveZeroDbY);
    if (std::fabs(x - mx) > kGrabReach || std::fabs(y - my) > kGrabReach) continue;
    if (b.Bypass != kFalse || b.Inactive != kFalse) continue;
    dragActive_ = true;
    // The generation recorded here makes DragActive false once the list is rebuilt.
    dragGeneration_ = waves_.ListGeneration();
    DragLastX = RoundToInt(x);
    SelectBand(i);
    return true;
  }
  return false;
}

bool BandEditor::DragActive() const {
  return dragActive_ && dragGeneration_ == waves_.ListGeneration();
}

void BandEditor::EndDrag() {
  dragActive_ = false;
  DragQMode = false;
}

// With qOnly set, the position is left alone, but the band is still applied, recomputed and
// queued.
void BandEditor::DragSelectedBand(float x, float y, bool qOnly) {
  BandInfo* s = Selected();
  if (!s) return;
  if (!qOnly) {
    const GlobalValue& gv = waves_.Model();
    const CurveGeometry& g = waves_.Geometry;
    // Past the picture the pointer stands for the axis end it passed.
    const float fx = std::isfinite(x) ? std::clamp(x, -1e6f, 1e6f) : 0.0f;
    // Hz is clamped to 1..1e6 before it becomes an index, so XToFreq's output is kept finite and
    // positive.
    const float hz = std::clamp(g.XToFreq(fx), 1.0f, 1e6f);
    s->Freq =
        gv.Scales.ClampFreqIndex(gv.Scales.FreqToIndex(hz), true, s->Kind, context_.CurrentPage);
    if (s->Kind == kKindEqBand) s->Value = ValueScales::ClampGainCode(g.YToGainCode(y));
  }
  ApplySelectedBand();
  waves_.CalcBandResponse(*s, context_);
  waves_.SumBandResponses();
  // The idle and gradient timers stay off while the drag lasts; only the redraw timer is armed.
  waves_.Timers().SetTimerEnabled(CurveTimer::kNoOper, false);
  waves_.Timers().SetTimerEnabled(CurveTimer::kGradient, false);
  MarkPendingSend();
  waves_.Timers().SetTimerEnabled(CurveTimer::kDrawWave, true);
}

void BandEditor::ApplySelectedBand() {
  const BandInfo* s = Selected();
  if (!s) return;
  CurveSliders& sliders = waves_.Sliders();
  const std::int32_t c = s->CtrlIndex;
  // For a non-EQ band, the frequency index is both the slider value and the Value written at the
  // send address. An EQ band writes four fields at its own address.
  if (s->Kind != kKindEqBand) {
    if (c != kNoSlider) sliders.SetValue(c, static_cast<float>(s->Freq));
    const std::int32_t freq = s->Freq;
    WriteSetting(SendAddr(*s), [freq](ParamSlot& p) { p.Value = freq; });
    return;
  }
  if (c != kNoSlider) {
    sliders.SetFreq(c, s->Freq);
    sliders.SetQ(c, s->Q);
    sliders.SetSQ(c, s->SQ);
    sliders.SetValue(c, static_cast<float>(s->Value));
  }
  const BandInfo band = *s;
  WriteSetting(band.Addr, [&band](ParamSlot& p) {
    p.Freq = band.Freq;
    p.Q = band.Q;
    p.SQ = band.SQ;
    p.Gain = band.Value;
  });
}

void BandEditor::MarkPendingSend() {
  const BandInfo* s = Selected();
  if (!s) return;
  // An entry is one address with the setting taken from the bass mode. Repeated moves of one band
  // queue it only once.
  const PendingSend entry{SendAddr(*s), EditSetting(waves_.Model().BassMode)};
  if (std::find(pending_.begin(), pending_.end(), entry) == pending_.end()) {
    pending_.push_back(entry);
  }
}

void BandEditor::SendPendingBands() {
  // A tick inside the wait of this loop's send leaves the edits to the loop:
  // a send started there would reach the wire before the one waiting here
  // and be overtaken by its older values.
  if (sending_) return;
  // The guard clears the flag on every exit from the function.
  struct Guard {
    bool& flag;
    ~Guard() { flag = false; }
  } guard{sending_};
  sending_ = true;
  while (!pending_.empty()) {
    const PendingSend p = pending_.front();
    // The entry is removed before its send. An offline link drops all the rest.
    pending_.erase(pending_.begin());
    if (!sender_.Online()) {
      pending_.clear();
      break;
    }
    sender_.SendParamFor(p.Address, p.Setting);
  }
}

bool BandEditor::SendFor(std::int32_t addr, std::int32_t setting) {
  // Offline counts as success, so a reset keeps writing defaults to the table with no processor
  // attached.
  if (!sender_.Online()) return true;
  return sender_.SendParamFor(addr, setting);
}

bool BandEditor::ResetBand(const BandInfo& band, std::int32_t setting) {
  const GlobalValue& gv = waves_.Model();
  const std::int32_t a = band.Addr;
  // An invalid address is skipped as a success. An EQ band copies six default fields; other kinds
  // copy Value, then the pair's frequency at a+1. A failed send stops before the pair.
  if (!IsValidAddr(a)) return true;
  if (band.Kind == kKindEqBand) {
    const ParamSlot def = gv.ParamTable.At(kSlotDefault, a);
    WriteSettingOf(a, setting, [&def](ParamSlot& p) {
      p.Gain = def.Gain;
      p.Q = def.Q;
      p.SQ = def.SQ;
      p.Freq = def.Freq;
      p.Bypass = def.Bypass;
      p.QType = def.QType;
    });
    return SendFor(a, setting);
  }
  const std::int32_t v = gv.ParamTable.At(kSlotDefault, a).Value;
  WriteSettingOf(a, setting, [v](ParamSlot& p) { p.Value = v; });
  if (!SendFor(a, setting)) return false;
  if (band.IsPair == kFalse || !IsValidAddr(a + 1)) return true;
  const std::int32_t f = gv.ParamTable.At(kSlotDefault, a + 1).Value;
  WriteSettingOf(a + 1, setting, [f](ParamSlot& p) { p.Value = f; });
  return SendFor(a + 1, setting);
}

bool BandEditor::ResetPageBands() {
  // While busy, nothing happens and the result is false.
  if (busy_.Busy()) return false;
  {
    BusyScope scope(busy_);
    undo_.PushUndo();
    // The list and the setting as they are now: a page or setting change
    // inside a send's wait must not send defaults into another page.
    const BandInfoList list = waves_.Bands.sInfo;
    const std::int32_t setting = EditSetting(waves_.Model().BassMode);
    // A failed reset stops the remaining bands. The loop is also bounded by kMaxBands.
    for (std::int32_t i = 0; i < list.Count && i < kMaxBands; ++i) {
      if (!ResetBand(list.Bands[i], setting)) break;
    }
  }
  // This runs after the scope closes, so the busy state has been released first.
  refresh_->RefreshControlsFromTable();
  return true;
}

}  // namespace brelix
