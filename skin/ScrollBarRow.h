#pragma once

#include <cstdint>

#include "skin/SavedProperties.h"

namespace brelix {

// One slider of a window, as data: which member of the window's slider
// array it is, its binding tag, its place and its saved design-time values.
// Places are in twips (15 to the pixel), as the windows lay out their
// controls; the size follows from the look.
struct ScrollBarRow {
  std::int32_t index = 0;
  const char* tag = "";
  std::int32_t left = 0;
  std::int32_t top = 0;
  std::int32_t scrollBarType = 0;
  std::int32_t hScrollSize = 0;
  std::int32_t valueType = 0;
  std::int32_t maxValue = 80;
  std::int32_t labelId = 105;
  std::int32_t eqNormalStyle = 0;
  std::int32_t muteRamIndex = 0;
  bool tVisible = true;
  bool enabled = true;
  std::int32_t qType = 0;
  std::int32_t freq = -1;  // -1: the index of 100 Hz
  std::int32_t q = 70;
  std::int32_t sQ = 60;

  // The saved values under the keys the slider reads. The frequency is
  // written only when the row names one.
  SavedProperties Saved() const {
    SavedProperties p{{"ScrollBarType", scrollBarType},
                      {"ValueType", valueType},
                      {"MaxValue", maxValue},
                      {"Enabled", enabled ? -1 : 0},
                      {"TVisible", tVisible ? -1 : 0},
                      {"LabelID", labelId},
                      {"EQNormalStyle", eqNormalStyle},
                      {"HScrollSize", hScrollSize},
                      {"Qtype", qType},
                      {"Q", q},
                      {"sQ", sQ},
                      {"MuteRAMindex", muteRamIndex}};
    if (freq >= 0) p.Write("Freq", freq);
    return p;
  }
};

}  // namespace brelix
