// Text typed into a band strip's value editor.
#include <string_view>

#include "model/ValueScales.h"
#include "skin/EditorText.h"
#include "tests/fuzz/FuzzInput.h"

namespace brelix {
namespace {
const ValueScales& Scales() {
  static const ValueScales* scales = [] {
    auto* s = new ValueScales;
    s->Build();
    return s;
  }();
  return *scales;
}
}  // namespace
}  // namespace brelix

BRELIX_FUZZ_TARGET {
  using namespace brelix;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const ValueScales& scales = Scales();
  // Every row gives an index inside its own table, whatever was typed.
  const EditorEntry gain = EditorTextToIndex(EditorRow::kGain, text, scales, false);
  FUZZ_CHECK(gain.index >= kGainCodeMin - 10 && gain.index <= kGainCodeMax - 10);
  const EditorEntry freq = EditorTextToIndex(EditorRow::kFreq, text, scales, false);
  FUZZ_CHECK(freq.index >= 0 && freq.index <= 362);
  const EditorEntry q = EditorTextToIndex(EditorRow::kQ, text, scales, false);
  FUZZ_CHECK(q.index >= 0 && q.index <= 100);
  const EditorEntry slope = EditorTextToIndex(EditorRow::kQ, text, scales, true);
  FUZZ_CHECK(slope.index >= 0 && slope.index <= 28);
  // Whether the text was a number does not depend on the row.
  FUZZ_CHECK(gain.parsed == freq.parsed && freq.parsed == q.parsed);
  // A number typed as a gain reads back from its own text.
  if (gain.parsed && gain.index > kGainCodeMin - 10 && gain.index < kGainCodeMax - 10) {
    const std::string shown = ValueScales::GainCodeToText(gain.index + 10);
    FUZZ_CHECK(EditorTextToIndex(EditorRow::kGain, shown, scales, false).index == gain.index);
  }
  return 0;
}
