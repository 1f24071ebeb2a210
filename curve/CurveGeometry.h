#pragma once

#include <cstdint>

namespace brelix {

// Pixel geometry of the curve picture and the conversions between
// frequencies, gains and pixels. Column 0 is x = 40 (10 Hz); y = 10 is
// +16 dB and WaveBottomY is -27 dB. Pixel arithmetic is 32-bit so large
// screens cannot overflow it.
class CurveGeometry {
 public:
  static constexpr std::int32_t kLeftX = 40;  // 10 Hz
  static constexpr std::int32_t kTopY = 10;   // +16 dB
  static constexpr float kTopDb = 16.0f;
  static constexpr float kBottomDb = -27.0f;
  static constexpr std::int32_t kGainSpanDb = 43;
  // The largest picture the curve draws: about what the largest screens
  // show. Each of the four surfaces is a picture's worth of 32-bit pixels,
  // so the bound holds their memory and the cost of a resize. A larger
  // widget shows the curve of this size in its top-left corner and nothing
  // beyond it.
  static constexpr std::int32_t kMaxPictureW = 8192;
  static constexpr std::int32_t kMaxPictureH = 4096;

  // Sets the geometry for a picture of w x h pixels, each side kept inside
  // 0..kMaxPicture. Returns false, and changes nothing, when the bounded
  // size is the one already set. A picture too small to hold the axes gets
  // no columns.
  bool SetSize(std::int32_t w, std::int32_t h);

  float FreqToX(double f) const;
  float XToFreq(double x) const;
  float DbToY(float dB) const;
  float GainCodeToY(std::int32_t code) const;
  std::int32_t YToGainCode(double y) const;

  std::int32_t WaveW = 0;
  std::int32_t WaveH = 0;
  std::int32_t WaveRightX = 0;
  std::int32_t WaveBottomY = 0;
  std::int32_t WaveZeroDbY = 0;
  std::int32_t WaveColumns = 0;
  float WaveScale = 0.0f;
};

}  // namespace brelix
