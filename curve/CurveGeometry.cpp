#include "curve/CurveGeometry.h"

#include <algorithm>
#include <cmath>

namespace brelix {
namespace {

// ln 10 as the program has always written it.
constexpr double kLn10 = 2.30258509299405;

}  // namespace

bool CurveGeometry::SetSize(std::int32_t w, std::int32_t h) {
  w = std::clamp(w, 0, kMaxPictureW);
  h = std::clamp(h, 0, kMaxPictureH);
  if (w == WaveW && h == WaveH) return false;
  WaveW = w;
  WaveH = h;
  WaveBottomY = h - 8;
  WaveRightX = w - 5;
  WaveColumns = WaveRightX - kLeftX;
  // Qt may report tiny sizes before the window is shown: no columns rather
  // than a negative count, and no gain axis without any height.
  if (WaveColumns < 0 || WaveBottomY <= kTopY) WaveColumns = 0;
  const std::int32_t span = WaveBottomY - kTopY;
  WaveZeroDbY =
      static_cast<std::int32_t>(std::nearbyint(static_cast<double>(span) * 16.0 / 43.0)) + kTopY;
  WaveScale = static_cast<float>(static_cast<double>(WaveRightX - kLeftX) /
                                 (std::log(22000.0) / kLn10 - 1.0));
  return true;
}

float CurveGeometry::FreqToX(double f) const {
  return static_cast<float>((std::log(f) / kLn10 - 1.0) * WaveScale + kLeftX);
}

float CurveGeometry::XToFreq(double x) const {
  return static_cast<float>(std::pow(10.0, (x - kLeftX) / WaveScale + 1.0));
}

float CurveGeometry::DbToY(float dB) const {
  return static_cast<float>(kTopY - WaveBottomY) * dB / 43.0f + static_cast<float>(WaveZeroDbY);
}

float CurveGeometry::GainCodeToY(std::int32_t code) const {
  const float dB = static_cast<float>((static_cast<double>(code) - 250.0) / 10.0);
  if (dB > kTopDb) return static_cast<float>(kTopY);
  if (dB < kBottomDb) return static_cast<float>(WaveBottomY);
  return DbToY(dB);
}

std::int32_t CurveGeometry::YToGainCode(double y) const {
  double dB;
  if (!(y >= kTopY)) {  // NaN lands at the top like any y above the axis
    dB = kTopDb;
  } else if (y > WaveBottomY) {
    dB = kBottomDb;
  } else {
    const std::int32_t span = WaveBottomY - kTopY;
    dB = span > 0 ? (WaveZeroDbY - y) * kGainSpanDb / span : 0.0;
  }
  return static_cast<std::int32_t>(std::nearbyint(dB * 10.0 + 250.0));
}

}  // namespace brelix
