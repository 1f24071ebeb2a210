#pragma once

#include <cstdint>
#include <vector>

#include "curve/ControlsRefresh.h"
#include "curve/CurveContext.h"
#include "curve/DrawWaves.h"
#include "link/BusyScope.h"
#include "link/ParamSender.h"
#include "model/UndoPoints.h"

namespace brelix {

// A parameter whose edit the redraw timer sends next, with the setting it
// was edited in.
struct PendingSend {
  std::int32_t Address = 0;
  std::int32_t Setting = 0;
  friend bool operator==(const PendingSend&, const PendingSend&) = default;
};

// Turns pointer and key input on the curve into band edits: selection,
// grabbing a marker, dragging, writing the band into its slider and the
// table, the deferred send and the page reset.
//
// An edit changes the band list and the table at once; what goes to the
// processor is recorded as parameter addresses, not list positions, so a
// page change, refresh or bulk read before the redraw timer's tick neither
// sends the wrong address nor loses the edit.
class BandEditor {
 public:
  BandEditor(DrawWaves& waves, const CurveContext& context, ParamSender& sender, UndoPoints& undo,
             BusyState& busy);
  BandEditor(const BandEditor&) = delete;
  BandEditor& operator=(const BandEditor&) = delete;

  void SetRefresh(ControlsRefresh& refresh) { refresh_ = &refresh; }

  // Makes band b (a position in the list) the selected one, recomputes it
  // and restarts the fade and the redraw timer. A position outside the
  // list is ignored.
  void SelectBand(std::int32_t b);
  // Highlights the slider of the selected band among the page's sliders.
  void UpdateBandFocus();
  // Grabs the first band whose marker lies within 13 pixels of (x, y).
  bool HitTestBandPoint(float x, float y);
  // A drag step on the selected band; with qOnly the caller has already
  // stepped its Q or slope.
  void DragSelectedBand(float x, float y, bool qOnly);
  // Writes the selected band into its slider and into the table; sends
  // nothing.
  void ApplySelectedBand();
  // Every band of the page back to the factory defaults, sent. False when
  // it did not start: another whole operation (or a reset) is running.
  bool ResetPageBands();

  // Records the selected band's parameter for the redraw timer's send.
  void MarkPendingSend();
  // The redraw timer's send: every recorded parameter once, in the order
  // first recorded, each with the table's values when it goes out. Edits
  // made during a send's wait are sent after it, in order.
  void SendPendingBands();
  const std::vector<PendingSend>& PendingSends() const { return pending_; }

  // The drag in progress; ended by mouse-up and by a rebuild of the list.
  bool DragActive() const;
  void EndDrag();
  bool DragQMode = false;
  std::int32_t DragLastX = 0;

  // The table write of an edit: slot BassMode of addr and, when addr is not
  // kept per setting, the other setting too.
  template <typename Fn>
  void WriteSetting(std::int32_t addr, Fn&& write) {
    WriteSettingOf(addr, waves_.Model().BassMode, write);
  }

  DrawWaves& Waves() { return waves_; }
  const CurveContext& Context() const { return context_; }
  BusyState& Busy() { return busy_; }

 private:
  template <typename Fn>
  void WriteSettingOf(std::int32_t addr, std::int32_t setting, Fn&& write);
  BandInfo* Selected();
  bool ResetBand(const BandInfo& band, std::int32_t setting);
  bool SendFor(std::int32_t addr, std::int32_t setting);

  DrawWaves& waves_;
  const CurveContext& context_;
  ParamSender& sender_;
  UndoPoints& undo_;
  BusyState& busy_;
  NullControlsRefresh nullRefresh_;
  ControlsRefresh* refresh_ = &nullRefresh_;
  std::vector<PendingSend> pending_;
  bool sending_ = false;
  bool dragActive_ = false;
  std::uint64_t dragGeneration_ = 0;
};

// The setting an edit lands in: DISCO, or SING for anything else.
inline std::int32_t EditSetting(std::int32_t bassMode) {
  return bassMode == kSlotDisco ? kSlotDisco : kSlotSing;
}

template <typename Fn>
void BandEditor::WriteSettingOf(std::int32_t addr, std::int32_t setting, Fn&& write) {
  GlobalValue& gv = waves_.Model();
  if (!IsValidAddr(addr)) return;
  if (addr >= kFirstCommonAddr) {
    write(gv.ParamTable.At(kSlotSing, addr));
    return;
  }
  const int s = EditSetting(setting);
  write(gv.ParamTable.At(s, addr));
  if (!gv.IsPerMode(addr)) write(gv.ParamTable.At(1 - s, addr));
}

}  // namespace brelix
