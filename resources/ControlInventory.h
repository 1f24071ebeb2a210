#pragma once

// The main window's control inventory: one row per control, with its array
// and index, binding tag, place, type fields or images, and the page it
// belongs to. The window creates, binds and lays out its controls from it,
// the skin generator draws the panel labels from it, and the tests check its
// invariants. Plain C++, no Qt.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace brelix {

// The control arrays (and single controls) of the main window.
enum class CtlArray : std::uint8_t {
  MyScrollBar,
  MyBTN,
  MyComboBox,
  MyMute,
  SingleMute,
  OptionInput,
  OptionFBX,
  OptionFBX2,
  cmdPage,
  cmdRecordPage,
  Command3,
  MBtnFlag2,
  ToneLabel,
  ToneSub,
  ToneAdd,
  cmdBassAutoControl,
  cmdPreShow,
  cmdLoad,
  cmdSaveDevice,
  cmdByPass,
  cmdReset,
  cmdUndo,
  cmdRedo,
  cmdModeCopy,
  cmdBassMode,
  cmdBassAutoControl2,
  cmdConnectStatus,
};

enum class CtlKind : std::uint8_t { Slider, Button, List };

// The binding tag's form: the kind word of a three-field tag, the single
// word "Button", one hexadecimal address (the output mutes), or none.
enum class TagForm : std::uint8_t { None, EQ, EQF, EQT, Group, Common, Button, Hex };

// Where a control sits. Panels 0..7 measure in twips, the others in pixels.
enum class CtlHost : std::uint8_t {
  Panel0,
  Panel1,
  Panel2,
  Panel3,
  Panel4,
  Panel5,
  Panel6,
  Panel7,
  TitleStrip,  // Picture2
  Window,      // the page-button row lies directly on the window
  BottomBar,   // Picture4; rows with kFromRight place from its right end
};

constexpr bool IsPanel(CtlHost host) { return static_cast<int>(host) <= 7; }
constexpr CtlHost PanelHost(int page) { return static_cast<CtlHost>(page); }
constexpr int PanelOf(CtlHost host) { return IsPanel(host) ? static_cast<int>(host) : -1; }

// Which values of a row the window's design fixes (the rest we chose).
enum CtlGiven : std::uint8_t {
  kGivenTag = 1,     // binding tag (or the address it names)
  kGivenPlace = 2,   // left and top
  kGivenType = 4,    // slider type fields, list type
  kGivenImages = 8,  // button images and action
};

inline constexpr int kTwipsPerPixel = 15;
// Visible height of a page panel in twips (253 pixels).
inline constexpr int kPanelHeightTw = 3795;
inline constexpr int kPanelWidthPx = 959;
inline constexpr int kPanelHeightPx = 253;
inline constexpr int kSliderCount = 183;

struct ControlRow {
  CtlArray array = CtlArray::MyScrollBar;
  int index = 0;
  CtlKind kind = CtlKind::Slider;
  // Binding tag: form, block and offset (Hex: the address is block x 256 +
  // offset as well).
  TagForm tagForm = TagForm::None;
  int block = 0;
  int offset = 0;
  CtlHost host = CtlHost::Window;
  // Panels: twips inside the panel; title strip, window: pixels. Bottom
  // bar: pixels, from the bar's right end when fromRight is set (the left
  // edge is then the bar's width minus x).
  int x = 0;
  int y = 0;
  bool fromRight = false;
  // Slider type fields (MScrollBar).
  int scrollBarType = 0;
  int hScrollSize = 0;
  int valueType = 0;
  int maxValue = 80;
  int eqNormalStyle = 0;
  // Button image list and action kind (MBtnFlag).
  std::string_view images;
  int actionType = 3;
  // Drop-down list type and the owner's mark (MComboBox).
  int showType = 0;
  std::string_view specialFeature;
  // Placed where the user can see it (inside its host's visible area).
  bool onPanel = true;
  // Caption drawn on the host's backdrop; the side it goes to follows the
  // control kind (above sliders and lists, right of indicators).
  std::string_view label;
  std::uint8_t given = 0;
};

struct PixelRect {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  int right() const { return left + width; }
  int bottom() const { return top + height; }
  bool Overlaps(const PixelRect& o) const {
    return left < o.right() && o.left < right() && top < o.bottom() && o.top < bottom();
  }
};

// Every control of the main window, in array and index order within each
// array.
std::span<const ControlRow> MainControlInventory();

// The fixed pixel size of a slider of the given type fields.
PixelRect SliderSize(int scrollBarType, int hScrollSize, int eqNormalStyle);
// A button's size is its first image's; a list's follows its type.
PixelRect ListSize(int showType);
// The first image identifier of a button's list, 0 when there is none.
int FirstImageId(std::string_view images);

// The row's rectangle in pixels of its host at 15 twips per pixel (bottom-
// bar rows placed from the right need barWidth).
PixelRect RowRect(const ControlRow& row, int barWidth = 0);

// The tag text as the control carries it ("EQ,0,5", "Group,3,&H2A",
// "Button", "&HA10"); empty for TagForm::None.
std::string TagText(const ControlRow& row);
// The address a three-field tag names, -1 for every other form.
int BoundAddr(const ControlRow& row);

// The row of (array, index), or nullptr.
const ControlRow* FindRow(CtlArray array, int index);

// Extra controls that belong to a page by number (their address is not
// bound): the Effect page's advanced button and the output mutes.
bool IsPageExtra(const ControlRow& row, int page);

}  // namespace brelix
