#include "resources/ControlInventory.h"

#include <algorithm>
#include <charconv>
#include <vector>

#include "resources/SkinCatalog.h"

namespace brelix {

namespace {

constexpr std::uint8_t T = kGivenTag;
constexpr std::uint8_t P = kGivenPlace;
constexpr std::uint8_t Y = kGivenType;
constexpr std::uint8_t I = kGivenImages;

// Chosen places are designed in pixels; panels keep twips.
constexpr int Tw(int px) { return px * kTwipsPerPixel; }

// Ranges by what a parameter holds. The frequency ranges are those the
// curve's filter clamp allows for the filter's kind and page.
struct Range {
  int valueType;
  int maxValue;
};
constexpr Range kLevelPct{10, 150};     // 0%..200%, 100 = unity
constexpr Range kChanVolume{0, 80};     // 0..80 like the common faders
constexpr Range kThreshold{2, 400};     // -40.0..0.0 dB
constexpr Range kRatio{3, 180};         // 1.0..9.9, then 10..100
constexpr Range kAttack{4, 199};        // 0.5..100.0 ms
constexpr Range kRelease{5, 199};       // 10..2000 ms
constexpr Range kChanDelay{11, 1200};   // 0.0..120.0 ms
constexpr Range kHighPass{13, 143};     // OFF, 19.7..303 Hz
constexpr Range kLowPassMic{6, 64};     // 5990 Hz..OFF
constexpr Range kLowPassEffect{6, 63};  // 5990..20200 Hz
// 19.7..303 Hz as the clamp allows, extended to hold the default of 321 Hz.
constexpr Range kLowPassSub{1, 145};
constexpr Range kDamping{6, 63};     // 5990..20200 Hz
constexpr Range kEchoDelay{0, 260};  // ms
constexpr Range kPreDelay{0, 100};   // ms
constexpr Range kPercent{0, 100};
constexpr Range kReverbTime{14, 920};  // shown x10 ms

// Rows of horizontal sliders in the panels' control columns: 40 pixels
// apart, with 13 pixels above each for its caption.
constexpr int RowY(int r) { return 13 + 40 * r; }

ControlRow Row(CtlArray array, int index, CtlKind kind, TagForm form, int block, int offset,
               CtlHost host, int x, int y) {
  ControlRow row;
  row.array = array;
  row.index = index;
  row.kind = kind;
  row.tagForm = form;
  row.block = block;
  row.offset = offset;
  row.host = host;
  row.x = x;
  row.y = y;
  return row;
}

class Builder {
 public:
  std::vector<ControlRow> rows;

  void Slider(int index, TagForm form, int block, int offset, CtlHost host, int x, int y, Range r,
              std::string_view label, std::uint8_t given, bool onPanel = true) {
    ControlRow row =
        Row(CtlArray::MyScrollBar, index, CtlKind::Slider, form, block, offset, host, x, y);
    // Visible horizontal sliders are the 170 x 30 variant; the sliders
    // kept out of sight the 174 x 25 type.
    row.scrollBarType = onPanel ? 2 : 7;
    row.hScrollSize = 4;
    row.valueType = r.valueType;
    row.maxValue = r.maxValue;
    row.onPanel = onPanel;
    row.label = label;
    row.given = given;
    rows.push_back(row);
  }
  // Panel sliders at a chosen place (pixels), tag kind Group.
  void At(int index, int block, int offset, int xPx, int yPx, Range r, std::string_view label,
          std::uint8_t given = 0, TagForm form = TagForm::Group) {
    Slider(index, form, block, offset, PanelHost(block), Tw(xPx), Tw(yPx), r, label, given);
  }
  // The right-hand columns of the Music and Mic pages are too narrow for
  // the 170-pixel variant.
  void Narrow(int index, int block, int offset, int xPx, int yPx, Range r, std::string_view label,
              std::uint8_t given, TagForm form) {
    At(index, block, offset, xPx, yPx, r, label, given, form);
    rows.back().hScrollSize = 0;
  }
  // Bound and refreshed but placed below the panel's visible height.
  void Hidden(int index, int block, int offset, int slot, Range r, std::uint8_t given = 0) {
    Slider(index, TagForm::Group, block, offset, PanelHost(block), Tw(8 + 180 * (slot % 5)),
           kPanelHeightTw + Tw(20 + 30 * (slot / 5)), r, {}, given, false);
  }
  void Bands(int first, int count, int block, int offset0, int left0Tw, int stepTw, int topTw,
             int style) {
    for (int k = 0; k < count; ++k) {
      ControlRow row = Row(CtlArray::MyScrollBar, first + k, CtlKind::Slider, TagForm::EQ, block,
                           offset0 + k, PanelHost(block), left0Tw + stepTw * k, topTw);
      row.scrollBarType = 1;
      row.valueType = 15;
      row.maxValue = 360;
      row.eqNormalStyle = style;
      row.given = T | P | Y;
      rows.push_back(row);
    }
  }
  void Fader(int index, int offset, int x, std::string_view label) {
    ControlRow row = Row(CtlArray::MyScrollBar, index, CtlKind::Slider, TagForm::Common, 10, offset,
                         CtlHost::TitleStrip, x, 4);
    row.scrollBarType = 6;
    row.valueType = 0;
    row.maxValue = 80;
    row.label = label;
    row.given = T | P | Y;
    rows.push_back(row);
  }
  ControlRow& Button(CtlArray array, int index, CtlHost host, int x, int y, std::string_view images,
                     int action, std::uint8_t given, std::string_view label = {}) {
    ControlRow row = Row(array, index, CtlKind::Button, TagForm::Button, 0, 0, host, x, y);
    row.images = images;
    row.actionType = action;
    row.label = label;
    row.given = given;
    rows.push_back(row);
    return rows.back();
  }
  ControlRow& List(int index, TagForm form, int block, int offset, int xPx, int yPx, int showType,
                   std::string_view special, std::string_view label, std::uint8_t given) {
    ControlRow row = Row(CtlArray::MyComboBox, index, CtlKind::List, form, block, offset,
                         PanelHost(block), Tw(xPx), Tw(yPx));
    row.showType = showType;
    row.specialFeature = special;
    row.label = label;
    row.given = given;
    rows.push_back(row);
    return rows.back();
  }
};

void TitleAndFrame(Builder& b) {
  b.Fader(0, 0, 264, "Music");
  b.Fader(1, 1, 514, "Mic");
  b.Fader(2, 2, 766, "Eff");
  constexpr int kMuteX[] = {426, 676, 928};
  for (int k = 0; k < 3; ++k) {
    b.Button(CtlArray::SingleMute, k, CtlHost::TitleStrip, kMuteX[k], 5, "292,293", 0, P);
  }
  b.Button(CtlArray::cmdPreShow, 0, CtlHost::TitleStrip, 68, 7, "240,241,242,243,244,245,246,247",
           2, P | I, "Preset");
  b.Button(CtlArray::cmdLoad, 0, CtlHost::TitleStrip, 130, 8, "389,390", 1, P | I);
  b.Button(CtlArray::cmdSaveDevice, 0, CtlHost::TitleStrip, 170, 8, "391,392", 1, P | I);

  // Page tabs: the design places Mic 3, Surr and Center far below the row;
  // they are kept (the connect resets two of them) but not shown.
  struct Tab {
    int x, y;
    std::string_view images;
    bool shown;
  };
  constexpr Tab kTabs[] = {{8, 34, "158,159", true},        {179, 34, "160,161", true},
                           {48, 500, "162,163,385", false}, {343, 34, "164,165", true},
                           {514, 34, "166,167", true},      {48, 540, "170,171,386", false},
                           {48, 580, "168,169", false},     {682, 32, "172,173", true}};
  for (int i = 0; i < 8; ++i) {
    b.Button(CtlArray::cmdPage, i, CtlHost::Window, kTabs[i].x, kTabs[i].y, kTabs[i].images, 2,
             P | I)
        .onPanel = kTabs[i].shown;
  }
  b.Button(CtlArray::cmdRecordPage, 0, CtlHost::Window, 861, 34, "174,175,387", 1, P | I);

  b.Button(CtlArray::cmdByPass, 0, CtlHost::BottomBar, 0, 0, "190,191", 0, P | I);
  b.Button(CtlArray::cmdReset, 0, CtlHost::BottomBar, 72, 0, "188,189", 1, P | I);
  b.Button(CtlArray::cmdUndo, 0, CtlHost::BottomBar, 144, 0, "194,195", 1, P | I);
  b.Button(CtlArray::cmdRedo, 0, CtlHost::BottomBar, 172, 0, "192,193", 1, P | I);
  // The link status badge has no place in the design: it goes right of
  // the history buttons.
  b.Button(CtlArray::cmdConnectStatus, 0, CtlHost::BottomBar, 214, 0, "361,362,359", 2, I);
  b.Button(CtlArray::cmdModeCopy, 0, CtlHost::BottomBar, 225, 0, "284,285", 1, P | I).fromRight =
      true;
  b.Button(CtlArray::cmdBassMode, 0, CtlHost::BottomBar, 154, 0, "280,281", 2, P | I).fromRight =
      true;
  b.Button(CtlArray::cmdBassMode, 1, CtlHost::BottomBar, 116, 0, "282,283", 2, P | I).fromRight =
      true;
  b.Button(CtlArray::cmdBassAutoControl2, 0, CtlHost::BottomBar, 78, 0, "296,297", 0, P | I)
      .fromRight = true;
  b.Button(CtlArray::cmdBassAutoControl2, 1, CtlHost::BottomBar, 40, 0, "298,299", 0, P | I)
      .fromRight = true;
}

// The wide sliders of the pages' right column carry their value box on
// their top edge, under the caption: a few rows between them.
constexpr int kRightColumnTop = 17;

// Page 0, Music: fifteen bands, the low cut, the input selectors and the key.
void MusicPage(Builder& b) {
  b.Bands(3, 15, 0, 0, 460, 760, 220, 1);
  b.Narrow(126, 0, 0xF, 802, kRightColumnTop, kHighPass, "高通滤波器频点", T, TagForm::EQF);
  constexpr std::string_view kInputs[] = {"VOD", "BGM", "OPT", "USB/BT", "HDMI 1", "HDMI 2", "ARC"};
  for (int k = 0; k < 7; ++k) {
    b.Button(CtlArray::OptionInput, k, PanelHost(0), Tw(810), Tw(74 + 19 * k), "218,219", 2, I,
             kInputs[k]);
  }
  b.Button(CtlArray::ToneSub, 0, PanelHost(0), Tw(802), Tw(226), "262,263", 1, I);
  b.Button(CtlArray::ToneLabel, 0, PanelHost(0), Tw(838), Tw(226),
           "253,253,253,254,255,256,257,258,259,259,259", 2, I, "KEY");
  b.Button(CtlArray::ToneAdd, 0, PanelHost(0), Tw(883), Tw(226), "264,265", 1, I);
}

// Pages 1 and 2, Mic and Mic 3: fifteen bands below a row of the
// compressor, the filters and the feedback suppressor at the right.
void MicPage(Builder& b, int block) {
  const bool mic = block == 1;
  b.Bands(mic ? 18 : 35, 15, block, 1, 630, 757, 920, 0);
  b.Narrow(mic ? 33 : 34, block, 0, 802, kRightColumnTop, kHighPass, "高通滤波器频点", T,
           TagForm::EQF);
  if (mic) {
    b.Narrow(181, block, 0x14, 802, kRightColumnTop + 58, kLowPassMic, "低通滤波器频点", T,
             TagForm::EQF);
  } else {
    b.Narrow(182, block, 0x14, 802, kRightColumnTop + 58, kLevelPct, "电平", T, TagForm::Group);
  }
  // Compressor: threshold, ratio, attack, release.
  const int idx[4] = {mic ? 125 : 153, mic ? 127 : 156, mic ? 124 : 154, mic ? 123 : 155};
  constexpr Range kRanges[4] = {kThreshold, kRatio, kAttack, kRelease};
  constexpr std::string_view kNames[4] = {"启动电平", "压缩比例", "启动时间", "释放时间"};
  for (int k = 0; k < 4; ++k) {
    b.At(idx[k], block, 0x10 + k, 42 + 190 * k, 24, kRanges[k], kNames[k], T);
  }
  const CtlArray fbx = mic ? CtlArray::OptionFBX : CtlArray::OptionFBX2;
  constexpr std::string_view kFbx[] = {"OFF", "1", "2", "3"};
  for (int k = 0; k < 4; ++k) {
    b.Button(fbx, k, PanelHost(block), Tw(810), Tw(146 + 22 * k), "218,219", 2, I, kFbx[k]);
  }
}

// Page 3, Effect: the equaliser groups at the left, then columns for the
// echo, the reverb and the effect levels.
void EffectPage(Builder& b) {
  b.Bands(157, 5, 3, 8, 0, 0, 820, 0);
  b.Bands(162, 5, 3, 26, 0, 0, 820, 0);
  b.Bands(167, 5, 3, 31, 0, 0, 820, 0);
  for (int k = 0; k < 15; ++k) {
    // Left is set when the page shows a group; until then all stand at the
    // first group's places.
    b.rows[b.rows.size() - 15 + k].x = 570 + 754 * (k % 5);
  }
  const CtlHost h = PanelHost(3);
  b.Button(CtlArray::Command3, 0, h, Tw(30), Tw(12), "289,288", 2, I);
  b.Button(CtlArray::Command3, 1, h, Tw(110), Tw(12), "287,286", 2, I);
  b.Button(CtlArray::Command3, 2, h, Tw(190), kPanelHeightTw + Tw(60), "291,290", 2, I).onPanel =
      false;
  b.Button(CtlArray::MBtnFlag2, 0, h, Tw(580), Tw(RowY(4) + 6), "312,313", 1, I).specialFeature =
      "DisabledRefresh";
  b.List(5, TagForm::Group, 3, 0x2A, 8, 253 + 90, 3, "RevSelect", {}, T | Y).onPanel = false;

  // Echo.
  b.At(141, 3, 0, 310, RowY(0), kPreDelay, "回声预延时");
  b.At(142, 3, 1, 310, RowY(1), kEchoDelay, "回声延时");
  b.At(143, 3, 2, 310, RowY(2), kPercent, "回声次数");
  b.At(144, 3, 3, 310, RowY(3), kDamping, "回声高频阻尼");
  b.At(145, 3, 6, 310, RowY(4), kHighPass, "回声低切", 0, TagForm::EQF);
  b.At(146, 3, 7, 310, RowY(5), kLowPassEffect, "回声高切", 0, TagForm::EQF);
  // Reverb.
  b.At(139, 3, 0x10, 530, RowY(0), kPreDelay, "混响预延时", T);
  b.At(138, 3, 0x14, 530, RowY(1), kReverbTime, "混响时间", T);
  b.At(135, 3, 0xD, 530, RowY(2), kHighPass, "混响低切", T, TagForm::EQF);
  b.At(140, 3, 0xE, 530, RowY(3), kLowPassEffect, "混响高切", T, TagForm::EQF);
  // Levels.
  b.At(147, 3, 0x26, 750, RowY(0), kLevelPct, "回声效果音量");
  b.At(148, 3, 0x27, 750, RowY(1), kLevelPct, "回声直达音量");
  b.At(177, 3, 0x28, 750, RowY(2), kLevelPct, "混响效果音量");
  b.At(178, 3, 0x29, 750, RowY(3), kLevelPct, "混响直达音量");
  b.At(179, 3, 0x24, 750, RowY(4), kLevelPct, "效果电平 1");
  b.At(180, 3, 0x25, 750, RowY(5), kLevelPct, "效果电平 2");
  // The reverb's fine structure is the advanced dialog's: out of sight.
  b.Hidden(128, 3, 4, 0, kPreDelay);
  b.Hidden(129, 3, 5, 1, kEchoDelay);
  b.Hidden(130, 3, 0xF, 2, kDamping);
  b.Hidden(131, 3, 0x11, 3, kPreDelay);
  b.Hidden(132, 3, 0x12, 4, kDamping);
  b.Hidden(133, 3, 0x13, 5, kPreDelay);
  b.Hidden(134, 3, 0x15, 6, kDamping);
  b.Hidden(136, 3, 0x16, 7, kPercent);
  b.Hidden(137, 3, 0x17, 8, kPercent);
  b.Hidden(173, 3, 0x18, 9, kPercent);
  b.Hidden(174, 3, 0x19, 10, kPercent);
}

// Pages 4, 5 and 6 share one pattern: bands at the left, the high-pass
// above them, the channel inputs in the first column, the dynamics and
// delays in the second, the mutes between the columns.
struct ChannelPage {
  int block;
  int bandFirst, bandCount, bandOffset0, bandLeftTw;
  int freqSlider;    // high-pass frequency
  int hiddenSlider;  // the channel level without a name
  int levelOffset;
  int firstOther;  // first index of the ten or twelve plain sliders
  int list;
  bool stereo;  // left and right volumes and delays
  int mute0;
};

void ChannelPageRows(Builder& b, const ChannelPage& c) {
  const int o = c.stereo ? 6 : 5;  // offset of the high-pass type
  b.Bands(c.bandFirst, c.bandCount, c.block, o + 2, c.bandLeftTw, 760, 940, 0);
  const int left = c.bandLeftTw / kTwipsPerPixel;
  b.List(c.list, TagForm::EQT, c.block, o, left, 30, 1, c.stereo && c.block == 4 ? "10" : "7",
         "高通滤波器类型", T | Y);
  b.At(c.freqSlider, c.block, o + 1, left + 160, 26, kHighPass, "高通滤波器频点", 0, TagForm::EQF);
  b.Hidden(c.hiddenSlider, c.block, c.levelOffset, 0, kLevelPct);

  constexpr std::string_view kInputs[] = {"音乐音量", "话筒音量", "回声音量", "混响音量"};
  int idx = c.firstOther;
  for (int k = 0; k < 4; ++k) b.At(idx++, c.block, k, 550, RowY(k), kLevelPct, kInputs[k]);
  const CtlHost h = PanelHost(c.block);
  if (c.stereo) {
    b.At(idx++, c.block, 4, 550, RowY(4), kChanVolume, "左通道音量");
    b.At(idx++, c.block, 5, 550, RowY(5), kChanVolume, "右通道音量");
    b.Button(CtlArray::MyMute, c.mute0, h, Tw(727), Tw(RowY(4) + 5), "142,143", 0, I).tagForm =
        TagForm::Hex;
    b.Button(CtlArray::MyMute, c.mute0 + 1, h, Tw(727), Tw(RowY(5) + 5), "142,143", 0, I).tagForm =
        TagForm::Hex;
  } else {
    b.At(idx++, c.block, 4, 550, RowY(4), kChanVolume, "中置通道音量");
    b.Button(CtlArray::MyMute, c.mute0, h, Tw(727), Tw(RowY(4) + 5), "142,143", 0, I).tagForm =
        TagForm::Hex;
  }
  const int comp = o + 2 + c.bandCount;  // threshold, ratio, attack, release
  constexpr Range kDyn[4] = {kThreshold, kRatio, kAttack, kRelease};
  constexpr std::string_view kDynNames[4] = {"启动电平", "压缩比例", "启动时间", "释放时间"};
  for (int k = 0; k < 4; ++k) b.At(idx++, c.block, comp + k, 765, RowY(k), kDyn[k], kDynNames[k]);
  if (c.stereo) {
    b.At(idx++, c.block, comp + 4, 765, RowY(4), kChanDelay, "左通道延时");
    b.At(idx++, c.block, comp + 5, 765, RowY(5), kChanDelay, "右通道延时");
  } else {
    b.At(idx++, c.block, comp + 4, 765, RowY(4), kChanDelay, "中置通道延时");
  }
}

void MutesCarryAddresses(Builder& b) {
  // The output mutes carry their address, "&HA10".."&HA15".
  for (ControlRow& row : b.rows) {
    if (row.array != CtlArray::MyMute) continue;
    row.block = 10;
    row.offset = 0x10 + row.index;
    row.given |= T;
  }
}

// Page 7, Sub: five bands, then columns for the filters, the levels and
// the dynamics; the switch buttons lie below the visible part.
void SubPage(Builder& b) {
  b.Bands(108, 5, 7, 11, 720, 763, 350, 1);
  const CtlHost h = PanelHost(7);
  b.List(3, TagForm::EQT, 7, 7, 320, RowY(0) + 4, 0, "5", "高通滤波器类型", T | Y);
  b.At(149, 7, 8, 320, RowY(1), kHighPass, "高通滤波器频点", 0, TagForm::EQF);
  b.List(4, TagForm::EQT, 7, 9, 320, RowY(2) + 4, 0, "6", "低通滤波器类型", T | Y);
  b.At(116, 7, 10, 320, RowY(3), kLowPassSub, "低通滤波器频点", 0, TagForm::EQF);

  b.At(113, 7, 0, 540, RowY(0), kLevelPct, "音乐音量");
  b.At(114, 7, 1, 540, RowY(1), kLevelPct, "话筒音量");
  b.At(115, 7, 3, 540, RowY(2), kChanVolume, "超低音音量");
  b.Button(CtlArray::MyMute, 5, h, Tw(716), Tw(RowY(2) + 5), "142,143", 0, I).tagForm =
      TagForm::Hex;
  b.At(122, 7, 0x14, 540, RowY(3), kChanDelay, "超低音通道延时");

  constexpr Range kDyn[4] = {kThreshold, kRatio, kAttack, kRelease};
  constexpr std::string_view kDynNames[4] = {"启动电平", "压缩比例", "启动时间", "释放时间"};
  constexpr int kDynIdx[4] = {117, 118, 119, 121};
  for (int k = 0; k < 4; ++k) b.At(kDynIdx[k], 7, 0x10 + k, 760, RowY(k), kDyn[k], kDynNames[k]);
  b.Hidden(120, 7, 2, 0, kLevelPct);

  // Switch buttons: two spare switches, the phase, the five control
  // targets. Bound, refreshed, not seen.
  constexpr int kBtnOffsets[8] = {4, 5, 6, 0x15, 0x16, 0x17, 0x18, 0x19};
  for (int i = 0; i < 8; ++i) {
    ControlRow& row = b.Button(CtlArray::MyBTN, i, h, Tw(8 + 90 * i), kPanelHeightTw + Tw(80),
                               i == 2 ? "380,381" : "379,378", 0, T | I);
    row.tagForm = TagForm::Group;
    row.block = 7;
    row.offset = kBtnOffsets[i];
    row.onPanel = false;
  }
  b.Button(CtlArray::cmdBassAutoControl, 0, h, Tw(8), kPanelHeightTw + Tw(110), "196,197", 3, I)
      .onPanel = false;
}

std::vector<ControlRow> BuildInventory() {
  Builder b;
  TitleAndFrame(b);
  MusicPage(b);
  MicPage(b, 1);
  MicPage(b, 2);
  EffectPage(b);
  ChannelPageRows(b, {4, 50, 10, 8, 460, 152, 175, 24, 60, 0, true, 0});
  ChannelPageRows(b, {5, 72, 7, 8, 1570, 151, 176, 21, 79, 1, true, 2});
  ChannelPageRows(b, {6, 91, 7, 7, 1570, 150, 172, 19, 98, 2, false, 4});
  SubPage(b);
  MutesCarryAddresses(b);
  // The list's place on the Main page is ours; its tag and type are given.
  std::stable_sort(b.rows.begin(), b.rows.end(), [](const ControlRow& a, const ControlRow& c) {
    if (a.array != c.array) return a.array < c.array;
    return a.index < c.index;
  });
  return b.rows;
}

void AppendHex(std::string& s, int v) {
  char buf[16];
  auto r = std::to_chars(buf, buf + sizeof buf, v, 16);
  s += "&H";
  for (char* p = buf; p != r.ptr; ++p) s += static_cast<char>(*p >= 'a' ? *p - 32 : *p);
}

}  // namespace

std::span<const ControlRow> MainControlInventory() {
  static const std::vector<ControlRow> kRows = BuildInventory();
  return kRows;
}

PixelRect SliderSize(int type, int hs, int style) {
  switch (type) {
    case 0:
    case 8:
      return {0, 0, 74, 180};
    case 1:
      return {0, 0, 43, 178 + 46 * style};
    case 2:
      if (hs == 0 || hs == 1) return {0, 0, 150, 40};
      if (hs == 3) return {0, 0, 180, 26};
      return {0, 0, 170, 30};
    case 3:
      return {0, 0, 184, 25};
    case 4:
      return {0, 0, 124, 42};
    case 5:
      return {0, 0, 127, 167};
    case 6:
      return {0, 0, 162, 28};
    case 7:
      return {0, 0, 174, 25};
    default:
      return {};
  }
}

PixelRect ListSize(int showType) {
  if (showType == 0 || showType == 1) return {0, 0, 138, 21};
  if (showType == 7) return {0, 0, 70, 21};
  return {0, 0, 87, 20};
}

int FirstImageId(std::string_view images) {
  int id = 0;
  const auto comma = images.find(',');
  const std::string_view first = images.substr(0, comma);
  std::from_chars(first.data(), first.data() + first.size(), id);
  return id;
}

PixelRect RowRect(const ControlRow& row, int barWidth) {
  PixelRect r;
  switch (row.kind) {
    case CtlKind::Slider:
      r = SliderSize(row.scrollBarType, row.hScrollSize, row.eqNormalStyle);
      break;
    case CtlKind::List:
      r = ListSize(row.showType);
      break;
    case CtlKind::Button: {
      const SkinImageEntry e = FindSkinEntry(FirstImageId(row.images));
      r = {0, 0, e.width, e.height};
      break;
    }
  }
  if (IsPanel(row.host)) {
    // Twips to pixels, halves to even as everywhere else.
    auto px = [](int tw) {
      const int q = tw / kTwipsPerPixel;
      const int rem = tw % kTwipsPerPixel;
      return rem * 2 > kTwipsPerPixel ? q + 1 : q;
    };
    r.left = px(row.x);
    r.top = px(row.y);
  } else {
    r.left = row.fromRight ? barWidth - row.x : row.x;
    r.top = row.y;
  }
  return r;
}

std::string TagText(const ControlRow& row) {
  std::string s;
  switch (row.tagForm) {
    case TagForm::None:
      return s;
    case TagForm::Button:
      return "Button";
    case TagForm::Hex:
      AppendHex(s, row.block * 256 + row.offset);
      return s;
    case TagForm::EQ:
      s = "EQ";
      break;
    case TagForm::EQF:
      s = "EQF";
      break;
    case TagForm::EQT:
      s = "EQT";
      break;
    case TagForm::Group:
      s = "Group";
      break;
    case TagForm::Common:
      s = "Common";
      break;
  }
  s += ',' + std::to_string(row.block) + ',';
  if (row.offset >= 10 && row.tagForm != TagForm::EQ) {
    AppendHex(s, row.offset);
  } else {
    s += std::to_string(row.offset);
  }
  return s;
}

int BoundAddr(const ControlRow& row) {
  switch (row.tagForm) {
    case TagForm::EQ:
    case TagForm::EQF:
    case TagForm::EQT:
    case TagForm::Group:
    case TagForm::Common:
      return row.block * 256 + row.offset;
    default:
      return -1;
  }
}

const ControlRow* FindRow(CtlArray array, int index) {
  for (const ControlRow& row : MainControlInventory()) {
    if (row.array == array && row.index == index) return &row;
  }
  return nullptr;
}

bool IsPageExtra(const ControlRow& row, int page) {
  if (row.array == CtlArray::MBtnFlag2) return page == 3;
  if (row.array != CtlArray::MyMute) return false;
  constexpr int kMutePage[6] = {4, 4, 5, 5, 6, 7};
  return row.index >= 0 && row.index < 6 && kMutePage[row.index] == page;
}

}  // namespace brelix
