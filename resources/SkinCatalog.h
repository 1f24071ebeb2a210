#pragma once

// The catalogue of the console's skin images: identifier, pixel size and
// what each image shows. The build-time generator draws from it and the
// tests check the embedded images against it, so both always agree.

#include <array>
#include <cstdint>
#include <string_view>

namespace brelix {

enum class SkinRole : std::uint8_t {
  Placeholder,  // the shared "none" glyph on a transparent ground
  ValueBox,     // small recessed box behind a value text
  FaderBack,    // vertical output fader: plate, scale and groove
  FaderFill,    // vertical level fill, transparent outside the groove
  FaderCap,     // vertical fader cap
  EqBack,       // equaliser band strip: groove, value rows, check box row
  EqFill,       // equaliser band fill, transparent outside the groove
  HBack,        // horizontal slider plate and groove
  HFill,        // horizontal level fill, transparent outside the groove
  HCap,         // horizontal slider cap
  BandType,     // peaking / low shelf / high shelf selector
  Label,        // plain dark plate with a caption
  Caption,      // a pale caption along the top, transparent below it
  Speaker,      // loudspeaker mute button
  ComboFrame,   // drop-down list face frame
  ComboArrow,   // drop-down arrow
  ItemLabel,    // ready-made pale label of a list item on a transparent ground
  PageTab,      // page button
  Knob,         // rotary knob (turned about its centre)
  KnobPlate,    // dial plate under a knob
  PushButton,   // labelled command button
  IconButton,   // undo, redo, minimise, close
  PhaseSwitch,  // pale two-part switch 0 / 180 degrees
  Lamp,         // round lamp
  Indicator,    // small round radio indicator
  Stamp,        // bypass stamp over the curve
  CurveBack,    // background of the response curve
  Marker,       // numbered band marker
  CheckBox,     // bypass check box
  Polarity,     // plus or minus icon
  Veil,         // half-transparent white veil over a locked list
  Status,       // link status badge
  KeyDisplay,   // music key step
};

// Which form of an image a row holds. Pair rows alternate the normal form
// (even offset) and the pressed or selected one (odd offset); SelectedPair
// rows hold each pair the other way round, selected first.
enum class SkinTone : std::uint8_t {
  Normal,
  Pressed,
  Pair,
  SelectedPair,
  Blue,
  Orange,
  Grey,
  Locked,
};

struct SkinImageRow {
  int first;
  int last;
  int width;
  int height;
  SkinRole role;
  SkinTone tone;
  // Captions, one per identifier of the row, separated by '|'; may be empty.
  std::string_view labels;
};

inline constexpr int kSkinFirstId = 101;
inline constexpr int kSkinLastId = 394;
inline constexpr int kSkinImageCount = kSkinLastId - kSkinFirstId + 1;  // 294
inline constexpr int kSkinSlotCount = 400;

// clang-format off
inline constexpr std::array kSkinRows = {
  SkinImageRow{101, 101, 22, 14, SkinRole::ValueBox, SkinTone::Normal, ""},
  SkinImageRow{102, 102, 14, 31, SkinRole::FaderCap, SkinTone::Normal, ""},
  SkinImageRow{103, 103, 59, 177, SkinRole::FaderFill, SkinTone::Blue, ""},
  SkinImageRow{104, 104, 59, 177, SkinRole::FaderBack, SkinTone::Normal, ""},
  SkinImageRow{105, 106, 72, 30, SkinRole::Caption, SkinTone::Normal, "BAND|GAIN"},
  SkinImageRow{107, 107, 14, 31, SkinRole::FaderCap, SkinTone::Normal, ""},
  SkinImageRow{108, 108, 17, 20, SkinRole::HCap, SkinTone::Grey, ""},
  SkinImageRow{109, 109, 22, 22, SkinRole::Placeholder, SkinTone::Normal, ""},
  SkinImageRow{110, 110, 105, 28, SkinRole::Label, SkinTone::Normal, "BRELIX"},
  SkinImageRow{111, 111, 22, 22, SkinRole::Placeholder, SkinTone::Normal, ""},
  SkinImageRow{112, 112, 40, 181, SkinRole::EqFill, SkinTone::Blue, ""},
  SkinImageRow{113, 113, 40, 181, SkinRole::EqBack, SkinTone::Normal, ""},
  SkinImageRow{114, 128, 22, 22, SkinRole::Placeholder, SkinTone::Normal, ""},
  SkinImageRow{129, 134, 12, 12, SkinRole::BandType, SkinTone::SelectedPair, "P|P|L|L|H|H"},
  SkinImageRow{135, 135, 146, 38, SkinRole::HBack, SkinTone::Normal, ""},
  SkinImageRow{136, 136, 146, 38, SkinRole::HFill, SkinTone::Blue, ""},
  SkinImageRow{137, 137, 17, 20, SkinRole::HCap, SkinTone::Normal, ""},
  SkinImageRow{138, 139, 22, 22, SkinRole::Placeholder, SkinTone::Normal, ""},
  SkinImageRow{140, 140, 140, 28, SkinRole::HBack, SkinTone::Normal, ""},
  SkinImageRow{141, 141, 140, 28, SkinRole::HFill, SkinTone::Blue, ""},
  SkinImageRow{142, 143, 24, 20, SkinRole::Speaker, SkinTone::Pair, ""},
  SkinImageRow{144, 149, 22, 22, SkinRole::Placeholder, SkinTone::Normal, ""},
  SkinImageRow{150, 150, 109, 18, SkinRole::ComboFrame, SkinTone::Normal, ""},
  SkinImageRow{151, 152, 13, 9, SkinRole::ComboArrow, SkinTone::Normal, ""},
  SkinImageRow{153, 154, 84, 8, SkinRole::ItemLabel, SkinTone::Normal, "LinkWitz 48dB|LinkWitz 24dB"},
  SkinImageRow{155, 155, 104, 8, SkinRole::ItemLabel, SkinTone::Normal, "ButterWorth 12dB"},
  SkinImageRow{156, 157, 71, 8, SkinRole::ItemLabel, SkinTone::Normal, "Bessel 24dB|Bessel 12dB"},
  SkinImageRow{158, 175, 104, 33, SkinRole::PageTab, SkinTone::Pair,
               "MUSIC|MUSIC|MIC|MIC|\xe8\xaf\x9d\xe7\xad\x92" "3|\xe8\xaf\x9d\xe7\xad\x92" "3|EFFECT|EFFECT|MAIN|MAIN|"
               "CENTER|CENTER|SURR|SURR|SUB|SUB|REC|REC"},
  SkinImageRow{176, 179, 22, 22, SkinRole::Placeholder, SkinTone::Normal, ""},
  SkinImageRow{180, 181, 72, 30, SkinRole::Caption, SkinTone::Normal, "IN|OUT"},
  SkinImageRow{182, 182, 98, 96, SkinRole::Knob, SkinTone::Normal, ""},
  SkinImageRow{183, 183, 127, 127, SkinRole::KnobPlate, SkinTone::Normal, ""},
  SkinImageRow{184, 187, 22, 22, SkinRole::Placeholder, SkinTone::Normal, ""},
  SkinImageRow{188, 191, 71, 22, SkinRole::PushButton, SkinTone::Pair, "RESET|RESET|BYPASS|BYPASS"},
  SkinImageRow{192, 195, 27, 26, SkinRole::IconButton, SkinTone::Pair, "REDO|REDO|UNDO|UNDO"},
  SkinImageRow{196, 197, 77, 17, SkinRole::PhaseSwitch, SkinTone::Pair, ""},
  SkinImageRow{198, 199, 29, 30, SkinRole::Lamp, SkinTone::Locked, "GREEN|GREY"},
  SkinImageRow{200, 207, 22, 22, SkinRole::Placeholder, SkinTone::Normal, ""},
  SkinImageRow{208, 209, 24, 24, SkinRole::IconButton, SkinTone::Pair, "CLOSE|CLOSE"},
  SkinImageRow{210, 215, 22, 22, SkinRole::Placeholder, SkinTone::Normal, ""},
  SkinImageRow{216, 217, 23, 24, SkinRole::IconButton, SkinTone::Pair, "MIN|MIN"},
  SkinImageRow{218, 219, 16, 16, SkinRole::Indicator, SkinTone::Pair, ""},
  SkinImageRow{220, 220, 140, 28, SkinRole::HBack, SkinTone::Normal, ""},
  SkinImageRow{221, 221, 140, 28, SkinRole::HFill, SkinTone::Blue, ""},
  SkinImageRow{222, 223, 22, 22, SkinRole::Placeholder, SkinTone::Normal, ""},
  SkinImageRow{224, 225, 104, 8, SkinRole::ItemLabel, SkinTone::Normal, "ButterWorth 12dB|ButterWorth 24dB"},
  SkinImageRow{226, 226, 252, 45, SkinRole::Stamp, SkinTone::Normal, "BYPASS"},
  SkinImageRow{227, 228, 13, 9, SkinRole::ComboArrow, SkinTone::Normal, ""},
  SkinImageRow{229, 239, 72, 20, SkinRole::ItemLabel, SkinTone::Normal,
               "POP|PRO|STE|P01|P02|P03|P04|P05|P06|P07|P08"},
  SkinImageRow{240, 250, 52, 19, SkinRole::Status, SkinTone::Normal,
               "KTV|PRO|SPCH|USER1|USER2|USER3|USER4|USER5|AUTO|OFF|--"},
  SkinImageRow{251, 252, 22, 22, SkinRole::Placeholder, SkinTone::Normal, ""},
  SkinImageRow{253, 259, 41, 17, SkinRole::KeyDisplay, SkinTone::Normal, "-3|-2|-1|0|+1|+2|+3"},
  SkinImageRow{260, 261, 22, 22, SkinRole::Placeholder, SkinTone::Normal, ""},
  SkinImageRow{262, 265, 32, 18, SkinRole::PushButton, SkinTone::Pair, "-|-|+|+"},
  SkinImageRow{266, 268, 22, 22, SkinRole::Placeholder, SkinTone::Normal, ""},
  SkinImageRow{269, 269, 31, 13, SkinRole::ValueBox, SkinTone::Normal, ""},
  SkinImageRow{270, 270, 14, 31, SkinRole::FaderCap, SkinTone::Pressed, ""},
  SkinImageRow{271, 271, 146, 38, SkinRole::HFill, SkinTone::Grey, ""},
  SkinImageRow{272, 272, 40, 181, SkinRole::EqFill, SkinTone::Grey, ""},
  SkinImageRow{273, 273, 140, 28, SkinRole::HFill, SkinTone::Grey, ""},
  SkinImageRow{274, 274, 140, 28, SkinRole::HFill, SkinTone::Grey, ""},
  SkinImageRow{275, 275, 146, 38, SkinRole::HFill, SkinTone::Orange, ""},
  SkinImageRow{276, 276, 40, 181, SkinRole::EqFill, SkinTone::Orange, ""},
  SkinImageRow{277, 277, 140, 28, SkinRole::HFill, SkinTone::Orange, ""},
  SkinImageRow{278, 278, 22, 22, SkinRole::Placeholder, SkinTone::Normal, ""},
  SkinImageRow{279, 279, 12, 12, SkinRole::Marker, SkinTone::Grey, ""},
  SkinImageRow{280, 283, 38, 22, SkinRole::PushButton, SkinTone::Pair, "SING|SING|DISCO|DISCO"},
  SkinImageRow{284, 285, 71, 22, SkinRole::PushButton, SkinTone::Pair, "MODE COPY|MODE COPY"},
  SkinImageRow{286, 291, 72, 31, SkinRole::PushButton, SkinTone::SelectedPair,
               "REV EQ|REV EQ|ECHO EQ|ECHO EQ|EFF EQ|EFF EQ"},
  SkinImageRow{292, 293, 24, 20, SkinRole::Speaker, SkinTone::Pair, ""},
  SkinImageRow{294, 295, 11, 11, SkinRole::CheckBox, SkinTone::Pair, ""},
  SkinImageRow{296, 299, 38, 22, SkinRole::PushButton, SkinTone::Pair, "MAN|MAN|AUTO|AUTO"},
  SkinImageRow{300, 302, 12, 12, SkinRole::BandType, SkinTone::Grey, "P|L|H"},
  SkinImageRow{303, 303, 969, 316, SkinRole::CurveBack, SkinTone::Normal, ""},
  SkinImageRow{304, 305, 22, 22, SkinRole::Placeholder, SkinTone::Normal, ""},
  SkinImageRow{306, 306, 127, 127, SkinRole::KnobPlate, SkinTone::Grey, ""},
  SkinImageRow{307, 307, 22, 22, SkinRole::Placeholder, SkinTone::Normal, ""},
  SkinImageRow{308, 311, 11, 12, SkinRole::Polarity, SkinTone::Normal, "-|-|+|+"},
  SkinImageRow{312, 313, 67, 29, SkinRole::PushButton, SkinTone::Pair, "ADVANCED|ADVANCED"},
  SkinImageRow{314, 315, 22, 22, SkinRole::Placeholder, SkinTone::Normal, ""},
  SkinImageRow{316, 316, 143, 27, SkinRole::Veil, SkinTone::Normal, ""},
  SkinImageRow{317, 317, 67, 29, SkinRole::PushButton, SkinTone::Grey, "ADVANCED"},
  SkinImageRow{318, 324, 72, 12, SkinRole::ItemLabel, SkinTone::Normal,
               "Custom|Room|Small Hall|Large Hall|Voice|Plate|Echo"},
  SkinImageRow{325, 341, 33, 33, SkinRole::Marker, SkinTone::Pressed,
               "1|2|3|4|5|6|7|8|9|10|11|12|13|14|15|LP|HP"},
  SkinImageRow{342, 358, 17, 17, SkinRole::Marker, SkinTone::Normal,
               "1|2|3|4|5|6|7|8|9|10|11|12|13|14|15|LP|HP"},
  SkinImageRow{359, 359, 102, 27, SkinRole::Status, SkinTone::Grey, "OFFLINE"},
  SkinImageRow{360, 360, 22, 22, SkinRole::Placeholder, SkinTone::Normal, ""},
  SkinImageRow{361, 362, 102, 27, SkinRole::Status, SkinTone::Pair, "SEARCHING|ONLINE"},
  SkinImageRow{363, 372, 72, 20, SkinRole::ItemLabel, SkinTone::Normal,
               "Auto|Manual|OFF|1|2|3|-6dB|-3dB|0dB|+3dB"},
  SkinImageRow{373, 373, 22, 22, SkinRole::Placeholder, SkinTone::Normal, ""},
  SkinImageRow{374, 374, 40, 216, SkinRole::EqBack, SkinTone::Normal, ""},
  SkinImageRow{375, 375, 40, 216, SkinRole::EqFill, SkinTone::Blue, ""},
  SkinImageRow{376, 376, 40, 216, SkinRole::EqFill, SkinTone::Orange, ""},
  SkinImageRow{377, 377, 40, 216, SkinRole::EqFill, SkinTone::Grey, ""},
  SkinImageRow{378, 379, 29, 30, SkinRole::Lamp, SkinTone::Normal, "BLUE|DARK"},
  SkinImageRow{380, 381, 77, 17, SkinRole::PushButton, SkinTone::Normal, "POSITIVE|REVERSE"},
  SkinImageRow{382, 382, 35, 13, SkinRole::ValueBox, SkinTone::Normal, ""},
  SkinImageRow{383, 383, 17, 20, SkinRole::HCap, SkinTone::Normal, ""},
  SkinImageRow{384, 384, 72, 20, SkinRole::ComboFrame, SkinTone::Normal, ""},
  SkinImageRow{385, 387, 104, 33, SkinRole::PageTab, SkinTone::Locked,
               "\xe8\xaf\x9d\xe7\xad\x92" "3|SURR|REC"},
  SkinImageRow{388, 388, 16, 16, SkinRole::Indicator, SkinTone::Grey, ""},
  SkinImageRow{389, 392, 37, 21, SkinRole::PushButton, SkinTone::Pair, "Recall|Recall|Save|Save"},
  SkinImageRow{393, 393, 52, 19, SkinRole::ComboFrame, SkinTone::Normal, ""},
  SkinImageRow{394, 394, 16, 19, SkinRole::ComboArrow, SkinTone::Normal, ""},
};
// clang-format on

// One image of the catalogue.
struct SkinImageEntry {
  int id = 0;
  int width = 0;
  int height = 0;
  SkinRole role = SkinRole::Placeholder;
  SkinTone tone = SkinTone::Normal;
  int offset = 0;  // position of the id within its row
  std::string_view label;
};

// The row entry of id, or an entry with id 0 when id is not a skin image.
constexpr SkinImageEntry FindSkinEntry(int id) {
  for (const SkinImageRow& row : kSkinRows) {
    if (id < row.first || id > row.last) continue;
    SkinImageEntry entry{id, row.width, row.height, row.role, row.tone, id - row.first, {}};
    std::string_view rest = row.labels;
    for (int k = 0; k < entry.offset && !rest.empty(); ++k) {
      const auto bar = rest.find('|');
      rest = bar == std::string_view::npos ? std::string_view{} : rest.substr(bar + 1);
    }
    entry.label = rest.substr(0, rest.find('|'));
    return entry;
  }
  return {};
}

// True for the pressed, selected, lit or ticked form of an image.
constexpr bool IsSelectedForm(const SkinImageEntry& entry) {
  switch (entry.tone) {
    case SkinTone::Pressed:
      return true;
    case SkinTone::Pair:
      return entry.offset % 2 == 1;
    case SkinTone::SelectedPair:
      return entry.offset % 2 == 0;
    default:
      return false;
  }
}

// Images that are byte-identical share one drawing: the id that is drawn
// for id. The 64 placeholders all share image 109.
constexpr int SharedDrawingId(int id) {
  if (FindSkinEntry(id).role == SkinRole::Placeholder) return 109;
  switch (id) {
    case 107:
      return 102;
    case 383:
      return 137;
    case 292:
      return 142;
    case 293:
      return 143;
    case 152:
    case 227:
    case 228:
      return 151;
    case 224:
      return 155;
    case 309:
      return 308;
    case 311:
      return 310;
    default:
      return id;
  }
}

}  // namespace brelix
