#include "curve/CurveModule.h"

namespace brelix {

CurveModule::CurveModule(const CurveServices& services)
    : Waves(services.Model),
      Editor(Waves, Context, services.Sender, services.Undo, services.Busy),
      Input(services.Timers, Editor, services.Undo) {
  Editor.SetRefresh(curveOnly_);
  Waves.Attach(nullSliders_, Input, nullDrawing_);
}

void CurveModule::Attach(CurveSliders& sliders, CurveDrawing& drawing) {
  Waves.Attach(sliders, Input, drawing);
}

void CurveModule::DetachWindow() {
  // The drawing surfaces are kept; only the sliders and the refresh revert.
  Waves.Attach(nullSliders_, Input, Waves.Drawing());
  Editor.SetRefresh(curveOnly_);
}

}  // namespace brelix
