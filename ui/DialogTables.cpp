/*
 * Holds the recording, device-settings and reverb dialogs' sliders and lists, and the password and
 * save-on-exit dialogs' standard widgets, as constexpr rows in twips. It also builds the captions
 * drawn into three of those dialogs' backdrop pictures from the same rows. Fader, RecVolume and
 * Horizontal fill in the fields one slider kind shares, so a table line gives only what differs.
 * The caption builders turn slider rows into pixel boxes through ScrollBarGeometry::For and place
 * text relative to those boxes, so moving a slider in a table moves its captions with it. The
 * public accessors return spans over static storage that lasts for the program's life.
 */
#include "ui/DialogTables.h"

#include <Qt>
#include <array>
#include <vector>

#include "model/ValueScales.h"
#include "skin/ScrollBarGeometry.h"

namespace brelix::DialogTables {
namespace {

// A vertical fader: only index, tag, place and tVisible are set, and every other field keeps the
// ScrollBarRow default; visible is false only for members 16 and 17 of kRec.
constexpr ScrollBarRow Fader(std::int32_t index, const char* tag, std::int32_t left,
                             std::int32_t top, bool visible = true) {
  return ScrollBarRow{.index = index, .tag = tag, .left = left, .top = top, .tVisible = visible};
}

// A recording volume slider: left is fixed at 10470 twips and scrollBarType is 8; the caller gives
// only index, tag and top.
constexpr ScrollBarRow RecVolume(std::int32_t index, const char* tag, std::int32_t top) {
  return ScrollBarRow{.index = index, .tag = tag, .left = 10470, .top = top, .scrollBarType = 8};
}

// A horizontal slider of scrollBarType 2; hScrollSize picks its size in ScrollBarGeometry::For,
// and valueType and maxValue pick its value scale.
constexpr ScrollBarRow Horizontal(std::int32_t index, const char* tag, std::int32_t left,
                                  std::int32_t top, std::int32_t hScrollSize,
                                  std::int32_t valueType, std::int32_t maxValue) {
  return ScrollBarRow{.index = index,
                      .tag = tag,
                      .left = left,
                      .top = top,
                      .scrollBarType = 2,
                      .hScrollSize = hScrollSize,
                      .valueType = valueType,
                      .maxValue = maxValue};
}

// Block 8 mixes into the left recording channel, block 9 into the right one,
// whose row lies below the window's bottom edge.
constexpr std::int32_t kMixLeft[] = {1280, 2595, 3795, 4995, 6300, 7560, 8730};
// kMixTop and kRightRowTop are the tops of the two mixing rows; both rows use the same kMixLeft
// columns.
constexpr std::int32_t kMixTop = 1100;
constexpr std::int32_t kRightRowTop = 5400;

// Members 0..6 are block 8 at kMixLeft[0..6], 7..13 repeat those columns on the right row, and 14
// and 15 are the two recording volumes. MakeRecCaptions reads kRec by array position (kRec[k] and
// kRec[14]), so reordering rows moves captions.
constexpr std::array<ScrollBarRow, 18> kRec = {
    Fader(0, "Group,8,0", kMixLeft[0], kMixTop),
    Fader(1, "Group,8,1", kMixLeft[1], kMixTop),
    Fader(2, "Group,8,2", kMixLeft[2], kMixTop),
    Fader(3, "Group,8,3", kMixLeft[3], kMixTop),
    Fader(4, "Group,8,4", kMixLeft[4], kMixTop),
    Fader(5, "Group,8,5", kMixLeft[5], kMixTop),
    Fader(6, "Group,8,6", kMixLeft[6], kMixTop),
    Fader(7, "Group,9,0", kMixLeft[0], kRightRowTop),
    Fader(8, "Group,9,1", kMixLeft[1], kRightRowTop),
    Fader(9, "Group,9,2", kMixLeft[2], kRightRowTop),
    Fader(10, "Group,9,3", kMixLeft[3], kRightRowTop),
    Fader(11, "Group,9,4", kMixLeft[4], kRightRowTop),
    Fader(12, "Group,9,5", kMixLeft[5], kRightRowTop),
    Fader(13, "Group,9,6", kMixLeft[6], kRightRowTop),
    RecVolume(14, "Group,8,7", 1095),
    RecVolume(15, "Group,9,7", kRightRowTop),
    Fader(16, "Group,8,8", 6900, 9360, false),
    Fader(17, "Group,9,8", 8340, 9300, false),
};

// Slider k + 3 is the start-up level of the maximum level of slider k.
constexpr std::array<ScrollBarRow, 6> kSet = {
    Horizontal(0, "Common,10,8", 8100, 1020, 2, 0, 80),
    Horizontal(1, "Common,10,9", 8100, 1620, 2, 0, 80),
    Horizontal(2, "Common,10,10", 8100, 2190, 2, 0, 80),
    Horizontal(3, "Common,10,5", 4440, 1020, 2, 0, 80),
    Horizontal(4, "Common,10,6", 4440, 1590, 2, 0, 80),
    Horizontal(5, "Common,10,7", 4440, 2190, 2, 0, 80),
};

// Both loudspeaker lists start at the shown place; the load moves one away.
constexpr std::array<ListRow, 5> kSetLists = {{
    {0, "&HA04", 1200, 1080, 2},
    {1, "&HA27", 1200, 1470, 8},
    {2, "&HA28", 1200, kShownListTop, 9},
    {3, "&HA29", 1200, 2230, 11},
    {4, "&HA28", 1200, kShownListTop, 10},
}};

// The last three Horizontal arguments are hScrollSize, valueType and maxValue. MakeEffectCaptions
// uses members 3 and 4 as the anchors of its two headings.
constexpr std::array<ScrollBarRow, 9> kEffect = {
    Horizontal(0, "Group,3,&HF", 8115, 2160, 4, 6, 63),
    Horizontal(1, "Group,3,&H12", 945, 1620, 4, 6, 63),
    Horizontal(2, "Group,3,&H15", 4500, 1620, 4, 6, 63),
    Horizontal(3, "Group,3,&H18", 945, 975, 3, 0, 80),
    Horizontal(4, "Group,3,&H19", 4500, 975, 3, 0, 80),
    Horizontal(5, "Group,3,&H16", 8115, 975, 2, 9, 50),
    // The two delays lie below the window's bottom edge.
    Horizontal(6, "Group,3,&H11", 1800, 4920, 2, 0, 250),
    Horizontal(7, "Group,3,&H13", 4920, 5580, 2, 0, 250),
    Horizontal(8, "Group,3,&H17", 8115, 1620, 2, 7, 89),
};

using K = WidgetKind;

// container names a Frame row of this table, and each child's left and top are relative to that
// frame. Option1 and Option2 are two-member control arrays (members 0 and 1), and the last field
// of a Text row is its maxLength.
constexpr std::array<WidgetRow, 29> kProgramManager = {{
    {"Frame5", -1, "", K::Frame, "自动键盘锁：", 420, 180, 6195, 825},
    {"Label3", -1, "Frame5", K::Label, "密码：", 270, 360, 660, 255},
    {"Text8", -1, "Frame5", K::Text, "", 930, 330, 1335, 315, 4},
    {"Command4", -1, "Frame5", K::Button, "确认", 2400, 300, 735, 345},
    {"Option1", 0, "Frame5", K::Option, "禁用", 3270, 360, 855, 255},
    {"Option1", 1, "Frame5", K::Option, "启用", 4170, 360, 855, 255},
    {"Frame2", -1, "", K::Frame, "权限管理： ", 360, 1200, 6285, 825},
    {"Label4", -1, "Frame2", K::Label, "密码：", 300, 390, 630, 255},
    {"Text9", -1, "Frame2", K::Text, "", 930, 330, 1335, 315, 6},
    {"Command5", -1, "Frame2", K::Button, "确认", 2370, 300, 735, 345},
    {"Option2", 0, "Frame2", K::Option, "来宾", 3330, 360, 855, 255},
    {"Option2", 1, "Frame2", K::Option, "管理员", 4230, 360, 1140, 255},
    {"Frame3", -1, "", K::Frame, "密码修改： ", 360, 2280, 6285, 2985},
    {"Label5", -1, "Frame3", K::Label, "权限管理：", 270, 480, 1500, 255},
    {"Label6", -1, "Frame3", K::Label, "旧密码：", 270, 960, 990, 255},
    {"Text2", -1, "Frame3", K::Text, "", 1260, 930, 1695, 315, 6},
    {"Label7", -1, "Frame3", K::Label, "新密码：", 270, 1410, 990, 255},
    {"Text3", -1, "Frame3", K::Text, "", 1260, 1380, 1695, 315, 6},
    {"Label8", -1, "Frame3", K::Label, "确认密码：", 270, 1860, 990, 255},
    {"Text4", -1, "Frame3", K::Text, "", 1260, 1830, 1695, 315, 6},
    {"Command6", -1, "Frame3", K::Button, "修改", 960, 2310, 1215, 375},
    {"Label9", -1, "Frame3", K::Label, "自动键盘锁：", 3330, 450, 1500, 255},
    {"Label10", -1, "Frame3", K::Label, "旧密码：", 3330, 930, 990, 255},
    {"Text5", -1, "Frame3", K::Text, "", 4320, 900, 1695, 315, 4},
    {"Label11", -1, "Frame3", K::Label, "新密码：", 3330, 1380, 990, 255},
    {"Text6", -1, "Frame3", K::Text, "", 4320, 1350, 1695, 315, 4},
    {"Label12", -1, "Frame3", K::Label, "确认密码：", 3330, 1830, 990, 255},
    {"Text7", -1, "Frame3", K::Text, "", 4320, 1800, 1695, 315, 4},
    {"Command7", -1, "Frame3", K::Button, "修改", 4020, 2280, 1215, 375},
}};

// In tab order.
constexpr std::array<WidgetRow, 11> kExitSave = {{
    {"Frame1", -1, "", K::Frame, "", 180, 180, 5085, 1185},
    {"Label1", -1, "Frame1", K::Label, "Preset Name:", 600, 690, 1665, 345},
    {"Check1", -1, "Frame1", K::Check, "Save the current setting to preset.", 330, 360, 3645, 195},
    {"Combo1", -1, "Frame1", K::Combo, "", 2520, 660, 1995, 300},
    {"Frame2", -1, "", K::Frame, "", 180, 1530, 5115, 1185},
    {"Check2", -1, "Frame2", K::Check, "Save the current setting to preset file.", 330, 360, 4605,
     195},
    {"Label2", -1, "Frame2", K::Label, "File Name:", 630, 720, 1665, 345},
    {"Text1", -1, "Frame2", K::Text, "", 2490, 720, 1965, 270},
    {"Command1", -1, "", K::Button, "Save", 930, 2910, 1395, 345},
    {"Command2", -1, "", K::Button, "Cancel", 3000, 2910, 1395, 345},
    {"C_ProgressBar1", -1, "", K::Progress, "", 300, 1230, 4875, 375},
}};

// Twips to pixels, at 15 twips to the pixel. An integer twip count never divides by 15 to exactly
// .5, so this is plain rounding to nearest: 1280 -> 85.33 -> 85, 1100 -> 73.33 -> 73.
int Px(std::int32_t twips) { return RoundHalfEven(twips / static_cast<double>(kTwipsPerPixel)); }

// A slider's box in pixels, kept with its geometry so that track positions can be computed from
// it.
struct Box {
  int x, y, w, h;
  ScrollBarGeometry g;
};

// The place comes from the row in twips through Px. The size comes from the slider's type,
// hScrollSize and style, so a table row alone fixes the whole box.
Box BoxOf(const ScrollBarRow& row) {
  const ScrollBarGeometry g =
      ScrollBarGeometry::For(row.scrollBarType, row.hScrollSize, row.eqNormalStyle, {});
  return {Px(row.left), Px(row.top), g.width, g.height, g};
}

// The thumb's centre at position p of a vertical fader.
int TrackY(const Box& b, int p, int max) {
  // Position max maps to the top of the track (b.y + trackY) and 0 to its bottom (trackLength
  // lower). For example, with trackLength 90 and max 150, p 100 lies 50 * 90 / 150 = 30 pixels
  // below the top. max must not be 0.
  return b.y + RoundHalfEven((max - p) * b.g.trackLength / static_cast<double>(max) + b.g.trackY);
}

// Alignment shorthands for CaptionRow::align, which holds Qt::Alignment flags.
constexpr int kFaderPlate = 59;
constexpr int kRight = Qt::AlignRight | Qt::AlignVCenter;
constexpr int kLeft = Qt::AlignLeft | Qt::AlignVCenter;
constexpr int kCentre = Qt::AlignHCenter | Qt::AlignVCenter;

// Adds a "REC" heading, then a name and scale marks for the seven block-8 faders (kRec[0..6]) and
// the left recording volume (kRec[14]). The right row's faders get no captions.
std::vector<CaptionRow> MakeRecCaptions() {
  static const char* const kNames[] = {"Music Vol L", "Music Vol R", "MIC Vol",   "Echo Vol L",
                                       "Echo Vol R",  "Rev Vol L",   "Rev Vol R", "Rec Vol"};
  std::vector<CaptionRow> out;
  out.push_back({"REC", 0, 8, 844, 30, kCentre, 20, true});
  for (int k = 0; k < 8; ++k) {
    const Box b = BoxOf(k < 7 ? kRec[k] : kRec[14]);
    // Each name sits 4 pixels below its fader's box, in an 18-pixel-high box 12 pixels wider than
    // the fader on each side, centred.
    out.push_back({kNames[k], b.x - 12, b.y + b.h + 4, b.w + 24, 18, kCentre, 12, false});
    struct Mark {
      const char* text;
      int p;
    };
    // Mix faders run 0..150, with marks at positions 150, 100 and 0 carrying the texts "200",
    // "100" and "0". The volume fader runs 0..80, marked at 80 and 0.
    static constexpr Mark kMix[] = {{"200", 150}, {"100", 100}, {"0", 0}};
    static constexpr Mark kVol[] = {{"80", 80}, {"0", 0}};
    const int max = k < 7 ? 150 : 80;
    // The mark set and the max passed to TrackY must match: k < 7 picks kMix with 150, and
    // otherwise kVol with 80.
    const std::span<const Mark> marks = k < 7 ? std::span<const Mark>(kMix) : kVol;
    // The fader's plate is 59 pixels wide; the rest of its box shows the
    // backdrop, where the marks go.
    for (const Mark& m : marks)
      out.push_back(
          {m.text, b.x + kFaderPlate + 1, TrackY(b, m.p, max) - 6, 20, 12, kLeft, 9, false});
  }
  return out;
}

// Adds two headings, a label to the left of lists 0..3 and a two-line label to the left of each of
// the six sliders.
std::vector<CaptionRow> MakeSetCaptions() {
  std::vector<CaptionRow> out;
  out.push_back({"SYSTEM SETTING", 8, 22, 170, 22, kLeft, 14, true});
  out.push_back({"VOLUME SETTING", 200, 22, 506, 22, kCentre, 14, true});
  static const char* const kLists[] = {"Init Mode", "Brightness", "SPK Model", "SYS IM"};
  // Member 4 gets no caption of its own: it has the same top as member 2 (kShownListTop), so
  // member 2's caption serves whichever of the two stands there.
  static constexpr int kListRows[] = {0, 1, 2, 3};
  for (int i : kListRows) {
    const ListRow& r = kSetLists[i];
    // The label box starts at x 4 and is Px(left) - 10 wide, so its right edge is 6 pixels before
    // the list. For example, left 1200 -> 80 pixels gives a box from 4 to 74.
    out.push_back({kLists[i], 4, Px(r.top), Px(r.left) - 10, 20, kRight, 12, false});
  }
  // Two lines each: the right column has only the room the middle
  // column's value boxes leave.
  static const char* const kSliders[] = {"MUSIC\nMaxVol",  "MIC\nMaxVol",  "EFF\nMaxVol",
                                         "MUSIC\nInitVol", "MIC\nInitVol", "EFF\nInitVol"};
  for (int k = 0; k < 6; ++k) {
    const Box b = BoxOf(kSet[k]);
    // Each label box ends 4 pixels before its slider (70 pixels left of it, 66 wide) and is 2
    // pixels taller than the slider at top and bottom, right-aligned.
    out.push_back({kSliders[k], b.x - 70, b.y - 2, 66, b.h + 4, kRight, 11, false});
  }
  return out;
}

// Adds the two headings at y 24, each spanning the width of slider 3 or 4. Each kRows entry then
// adds a name to the left of one slider and, when it has a unit, the unit to its right. The two
// delays (members 6 and 7) get no captions.
std::vector<CaptionRow> MakeEffectCaptions() {
  std::vector<CaptionRow> out;
  const Box early = BoxOf(kEffect[3]);
  const Box later = BoxOf(kEffect[4]);
  out.push_back({"Early Reflection", early.x, 24, early.w, 22, kCentre, 14, true});
  out.push_back({"Later Reflection", later.x, 24, later.w, 22, kCentre, 14, true});
  struct Beside {
    int member;
    const char* name;
    const char* unit;
  };
  static constexpr Beside kRows[] = {
      {3, "Vol", ""},   {1, "Damping", "Hz"}, {4, "Vol", ""},      {2, "Damping", "Hz"},
      {5, "Space", ""}, {8, "Density", "%"},  {0, "Damping", "Hz"}};
  for (const Beside& r : kRows) {
    const Box b = BoxOf(kEffect[r.member]);
    // The name box ends 5 pixels before the slider (61 pixels left of it, 56 wide). A unit box
    // starts 1 pixel after the slider's right edge.
    out.push_back({r.name, b.x - 61, b.y, 56, b.h, kRight, 10, false});
    // An empty unit string (first character 0) adds no unit caption.
    if (*r.unit) out.push_back({r.unit, b.x + b.w + 1, b.y, 16, b.h, kLeft, 10, false});
  }
  return out;
}

}  // namespace

// The spans point at namespace-scope constexpr arrays, which stay valid for the program's life.
std::span<const ScrollBarRow> RecSliders() { return kRec; }
std::span<const ScrollBarRow> SetSliders() { return kSet; }
std::span<const ListRow> SetLists() { return kSetLists; }
std::span<const ScrollBarRow> EffectSliders() { return kEffect; }

std::span<const WidgetRow> ProgramManagerWidgets() { return kProgramManager; }

std::span<const WidgetRow> ExitSaveWidgets() { return kExitSave; }

// The caption list is built on the first call, with C++ function-local static initialisation, and
// never changed afterwards. The returned span stays valid.
std::span<const CaptionRow> RecCaptions() {
  static const std::vector<CaptionRow> rows = MakeRecCaptions();
  return rows;
}
std::span<const CaptionRow> SetCaptions() {
  static const std::vector<CaptionRow> rows = MakeSetCaptions();
  return rows;
}
std::span<const CaptionRow> EffectCaptions() {
  static const std::vector<CaptionRow> rows = MakeEffectCaptions();
  return rows;
}

}  // namespace brelix::DialogTables
