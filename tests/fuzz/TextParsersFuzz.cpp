// Text the user types or a binding tag holds: numbers, gain texts, binding
// tags and password digits.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

#include "model/GlobalValue.h"
#include "model/ValueScales.h"
#include "tests/fuzz/FuzzInput.h"

namespace brelix {
namespace {

GlobalValue& Model() {
  static GlobalValue* gv = [] {
    auto* g = new GlobalValue;
    g->ResetToDefaults();
    return g;
  }();
  return *gv;
}

void CheckNumberTexts(std::string_view text) {
  const std::optional<double> d = ParseNumber(text);
  if (d) FUZZ_CHECK(std::isfinite(*d));
  const std::optional<std::int32_t> code = ValueScales::TextToGainCode(text);
  // A gain code comes only from a number.
  if (code) FUZZ_CHECK(d.has_value());
  // Spaces around a typed value do not change it.
  const std::string padded = " " + std::string(text) + "\t";
  FUZZ_CHECK(ValueScales::TextToGainCode(padded) == code);
}

void CheckGainRoundTrip(std::int32_t raw) {
  // Every code the editors can show reads back as itself.
  const std::int32_t code =
      kGainCodeMin - 1000 + static_cast<std::int32_t>(static_cast<std::uint32_t>(raw) % 3000u);
  FUZZ_CHECK(ValueScales::TextToGainCode(ValueScales::GainCodeToText(code)) == code);
  // Any code at all gives a text that parses, or is refused, without harm.
  const std::string text = ValueScales::GainCodeToText(raw);
  FUZZ_CHECK(!text.empty());
  FUZZ_CHECK(ParseNumber(text).has_value());
}

void CheckTag(std::string_view text, std::int32_t block, std::int32_t offset) {
  const std::optional<std::int32_t> addr = ValueScales::ParseTagAddr(text);
  if (std::count(text.begin(), text.end(), ',') != 2) FUZZ_CHECK(addr == -1);
  // A tag written from two integers names block * 256 + offset, or nothing
  // when that does not fit in 32 bits.
  const std::string tag = "EQ," + std::to_string(block) + "," + std::to_string(offset);
  const std::int64_t want = std::int64_t{block} * 256 + offset;
  const std::optional<std::int32_t> got = ValueScales::ParseTagAddr(tag);
  if (want >= INT32_MIN && want <= INT32_MAX && std::abs(std::int64_t{block}) * 256 <= INT32_MAX)
    FUZZ_CHECK(got == static_cast<std::int32_t>(want));
  else
    FUZZ_CHECK(!got.has_value());
}

void CheckPutDigits(std::string_view text, std::int32_t first) {
  GlobalValue& gv = Model();
  for (std::size_t i = 0; i < gv.PwdDigits.size(); ++i)
    gv.PwdDigits[i] = static_cast<std::uint8_t>(10 + i);
  const auto before = gv.PwdDigits;
  const bool digitsOnly =
      std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
  const bool fits = first >= 0 && static_cast<std::size_t>(first) + text.size() <= before.size();
  const bool ok = gv.PutDigits(text, first);
  FUZZ_CHECK(ok == (digitsOnly && fits));
  for (std::size_t i = 0; i < before.size(); ++i) {
    const bool written = ok && i >= static_cast<std::size_t>(first) && i - first < text.size();
    // A refused text changes nothing.
    FUZZ_CHECK(gv.PwdDigits[i] ==
               (written ? static_cast<std::uint8_t>(text[i - first] - '0') : before[i]));
  }
}

}  // namespace
}  // namespace brelix

// Layout: a gain code, two numbers for the tag, a digit position, then the
// text.
BRELIX_FUZZ_TARGET {
  using namespace brelix;
  fuzz::Input in(data, size);
  const std::int32_t code = in.I32();
  const std::int32_t a = in.Int(-20, 20);
  const std::int32_t b = in.Int(-300, 300);
  const std::int32_t first = in.Int(-2, 24);
  const auto rest = in.Rest();
  const std::string_view text(reinterpret_cast<const char*>(rest.data()), rest.size());
  CheckNumberTexts(text);
  CheckGainRoundTrip(code);
  CheckTag(text, a, b);
  CheckPutDigits(text, first);
  return 0;
}
