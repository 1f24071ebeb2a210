#pragma once

#include <cstdint>
#include <span>

#include "skin/ScrollBarRow.h"

namespace brelix {

// The dialogs' controls as data, one row per control, as the main window
// holds its own. Places are in twips, 15 to the pixel, relative to the
// window's client area or to the row's container.

// A skinned drop-down list bound by an address tag ("&HA04").
struct ListRow {
  std::int32_t index = 0;  // member of the dialog's list array
  const char* tag = "";
  std::int32_t left = 0;
  std::int32_t top = 0;
  std::int32_t showType = 0;
};

enum class WidgetKind { Frame, Label, Check, Combo, Text, Button, Option, Progress };

// A standard widget of a dialog.
struct WidgetRow {
  const char* name = "";
  std::int32_t member = -1;    // index within a control array, -1 for none
  const char* container = "";  // "" for the window itself
  WidgetKind kind = WidgetKind::Label;
  const char* caption = "";
  std::int32_t left = 0;
  std::int32_t top = 0;
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::int32_t maxLength = 0;  // text boxes: characters accepted, 0 no limit
};

// A caption drawn into a dialog's backdrop picture, in pixels.
struct CaptionRow {
  const char* text = "";
  std::int32_t x = 0;
  std::int32_t y = 0;
  std::int32_t width = 0;
  std::int32_t height = 0;
  int align = 0;  // Qt::Alignment flags
  std::int32_t pixelSize = 12;
  bool heading = false;
};

namespace DialogTables {

inline constexpr int kTwipsPerPixel = 15;

// Recording mix: members 0..17.
std::span<const ScrollBarRow> RecSliders();
// Device settings: sliders 0..5 and lists 0..4.
std::span<const ScrollBarRow> SetSliders();
std::span<const ListRow> SetLists();
// The place of the loudspeaker list that is not in sight.
inline constexpr std::int32_t kHiddenListTop = 4000;
inline constexpr std::int32_t kShownListTop = 1860;
// The divider between the system and the volume settings, in pixels.
inline constexpr int kSetDividerX = 186;
// Advanced reverb: members 0..8.
std::span<const ScrollBarRow> EffectSliders();
// Installer passwords and save-on-exit: standard widgets.
std::span<const WidgetRow> ProgramManagerWidgets();
std::span<const WidgetRow> ExitSaveWidgets();

// The captions of the backdrop pictures.
std::span<const CaptionRow> RecCaptions();
std::span<const CaptionRow> SetCaptions();
std::span<const CaptionRow> EffectCaptions();

}  // namespace DialogTables
}  // namespace brelix
