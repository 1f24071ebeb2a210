/*
 * Builds a slider look by copying the previous geometry, resetting the orientation and a 15x22
 * thumb, and then overwriting fields per ScrollBarType. Horizontal types 2, 3 and 7 take their
 * track, image ids, fills, text place and polarity from a five-row variant table indexed by
 * HScrollSize. Any field a type leaves alone keeps its previous value.
 */
#include "skin/ScrollBarGeometry.h"

namespace brelix {
namespace {

// Track, static images, fills and text places of the horizontal variants.
void ApplyVariant(ScrollBarGeometry& g, std::int32_t hScrollSize, bool sized) {
  struct Variant {
    int w, h, trackX, trackY, length, background, box, boxX, boxY, fill, grey, orange;
    bool polarity;
  };
  // Rows are indexed by HScrollSize 0..4, and kTextAt holds the matching value-text places as
  // "x,y".
  static constexpr Variant kVariants[] = {
      {150, 40, 12, 16, 122, 135, 382, 66, 0, 136, 271, 275, false},
      {150, 40, 12, 16, 122, 135, 382, 37, 0, 136, 271, 275, false},
      {170, 30, 7, 2, 122, 140, 269, 138, 4, 141, 273, 277, false},
      {180, 26, 7, 2, 122, 140, 269, 150, 4, 141, 273, 277, true},
      {170, 30, 7, 2, 122, 140, 382, 138, 4, 141, 273, 277, false},
  };
  static const char* const kTextAt[] = {"72,1", "43,1", "143,4", "154,4", "143,4"};
  // An out-of-range size leaves every field, including the size, untouched, so the previous
  // geometry shows through.
  if (hScrollSize < 0 || hScrollSize > 4) return;
  const Variant& v = kVariants[hScrollSize];
  // Only type 2 takes the variant's size; types 3 and 7 set their own fixed size afterwards.
  if (sized) {
    g.width = v.w;
    g.height = v.h;
  }
  g.trackX = v.trackX;
  g.trackY = v.trackY;
  g.trackLength = v.length;
  g.backgroundId = v.background;
  g.valueBoxId = v.box;
  g.valueBoxX = v.boxX;
  g.valueBoxY = v.boxY;
  g.fillNormal = v.fill;
  g.fillGrey = v.grey;
  g.fillOrange = v.orange;
  g.valueTextAt = QString::fromLatin1(kTextAt[hScrollSize]);
  g.hasPolarity = v.polarity;
  // Zeroed for variants without polarity, so no place left over from an earlier variant survives.
  g.polarityX = v.polarity ? 140 : 0;
  g.polarityY = v.polarity ? 5 : 0;
}

}  // namespace

ScrollBarGeometry ScrollBarGeometry::For(std::int32_t scrollBarType, std::int32_t hScrollSize,
                                         std::int32_t eqNormalStyle,
                                         const ScrollBarGeometry& previous) {
  ScrollBarGeometry g = previous;
  g.vertical = false;
  g.knob = false;
  g.thumbW = 15;
  g.thumbH = 22;
  // Any style other than 1 counts as 0. With style 1, type 1 gets height 178+46=224 and track
  // length 95+27=122.
  const std::int32_t s = eqNormalStyle == 1 ? 1 : 0;
  switch (scrollBarType) {
    case 0:
    case 8:
      g.width = 74;
      g.height = 180;
      g.thumbW = 18;
      g.thumbH = 22;
      g.trackX = 24;
      g.trackY = 26;
      g.trackLength = 123;
      g.vertical = true;
      break;
    case 1:
      g.width = 43;
      g.height = 178 + 46 * s;
      g.thumbW = 24;
      g.thumbH = 16;
      g.trackX = 16;
      g.trackY = 18;
      g.trackLength = 95 + 27 * s;
      g.vertical = true;
      break;
    case 2:
      ApplyVariant(g, hScrollSize, true);
      break;
    case 3:
      ApplyVariant(g, hScrollSize, false);
      g.width = 184;
      g.height = 25;
      break;
    case 7:
      ApplyVariant(g, hScrollSize, false);
      g.width = 174;
      g.height = 25;
      break;
    case 4:
      g.width = 124;
      g.height = 42;
      g.trackX = 8;
      g.trackY = 18;
      g.trackLength = 110;
      break;
    case 5:
      g.width = 127;
      g.height = 167;
      g.thumbW = 0;
      g.thumbH = 0;
      // The knob has no thumb, so both thumb sizes are zero and its track fields stay as they
      // were.
      g.knob = true;
      break;
    case 6:
      g.width = 162;
      g.height = 28;
      g.trackX = 8;
      g.trackY = 2;
      g.trackLength = 120;
      break;
    // An unknown type keeps everything except the reset orientation and the default thumb.
    default:
      break;
  }
  return g;
}

}  // namespace brelix
