#pragma once

#include <cstdint>
#include <string_view>

#include "model/ValueScales.h"

namespace brelix {

// What a band strip's value editor makes of the text typed into one of its
// rows. Any text gives a defined index inside its table; a text that is no
// number gives the row's neutral value and parsed False, so the editor can
// show that value instead.
struct EditorEntry {
  std::int32_t index = 0;
  bool parsed = false;
};

enum class EditorRow { kGain = 0, kFreq = 1, kQ = 2 };

// kGain gives the slider position (gain code - 10), kFreq a frequency index,
// kQ a Q index (a shelf slope index when shelf is True).
EditorEntry EditorTextToIndex(EditorRow row, std::string_view text, const ValueScales& scales,
                              bool shelf);

}  // namespace brelix
