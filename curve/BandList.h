#pragma once

#include <cstdint>

#include "curve/BandInfo.h"
#include "curve/CurveContext.h"
#include "curve/CurveSliders.h"
#include "model/GlobalValue.h"

namespace brelix {

// The bands and filters of the page shown, in the order equaliser bands,
// high-pass filters, low-pass filters; list positions bind each band to its
// slider and marker.
class BandList {
 public:
  // Rebuilds sInfo and PageLocked for the page (and Effect group) in ctx
  // from slot BassMode of the parameter table, pushing each band's values
  // into its slider.
  void PreFill_sInfo(const GlobalValue& gv, const CurveContext& ctx, CurveSliders& sliders);

  BandInfoList sInfo;
  std::int32_t SelBand = 0;
  // True while the page's curve is greyed and its points cannot be edited.
  VbBool PageLocked = kFalse;

 private:
  void Reset();
  void AddEqBands(const GlobalValue& gv, int slot, int lo, int hi, CurveSliders& sliders);
  void AddFilters(const GlobalValue& gv, int slot, int lo, int hi, int kind, int page,
                  CurveSliders& sliders);
};

}  // namespace brelix
