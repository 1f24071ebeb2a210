// The main window's parameter handlers against the simulated processor
// behind the fake HID bus, on virtual time.

#include <gtest/gtest.h>

#include <QListWidget>
#include <QTest>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <utility>

#include "tests/ui/ConsoleRig.h"
#include "tests/ui/UserInput.h"

namespace brelix::test {
namespace {

// --- input as the user gives it ------------------------------------------------

// An item chosen from a drop-down list: the list opened by a click, the
// item clicked in the floating list. A list that no pointer can reach
// (underPointer false) takes the click itself.
void ChooseItem(ConsoleRig& r, ListCtl* list, int item, bool underPointer = true) {
  // ClickOn goes through the pointer as the user would; a list no pointer can reach is clicked
  // directly with QTest instead.
  if (underPointer)
    ClickOn(r, list);
  else
    QTest::mouseClick(list, Qt::LeftButton);
  // The ASSERTs return from this helper early, and the calling case then goes on with its check.
  ASSERT_TRUE(list->ListPopup()->isVisible());
  QListWidget* items = list->List1();
  ASSERT_LT(item, items->count());
  // The item rectangle is in viewport coordinates, so the click lands on the viewport at the
  // item's centre.
  QTest::mouseClick(items->viewport(), Qt::LeftButton, Qt::NoModifier,
                    items->visualItemRect(items->item(item)).center());
}

// Hidden sliders are skipped, so only a slider shown on the current page matches; on failure a
// non-fatal error is recorded and slider 0 is returned, so callers never get null.
MScrollBar* SliderAt(FrmEQ& w, int addr) {
  for (MScrollBar* s : w.MyScrollBar)
    if (s->Addr() == addr && s->isVisible()) return s;
  ADD_FAILURE() << "no slider shown for address " << addr;
  return w.MyScrollBar[0];
}

// Unlike SliderAt, visibility is not checked; the first list bound to the address wins.
ListCtl* ListAt(FrmEQ& w, int addr) {
  for (ListCtl* l : w.MyComboBox)
    if (l->Addr() == addr) return l;
  ADD_FAILURE() << "no list for address " << addr;
  return w.MyComboBox[0];
}

const BandList& Bands(ConsoleRig& r) { return r.ctx->Curve().Waves.Bands; }

// The first slider of a block that matches, or -1.
int SliderOf(FrmEQ& w, const GlobalValue& gv, int block, const std::function<bool(int)>& fits) {
  for (int i = 0; i < static_cast<int>(w.MyScrollBar.size()); ++i) {
    const int a = w.MyScrollBar[i]->Addr();
    if (a >= gv.PageAddrLo[block] && a <= gv.PageAddrHi[block] && fits(i)) return i;
  }
  return -1;
}

struct HandlerCase {
  const char* name;
  // Online rows connect and read all parameters before acting, so their sends reach the simulated
  // processor.
  bool online;
  // Acts on the window; returns what the check needs to know.
  std::function<void(ConsoleRig&)> act;
  std::function<void(ConsoleRig&)> check;
};

void PrintTo(const HandlerCase& c, std::ostream* os) { *os << c.name; }

// Remembered between act and check.
struct Scratch {
  int index = -1;
  int addr = -1;
  std::size_t writes = 0;
  ParamSlot before0, before1;
  QImage frameBefore, frameDuringSend;
};
// A single global that each row resets before its act, so nothing carries over from one row to the
// next.
Scratch scratch;

// A fresh console for each row, on the first page as the user shows it.
class HandlerTable : public ::testing::TestWithParam<HandlerCase> {};

// Every row gets a new rig on page 0; clearing the notifier first leaves only the messages raised
// by act.
TEST_P(HandlerTable, StoresAndSendsAsTheHandlerShould) {
  const HandlerCase& c = GetParam();
  auto rig = std::make_unique<ConsoleRig>();
  if (c.online) {
    ASSERT_TRUE(rig->ConnectAndRead());
  }
  scratch = Scratch{};
  ShowPage(*rig, 0);
  rig->notifier.Clear();
  c.act(*rig);
  c.check(*rig);
}

const HandlerCase kHandlerCases[] = {
    {"CommonFaderStoresSlotZeroOnlyWithoutSnapshot", true,
     [](ConsoleRig& r) {
       // writes marks how many writes came before this act, so ParamWritesFrom returns only the
       // addresses this row sends.
       scratch.before0 = r.Gv().ParamTable.At(kSlotSing, 2560);
       scratch.writes = r.processor.ParamWrites().size();
       MScrollBar* fader = r.W().MyScrollBar[0];
       DragThumbTo(r, fader, fader->Geometry().trackX + fader->Geometry().trackLength * 3 / 4);
     },
     [](ConsoleRig& r) {
       const auto shown = static_cast<int>(std::nearbyint(r.W().MyScrollBar[0]->Value()));
       EXPECT_NE(shown, scratch.before0.Value);
       EXPECT_EQ(r.Gv().ParamTable.At(kSlotSing, 2560).Value, shown);
       // UndoPos -1: moving a common fader takes no undo snapshot.
       EXPECT_EQ(r.ctx->History().UndoPos, -1);
       EXPECT_EQ(r.ParamWritesFrom(scratch.writes), std::vector<int>{2560});
       EXPECT_TRUE(r.W().MyScrollBar[0]->Enabled());
     }},
    {"MicAddressNotKeptPerSettingGoesToBothSlots", true,
     [](ConsoleRig& r) {
       GlobalValue& gv = r.Gv();
       // Looks in the page 1 block for a slider with no band binding, not kept per setting and of
       // kind 0.
       scratch.index = SliderOf(r.W(), gv, 1, [&](int i) {
         const int a = r.W().MyScrollBar[i]->Addr();
         return r.W().MyScrollBar[i]->EQindex().isEmpty() &&
                gv.ParamTable.At(kSlotSing, a).PerMode == kFalse &&
                gv.ParamTable.At(kSlotSing, a).Kind == 0;
       });
       ASSERT_GE(scratch.index, 0);
       scratch.addr = r.W().MyScrollBar[scratch.index]->Addr();
       ShowPage(r, 1);
       scratch.writes = r.processor.ParamWrites().size();
       auto* s = r.W().MyScrollBar[scratch.index];
       scratch.before0 = r.Gv().ParamTable.At(kSlotSing, scratch.addr);
       DragThumbTo(r, s, s->Geometry().trackX + s->Geometry().trackLength / 2);
     },
     [](ConsoleRig& r) {
       const auto v = static_cast<int>(r.W().MyScrollBar[scratch.index]->Value());
       EXPECT_NE(v, scratch.before0.Value);
       EXPECT_EQ(r.Gv().ParamTable.At(kSlotSing, scratch.addr).Value, v);
       // An address not kept per setting is written to both the Sing and the Disco slot, and one
       // snapshot is taken (UndoPos 0).
       EXPECT_EQ(r.Gv().ParamTable.At(kSlotDisco, scratch.addr).Value, v);
       EXPECT_EQ(r.ctx->History().UndoPos, 0);
       EXPECT_EQ(r.ParamWritesFrom(scratch.writes), std::vector<int>{scratch.addr});
     }},
    {"BandControlStoresItsSixFieldsAndLeavesValue", false,
     [](ConsoleRig& r) {
       auto* s = r.W().MyScrollBar[3];  // band 0 of the Music page, address 0
       scratch.before0 = r.Gv().ParamTable.At(kSlotSing, 0);
       ASSERT_EQ(s->QType(), 0);
       ASSERT_FALSE(s->EQdisabled());
       // Frequency and widths as the curve leaves them on the strip; the
       // shape, the gain and the bypass from the strip's own areas.
       s->SetFreq(120);
       s->Setq(30);
       s->SetsQ(5);
       ClickOn(r, s, QPoint(5, 85));  // low shelf
       DragThumbTo(r, s, AlongTrack(s, 0.8));
       // The bypass area sits 42 pixels lower when EQNormalStyle is 1.
       ClickOn(r, s, QPoint(20, 171 + (s->EQNormalStyle() == 1 ? 42 : 0)));  // bypass
     },
     [](ConsoleRig& r) {
       auto* s = r.W().MyScrollBar[3];
       const ParamSlot& p = r.Gv().ParamTable.At(kSlotSing, 0);
       EXPECT_EQ(p.Freq, 120);
       EXPECT_EQ(p.Q, 30);
       EXPECT_EQ(p.SQ, 5);
       EXPECT_EQ(p.QType, 1);
       EXPECT_EQ(p.Bypass, kTrue);
       EXPECT_NE(p.Gain, scratch.before0.Gain);
       EXPECT_EQ(p.Gain, static_cast<int>(std::nearbyint(s->Value())));
       // A band strip writes Freq, Q, SQ, QType, Bypass and Gain, while its Value stays as it was.
       EXPECT_EQ(p.Value, scratch.before0.Value);
       const BandInfo& band = r.ctx->Curve().Waves.Bands.sInfo.Bands[0];
       EXPECT_EQ(band.Freq, 120);
       EXPECT_EQ(band.Value, p.Gain);
       EXPECT_EQ(band.Bypass, kTrue);
     }},
    {"RoomPresetStoresIndexesAndSendsOnlyTheType", true,
     [](ConsoleRig& r) {
       ShowPage(r, 3);
       scratch.writes = r.processor.ParamWrites().size();
       // The reverb type list lies below the visible part of the Effect
       // panel: nothing covers it, but no pointer gets there either.
       ChooseItem(r, r.W().MyComboBox[5], 1, false);
     },
     [](ConsoleRig& r) {
       const GlobalValue& gv = r.Gv();
       const ValueScales& sc = gv.Scales;
       // Choosing a preset stores its type at 810 and its settings in both slots, but only 810 is
       // sent.
       EXPECT_EQ(gv.ParamTable.At(kSlotSing, 810).Value, 1);
       for (int slot : {kSlotSing, kSlotDisco}) {
         EXPECT_EQ(gv.ParamTable.At(slot, 788).Value, 543);
         EXPECT_EQ(gv.ParamTable.At(slot, 784).Value, 0);
         // Frequency indexes, never hertz in an index parameter.
         EXPECT_EQ(gv.ParamTable.At(slot, 781).Value, sc.FreqToIndex(80.0f));
         EXPECT_EQ(gv.ParamTable.At(slot, 782).Value, sc.FreqToIndex(9982.0f));
         EXPECT_LT(gv.ParamTable.At(slot, 782).Value, BulkTransfers::kMaxFreq);
       }
       // The stored index maps back to within 400 Hz of the preset's 9982 Hz.
       EXPECT_NEAR(sc.FreqTable[gv.ParamTable.At(kSlotSing, 782).Value], 9982.0f, 400.0f);
       // The advanced settings button stays disabled while a preset is chosen.
       EXPECT_FALSE(r.W().MBtnFlag2->Enabled());
       EXPECT_EQ(r.ParamWritesFrom(scratch.writes), std::vector<int>{810});
       // "Custom" sets nothing and enables the advanced settings again.
       ChooseItem(r, r.W().MyComboBox[5], 0, false);
       EXPECT_TRUE(r.W().MBtnFlag2->Enabled());
       EXPECT_EQ(gv.ParamTable.At(kSlotSing, 788).Value, 543);
     }},
    {"SingDiscoUnderAutomaticSwitchingIsRefused", true,
     [](ConsoleRig& r) {
       // Automatic switching is turned on first and its own notice cleared, so the refusal is the
       // only message left.
       ClickOn(r, r.W().cmdBassAutoControl2[1]);
       r.notifier.Clear();
       scratch.writes = r.processor.ParamWrites().size();
       ClickOn(r, r.W().cmdBassMode[1]);
     },
     [](ConsoleRig& r) {
       // Exactly one message, and nothing is changed or sent.
       ASSERT_EQ(r.notifier.Messages().size(), 1u);
       EXPECT_EQ(r.notifier.Messages()[0].text, FrmEQ::kAutoSwitchRefused);
       EXPECT_EQ(r.Gv().BassMode, 0);
       EXPECT_EQ(r.Gv().ParamTable.At(kSlotSing, 2590).Value, 0);
       EXPECT_EQ(r.W().cmdBassMode[0]->Value(), 0);
       EXPECT_EQ(r.W().cmdBassMode[1]->Value(), 0);
       EXPECT_TRUE(r.ParamWritesFrom(scratch.writes).empty());
     }},
    {"OfflineKeyPressShowsAndReturnsToNeutralAfter500ms", false,
     [](ConsoleRig& r) {
       // Offline, two presses show 7 on the label while the table keeps 5.
       r.W().ToneLabel->SetValue(5);
       ClickOn(r, r.W().ToneAdd);
       ClickOn(r, r.W().ToneAdd);
     },
     [](ConsoleRig& r) {
       EXPECT_EQ(r.W().ToneLabel->Value(), 7);
       EXPECT_EQ(r.Gv().ParamTable.At(kSlotSing, 2598).Value, 5);
       // Running to 10 ms before kToneResetMs and then 20 ms more brackets the reset: 7 just
       // before it, 5 just after.
       r.pump->RunFor(FrmEQ::kToneResetMs - 10);
       EXPECT_EQ(r.W().ToneLabel->Value(), 7);
       r.pump->RunFor(20);
       EXPECT_EQ(r.W().ToneLabel->Value(), 5);
       EXPECT_TRUE(r.processor.ParamWrites().empty());
     }},
    {"KeyAtTheTopIsSentAgainOnline", true,
     [](ConsoleRig& r) {
       // Pressing up at 8 leaves the label at 8, yet the value is still stored and sent.
       r.W().ToneLabel->SetValue(8);
       scratch.writes = r.processor.ParamWrites().size();
       ClickOn(r, r.W().ToneAdd);
     },
     [](ConsoleRig& r) {
       EXPECT_EQ(r.W().ToneLabel->Value(), 8);
       EXPECT_EQ(r.Gv().ParamTable.At(kSlotSing, 2598).Value, 8);
       EXPECT_EQ(r.ParamWritesFrom(scratch.writes), std::vector<int>{2598});
     }},
    {"EffectFilterOfAGroupNotShownLeavesTheBandList", true,
     [](ConsoleRig& r) {
       ShowPage(r, 3);
       ShowGroup(r, 0);
       scratch.index =
           SliderOf(r.W(), r.Gv(), 3, [&](int i) { return r.W().MyScrollBar[i]->Addr() == 781; });
       ASSERT_GE(scratch.index, 0);
       scratch.writes = r.processor.ParamWrites().size();
       // Group 0 shown: a binding left to one of its filters must not move
       // that band.
       const BandInfoList& list = r.ctx->Curve().Waves.Bands.sInfo;
       int filter = -1;
       // Takes the first band whose kind is not an EQ band, which the drag must leave where it is.
       for (int n = 0; n < list.Count && filter < 0; ++n)
         if (list.Bands[n].Kind != kKindEqBand) filter = n;
       ASSERT_GE(filter, 0);
       scratch.addr = filter;
       r.W().MyScrollBar[scratch.index]->SetEQindex(QString::number(filter));
       scratch.before0.Freq = list.Bands[filter].Freq;
       scratch.before1 = r.Gv().ParamTable.At(kSlotSing, 781);
       MScrollBar* s = r.W().MyScrollBar[scratch.index];
       DragThumbTo(r, s, AlongTrack(s, 0.6));
     },
     [](ConsoleRig& r) {
       const auto shown =
           static_cast<int>(std::nearbyint(r.W().MyScrollBar[scratch.index]->Value()));
       EXPECT_NE(shown, scratch.before1.Value);
       EXPECT_EQ(r.Gv().ParamTable.At(kSlotSing, 781).Value, shown);
       EXPECT_EQ(r.ctx->Curve().Waves.Bands.sInfo.Bands[scratch.addr].Freq, scratch.before0.Freq);
       EXPECT_EQ(r.ParamWritesFrom(scratch.writes), std::vector<int>{781});
     }},
    {"OutputMuteStoresSlotZeroFromItsTagAndRefreshes", true,
     [](ConsoleRig& r) {
       // On page 4, mute 1 stores 1 at 2577 and sends that address alone.
       ShowPage(r, 4);
       scratch.writes = r.processor.ParamWrites().size();
       ASSERT_EQ(r.W().MyMute[1]->Value(), 0);
       ClickOn(r, r.W().MyMute[1]);
     },
     [](ConsoleRig& r) {
       EXPECT_EQ(r.W().MyMute[1]->Value(), 1);
       EXPECT_EQ(r.Gv().ParamTable.At(kSlotSing, 2577).Value, 1);
       EXPECT_EQ(r.ParamWritesFrom(scratch.writes), std::vector<int>{2577});
     }},
    {"BypassOnTheEffectPageFollowsTheGroup", true,
     [](ConsoleRig& r) {
       ShowPage(r, 3);
       // With group 1 shown the bypass button writes 2603.
       ShowGroup(r, 1);
       scratch.writes = r.processor.ParamWrites().size();
       ASSERT_EQ(r.W().cmdByPass->Value(), 0);
       ClickOn(r, r.W().cmdByPass);
     },
     [](ConsoleRig& r) {
       EXPECT_EQ(r.W().cmdByPass->Value(), 1);
       EXPECT_EQ(r.Gv().ParamTable.At(kSlotSing, 2603).Value, 1);
       EXPECT_EQ(r.ParamWritesFrom(scratch.writes), std::vector<int>{2603});
     }},
    {"InputSelectorIsARadioGroup", true,
     [](ConsoleRig& r) {
       scratch.writes = r.processor.ParamWrites().size();
       // Choosing input 4 clears the other buttons and stores 4 at 2563.
       ClickOn(r, r.W().OptionInput[4]);
     },
     [](ConsoleRig& r) {
       for (int i = 0; i < static_cast<int>(r.W().OptionInput.size()); ++i)
         EXPECT_EQ(r.W().OptionInput[i]->Value(), i == 4 ? 1 : 0) << i;
       EXPECT_EQ(r.Gv().ParamTable.At(kSlotSing, 2563).Value, 4);
       EXPECT_EQ(r.ParamWritesFrom(scratch.writes), std::vector<int>{2563});
     }},
    {"DiscoSwitchClearsHistoryAndShowsTheOtherSlot", true,
     [](ConsoleRig& r) {
       MScrollBar* band = r.W().MyScrollBar[3];
       // The band drag takes one snapshot, so UndoPos 0 before the switch and -1 after it shows
       // that the switch clears the history.
       DragThumbTo(r, band, AlongTrack(band, 0.3));
       ASSERT_EQ(r.ctx->History().UndoPos, 0);
       scratch.writes = r.processor.ParamWrites().size();
       ClickOn(r, r.W().cmdBassMode[1]);
     },
     [](ConsoleRig& r) {
       EXPECT_EQ(r.Gv().BassMode, 1);
       EXPECT_EQ(r.Gv().ParamTable.At(kSlotSing, 2590).Value, 1);
       EXPECT_EQ(r.ctx->History().UndoPos, -1);
       EXPECT_EQ(r.W().cmdBassMode[1]->Value(), 1);
       EXPECT_EQ(r.W().cmdBassMode[0]->Value(), 0);
       EXPECT_EQ(r.ParamWritesFrom(scratch.writes), std::vector<int>{2590});
       const int gain1 = r.Gv().ParamTable.At(kSlotDisco, 0).Gain;
       // After the switch the band strip shows the Disco slot's gain.
       EXPECT_EQ(static_cast<int>(std::nearbyint(r.W().MyScrollBar[3]->Value())), gain1);
     }},
    // --- through the controls, as the user works them ---------------------------
    {"FilterTypeListSetsItsBandsTypeAndSelectsTheBand", true,
     [](ConsoleRig& r) {
       ShowPage(r, 4);
       ASSERT_NE(Bands(r).SelBand, 10);
       scratch.before1 = r.Gv().ParamTable.At(kSlotDisco, 1030);
       scratch.writes = r.processor.ParamWrites().size();
       // On page 4 the list at 1030 writes the Sing slot only, fills band 10 and selects it.
       ChooseItem(r, ListAt(r.W(), 1030), 1);
     },
     [](ConsoleRig& r) {
       // The list of the Main page's high-pass filter, band 10 of the page.
       EXPECT_EQ(r.Gv().ParamTable.At(kSlotSing, 1030).Value, 1);
       EXPECT_EQ(r.Gv().ParamTable.At(kSlotDisco, 1030).Value, scratch.before1.Value)
           << "kept per setting: SING only";
       EXPECT_EQ(Bands(r).sInfo.Bands[10].Addr, 1030);
       EXPECT_EQ(Bands(r).sInfo.Bands[10].Value, 1);
       EXPECT_EQ(Bands(r).SelBand, 10);
       EXPECT_EQ(r.ctx->History().UndoPos, 0);
       EXPECT_EQ(r.ParamWritesFrom(scratch.writes), std::vector<int>{1030});
     }},
    {"FiveTypeListInDiscoWritesTheDiscoSlot", true,
     [](ConsoleRig& r) {
       ShowPage(r, 7);
       // In Disco the list at 1801 writes only the Disco slot, fills band 6 and selects it.
       ClickOn(r, r.W().cmdBassMode[1]);
       ASSERT_EQ(r.Gv().BassMode, 1);
       scratch.before0 = r.Gv().ParamTable.At(kSlotSing, 1801);
       scratch.writes = r.processor.ParamWrites().size();
       ChooseItem(r, ListAt(r.W(), 1801), 3);
     },
     [](ConsoleRig& r) {
       EXPECT_EQ(r.Gv().ParamTable.At(kSlotDisco, 1801).Value, 3);
       EXPECT_EQ(r.Gv().ParamTable.At(kSlotSing, 1801).Value, scratch.before0.Value);
       EXPECT_EQ(Bands(r).sInfo.Bands[6].Addr, 1801);
       EXPECT_EQ(Bands(r).sInfo.Bands[6].Value, 3);
       EXPECT_EQ(Bands(r).SelBand, 6);
       EXPECT_EQ(r.ParamWritesFrom(scratch.writes), std::vector<int>{1801});
     }},
    {"PerSettingSliderInDiscoWritesOnlyTheDiscoSlot", true,
     [](ConsoleRig& r) {
       ShowPage(r, 4);
       ClickOn(r, r.W().cmdBassMode[1]);
       ASSERT_EQ(r.Gv().BassMode, 1);
       // A per-setting slider dragged in Disco changes only the Disco slot.
       MScrollBar* s = SliderAt(r.W(), 1024);  // a level kept per setting
       ASSERT_NE(r.Gv().ParamTable.At(kSlotSing, 1024).PerMode, kFalse);
       scratch.before0 = r.Gv().ParamTable.At(kSlotSing, 1024);
       scratch.before1 = r.Gv().ParamTable.At(kSlotDisco, 1024);
       scratch.writes = r.processor.ParamWrites().size();
       DragThumbTo(r, s, s->Geometry().trackX + s->Geometry().trackLength * 4 / 5);
     },
     [](ConsoleRig& r) {
       const auto shown = static_cast<int>(std::nearbyint(SliderAt(r.W(), 1024)->Value()));
       EXPECT_NE(shown, scratch.before1.Value);
       EXPECT_EQ(r.Gv().ParamTable.At(kSlotDisco, 1024).Value, shown);
       EXPECT_EQ(r.Gv().ParamTable.At(kSlotSing, 1024).Value, scratch.before0.Value);
       EXPECT_EQ(r.ctx->History().UndoPos, 0);
       EXPECT_EQ(r.ParamWritesFrom(scratch.writes), std::vector<int>{1024});
     }},
    {"FilterFrequencySliderOutsideTheEffectPageMovesAndSelectsItsBand", true,
     [](ConsoleRig& r) {
       // The Music page's high-pass filter, band 15 of the page.
       MScrollBar* s = SliderAt(r.W(), 15);
       // The slider at address 15 is bound to band "15", so dragging it moves that band's
       // frequency and selects it, writing the Sing slot only.
       ASSERT_EQ(s->EQindex(), "15");
       ASSERT_NE(Bands(r).SelBand, 15);
       scratch.before0.Freq = Bands(r).sInfo.Bands[15].Freq;
       scratch.before1 = r.Gv().ParamTable.At(kSlotDisco, 15);
       scratch.writes = r.processor.ParamWrites().size();
       DragThumbTo(r, s, s->Geometry().trackX + s->Geometry().trackLength / 3);
     },
     [](ConsoleRig& r) {
       const auto shown = static_cast<int>(std::nearbyint(SliderAt(r.W(), 15)->Value()));
       EXPECT_NE(shown, scratch.before0.Freq);
       EXPECT_EQ(Bands(r).sInfo.Bands[15].Freq, shown);
       EXPECT_EQ(Bands(r).SelBand, 15);
       EXPECT_EQ(r.Gv().ParamTable.At(kSlotSing, 15).Value, shown);
       EXPECT_EQ(r.Gv().ParamTable.At(kSlotDisco, 15).Value, scratch.before1.Value);
       EXPECT_EQ(r.ParamWritesFrom(scratch.writes), std::vector<int>{15});
     }},
    {"SingleMuteShowsItsFaderMutedBeforeTheSend", true,
     [](ConsoleRig& r) {
       // The Mic fader's fill follows single mute 1 (2594).
       MScrollBar* fader = r.W().MyScrollBar[1];
       ASSERT_EQ(fader->MuteRAMindex(), 2594);
       ASSERT_EQ(r.W().SingleMute[1]->Value(), 0);
       scratch.frameBefore = fader->Frame().copy();
       scratch.frameDuringSend = QImage();
       // A 30 ms latency keeps the reply wait open long enough for When to grab the fader's frame
       // during the send.
       r.processor.SetLatencyMs(30);
       r.When([&r] { return r.Link().ReplyWaitActive(); },
              [fader] { scratch.frameDuringSend = fader->Frame().copy(); });
       scratch.writes = r.processor.ParamWrites().size();
       ClickOn(r, r.W().SingleMute[1]);
     },
     [](ConsoleRig& r) {
       EXPECT_EQ(r.W().SingleMute[1]->Value(), 1);
       EXPECT_EQ(r.Gv().ParamTable.At(kSlotSing, 2594).Value, 1);
       EXPECT_EQ(r.ParamWritesFrom(scratch.writes), std::vector<int>{2594});
       EXPECT_EQ(r.ctx->History().UndoPos, -1);
       const QImage after = r.W().MyScrollBar[1]->Frame();
       EXPECT_NE(after, scratch.frameBefore) << "a muted fader shows its grey fill";
       ASSERT_FALSE(scratch.frameDuringSend.isNull()) << "no reply wait seen";
       // A frame grabbed during the send that matches the final one shows the fader was redrawn
       // before sending.
       EXPECT_EQ(scratch.frameDuringSend, after) << "the fader was not refreshed before the send";
     }},
    {"FeedbackSuppressionOfTheMicPageIsItsOwnRadioGroup", true,
     [](ConsoleRig& r) {
       ShowPage(r, 1);
       scratch.before0 = r.Gv().ParamTable.At(kSlotSing, 2573);
       scratch.writes = r.processor.ParamWrites().size();
       // Choosing option 3 stores 3 at 2572, leaves 2573 as it was and takes no snapshot.
       ClickOn(r, r.W().OptionFBX[3]);
     },
     [](ConsoleRig& r) {
       for (int i = 0; i < static_cast<int>(r.W().OptionFBX.size()); ++i)
         EXPECT_EQ(r.W().OptionFBX[i]->Value(), i == 3 ? 1 : 0) << i;
       EXPECT_EQ(r.Gv().ParamTable.At(kSlotSing, 2572).Value, 3);
       EXPECT_EQ(r.Gv().ParamTable.At(kSlotSing, 2573).Value, scratch.before0.Value);
       EXPECT_EQ(r.ctx->History().UndoPos, -1);
       EXPECT_EQ(r.ParamWritesFrom(scratch.writes), std::vector<int>{2572});
     }},
    {"FeedbackSuppressionOfTheMic3PageIsItsOwnRadioGroup", true,
     [](ConsoleRig& r) {
       // No button offers the Mic 3 page: the window's own page change
       // shows it.
       r.W().cmdPage_Click(2);
       scratch.before0 = r.Gv().ParamTable.At(kSlotSing, 2572);
       ASSERT_NE(r.Gv().ParamTable.At(kSlotSing, 2573).Value, 0);
       scratch.writes = r.processor.ParamWrites().size();
       ClickOn(r, r.W().OptionFBX2[0]);
     },
     [](ConsoleRig& r) {
       for (int i = 0; i < static_cast<int>(r.W().OptionFBX2.size()); ++i)
         EXPECT_EQ(r.W().OptionFBX2[i]->Value(), i == 0 ? 1 : 0) << i;
       EXPECT_EQ(r.Gv().ParamTable.At(kSlotSing, 2573).Value, 0);
       EXPECT_EQ(r.Gv().ParamTable.At(kSlotSing, 2572).Value, scratch.before0.Value);
       EXPECT_EQ(r.ctx->History().UndoPos, -1);
       EXPECT_EQ(r.ParamWritesFrom(scratch.writes), std::vector<int>{2573});
     }},
    {"AutoAndBackToManualKeepTheSettingAndItsButtons", true,
     [](ConsoleRig& r) {
       ClickOn(r, r.W().cmdBassMode[1]);
       ASSERT_EQ(r.Gv().BassMode, 1);
       MScrollBar* strip = r.W().MyScrollBar[3];  // a band kept per setting
       scratch.writes = r.processor.ParamWrites().size();
       // Each switch clears the history, so a snapshot is pushed before each click and UndoPos -1
       // after it shows it was cleared.
       r.ctx->History().PushUndo();  // a snapshot for each click to clear
       ClickOn(r, r.W().cmdBassAutoControl2[1]);
       EXPECT_EQ(r.Gv().BassAutoControl, 1);
       EXPECT_EQ(r.W().cmdBassAutoControl->Value(), 1);
       EXPECT_EQ(r.W().cmdBassAutoControl2[0]->Value(), 0);
       EXPECT_EQ(r.W().cmdBassAutoControl2[1]->Value(), 1);
       EXPECT_EQ(r.W().cmdBassMode[0]->Value(), 0);
       EXPECT_EQ(r.W().cmdBassMode[1]->Value(), 0);
       EXPECT_EQ(r.Gv().ParamTable.At(kSlotSing, 2591).Value, 1);
       EXPECT_EQ(r.ctx->History().UndoPos, -1);
       // Under automatic switching both setting buttons are off and the strip is greyed.
       EXPECT_TRUE(strip->Greyed());
       r.ctx->History().PushUndo();
       ClickOn(r, r.W().cmdBassAutoControl2[0]);
     },
     [](ConsoleRig& r) {
       EXPECT_EQ(r.Gv().BassAutoControl, 0);
       EXPECT_EQ(r.W().cmdBassAutoControl->Value(), 0);
       EXPECT_EQ(r.W().cmdBassAutoControl2[0]->Value(), 1);
       EXPECT_EQ(r.W().cmdBassAutoControl2[1]->Value(), 0);
       // The setting in force is shown again, untouched by the round trip.
       EXPECT_EQ(r.Gv().BassMode, 1);
       EXPECT_EQ(r.Gv().ParamTable.At(kSlotSing, 2590).Value, 1);
       EXPECT_EQ(r.W().cmdBassMode[0]->Value(), 0);
       EXPECT_EQ(r.W().cmdBassMode[1]->Value(), 1);
       EXPECT_EQ(r.Gv().ParamTable.At(kSlotSing, 2591).Value, 0);
       EXPECT_EQ(r.ctx->History().UndoPos, -1);
       EXPECT_FALSE(r.W().MyScrollBar[3]->Greyed());
       // Auto on and back to manual each send 2591, and nothing else is sent.
       EXPECT_EQ(r.ParamWritesFrom(scratch.writes), (std::vector<int>{2591, 2591}));
     }},
};

// Each row is named after its case.
INSTANTIATE_TEST_SUITE_P(Handlers, HandlerTable, ::testing::ValuesIn(kHandlerCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(HandlerSends, TheSliderIsDisabledExactlyWhileItsValueIsSent) {
  auto rig = std::make_unique<ConsoleRig>();
  ASSERT_TRUE(rig->ConnectAndRead());
  auto* fader = rig->W().MyScrollBar[1];
  std::vector<bool> seen;
  rig->processor.SetLatencyMs(30);
  // When fires as the reply wait begins, so seen records whether the fader is enabled during the
  // send; it must fire once, with the fader disabled and enabled again afterwards.
  rig->When([&] { return rig->Link().ReplyWaitActive(); },
            [&] { seen.push_back(fader->Enabled()); });
  DragThumbTo(*rig, fader, AlongTrack(fader, 0.4));
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_FALSE(seen[0]);
  EXPECT_TRUE(fader->Enabled());
}

TEST(HandlerSends, AFailedSendKeepsTheValueAndReEnablesTheSlider) {
  auto rig = std::make_unique<ConsoleRig>();
  ASSERT_TRUE(rig->ConnectAndRead());
  // A silent processor never replies, so the send fails.
  rig->processor.SetSilent(true);
  MScrollBar* fader = rig->W().MyScrollBar[2];
  const std::int32_t before = rig->Gv().ParamTable.At(kSlotSing, 2562).Value;
  DragThumbTo(*rig, fader, AlongTrack(fader, 0.2));
  const auto shown = static_cast<int>(std::nearbyint(fader->Value()));
  EXPECT_NE(shown, before);
  // The table keeps the dragged value, the slider is enabled again, and the link and connect
  // button both show offline.
  EXPECT_EQ(rig->Gv().ParamTable.At(kSlotSing, 2562).Value, shown);
  EXPECT_TRUE(rig->W().MyScrollBar[2]->Enabled());
  EXPECT_FALSE(rig->Link().DeviceOnline);
  EXPECT_EQ(rig->W().cmdConnectStatus->Value(), 0);
}

}  // namespace
}  // namespace brelix::test
