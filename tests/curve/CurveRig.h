#pragma once

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "curve/CurveModule.h"
#include "link/BusyScope.h"
#include "tests/support/LinkHarness.h"
#include "tests/support/LinkParamSender.h"
#include "tests/support/RecordingBusyUi.h"

namespace brelix::test {

// Counts undo points.
class CountingUndo : public UndoPoints {
 public:
  void PushUndo() override { ++pushes; }
  void PushUndoOnce() override { ++onces; }
  int pushes = 0;
  int onces = 0;
};

// Counts frames and redraws of the other bands.
class CountingDrawing : public CurveDrawing {
 public:
  void DrawOtherBandCurves() override { ++others; }
  void DrawWaveFrame() override { ++frames; }
  int others = 0;
  int frames = 0;
};

// A curve on a console whose link talks to the simulated processor, on
// virtual time, connected, showing page `page` at 700 x 300 (w 0: the
// drawing sizes the picture).
struct CurveRig {
  explicit CurveRig(int page = kBlockMic, int w = 700, int h = 300) {
    curve.Context.CurrentPage = page;
    curve.Attach(sliders, drawing);
    if (w > 0) curve.Waves.SetPictureSize(w, h);
    link->Connect();
    curve.DrawPageWave(false);
    link->pump.RunFor(20);
    writesBefore = link->processor.ParamWrites().size();
  }

  GlobalValue& gv() { return link->model; }
  const BandInfo& Band(int b) const { return curve.Waves.Bands.sInfo.Bands[b]; }
  BandInfo& Band(int b) { return curve.Waves.Bands.sInfo.Bands[b]; }
  int Count() const { return curve.Waves.Bands.sInfo.Count; }

  float MarkerX(int b) const {
    const CurveGeometry& g = curve.Waves.Geometry;
    return static_cast<float>(std::nearbyint(g.FreqToX(BandFreqHz(link->model.Scales, Band(b)))));
  }
  float MarkerY(int b) const {
    const CurveGeometry& g = curve.Waves.Geometry;
    if (Band(b).Kind != kKindEqBand) return static_cast<float>(g.WaveZeroDbY);
    return static_cast<float>(std::nearbyint(g.GainCodeToY(Band(b).Value)));
  }

  // Command 0 frames the processor received since the rig was set up.
  std::vector<SimulatedProcessor::ParamWrite> Writes() const {
    const auto& all = link->processor.ParamWrites();
    return {all.begin() + static_cast<std::ptrdiff_t>(writesBefore), all.end()};
  }
  static int Word(const std::vector<std::uint8_t>& d, std::size_t at) {
    return d.at(at) * 250 + d.at(at + 1);
  }
  // Gain code and frequency index of an equaliser band's frame.
  static int GainOf(const SimulatedProcessor::ParamWrite& w) { return Word(w.data, 4); }
  static int FreqOf(const SimulatedProcessor::ParamWrite& w) { return Word(w.data, 2); }

  std::unique_ptr<LinkHarness> link = std::make_unique<LinkHarness>();
  CountingUndo undo;
  RecordingBusyUi busyUi;
  BusyState busy{busyUi};
  LinkParamSender sender{link->link, link->model};
  CurveModule curve{CurveServices{link->model, link->scheduler, sender, undo, busy}};
  CountingDrawing drawing;
  NullCurveSliders sliders;
  std::size_t writesBefore = 0;
};

}  // namespace brelix::test
