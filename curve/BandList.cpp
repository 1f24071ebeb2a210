/*
 * Builds the band list of the page shown from the parameter table. It finds the page's address
 * range, then adds equaliser bands, high-pass filters and low-pass filters in that order. Each
 * band's values are pushed into its slider. The list is capped at kMaxBands, so any band past the
 * seventeenth is dropped. Kinds are always read from the SING slot, and values from DISCO or SING.
 */
#include "curve/BandList.h"

namespace brelix {
namespace {

struct AddrRange {
  int lo = 0;
  int hi = -1;  // empty
};

// A page outside kBlockMusic..kBlockSub gets the empty range (lo 0, hi -1), so no loop adds a
// band. The Effect page splits its range by EffectEQGroup: with lo = 100, group 0 is 100..112,
// group 1 is 113..130, and group 2 runs from 131 to the page's own hi.
AddrRange PageRange(const GlobalValue& gv, const CurveContext& ctx) {
  const int page = ctx.CurrentPage;
  if (page < kBlockMusic || page > kBlockSub) return {};
  AddrRange r{gv.PageAddrLo[page], gv.PageAddrHi[page]};
  if (page == kBlockEffect) {
    const int lo = r.lo;
    if (ctx.EffectEQGroup == 0) {
      r.hi = lo + 12;
    } else if (ctx.EffectEQGroup == 1) {
      r = {lo + 13, lo + 30};
    } else {
      r.lo = lo + 31;
    }
  }
  if (r.lo < 0) r.lo = 0;
  if (r.hi >= kParamCount) r.hi = kParamCount - 1;
  return r;
}

// An invalid address gives 0, which matches no band kind. The kind comes from the SING slot, so it
// does not depend on BassMode.
int KindAt(const GlobalValue& gv, int addr) {
  return IsValidAddr(addr) ? static_cast<int>(gv.ParamTable.At(kSlotSing, addr).Kind) : 0;
}

// Off positions stay (0 for either filter, 362 for a low-pass); anything
// else, including values from files or the processor outside the table,
// is brought into 1..361.
std::int32_t FilterFreqRule(const GlobalValue& gv, std::int32_t stored, int kind) {
  if (stored == gv.Scales.FreqToIndex(10.0f)) return stored;
  if (kind == kKindLowPass && stored == gv.Scales.FreqToIndex(20220.0f)) return stored;
  return gv.Scales.ClampFreqIndex(stored, false, -1, 0);
}

}  // namespace

// Every record gets its own position as Index, unused ones included.
void BandList::Reset() {
  for (int i = 0; i < kMaxBands; ++i) {
    sInfo.Bands[i] = BandInfo{};
    sInfo.Bands[i].Index = static_cast<std::uint8_t>(i);
  }
  sInfo.Count = 0;
  PageLocked = kFalse;
}

void BandList::PreFill_sInfo(const GlobalValue& gv, const CurveContext& ctx,
                             CurveSliders& sliders) {
  Reset();
  const AddrRange r = PageRange(gv, ctx);
  // BassMode mirrors a processor parameter; anything but DISCO reads SING.
  const int slot = gv.BassMode == kSlotDisco ? kSlotDisco : kSlotSing;
  AddEqBands(gv, slot, r.lo, r.hi, sliders);
  // Only the first equaliser band decides the lock. A page without equaliser bands stays unlocked,
  // because Reset cleared PageLocked.
  if (sInfo.Count >= 1) {
    const bool perMode = gv.ParamTable.At(kSlotSing, sInfo.Bands[0].Addr).PerMode != kFalse;
    PageLocked = ToVbBool(gv.BassAutoControl == 1 && perMode);
  }
  AddFilters(gv, slot, r.lo, r.hi, kKindHighPass, ctx.CurrentPage, sliders);
  AddFilters(gv, slot, r.lo, r.hi, kKindLowPass, ctx.CurrentPage, sliders);
}

void BandList::AddEqBands(const GlobalValue& gv, int slot, int lo, int hi, CurveSliders& sliders) {
  for (int a = lo; a <= hi && sInfo.Count < kMaxBands; ++a) {
    if (KindAt(gv, a) != kKindEqBand) continue;
    const ParamSlot& p = gv.ParamTable.At(slot, a);
    BandInfo& b = sInfo.Bands[sInfo.Count];
    b.Freq = p.Freq;
    b.Value = p.Gain;
    b.Q = p.Q;
    b.SQ = p.SQ;
    b.QType = p.QType;
    b.Bypass = ToVbBool(p.Bypass != kFalse);
    b.Kind = kKindEqBand;
    b.Addr = a;
    // The slider is looked up by address and by the list position the band is about to take.
    b.CtrlIndex = sliders.FindScrollBarByAddr(a, sInfo.Count);
    b.IsPair = kFalse;
    b.Inactive = ToVbBool(gv.IsHidden(a));
    // A band without a slider is still listed; only the slider pushes are skipped.
    if (b.CtrlIndex != kNoSlider) {
      sliders.SetFreq(b.CtrlIndex, b.Freq);
      sliders.SetQ(b.CtrlIndex, b.Q);
      sliders.SetSQ(b.CtrlIndex, b.SQ);
      sliders.SetQType(b.CtrlIndex, b.QType);
      sliders.SetEQdisabled(b.CtrlIndex, b.Bypass != kFalse);
      sliders.SetValue(b.CtrlIndex, static_cast<float>(b.Value));
    }
    ++sInfo.Count;
  }
}

void BandList::AddFilters(const GlobalValue& gv, int slot, int lo, int hi, int kind, int page,
                          CurveSliders& sliders) {
  for (int a = lo; a <= hi && sInfo.Count < kMaxBands; ++a) {
    if (KindAt(gv, a) != kind) continue;
    BandInfo& b = sInfo.Bands[sInfo.Count];
    b.Kind = kind;
    b.Addr = a;
    b.Inactive = ToVbBool(gv.IsHidden(a));
    // A pair is two addresses of the same kind: a holds the filter type and a + 1 the frequency.
    // The ++a below skips the partner so it is not listed again as a band of its own.
    if (KindAt(gv, a + 1) == kind) {
      b.Freq = FilterFreqRule(gv, gv.ParamTable.At(slot, a + 1).Value, kind);
      b.Value = gv.ParamTable.At(slot, a).Value;
      b.CtrlIndex = sliders.FindScrollBarByAddr(a + 1, sInfo.Count);
      b.IsPair = kTrue;
      ++a;
    } else {
      b.Freq = FilterFreqRule(gv, gv.ParamTable.At(slot, a).Value, kind);
      const bool micPage = page == kBlockMic || page == kBlockMic3;
      // A single-address filter has no type parameter. It gets the fixed type 1 for a high-pass on
      // either mic page, and 0 otherwise.
      b.Value = kind == kKindHighPass && micPage ? 1 : 0;
      b.CtrlIndex = sliders.FindScrollBarByAddr(a, sInfo.Count);
      b.IsPair = kFalse;
    }
    // Only the frequency index goes to a filter's slider.
    if (b.CtrlIndex != kNoSlider) sliders.SetValue(b.CtrlIndex, static_cast<float>(b.Freq));
    ++sInfo.Count;
  }
}

}  // namespace brelix
