#pragma once

#include <cstdint>

#include "curve/BandEditor.h"
#include "curve/ControlsRefresh.h"
#include "curve/CurveContext.h"
#include "curve/CurveInput.h"
#include "curve/DrawWaves.h"

namespace brelix {

// The console services the curve works with.
struct CurveServices {
  GlobalValue& Model;
  Scheduler& Timers;
  ParamSender& Sender;
  UndoPoints& Undo;
  BusyState& Busy;
};

// One console's curve engine: what the main window shows (page and Effect
// group), the response rows and band list, the editor and the input with
// its timers.
class CurveModule {
 public:
  explicit CurveModule(const CurveServices& services);
  CurveModule(const CurveModule&) = delete;
  CurveModule& operator=(const CurveModule&) = delete;

  // The main window's sliders, the drawing surfaces and the refresh of the
  // page's controls. Until the refresh is given, a whole-page change
  // redraws the curve from the table.
  void Attach(CurveSliders& sliders, CurveDrawing& drawing);
  void SetSliders(CurveSliders& sliders) { Attach(sliders, Waves.Drawing()); }
  void SetRefresh(ControlsRefresh& refresh) { Editor.SetRefresh(refresh); }
  // The drawing surfaces are gone: frames draw nothing from now on.
  void DetachDrawing() { Waves.Attach(Waves.Sliders(), Input, nullDrawing_); }
  // The window that gave the sliders and the refresh is going; the module
  // outlives it and falls back on stand-ins of its own.
  void DetachWindow();

  // Full refresh of the curve of Context's page.
  void DrawPageWave(bool keepTimersOff) { Waves.DrawPageWave(Context, keepTimersOff); }

  CurveContext Context;
  DrawWaves Waves;
  BandEditor Editor;
  CurveInput Input;

 private:
  class CurveOnlyRefresh final : public ControlsRefresh {
   public:
    explicit CurveOnlyRefresh(CurveModule& m) : m_(m) {}
    void RefreshControlsFromTable() override { m_.DrawPageWave(false); }

   private:
    CurveModule& m_;
  };
  CurveOnlyRefresh curveOnly_{*this};
  NullCurveSliders nullSliders_;
  NullCurveDrawing nullDrawing_;
};

}  // namespace brelix
