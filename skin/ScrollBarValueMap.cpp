#include "skin/ScrollBarValueMap.h"

#include <array>
#include <charconv>
#include <cmath>

namespace brelix {
namespace {

QString Fixed1(double v) {
  char buf[64];
  const auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, 1);
  if (res.ec != std::errc{}) return {};
  return QString::fromLatin1(buf, res.ptr - buf);
}

QString Whole(std::int64_t v) { return QString::number(v); }

}  // namespace

std::int32_t ScrollBarValueMap::RoundClamped(double v, std::int32_t lo, std::int32_t hi) {
  if (std::isnan(v) || v <= lo) return lo;
  if (v >= hi) return hi;
  return static_cast<std::int32_t>(std::nearbyint(v));
}

namespace {

// Each value type's map from position to value and back, in one row, so
// the two directions cannot drift apart: a shift (value = position +
// offset), a mirror (value = offset - position), or the percent scale,
// whose positions from 100 on count two percent each.
enum class MapKind : std::uint8_t { Shift, Mirror, Percent };
struct ValueLine {
  MapKind kind;
  double offset;
};
constexpr std::array<ValueLine, 16> kValueLines = {{
    {MapKind::Shift, 0},     // 0
    {MapKind::Shift, 1},     // 1 frequency index from 1
    {MapKind::Mirror, 400},  // 2
    {MapKind::Shift, 10},    // 3
    {MapKind::Shift, 1},     // 4
    {MapKind::Shift, 1},     // 5
    {MapKind::Shift, 298},   // 6 frequency index from 298
    {MapKind::Shift, 1},     // 7
    {MapKind::Shift, 0},     // 8
    {MapKind::Shift, 25},    // 9
    {MapKind::Percent, 0},   // 10
    {MapKind::Shift, 0},     // 11
    {MapKind::Mirror, 400},  // 12
    {MapKind::Shift, 0},     // 13 frequency index
    {MapKind::Shift, 0},     // 14
    {MapKind::Shift, 10},    // 15 gain code from 10
}};

const ValueLine* LineOf(std::int32_t valueType) {
  if (valueType < 0 || valueType >= static_cast<std::int32_t>(kValueLines.size())) return nullptr;
  return &kValueLines[static_cast<std::size_t>(valueType)];
}

}  // namespace

float ScrollBarValueMap::ValueOf(std::int32_t valueType, std::int32_t p) {
  const ValueLine* line = LineOf(valueType);
  if (line == nullptr) return 0;
  const double d = p;
  switch (line->kind) {
    case MapKind::Shift:
      return static_cast<float>(d + line->offset);
    case MapKind::Mirror:
      return static_cast<float>(line->offset - d);
    case MapKind::Percent:
      return static_cast<float>(p < 100 ? d : (d - 100) * 2 + 100);
  }
  return 0;
}

double ScrollBarValueMap::PositionOf(std::int32_t valueType, double v) {
  const ValueLine* line = LineOf(valueType);
  if (line == nullptr || !std::isfinite(v)) return 0;
  switch (line->kind) {
    case MapKind::Shift:
      return v - line->offset;
    case MapKind::Mirror:
      return line->offset - v;
    case MapKind::Percent: {
      if (v < 100) return v;
      // Two percent per position above 100; a value far out of range only
      // needs to stay far out of range.
      const std::int32_t above = RoundClamped(v - 100, -1'000'000'000, 1'000'000'000);
      return above / 2 + 100;
    }
  }
  return 0;
}

std::optional<QString> ScrollBarValueMap::FreqText(std::int64_t index) const {
  if (index < 0 || index >= kTableSize) return std::nullopt;
  char buf[32];
  const auto res = std::to_chars(buf, buf + sizeof buf, scales_.FreqTable[index]);
  if (res.ec != std::errc{}) return std::nullopt;
  return QString::fromLatin1(buf, res.ptr - buf);
}

std::optional<QString> ScrollBarValueMap::Text(std::int32_t valueType, std::int32_t p) const {
  // Sums in 64 bits: p may be the last position of the largest range.
  const std::int64_t q = p;
  switch (valueType) {
    case 0:
    case 16:
      return Whole(q);
    case 1:
      return FreqText(q + 1);
    case 2:
      return Fixed1((q - 400) / 10.0);
    case 3:
      return p < 90 ? Fixed1(q / 10.0 + 1) : Whole(q - 80);
    case 4:
      return Fixed1((q + 1) * 0.5);
    case 5:
      return Whole((q + 1) * 10);
    case 6: {
      const std::optional<QString> f = FreqText(q + 298);
      if (f && *f == QLatin1String("20220")) return QStringLiteral("OFF");
      return f;
    }
    case 7:
      return Whole(q + 1);
    case 8:
      return Whole(q - 50);
    case 9:
      return Whole(q + 25);
    case 10:
      return Whole(static_cast<std::int64_t>(ValueOf(10, p))) + QLatin1Char('%');
    case 11:
      return Fixed1(q / 10.0);
    case 12:
      return Fixed1((q - 260) / 10.0);
    case 13:
      return p == 0 ? std::optional<QString>(QStringLiteral("OFF")) : FreqText(p);
    case 14:
      return Whole(q * 10);
    case 15:
      return Whole(q + 10);
    default:
      return Whole(q);
  }
}

}  // namespace brelix
