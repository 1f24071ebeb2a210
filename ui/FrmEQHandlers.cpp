// The main window's parameter handlers: every control that stands for a
// processor parameter reports its change here, and each change goes
// through the one edit path (undo point, slot rule, store, send).

#include <array>
#include <charconv>
#include <cmath>

#include "ui/FrmEQ.h"

namespace brelix {

namespace {

// These are fixed parameter addresses. The bypass and single-mute ones are bases that a page,
// group or index is added to.
constexpr std::int32_t kInputAddr = 2563;
constexpr std::int32_t kFbxAddr = 2572;
constexpr std::int32_t kFbx2Addr = 2573;
constexpr std::int32_t kPageBypassAddr = 2582;
constexpr std::int32_t kBassModeAddr = 2590;
constexpr std::int32_t kBassAutoAddr = 2591;
constexpr std::int32_t kSingleMuteAddr = 2593;
constexpr std::int32_t kEffectBypassAddr = 2602;
// On this page, bypass and band handling follow EffectEQGroup instead of the page number.
constexpr int kEffectPage = 3;
// The bounds ToneAdd and ToneSub keep ToneLabel within: it never goes above 8 by Add or below 2 by
// Sub.
constexpr std::int16_t kKeyTop = 8;
constexpr std::int16_t kKeyBottom = 2;

// The reverb types' presets for four sliders of the Effect page, in the
// order they are set. The two Rev EQ filter parameters hold frequency
// indexes: their presets are hertz and go through the frequency table.
struct ReverbPreset {
  std::int32_t highCutHz;  // 782
  std::int32_t lowCutHz;   // 781
  std::int32_t time;       // 788
  std::int32_t preDelay;   // 784
};
// Rows are chosen by the RevSelect item minus one: item 1 takes the first row and item 4 the last.
// Item 0 has no row.
constexpr std::array<ReverbPreset, 4> kReverbPresets{{
    {9982, 80, 543, 0},    // "Room"
    {10156, 118, 630, 0},  // "Small Hall"
    {9808, 160, 700, 0},   // "Large Hall"
    {9112, 153, 575, 0},   // "Voice"
}};
// These are the addresses the preset fields are written to, in the same order as the struct.
constexpr std::int32_t kRevHighCutAddr = 782;
constexpr std::int32_t kRevLowCutAddr = 781;
constexpr std::int32_t kRevTimeAddr = 788;
constexpr std::int32_t kRevPreDelayAddr = 784;

// "&HA12" -> 2578; -1 when the tag is not one hexadecimal number.
std::int32_t HexTag(const QString& tag) {
  const std::string s = tag.toStdString();
  // The prefix needs at least one digit after it, so "&H" alone or "A12" gives -1.
  if (s.size() < 3 || s.compare(0, 2, "&H") != 0) return -1;
  std::int32_t v = -1;
  const auto r = std::from_chars(s.data() + 2, s.data() + s.size(), v, 16);
  // from_chars must succeed and consume every remaining character. "&HA12x", or a value past the
  // int32 range, gives -1.
  return r.ec == std::errc() && r.ptr == s.data() + s.size() ? v : -1;
}

// Under the default rounding mode, halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
std::int32_t Rounded(float v) { return static_cast<std::int32_t>(std::nearbyint(v)); }

}  // namespace

void FrmEQ::ConnectHandlers() {
  // Each button's Click reaches its handler with the button's position in its group, which the
  // handler uses to find the control again. Null entries get no connection.
  auto each = [this](const std::vector<ButtonCtl*>& group, auto handler) {
    for (int i = 0; i < static_cast<int>(group.size()); ++i) {
      if (group[i])
        connect(group[i], &ButtonCtl::Click, this, [this, handler, i] { (this->*handler)(i); });
    }
  };
  each(MyBTN, &FrmEQ::MyBTN_Click);
  each(MyMute, &FrmEQ::MyMute_Click);
  each(OptionFBX, &FrmEQ::OptionFBX_Click);
  each(OptionFBX2, &FrmEQ::OptionFBX2_Click);
  each(OptionInput, &FrmEQ::OptionInput_Click);
  each(SingleMute, &FrmEQ::SingleMute_Click);
  each(cmdBassMode, &FrmEQ::cmdBassMode_Click);
  each(cmdBassAutoControl2, &FrmEQ::cmdBassAutoControl2_Click);
  // Lists pass on the chosen item together with their own index in MyComboBox.
  for (int i = 0; i < static_cast<int>(MyComboBox.size()); ++i) {
    if (MyComboBox[i])
      connect(MyComboBox[i], &ListCtl::Click, this,
              [this, i](std::int32_t item) { MyComboBox_Click(i, item); });
  }
  connect(cmdByPass, &ButtonCtl::Click, this, [this] { cmdByPass_Click(); });
  connect(cmdBassAutoControl, &ButtonCtl::Click, this, [this] { cmdBassAutoControl_Click(); });
  connect(ToneAdd, &ButtonCtl::Click, this, [this] { ToneAdd_Click(); });
  connect(ToneSub, &ButtonCtl::Click, this, [this] { ToneSub_Click(); });
}

void FrmEQ::MyScrollBar_Scroll(int index) {
  SliderCtl* s = MyScrollBar[index];
  const std::int32_t a = s->Addr();
  if (!IsValidAddr(a)) return;
  ParamEdit& edit = ctx_.Edit();
  // Sliders mark undo with kPushOnce, where buttons and lists use kPush.
  edit.MarkUndo(a, ParamEdit::Undo::kPushOnce);
  const std::int32_t value = Rounded(s->Value());
  BandInfoList& bands = ctx_.Curve().Waves.Bands.sInfo;
  bool ok = false;
  // EQindex names the slider's entry in the curve's band list. A non-number or out-of-range index
  // leaves the list alone, and the value is only stored.
  const int n = s->EQindex().toInt(&ok);
  if (ok && n >= 0 && n < bands.Count) {
    BandInfo& band = bands.Bands[n];
    // A band that is not an EQ band takes the slider value as its frequency and is stored as one
    // value. An EQ band copies every slider field and is stored as a whole band.
    if (band.Kind != kKindEqBand) {
      // On the Effect page only the filters of the group shown are in the
      // band list; another group's slider leaves the list alone.
      const bool shown = CurrentPage != kEffectPage ||
                         ((a == 774 || a == 775) && EffectEQGroup == 0) ||
                         ((a == 781 || a == 782) && EffectEQGroup == 1);
      // For example, on the Effect page with EffectEQGroup 1, address 774 is not shown. Its band
      // keeps its old frequency and selection, while the value is still stored.
      if (shown) {
        band.Freq = value;
        ctx_.Curve().Editor.SelectBand(n);
      }
      edit.StoreValue(a, value);
    } else {
      band.Freq = s->Freq();
      band.Value = value;
      band.Q = s->q();
      band.SQ = s->sQ();
      band.QType = s->QType();
      band.Bypass = ToVbBool(s->EQdisabled());
      edit.StoreBand(
          a, ParamEdit::BandFields{s->QType(), s->Freq(), value, s->q(), s->sQ(), s->EQdisabled()});
      ctx_.Curve().Editor.SelectBand(n);
    }
  } else {
    edit.StoreValue(a, value);
  }
  // Send receives a callback that turns this slider on or off.
  edit.Send(a, [s](bool enabled) { s->SetEnabled(enabled); });
}

void FrmEQ::MyBTN_Click(int index) {
  ButtonCtl* b = MyBTN[index];
  const std::int32_t a = b->Addr();
  ParamEdit& edit = ctx_.Edit();
  edit.MarkUndo(a, ParamEdit::Undo::kPush);
  if (!IsValidAddr(a)) return;
  // A button stores its own Value at its own address. An invalid address returns only after the
  // undo mark.
  edit.StoreValue(a, b->Value());
  edit.Send(a);
}

void FrmEQ::MyComboBox_Click(int index, std::int32_t E_Index) {
  ListCtl* c = MyComboBox[index];
  const std::int32_t a = c->Addr();
  if (!IsValidAddr(a)) return;
  ParamEdit& edit = ctx_.Edit();
  edit.MarkUndo(a, ParamEdit::Undo::kPush);
  edit.StoreValue(a, c->Value());
  // For the reverb type list, item 0 enables the button that opens the advanced dialog. Items 1 to
  // 4 load a preset into four sliders.
  if (c->SpecialFeature() == "RevSelect") {
    MBtnFlag2->SetEnabled(E_Index == 0);
    if (E_Index >= 1 && E_Index <= static_cast<std::int32_t>(kReverbPresets.size())) {
      const ReverbPreset& p = kReverbPresets[static_cast<std::size_t>(E_Index - 1)];
      const ValueScales& scales = ctx_.Model().Scales;
      // The two frequency presets are turned into table indexes first, while time and pre-delay
      // are used as they stand.
      const std::array<std::pair<std::int32_t, std::int32_t>, 4> rows{{
          {kRevHighCutAddr, scales.FreqToIndex(static_cast<float>(p.highCutHz))},
          {kRevLowCutAddr, scales.FreqToIndex(static_cast<float>(p.lowCutHz))},
          {kRevTimeAddr, p.time},
          {kRevPreDelayAddr, p.preDelay},
      }};
      for (const auto& [addr, v] : rows) {
        for (SliderCtl* s : MyScrollBar) {
          // Every slider bound to that address shows the new value.
          if (s->Addr() == addr) s->SetValue(static_cast<float>(v));
        }
        edit.StoreBothSlots(addr, v);
      }
      // The Rev EQ filters are curve bands: the curve shows the new ones.
      if (CurrentPage == kEffectPage) DrawPageWave(false);
    }
  } else {
    bool ok = false;
    // Other lists carry a band index in SpecialFeature, and the chosen value becomes that band's
    // Value.
    const int n = c->SpecialFeature().toInt(&ok);
    BandInfoList& bands = ctx_.Curve().Waves.Bands.sInfo;
    if (ok && n >= 0 && n < bands.Count) {
      bands.Bands[n].Value = c->Value();
      ctx_.Curve().Editor.SelectBand(n);
    }
  }
  // Send is called here for the list's own address only.
  edit.Send(a);
}

void FrmEQ::MyMute_Click(int index) {
  ButtonCtl* m = MyMute[index];
  // Mute buttons carry their address as a hex tag, not in Addr.
  const std::int32_t a = HexTag(TagOf(m));
  if (!IsValidAddr(a)) return;
  ctx_.Edit().StoreSlot0(a, m->Value());
  ctx_.Edit().Send(a);
  // The refresh follows the send here, whereas SingleMute refreshes before its send.
  RefreshControlsFromTable();
}

namespace {

void Radio(const std::vector<ButtonCtl*>& group, int index) {
  // The clicked button is set to 1 and all the others to 0. An index outside the group leaves
  // every button at 0.
  for (int i = 0; i < static_cast<int>(group.size()); ++i) group[i]->SetValue(i == index ? 1 : 0);
}

}  // namespace

void FrmEQ::OptionFBX_Click(int index) {
  Radio(OptionFBX, index);
  // The clicked position is the value stored: clicking button 2 stores 2.
  ctx_.Edit().StoreSlot0(kFbxAddr, index);
  ctx_.Edit().Send(kFbxAddr);
}

void FrmEQ::OptionFBX2_Click(int index) {
  Radio(OptionFBX2, index);
  ctx_.Edit().StoreSlot0(kFbx2Addr, index);
  ctx_.Edit().Send(kFbx2Addr);
}

void FrmEQ::OptionInput_Click(int index) {
  Radio(OptionInput, index);
  ctx_.Edit().StoreSlot0(kInputAddr, index);
  ctx_.Edit().Send(kInputAddr);
}

void FrmEQ::SingleMute_Click(int index) {
  // Each single mute has its own address: index 2 writes to 2595.
  const std::int32_t a = kSingleMuteAddr + index;
  ctx_.Edit().StoreSlot0(a, SingleMute[index]->Value());
  RefreshControlsFromTable();
  ctx_.Edit().Send(a);
}

void FrmEQ::cmdByPass_Click() {
  // On the Effect page the address follows the EQ group, so group 1 uses 2603. Other pages use
  // their page number, so page 1 uses 2583.
  const std::int32_t a = CurrentPage == kEffectPage ? kEffectBypassAddr + EffectEQGroup
                                                    : kPageBypassAddr + CurrentPage;
  ctx_.Edit().StoreSlot0(a, cmdByPass->Value());
  ctx_.Edit().Send(a);
  // Turning on the curve's draw timer makes it show the new bypass state.
  ctx_.Curve().Input.SetTimerEnabled(CurveTimer::kDrawWave, true);
}

void FrmEQ::cmdBassMode_Click(int index) {
  GlobalValue& gv = ctx_.Model();
  // While auto control is 1, manual mode clicks are refused. Both buttons are put back to 0, the
  // same display cmdBassAutoControl_Click gives them in auto.
  if (gv.BassAutoControl == 1) {
    ctx_.Notices().Show(kAutoSwitchRefused, MsgIcon::Exclamation, MsgButtons::Ok);
    // The click may have changed the button: it shows the setting again.
    SetBassModeButton(0, 0);
    SetBassModeButton(1, 0);
    return;
  }
  // The pair has two buttons, so index must be 0 or 1.
  cmdBassMode[index]->SetValue(1);
  cmdBassMode[1 - index]->SetValue(0);
  gv.BassMode = index;
  ctx_.Edit().StoreSlot0(kBassModeAddr, index);
  ctx_.History().ClearUndoHistory();
  RefreshControlsFromTable();
  ctx_.Curve().Editor.UpdateBandFocus();
  ctx_.Edit().Send(kBassModeAddr);
}

void FrmEQ::cmdBassAutoControl_Click() {
  GlobalValue& gv = ctx_.Model();
  gv.BassAutoControl = cmdBassAutoControl->Value();
  // The pair mirrors the switch, with button 1 lit when auto is on.
  cmdBassAutoControl2[0]->SetValue(1 - gv.BassAutoControl);
  cmdBassAutoControl2[1]->SetValue(gv.BassAutoControl);
  const bool manual = gv.BassAutoControl != 1;
  // In manual, the pair shows BassMode, so mode 1 lights button 1 only. In auto, both buttons stay
  // dark.
  cmdBassMode[0]->SetValue(manual ? 1 - gv.BassMode : 0);
  cmdBassMode[1]->SetValue(manual ? gv.BassMode : 0);
  ctx_.Edit().StoreSlot0(kBassAutoAddr, gv.BassAutoControl);
  ctx_.History().ClearUndoHistory();
  RefreshControlsFromTable();
  ctx_.Edit().Send(kBassAutoAddr);
}

void FrmEQ::cmdBassAutoControl2_Click(int index) {
  cmdBassAutoControl2[index]->SetValue(1);
  cmdBassAutoControl2[1 - index]->SetValue(0);
  // Button 1 of the pair decides the switch: clicking index 1 sets it to 1, and index 0 sets it to
  // 0.
  cmdBassAutoControl->SetValue(cmdBassAutoControl2[1]->Value());
  // The switch now holds the pair's choice; the rest is the switch's own.
  cmdBassAutoControl_Click();
}

void FrmEQ::ToneAdd_Click() {
  std::int16_t v = static_cast<std::int16_t>(ToneLabel->Value());
  // At 8 the value stays 8, but it is still sent.
  if (v < kKeyTop) ++v;
  ToneLabel->SetValue(v);
  cmdToneID_Click(v);
}

void FrmEQ::ToneSub_Click() {
  std::int16_t v = static_cast<std::int16_t>(ToneLabel->Value());
  if (v > kKeyBottom) --v;
  ToneLabel->SetValue(v);
  cmdToneID_Click(v);
}

void FrmEQ::cmdToneID_Click(std::int16_t& index) {
  // While online, the key value goes out at once.
  if (ctx_.Edit().Online()) {
    ctx_.Edit().StoreSlot0(Communications::kKeyAddr, index);
    ctx_.Edit().Send(Communications::kKeyAddr);
    return;
  }
  const Scheduler::TimerId t = TimerId("timerToneReset");
  // While offline, the reset timer is turned off and on again. When it fires with the link still
  // down, timerToneReset_Timer puts the label back to neutral.
  ctx_.Sched().SetEnabled(t, false);
  ctx_.Sched().SetEnabled(t, true);
}

void FrmEQ::timerToneReset_Timer() {
  // Once the device is online, the label keeps its value.
  if (!ctx_.Link().DeviceOnline) ToneLabel->SetValue(Communications::kKeyNeutral);
}

}  // namespace brelix
