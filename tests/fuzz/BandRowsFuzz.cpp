// Band rows from any slot contents (a preset file or the processor may put
// anything in the table) at any picture size, through the band list and the
// response computation.
#include <cmath>
#include <cstdint>
#include <memory>

#include "curve/DrawWaves.h"
#include "model/GlobalValue.h"
#include "tests/fuzz/FuzzInput.h"
#include "tests/fuzz/FuzzModel.h"

namespace brelix {
namespace {

constexpr fuzz::FieldRanges kRanges{600, 600, 600, 600, 600};

GlobalValue& Model() { return fuzz::SharedModel(); }

void WriteField(ParamSlot& p, std::uint8_t field, fuzz::Input& in) {
  fuzz::WriteField(p, field, in, kRanges);
}

void CheckRows(const DrawWaves& dw) {
  const BandInfoList& list = dw.Bands.sInfo;
  FUZZ_CHECK(list.Count >= 0 && list.Count <= kMaxBands);
  FUZZ_CHECK(dw.Geometry.WaveColumns >= 0);
  FUZZ_CHECK(dw.Rows.Columns() == dw.Geometry.WaveColumns);
  for (std::int32_t b = 0; b < list.Count; ++b) {
    FUZZ_CHECK(list.Bands[b].Index == b);
    FUZZ_CHECK(dw.Rows.Row(b).size() == static_cast<std::size_t>(dw.Rows.Columns()));
    for (float v : dw.Rows.Row(b)) FUZZ_CHECK(std::isfinite(v));
  }
  FUZZ_CHECK(dw.Rows.Total().size() == static_cast<std::size_t>(dw.Rows.Columns()));
  for (float v : dw.Rows.Total()) FUZZ_CHECK(std::isfinite(v));
  // What the curve draws from must be finite as well.
  for (std::int32_t col = 0; col < dw.Rows.Columns(); ++col)
    FUZZ_CHECK(std::isfinite(dw.Geometry.DbToY(dw.Rows.TotalResp(col))));
}

}  // namespace
}  // namespace brelix

// Layout: page, Effect group, setting, then edits of the page's slots as
// (address offset, slot, field, value), ending with two picture sizes.
BRELIX_FUZZ_TARGET {
  using namespace brelix;
  fuzz::Input in(data, size);
  GlobalValue& gv = Model();
  gv.ResetToDefaults();
  CurveContext ctx;
  ctx.CurrentPage = in.Byte() % 8;
  ctx.EffectEQGroup = in.Int(0, 2);
  gv.BassMode = in.Int(0, 1);

  const std::int32_t lo = gv.PageAddrLo[ctx.CurrentPage];
  const std::int32_t hi = gv.PageAddrHi[ctx.CurrentPage];
  const int edits = in.Byte() % 64;
  for (int i = 0; i < edits; ++i) {
    const std::int32_t addr = lo + in.Byte() % (hi - lo + 1);
    const int slot = in.Byte() % 2;
    const std::uint8_t field = in.Byte();
    WriteField(gv.ParamTable.At(slot, addr), field, in);
    if (field >= 0xF0) gv.ParamHide[addr] = 1;
  }

  auto dw = std::make_unique<DrawWaves>(gv);
  for (int pass = 0; pass < 2; ++pass) {
    const std::int32_t w = in.Int(-50, 2500);
    const std::int32_t h = in.Int(-50, 1500);
    dw->SetPictureSize(w, h);
    dw->DrawPageWave(ctx, true);
    CheckRows(*dw);
  }
  return 0;
}
