#pragma once

#include <QString>
#include <cstdint>

namespace brelix {

// Fixed size, track and skin image ids of one slider look, chosen by
// ScrollBarType, HScrollSize and EQNormalStyle. Vertical looks (types 0, 1,
// 8) run the track down from trackY along column trackX; horizontal looks
// run it right from trackX with the thumb's top at trackY.
struct ScrollBarGeometry {
  std::int32_t width = 74;
  std::int32_t height = 180;
  std::int32_t thumbW = 18;
  std::int32_t thumbH = 22;
  std::int32_t trackX = 24;
  std::int32_t trackY = 26;
  std::int32_t trackLength = 123;
  bool vertical = true;
  bool knob = false;
  // Horizontal variant (HScrollSize) data; 0 where the look has none.
  std::int32_t backgroundId = 0;
  std::int32_t valueBoxId = 0;
  std::int32_t valueBoxX = 0;
  std::int32_t valueBoxY = 0;
  std::int32_t fillNormal = 0;
  std::int32_t fillGrey = 0;
  std::int32_t fillOrange = 0;
  QString valueTextAt;
  bool hasPolarity = false;
  std::int32_t polarityX = 0;
  std::int32_t polarityY = 0;

  // The geometry for a look. previous supplies the variant fields when
  // hScrollSize names no variant (above 4), which leave them as they were.
  static ScrollBarGeometry For(std::int32_t scrollBarType, std::int32_t hScrollSize,
                               std::int32_t eqNormalStyle, const ScrollBarGeometry& previous);
};

}  // namespace brelix
