// The whole console end to end: the real window offscreen, the USB control
// on the fake HID bus, the simulated processor, virtual time.

#include <gtest/gtest.h>

#include <QTest>
#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "link/PresetFormat.h"
#include "link/USB_Comm.h"
#include "tests/ui/ConsoleRig.h"
#include "tests/ui/UserInput.h"

namespace brelix::test {
namespace {

// The first plain slider of each page whose block moves in pages, with the
// value the processor holds for it there (not the console's default).
struct Marked {
  int page;
  int slider;
  int addr;
  int value;
};

std::vector<Marked> MarkProcessorPages(ConsoleRig& rig) {
  std::vector<Marked> out;
  FrmEQ& w = rig.W();
  const GlobalValue& gv = rig.Gv();
  for (int page : {0, 1, 3, 4, 7}) {
    for (int i = 3; i < static_cast<int>(w.MyScrollBar.size()); ++i) {
      const int a = w.MyScrollBar[i]->Addr();
      if (a < gv.PageAddrLo[page] || a > gv.PageAddrHi[page]) continue;
      if (gv.ParamTable.At(kSlotSing, a).Kind == kKindEqBand) continue;
      ParamSlot p = gv.ParamTable.At(kSlotSing, a);
      p.Value = p.Value > 0 ? p.Value - 1 : p.Value + 1;
      rig.processor.SetRecord(kSlotSing, a, RecordOf(0, p));
      out.push_back({page, i, a, p.Value});
      break;
    }
  }
  ParamSlot fader = gv.ParamTable.At(kSlotSing, 2561);
  fader.Value = 44;
  rig.processor.SetRecord(kSlotSing, 2561, RecordOf(0, fader));
  return out;
}

// Shown and not covered by another control at its middle.
bool Reachable(FrmEQ& w, QWidget* control) {
  if (!control->isVisible()) return false;
  const QWidget* hit = w.childAt(control->mapTo(&w, control->rect().center()));
  return hit && (hit == control || control->isAncestorOf(hit));
}

// A slider dragged by its thumb to a quarter or three quarters of its
// track, whichever is farther: its value changes.
void MoveSlider(ConsoleRig& rig, MScrollBar* s) {
  const float before = s->Value();
  const auto thumb = static_cast<int>(std::nearbyint(s->ThumbCoordinate()));
  const int low = AlongTrack(s, 0.25);
  const int high = AlongTrack(s, 0.75);
  DragThumbTo(rig, s, std::abs(thumb - low) > std::abs(thumb - high) ? low : high);
  EXPECT_NE(s->Value(), before) << "slider at address " << s->Addr();
}

TEST(ConsoleEndToEnd, ConnectReadsTheProcessorAndEveryPageShowsIt) {
  auto rig = std::make_unique<ConsoleRig>();
  const std::vector<Marked> marked = MarkProcessorPages(*rig);
  ASSERT_EQ(marked.size(), 5u);

  ASSERT_TRUE(rig->ConnectAndRead());

  EXPECT_EQ(rig->W().windowTitle(), "Brelix_Series - Connected");
  EXPECT_EQ(rig->W().cmdConnectStatus->Value(), 1);
  EXPECT_EQ(rig->processor.RequestCount(9), 1);
  EXPECT_EQ(rig->processor.RequestCount(11), 7);
  EXPECT_TRUE(rig->W().isEnabled());
  EXPECT_FALSE(rig->W().ProgressBar1->isVisible());
  EXPECT_EQ(rig->W().CurrentPage, 0);
  EXPECT_FLOAT_EQ(rig->W().MyScrollBar[1]->Value(), 44.0f);
  for (const Marked& m : marked) {
    ShowPage(*rig, m.page);
    EXPECT_EQ(static_cast<int>(std::nearbyint(rig->W().MyScrollBar[m.slider]->Value())), m.value)
        << "page " << m.page;
  }
  EXPECT_TRUE(rig->Differences().empty());
  // Connected and idle, the link stays up on keep-alives.
  rig->pump->RunFor(10000);
  EXPECT_TRUE(rig->Link().DeviceOnline);
  EXPECT_GE(rig->processor.KeepAlivesReceived(), 9);
}

// Connected and left alone, the console wakes only for the link tick (the
// USB poll reading with it) and the reopen, while on the wire nothing
// changes: a keep-alive a second, a reopen every 505 ms. A command's reply
// is still read within one fast poll of its arrival.
TEST(ConsoleEndToEnd, ConnectedAndIdleTheConsoleWakesWithTheLinkTickAndKeepsItsPace) {
  auto rig = std::make_unique<ConsoleRig>();
  ASSERT_TRUE(rig->ConnectAndRead());
  rig->pump->RunFor(1000);
  const int keepAlives = rig->processor.KeepAlivesReceived();
  const int opens = rig->hid.device().opens;
  const std::int64_t wakes = rig->pump->PumpCount();

  rig->pump->RunFor(10000);

  EXPECT_TRUE(rig->Link().DeviceOnline);
  EXPECT_EQ(rig->processor.KeepAlivesReceived() - keepAlives, 10);
  EXPECT_NEAR(rig->hid.device().opens - opens, 10000.0 / USB_Comm::kReopenMs, 1.0);
  // About 20 link ticks and 2 reopens a second; the 5 ms poll alone made 200.
  EXPECT_LE(rig->pump->PumpCount() - wakes, 10 * 25);

  const std::int64_t start = rig->clock.NowMs();
  ASSERT_TRUE(rig->Link().SendCommand(9, 0, 0));
  EXPECT_LE(rig->clock.NowMs() - start,
            SimulatedProcessor::kDefaultLatencyMs + USB_Comm::kPollIntervalMs);
}

// Unplugged and left alone, the console wakes only when the search or the
// marker's blink falls due (the USB look-up going along), the blink keeps
// its 200 ms, and a processor plugged in connects as soon as the search
// finds it.
TEST(ConsoleEndToEnd, UnpluggedAndIdleTheConsoleWakesForTheSearchAndTheBlinkAlone) {
  auto rig = std::make_unique<ConsoleRig>();
  rig->bus.Unplug(rig->hid.device());
  rig->pump->RunFor(2000);
  ASSERT_FALSE(rig->Link().DeviceOnline);
  const std::int64_t wakes = rig->pump->PumpCount();
  const int enumerations = rig->bus.enumerations;
  int toggles = 0;
  bool phase = rig->Gv().BlinkPhase;
  const std::int64_t end = rig->clock.NowMs() + 10000;
  while (rig->clock.NowMs() < end) {
    rig->pump->PumpOnce();
    if (rig->Gv().BlinkPhase != phase) ++toggles;
    phase = rig->Gv().BlinkPhase;
  }
  EXPECT_EQ(toggles, 50);
  // Five blinks and two searches a second, one falling together: six.
  EXPECT_LE(rig->pump->PumpCount() - wakes, 10 * 6 + 1);
  EXPECT_GT(rig->bus.enumerations, enumerations) << "still looking for the processor";

  rig->bus.Plug(rig->hid.device());
  const std::int64_t plugged = rig->clock.NowMs();
  while (!rig->Link().DeviceOnline && rig->clock.NowMs() < plugged + 2000) rig->pump->PumpOnce();
  EXPECT_TRUE(rig->Link().DeviceOnline);
  // The next search goes out within half a second; its answer is read at
  // the next slow poll.
  EXPECT_LE(rig->clock.NowMs() - plugged, 500 + USB_Comm::kIdlePollIntervalMs);
  EXPECT_TRUE(rig->ConnectAndRead());
}

// Searching with the marker blinking, the user clicks the connection
// button twice, a tick passing in offline mode between the clicks: that
// tick restarts the search count, so the next search frame goes 500 ms
// after it, as with a tick every 50 ms.
TEST(ConsoleEndToEnd, OfflineModeChosenAndLeftBetweenTwoBlinksRestartsTheSearchCount) {
  auto rig = std::make_unique<ConsoleRig>();
  rig->processor.SetSilent(true);
  auto& written = rig->hid.device().written;
  const auto pumpUntil = [&](const std::function<bool()>& done) {
    while (!done() && rig->clock.NowMs() < 10'000) rig->pump->PumpOnce();
  };
  pumpUntil([&] { return rig->clock.NowMs() >= 1000; });
  const bool phase = rig->Gv().BlinkPhase;
  pumpUntil([&] { return rig->Gv().BlinkPhase != phase; });
  const std::int64_t blink = rig->clock.NowMs();
  ASSERT_EQ(blink % 50, 0);
  ASSERT_LE(blink, 1200);
  // The clicks come at their own moments, 10 ms and 70 ms after the blink.
  Scheduler& s = rig->ctx->Sched();
  for (const int after : {10, 70}) {
    auto id = std::make_shared<Scheduler::TimerId>();
    *id = s.AddTimer(
        after,
        [&, id] {
          s.SetEnabled(*id, false);
          QWidget* button = rig->W().cmdConnectStatus;
          QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, button->rect().center());
        },
        true);
  }
  const std::size_t before = written.size();
  pumpUntil([&] { return written.size() > before && written.back()[3] == 0xFA; });
  ASSERT_FALSE(rig->Link().OfflineMode());
  EXPECT_EQ(rig->clock.NowMs(), blink + 50 + 500);
}

TEST(ConsoleEndToEnd, UnpluggedMidReadTheConsoleIsOfflineAndSearchingThenReconnects) {
  auto rig = std::make_unique<ConsoleRig>();
  // Pulled out while the third page is on its way.
  rig->When([&] { return rig->processor.RequestCount(11) == 3; },
            [&] { rig->bus.Unplug(rig->hid.device()); });
  const std::int64_t end = rig->clock.NowMs() + 5000;
  while (rig->clock.NowMs() < end && rig->processor.RequestCount(11) < 3) rig->pump->PumpOnce();
  rig->pump->RunFor(8000);

  EXPECT_FALSE(rig->Link().DeviceOnline);
  EXPECT_FALSE(rig->ctx->Busy().Busy());
  EXPECT_TRUE(rig->W().isEnabled());
  EXPECT_FALSE(rig->W().ProgressBar1->isVisible());
  EXPECT_EQ(rig->W().cmdConnectStatus->Value(), 0);
  EXPECT_EQ(rig->W().windowTitle(), "Brelix_Series - Disconnected");
  EXPECT_EQ(rig->ctx->History().UndoPos, -1);
  EXPECT_EQ(rig->processor.RequestCount(14), 0);
  ASSERT_FALSE(rig->notifier.Messages().empty());
  EXPECT_EQ(rig->notifier.Messages().back().text, Communications::kTimeoutMessage);
  // Still searching: the console keeps trying to open the device.
  const int opens = rig->hid.device().opens;
  const int enumerations = rig->bus.enumerations;
  rig->pump->RunFor(2000);
  EXPECT_GT(rig->bus.enumerations, enumerations);
  EXPECT_EQ(rig->hid.device().opens, opens);

  rig->bus.Plug(rig->hid.device());
  ASSERT_TRUE(rig->ConnectAndRead());
  EXPECT_EQ(rig->processor.RequestCount(9), 2);
  EXPECT_EQ(rig->W().cmdConnectStatus->Value(), 1);
  EXPECT_TRUE(rig->Differences().empty());
}

// A processor whose current mode is one the console does not know answers
// every request, but its settings cannot be read. The console says so once
// for that connection and stays in offline mode, the message box open for
// two seconds as a user reads it; plugged in again it is read again: still
// unknown, one more message; with a mode the console knows, read as usual.
TEST(ConsoleEndToEnd, AProcessorInAnUnknownModeIsSetAsideOnceUntilPluggedInAgain) {
  auto rig = std::make_unique<ConsoleRig>();
  FrmEQ& w = rig->W();
  rig->processor.SetCurrentMode(8);
  std::vector<std::string> captionsAtBox;
  rig->notifier.onShow = [&](const MessageRequest&) {
    captionsAtBox.push_back(w.windowTitle().toStdString());
    rig->pump->RunFor(2000);
  };
  // Plenty of time for a loop of reads, losses and searches.
  rig->pump->RunFor(10'000);
  ASSERT_EQ(rig->notifier.Messages().size(), 1u);
  EXPECT_EQ(rig->notifier.Messages()[0].text, BulkTransfers::kModeUnknownMessage);
  EXPECT_EQ(rig->notifier.Messages()[0].icon, MsgIcon::Exclamation);
  EXPECT_EQ(captionsAtBox, std::vector<std::string>{"Brelix_Series - Offline mode"});
  EXPECT_EQ(rig->processor.RequestCount(0xFA), 1);
  EXPECT_EQ(rig->processor.RequestCount(BulkTransfers::kAskMode), BulkTransfers::kModeRequests);
  EXPECT_EQ(rig->processor.RequestCount(BulkTransfers::kReadPage), 0);
  // Offline mode, as if the user had chosen it; the window usable.
  EXPECT_FALSE(rig->Link().DeviceOnline);
  EXPECT_EQ(w.windowTitle(), "Brelix_Series - Offline mode");
  EXPECT_EQ(w.cmdConnectStatus->Value(), 2);
  EXPECT_TRUE(w.cmdOfflineMode->isChecked());
  EXPECT_FALSE(w.cmdConMode->isChecked());
  EXPECT_TRUE(w.isEnabled());
  EXPECT_FALSE(w.ProgressBar1->isVisible());

  struct Replug {
    const char* name;
    int mode;
    std::size_t messages;
  };
  const Replug replugs[] = {{"still in an unknown mode", 8, 2}, {"in USER2", 4, 2}};
  for (const Replug& r : replugs) {
    SCOPED_TRACE(r.name);
    const int asks = rig->processor.RequestCount(BulkTransfers::kAskMode);
    rig->processor.SetCurrentMode(r.mode);
    rig->bus.Unplug(rig->hid.device());
    rig->pump->RunFor(1000);
    rig->bus.Plug(rig->hid.device());
    rig->pump->RunFor(10'000);
    EXPECT_EQ(rig->notifier.Messages().size(), r.messages);
    if (r.mode >= BulkTransfers::kModeCount) {
      EXPECT_EQ(rig->processor.RequestCount(BulkTransfers::kAskMode) - asks,
                BulkTransfers::kModeRequests);
      EXPECT_EQ(rig->notifier.Messages().back().text, BulkTransfers::kModeUnknownMessage);
      EXPECT_EQ(w.windowTitle(), "Brelix_Series - Offline mode");
    } else {
      EXPECT_EQ(rig->processor.RequestCount(BulkTransfers::kAskMode) - asks, 1);
      EXPECT_TRUE(rig->Link().DeviceOnline);
      EXPECT_EQ(rig->Link().CurrentDeviceMode, r.mode);
      EXPECT_EQ(w.windowTitle(), "Brelix_Series - Connected");
      EXPECT_EQ(w.cmdConnectStatus->Value(), 1);
      EXPECT_TRUE(w.cmdConMode->isChecked());
      EXPECT_TRUE(rig->Differences().empty());
    }
  }
}

// Set aside for its unknown mode, the processor is read again when the
// user chooses online mode: the mode it now reports is read as usual.
TEST(ConsoleEndToEnd, AProcessorSetAsideIsReadAgainWhenTheUserChoosesOnlineMode) {
  auto rig = std::make_unique<ConsoleRig>();
  FrmEQ& w = rig->W();
  rig->processor.SetCurrentMode(8);
  rig->pump->RunFor(3000);
  ASSERT_EQ(rig->notifier.Messages().size(), 1u);
  ASSERT_TRUE(w.cmdOfflineMode->isChecked());
  rig->processor.SetCurrentMode(1);
  ChooseFromBar(*rig, w.cmdDevice, w.cmdConMode);
  ASSERT_TRUE(rig->ConnectAndRead());
  EXPECT_EQ(rig->Link().CurrentDeviceMode, 1);
  EXPECT_EQ(w.windowTitle(), "Brelix_Series - Connected");
  EXPECT_EQ(rig->notifier.Messages().size(), 1u);
  EXPECT_TRUE(rig->Differences().empty());
}

// A transfer that ends with a message shows no waiting bar under it: the
// bar is gone before the box opens, while the transfer still holds the
// window, whichever message tells of the end (a mode the console does not
// know, a page of the wrong size, a processor falling silent during the
// read after connecting, a recall, or a preset's write or read back). The
// bar stood there while the transfer ran, and is gone after it.
TEST(ConsoleEndToEnd, NoWaitingBarStandsUnderTheMessageThatEndsATransfer) {
  struct Case {
    const char* name;
    std::string_view message;
    // Before the processor is found: what goes wrong in the first read.
    std::function<void(ConsoleRig&)> arrange;
    // Once it is read: the user's command whose transfer goes wrong.
    std::function<void(ConsoleRig&)> act;
  };
  const auto silentAt = [](std::uint8_t command, int requests) {
    return [command, requests](ConsoleRig& r) {
      const int from = r.processor.RequestCount(command);
      r.When([&r, command, from,
              requests] { return r.processor.RequestCount(command) == from + requests; },
             [&r] { r.processor.SetSilent(true); });
    };
  };
  const auto recall = [](ConsoleRig& r) {
    ChooseFromButton(r, r.W().cmdLoad, r.W().cmdLoadMenu, r.W().cmdModeLoad[2]);
  };
  const auto openPreset = [](ConsoleRig& r) {
    r.files.files["/p/room.brelix"] = PresetFormat::Serialize(r.Gv().ParamTable);
    r.dialogs.openAnswer = "/p/room.brelix";
    ChooseFromBar(r, r.W().cmdFile, r.W().cmdOpen);
  };
  const Case cases[] = {
      {"a mode the console does not know", BulkTransfers::kModeUnknownMessage,
       [](ConsoleRig& r) { r.processor.SetCurrentMode(8); }, nullptr},
      {"a page of the wrong size", BulkTransfers::kCountMessage,
       [](ConsoleRig& r) { r.processor.SetShortPage(kBlockMic, 2); }, nullptr},
      {"a common page of the wrong size", BulkTransfers::kCommonCountMessage,
       [](ConsoleRig& r) { r.processor.SetShortPage(kBlockCommon, 2); }, nullptr},
      {"silent during the read after connecting", Communications::kTimeoutMessage,
       silentAt(BulkTransfers::kReadPage, 2), nullptr},
      {"silent during a recall", Communications::kTimeoutMessage, nullptr,
       [silentAt, recall](ConsoleRig& r) {
         silentAt(BulkTransfers::kReadPage, 3)(r);
         recall(r);
       }},
      {"silent during a preset's write", Communications::kTimeoutMessage, nullptr,
       [silentAt, openPreset](ConsoleRig& r) {
         silentAt(BulkTransfers::kWritePage, 2)(r);
         openPreset(r);
       }},
      {"silent during a preset's read back", Communications::kTimeoutMessage, nullptr,
       [silentAt, openPreset](ConsoleRig& r) {
         silentAt(BulkTransfers::kReadWrittenPage, 1)(r);
         openPreset(r);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto rig = std::make_unique<ConsoleRig>();
    FrmEQ& w = rig->W();
    struct Box {
      std::string text;
      bool bar;
      bool busy;
    };
    std::vector<Box> boxes;
    bool boxOpen = false;
    rig->notifier.onShow = [&](const MessageRequest& m) {
      boxes.push_back({m.text, w.ProgressBar1->isVisible(), rig->ctx->Busy().Busy()});
      boxOpen = true;
      rig->pump->RunFor(1000);  // read by the user
      boxOpen = false;
    };
    // The bar as the user sees it while a transfer runs and no box is open,
    // before the message and after it.
    int barShown = 0;
    int barAfterTheMessage = 0;
    rig->ctx->Sched().AddTimer(
        5,
        [&] {
          if (!rig->ctx->Busy().Busy() || boxOpen) return;
          const bool told = std::any_of(boxes.begin(), boxes.end(),
                                        [&](const Box& b) { return b.text == c.message; });
          (told ? barAfterTheMessage : barShown) += w.ProgressBar1->isVisible();
        },
        true);
    if (c.arrange) c.arrange(*rig);
    if (c.act) {
      ASSERT_TRUE(rig->ConnectAndRead());
      barShown = 0;
      c.act(*rig);
    }
    rig->pump->RunFor(10'000);
    const auto told =
        std::find_if(boxes.begin(), boxes.end(), [&](const Box& b) { return b.text == c.message; });
    ASSERT_NE(told, boxes.end()) << "no message telling of the end";
    EXPECT_TRUE(told->busy) << "shown once the transfer was over";
    EXPECT_FALSE(told->bar) << "the waiting bar stands under the message";
    EXPECT_GT(barShown, 0) << "no waiting bar while the transfer ran";
    EXPECT_EQ(barAfterTheMessage, 0) << "the waiting bar came back after the message";
    EXPECT_FALSE(rig->ctx->Busy().Busy());
    EXPECT_FALSE(w.ProgressBar1->isVisible());
    EXPECT_TRUE(w.isEnabled());
  }
}

// A box already open as a transfer starts: the processor pulled out and
// plugged in again while the user reads the box, and read after connecting
// under it. No waiting bar stands under the box, whichever part of the
// console opened it (the main window, the setting copy, the preset files).
TEST(ConsoleEndToEnd, NoWaitingBarStandsUnderABoxOpenAsATransferStarts) {
  struct Case {
    const char* name;
    // The user's command that opens the box.
    std::function<void(ConsoleRig&)> open;
  };
  const Case cases[] = {
      {"the main window's about box",
       [](ConsoleRig& r) {
         ClickOn(r, r.W().MenuBar, r.W().MenuBar->actionGeometry(r.W().CmdAbout).center());
       }},
      {"the setting copy's question",
       [](ConsoleRig& r) {
         r.notifier.QueueAnswer(MsgAnswer::No);
         ClickOn(r, r.W().cmdModeCopy);
       }},
      {"the question before a preset file is replaced",
       [](ConsoleRig& r) {
         r.files.files["/p/room.brelix"] = PresetFormat::Serialize(r.Gv().ParamTable);
         r.dialogs.saveAnswer = "/p/room";
         r.notifier.QueueAnswer(MsgAnswer::No);
         ChooseFromBar(r, r.W().cmdFile, r.W().cmdSave);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto rig = std::make_unique<ConsoleRig>();
    ASSERT_TRUE(rig->ConnectAndRead());
    FrmEQ& w = rig->W();
    const int closings = rig->processor.RequestCount(14);
    bool shown = false;
    bool boxOpen = false;
    rig->notifier.onShow = [&](const MessageRequest&) {
      if (shown) return;
      shown = true;
      boxOpen = true;
      // Long enough for the link to be lost, then read again once found.
      rig->bus.Unplug(rig->hid.device());
      rig->pump->RunFor(6000);
      rig->bus.Plug(rig->hid.device());
      rig->pump->RunFor(3000);
      boxOpen = false;
    };
    int busyUnderTheBox = 0;
    int barUnderTheBox = 0;
    rig->ctx->Sched().AddTimer(
        5,
        [&] {
          if (!boxOpen || !rig->ctx->Busy().Busy()) return;
          ++busyUnderTheBox;
          barUnderTheBox += w.ProgressBar1->isVisible();
        },
        true);
    c.open(*rig);
    rig->pump->RunFor(1000);
    ASSERT_TRUE(shown) << "no box";
    EXPECT_GT(rig->processor.RequestCount(14), closings) << "no read under the box";
    EXPECT_GT(busyUnderTheBox, 0) << "no transfer ran under the box";
    EXPECT_EQ(barUnderTheBox, 0) << "the waiting bar stands under the box";
    EXPECT_TRUE(rig->Link().DeviceOnline);
    EXPECT_FALSE(rig->ctx->Busy().Busy());
    EXPECT_FALSE(w.ProgressBar1->isVisible());
    EXPECT_TRUE(w.isEnabled());
  }
}

// A user's session on every page: the processor ends up holding exactly
// what the console's table holds, setting by setting.
TEST(ConsoleEndToEnd, AfterAScriptedSessionTheProcessorEqualsTheTableSlotForSlot) {
  auto rig = std::make_unique<ConsoleRig>();
  ASSERT_TRUE(rig->ConnectAndRead());
  FrmEQ& w = rig->W();
  const GlobalValue& gv = rig->Gv();

  // A plain slider and a band slider on every page.
  for (int page = 0; page < 8; ++page) {
    SCOPED_TRACE(page);
    if (w.cmdPage[page]->isVisible())
      ShowPage(*rig, page);
    else
      w.cmdPage_Click(page);  // no tab on the panel: shown directly so its sliders join in
    int plain = -1;
    int band = -1;
    for (int i = 3; i < static_cast<int>(w.MyScrollBar.size()); ++i) {
      const int a = w.MyScrollBar[i]->Addr();
      if (a < gv.PageAddrLo[page] || a > gv.PageAddrHi[page] || !Reachable(w, w.MyScrollBar[i]))
        continue;
      const bool isBand = gv.ParamTable.At(kSlotSing, a).Kind == kKindEqBand;
      if (isBand && band < 0) band = i;
      if (!isBand && w.MyScrollBar[i]->EQindex().isEmpty() && plain < 0) plain = i;
    }
    ASSERT_GE(band, 0) << page;
    if (plain >= 0) {
      MoveSlider(*rig, w.MyScrollBar[plain]);
    }
    MoveSlider(*rig, w.MyScrollBar[band]);
    rig->pump->RunFor(1100);
  }
  MoveSlider(*rig, w.MyScrollBar[0]);
  ShowPage(*rig, 0);
  ClickOn(*rig, w.OptionInput[2]);
  ShowPage(*rig, 7);
  ASSERT_EQ(w.MyMute[5]->Value(), 0);
  ClickOn(*rig, w.MyMute[5]);
  EXPECT_EQ(w.MyMute[5]->Value(), 1);

  // A curve drag on the Main page.
  ShowPage(*rig, 4);
  CurveModule& curve = rig->ctx->Curve();
  const BandInfo grabbed = curve.Waves.Bands.sInfo.Bands[1];
  const CurveGeometry& g = curve.Waves.Geometry;
  const QPoint marker(static_cast<int>(std::nearbyint(g.FreqToX(BandFreqHz(gv.Scales, grabbed)))),
                      static_cast<int>(std::nearbyint(g.GainCodeToY(grabbed.Value))));
  QTest::mouseMove(w.Picture1, marker);
  QTest::mousePress(w.Picture1, Qt::LeftButton, Qt::NoModifier, marker);
  QTest::mouseMove(w.Picture1, marker + QPoint(-25, 30));
  QTest::mouseRelease(w.Picture1, Qt::LeftButton, Qt::NoModifier, marker + QPoint(-25, 30));
  EXPECT_NE(curve.Waves.Bands.sInfo.Bands[1].Value, grabbed.Value);
  rig->pump->RunFor(1100);

  // Undo the drag, redo it, undo it again.
  ClickOn(*rig, w.cmdUndo);
  ClickOn(*rig, w.cmdRedo);
  ClickOn(*rig, w.cmdUndo);
  EXPECT_TRUE(rig->Differences().empty());

  // SING onto DISCO, then edit in DISCO.
  rig->notifier.QueueAnswer(MsgAnswer::Yes);
  ClickOn(*rig, w.cmdModeCopy);
  ClickOn(*rig, w.cmdBassMode[1]);
  ShowPage(*rig, 1);
  for (int i = 18; i <= 20; ++i) {
    MoveSlider(*rig, w.MyScrollBar[i]);
  }
  ClickOn(*rig, w.cmdBassMode[0]);

  // Store into USER2, save a preset, change things, open the preset again.
  ChooseFromButton(*rig, w.cmdSaveDevice, w.cmdSaveMenu, w.cmdModeSave[1]);
  EXPECT_EQ(rig->processor.CurrentMode(), 4);
  rig->dialogs.saveAnswer = "/p/session";
  ChooseFromBar(*rig, w.cmdFile, w.cmdSave);
  ASSERT_TRUE(rig->files.files.contains("/p/session.brelix"));
  MoveSlider(*rig, w.MyScrollBar[2]);
  rig->dialogs.openAnswer = "/p/session.brelix";
  ChooseFromBar(*rig, w.cmdFile, w.cmdOpen);

  EXPECT_EQ(rig->Link().CurrentDeviceMode, 4);
  EXPECT_TRUE(w.isEnabled());
  EXPECT_TRUE(rig->Link().DeviceOnline);
  const std::vector<std::string> diff = rig->Differences();
  EXPECT_TRUE(diff.empty()) << diff.size() << " differ, first " << diff.front();
  for (const MessageRequest& m : rig->notifier.Messages())
    EXPECT_NE(m.text, Communications::kTimeoutMessage);
}

}  // namespace
}  // namespace brelix::test
