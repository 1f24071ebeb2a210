// The main window's commands and menus against the simulated processor
// behind the fake HID bus, on virtual time.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QFileInfo>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QTest>
#include <QWindow>
#include <algorithm>
#include <functional>
#include <memory>

#include "link/PresetFormat.h"
#include "tests/ui/ConsoleRig.h"
#include "tests/ui/UserInput.h"
#include "ui/FrmProgramManager.h"
#include "ui/FrmSet.h"

namespace brelix::test {
namespace {

// Collects byte 1 of every frame the processor received from index `from` on, leaving out frames
// whose byte 1 is 0xFA, so a test can compare the exact order of requests its own command caused.
// For example, a recall gives {11, 11, 11, 11, 11, 14}. Byte 1 is read without a size check, so
// every recorded frame needs at least two bytes.
std::vector<std::uint8_t> RequestsSince(const SimulatedProcessor& p, std::size_t from) {
  std::vector<std::uint8_t> out;
  const auto& frames = p.ReceivedFrames();
  for (std::size_t i = from; i < frames.size(); ++i) {
    if (frames[i][1] != 0xFA) out.push_back(frames[i][1]);
  }
  return out;
}

// True if any recorded message has exactly this text. Used where other messages may also appear,
// so checking by count or by position would be too strict.
bool Shown(const RecordingNotifier& n, std::string_view text) {
  for (const MessageRequest& m : n.Messages())
    if (m.text == text) return true;
  return false;
}

// Each test gets a fresh ConsoleRig that starts unconnected; tests that need the processor call
// Online() first.
class Commands : public ::testing::Test {
 protected:
  void SetUp() override { rig = std::make_unique<ConsoleRig>(); }
  void Online() {
    // An ASSERT inside this void helper returns only from the helper, so after a failed connect
    // the test goes on and fails at a later check.
    ASSERT_TRUE(rig->ConnectAndRead());
    // Clearing the connect's messages and recording the frame count in `from` means later message
    // checks and RequestsSince(from) see only what the test's own command caused.
    rig->notifier.Clear();
    from = rig->processor.ReceivedFrames().size();
  }
  FrmEQ& W() { return rig->W(); }

  // The window's commands as the user gives them: entries of the Save and
  // Recall buttons' menus, of the bar's File and Device menus, and buttons.
  void Store(int user) {
    // `user` is a 0-based index into the five USER entries of the Save menu. Store(2) picks USER3,
    // which the store test expects to reach the processor as command 3 with selector 5.
    ChooseFromButton(*rig, W().cmdSaveDevice, W().cmdSaveMenu, W().cmdModeSave[user]);
  }
  void Recall(int mode) {
    // `mode` indexes the eight entries of the Recall menu, whose index 7 reads USER5.
    ChooseFromButton(*rig, W().cmdLoad, W().cmdLoadMenu, W().cmdModeLoad[mode]);
  }
  void FileEntry(QAction* entry) { ChooseFromBar(*rig, W().cmdFile, entry); }
  void DeviceEntry(QAction* entry) { ChooseFromBar(*rig, W().cmdDevice, entry); }
  // Online, the password dialog opened from its entry; the processor then
  // answers after 250 ms.
  FrmProgramManager* OpenPasswordDialogOnline() {
    // On return the dialog is open and each later request is answered 250 ms after it is sent.
    // Closing the dialog then leaves a reply wait open long enough for rig->When to act inside it.
    // Returns null if no dialog was made.
    Online();
    W().InstallDialogs();
    W().SetInstallerMenuVisible(true);
    DeviceEntry(W().cmdSetupPassword);
    rig->processor.SetLatencyMs(250);
    return W().PasswordDialog();
  }
  void Click(QWidget* button) { ClickOn(*rig, button); }
  // A fader edit: the window clicked to take the keyboard, then the first
  // level fader's raise key.
  void EditFader() {
    // Clicking the picture at (3, 3) gives the window keyboard focus. The 'q' key then goes to
    // whichever widget holds focus, so a failed focus check stops the helper before a key is sent
    // to nothing.
    ClickOn(*rig, W().Picture1, QPoint(3, 3));
    QWidget* keys = QApplication::focusWidget();
    ASSERT_NE(keys, nullptr) << "the window took no keyboard focus";
    QTest::keyClick(keys, 'q');
  }

  // Owned per test; SetUp replaces it, so no link state carries over between tests.
  std::unique_ptr<ConsoleRig> rig;
  // Frame index recorded by Online(); stays 0 in tests that never go online.
  std::size_t from = 0;
};

// --- menus -------------------------------------------------------------------

TEST_F(Commands, MenusCarryTheirCaptionsAndTheInstallerEntryIsHidden) {
  std::vector<QString> bar;
  for (QAction* a : W().MenuBar->actions()) bar.push_back(a->text());
  EXPECT_EQ(bar, (std::vector<QString>{"File", "Device", "About"}));
  std::vector<QString> file;
  for (QAction* a : W().cmdFile->actions()) file.push_back(a->text());
  EXPECT_EQ(file, (std::vector<QString>{"Preset File Open", "Preset File Save", "Exit"}));
  // The installer entry starts hidden and shows only after SetInstallerMenuVisible(true), checked
  // at the end of this test.
  EXPECT_FALSE(W().cmdSetupPassword->isVisible());
  EXPECT_TRUE(W().cmdConMode->isChecked());
  EXPECT_FALSE(W().cmdOfflineMode->isChecked());
  // The Recall menu has eight entries ending with USER5 at index 7, while the Save menu has five
  // starting with USER1.
  ASSERT_EQ(W().cmdModeLoad.size(), 8u);
  EXPECT_EQ(W().cmdModeLoad[7]->text(), "USER5");
  ASSERT_EQ(W().cmdModeSave.size(), 5u);
  EXPECT_EQ(W().cmdModeSave[0]->text(), "USER1");
  W().SetInstallerMenuVisible(true);
  EXPECT_TRUE(W().cmdSetupPassword->isVisible());
}

// --- storing and recalling modes -----------------------------------------------

TEST_F(Commands, StoreIntoUser3SendsCommand3WithSelector5AndReportsIt) {
  Online();
  Store(2);
  const auto frames = rig->processor.FramesWithCommand(3);
  ASSERT_EQ(frames.size(), 1u);
  // Byte 2 of the store frame is the selector. USER3 (index 2) gives 5 here, and in the end-to-end
  // session USER2 (index 1) leaves the processor in mode 4, so in both cases shown the selector is
  // the menu index plus 3.
  EXPECT_EQ(frames[0][2], 5);
  EXPECT_EQ(rig->processor.StoredModes(), std::vector<int>{5});
  EXPECT_EQ(rig->Link().CurrentDeviceMode, 5);
  EXPECT_EQ(W().cmdPreShow->Value(), 5);
  // Exactly one message, the completion notice, and the window is enabled again after the store.
  ASSERT_EQ(rig->notifier.Messages().size(), 1u);
  EXPECT_EQ(rig->notifier.Messages()[0].text, FrmEQ::kWritingCompleted);
  EXPECT_TRUE(W().isEnabled());
}

TEST_F(Commands, StoreIsRefusedToGuestsAndSilentOffline) {
  Online();
  // With the user-level slot at 0, the store is refused with the guest message. Setting the slot
  // back to 1 below lets the offline case reach its own check.
  rig->Gv().ParamTable.At(kSlotSing, BulkTransfers::kUserLevelAddr).Value = 0;
  Store(0);
  ASSERT_EQ(rig->notifier.Messages().size(), 1u);
  EXPECT_EQ(rig->notifier.Messages()[0].text, FrmEQ::kGuestRefused);

  rig->Gv().ParamTable.At(kSlotSing, BulkTransfers::kUserLevelAddr).Value = 1;
  // In offline mode the store neither speaks nor sends: no message and no command 3.
  DeviceEntry(W().cmdOfflineMode);
  rig->notifier.Clear();
  Store(0);
  EXPECT_TRUE(rig->notifier.Messages().empty());
  EXPECT_EQ(rig->processor.RequestCount(3), 0);
  EXPECT_TRUE(W().isEnabled());
}

TEST_F(Commands, AFailedStoreNeverReportsSuccess) {
  Online();
  // A silent processor makes the store's reply wait time out. The timeout message appears instead
  // of the completion, the mode stays 0, and both the window and the busy flag are released.
  rig->processor.SetSilent(true);
  Store(4);
  EXPECT_FALSE(Shown(rig->notifier, FrmEQ::kWritingCompleted));
  EXPECT_TRUE(Shown(rig->notifier, Communications::kTimeoutMessage));
  EXPECT_EQ(rig->Link().CurrentDeviceMode, 0);
  EXPECT_TRUE(W().isEnabled());
  EXPECT_FALSE(rig->ctx->Busy().Busy());
}

TEST_F(Commands, RecallReadsTheModesPagesOnlyWhileOnline) {
  // Offline, the recall sends no page read at all; after going online, the same recall sends the
  // full sequence.
  Recall(4);
  EXPECT_EQ(rig->processor.RequestCount(11), 0);
  Online();
  Recall(4);
  EXPECT_EQ(RequestsSince(rig->processor, from),
            (std::vector<std::uint8_t>{11, 11, 11, 11, 11, 14}));
  EXPECT_EQ(rig->Link().CurrentDeviceMode, 4);
  EXPECT_EQ(W().cmdPreShow->Value(), 4);
}

// --- whole operations do not nest ------------------------------------------------

// A recall runs, and inside its first page wait every other command is
// tried: none starts, and the recall ends as it would alone.
void RecallWhileTrying(ConsoleRig& r, std::function<void()> tryEveryCommand) {
  // The preset file and the queued Yes make any command that did start go further: an open would
  // find a file, and a setting copy would get its question answered. The checks after the recall
  // show the file dialog was never asked for and the copy question never shown.
  r.dialogs.openAnswer = "/p/x.brelix";
  r.files.files["/p/x.brelix"] = PresetFormat::Serialize(r.Gv().ParamTable);
  r.notifier.QueueAnswer(MsgAnswer::Yes);
  // A 20 ms latency makes each page read wait, which gives rig->When a reply wait to fire in.
  r.processor.SetLatencyMs(20);
  const std::size_t start = r.processor.ReceivedFrames().size();
  // The tries run only while the console is busy and a reply wait is active, that is, inside the
  // recall.
  r.When([&] { return r.ctx->Busy().Busy() && r.Link().ReplyWaitActive(); },
         std::move(tryEveryCommand));
  ChooseFromButton(r, r.W().cmdLoad, r.W().cmdLoadMenu, r.W().cmdModeLoad[1]);
  // The request order matches that of a recall run alone, so no tried command added a frame.
  EXPECT_EQ(RequestsSince(r.processor, start), (std::vector<std::uint8_t>{11, 11, 11, 11, 11, 14}));
  EXPECT_TRUE(r.dialogs.extensions.empty());
  EXPECT_FALSE(Shown(r.notifier, SettingCopy::kAskSingToDisco));
  EXPECT_EQ(r.Link().CurrentDeviceMode, 1);
}

TEST_F(Commands, NoWholeOperationStartsInsideAnothersReplyWait) {
  Online();
  // The fader edit leaves an entry in the history. An Undo or Redo that did start would therefore
  // send a frame and change the request list.
  EditFader();
  // The clicks land on whatever is in front while the recall runs, and a
  // menu the held window does not open has no entry to choose.
  const auto click = [&](QWidget* control) {
    // The click goes to the control's screen position, so it lands on whatever is on top there
    // while the recall holds the window.
    ClickWhereShown(*rig, control, control->rect().center());
  };
  const auto tryMenu = [&](QWidget* opener, QPoint at, QMenu* menu, QAction* entry) {
    ClickWhereShown(*rig, opener, at);
    // Lets a menu opened by the click become visible before it is checked.
    QCoreApplication::processEvents();
    if (menu->isVisible()) ChooseInMenu(menu, entry);
  };
  RecallWhileTrying(*rig, [&] {
    tryMenu(W().cmdSaveDevice, W().cmdSaveDevice->rect().center(), W().cmdSaveMenu,
            W().cmdModeSave[0]);
    tryMenu(W().cmdLoad, W().cmdLoad->rect().center(), W().cmdLoadMenu, W().cmdModeLoad[2]);
    click(W().cmdModeCopy);
    tryMenu(W().MenuBar, W().MenuBar->actionGeometry(W().cmdFile->menuAction()).center(),
            W().cmdFile, W().cmdOpen);
    click(W().cmdUndo);
    click(W().cmdRedo);
    click(W().cmdReset);
  });
}

// The commands also guard themselves beneath the held window: called by
// code inside the recall's wait, where no input reaches them, none starts.
TEST_F(Commands, CommandsCalledInsideAnothersReplyWaitStartNothing) {
  Online();
  EditFader();
  RecallWhileTrying(*rig, [&] {
    // Direct calls skip all input handling, so only the commands' own guards can stop them while
    // the recall holds the link.
    W().cmdModeSave_Click(0);
    W().cmdModeLoad_Click(2);
    W().cmdModeCopy_Click();
    W().cmdOpen_Click();
    W().cmdUndo_Click();
    W().cmdRedo_Click();
    W().cmdReset_Click();
  });
}

// --- preset files ---------------------------------------------------------------------

TEST_F(Commands, OpeningAPresetOfflineShowsTheMessageAndNoDialog) {
  // The rig starts offline, so Open refuses with its message and asks the dialogs for no file
  // extension.
  FileEntry(W().cmdOpen);
  ASSERT_EQ(rig->notifier.Messages().size(), 1u);
  EXPECT_EQ(rig->notifier.Messages()[0].text, FrmEQ::kOfflineOpenRefused);
  EXPECT_TRUE(rig->dialogs.extensions.empty());
}

TEST_F(Commands, ARefusedPresetFileSendsNothing) {
  Online();
  // A file of 1000 zero bytes, which the console refuses. The message names the path, nothing is
  // sent, and the table compares equal to the copy taken before.
  rig->files.files["/p/short.brelix"] = std::vector<std::uint8_t>(1000, 0);
  rig->dialogs.openAnswer = "/p/short.brelix";
  const auto before = rig->Gv().ParamTable;
  FileEntry(W().cmdOpen);
  EXPECT_TRUE(RequestsSince(rig->processor, from).empty());
  ASSERT_EQ(rig->notifier.Messages().size(), 1u);
  EXPECT_NE(rig->notifier.Messages()[0].text.find("/p/short.brelix"), std::string::npos);
  EXPECT_TRUE(rig->Gv().ParamTable == before);
}

TEST_F(Commands, AValidPresetIsWrittenReadBackAndShownOnEveryPage) {
  Online();
  // A file whose pages differ from the console's: one plain parameter per
  // moving page and one band.
  auto file = std::make_unique<ParamSlotTable>(rig->Gv().ParamTable);
  // Pairs of page and slider index, used to show each page and read the right slider back.
  std::vector<std::pair<int, int>> changed;  // page, slider index
  // For each of these pages, the first slider from index 3 on whose address lies in the page's
  // range and is not an EQ band. Its value is moved one step: 5 becomes 4, 0 becomes 1, and -3
  // becomes -2.
  for (int page : {0, 1, 3, 4, 7}) {
    for (int i = 3; i < static_cast<int>(W().MyScrollBar.size()); ++i) {
      auto* s = W().MyScrollBar[i];
      const int a = s->Addr();
      if (a < rig->Gv().PageAddrLo[page] || a > rig->Gv().PageAddrHi[page]) continue;
      if (file->At(kSlotSing, a).Kind == kKindEqBand) continue;
      ParamSlot& p = file->At(kSlotSing, a);
      p.Value = p.Value > 0 ? p.Value - 1 : p.Value + 1;
      changed.emplace_back(page, i);
      break;
    }
  }
  // Each of the five pages must yield one such slider, otherwise the read-back check would cover
  // fewer pages.
  ASSERT_EQ(changed.size(), 5u);
  // Band 0's gain raised by 10 is the file's one band change, checked against the table and the
  // curve at the end.
  file->At(kSlotSing, 0).Gain += 10;
  rig->files.files["/p/live.brelix"] = PresetFormat::Serialize(*file);
  rig->dialogs.openAnswer = "/p/live.brelix";

  FileEntry(W().cmdOpen);

  // The exact order for writing the preset and reading it back: seven of command 2, seven of
  // command 1, then one 14.
  EXPECT_EQ(RequestsSince(rig->processor, from),
            (std::vector<std::uint8_t>{2, 2, 2, 2, 2, 2, 2, 1, 1, 1, 1, 1, 1, 1, 14}));
  EXPECT_TRUE(rig->notifier.Messages().empty());
  EXPECT_TRUE(W().isEnabled());
  for (const auto& [page, i] : changed) {
    // The page is shown before its slider is read. The slider's value is a float, so it is rounded
    // before being compared with the integer in the file.
    ShowPage(*rig, page);
    const int a = W().MyScrollBar[i]->Addr();
    EXPECT_EQ(rig->Gv().ParamTable.At(kSlotSing, a).Value, file->At(kSlotSing, a).Value) << a;
    EXPECT_EQ(static_cast<int>(std::nearbyint(W().MyScrollBar[i]->Value())),
              file->At(kSlotSing, a).Value)
        << "page " << page << " slider " << i;
  }
  ShowPage(*rig, 0);
  EXPECT_EQ(rig->Gv().ParamTable.At(kSlotSing, 0).Gain, file->At(kSlotSing, 0).Gain);
  // The curve's band 0 shows the file's gain, not just the table.
  EXPECT_EQ(rig->ctx->Curve().Waves.Bands.sInfo.Bands[0].Value, file->At(kSlotSing, 0).Gain);
}

TEST_F(Commands, PresetSaveAppendsTheExtensionAndWritesTheWholeTable) {
  // A name without an extension gets ".brelix", and the file written has exactly
  // PresetFormat::kFileBytes bytes.
  rig->dialogs.saveAnswer = "/p/room7";
  FileEntry(W().cmdSave);
  ASSERT_TRUE(rig->files.files.contains("/p/room7.brelix"));
  EXPECT_EQ(rig->files.files["/p/room7.brelix"].size(), PresetFormat::kFileBytes);
  // An extension in upper case is kept as given, so the file lands at exactly this path.
  rig->dialogs.saveAnswer = "/p/Hall.BRELIX";
  FileEntry(W().cmdSave);
  EXPECT_TRUE(rig->files.files.contains("/p/Hall.BRELIX"));
}

// --- undo and redo send exactly what changed ----------------------------------------

TEST_F(Commands, UndoAndRedoOfASliderEditSendOnlyThatAddress) {
  Online();
  auto* s = W().MyScrollBar[126];  // the Music page's low cut
  const int a = s->Addr();
  const int was = rig->Gv().ParamTable.At(kSlotSing, a).Value;
  // Tries up to eight pages until the slider is visible; the ASSERT below stops the test if none
  // shows it.
  for (int page = 0; page < 8 && !s->isVisible(); ++page) ShowAnyPage(*rig, page);
  ASSERT_TRUE(s->isVisible());
  // Drags the thumb to 70% of the track, and the edit must change the table value.
  DragThumbTo(*rig, s, AlongTrack(s, 0.7));
  const int edited = rig->Gv().ParamTable.At(kSlotSing, a).Value;
  ASSERT_NE(edited, was);
  // Lets the edit's send go out first, so `n` counts writes after it and the undo's writes are the
  // only ones measured.
  rig->pump->RunFor(1100);
  const std::size_t n = rig->processor.ParamWrites().size();
  Click(W().cmdUndo);
  // Undo sends one write, to this address only, and puts both the table and the slider back to the
  // old value.
  EXPECT_EQ(rig->ParamWritesFrom(n), std::vector<int>{a});
  EXPECT_EQ(rig->Gv().ParamTable.At(kSlotSing, a).Value, was);
  EXPECT_EQ(static_cast<int>(std::nearbyint(s->Value())), was);
  const std::size_t m = rig->processor.ParamWrites().size();
  Click(W().cmdRedo);
  EXPECT_EQ(rig->ParamWritesFrom(m), std::vector<int>{a});
  EXPECT_EQ(rig->Gv().ParamTable.At(kSlotSing, a).Value, edited);
  // No differences means the processor and the table agree after undo and redo.
  EXPECT_TRUE(rig->Differences().empty());
}

TEST_F(Commands, UndoAndRedoOfACurveDragSendOnlyTheDraggedBand) {
  Online();
  CurveModule& curve = rig->ctx->Curve();
  const BandInfo band = curve.Waves.Bands.sInfo.Bands[2];
  ASSERT_EQ(band.Kind, kKindEqBand);
  const CurveGeometry& g = curve.Waves.Geometry;
  // The marker's pixel position comes from the band's frequency and gain code, rounded so that the
  // mouse-down lands on the marker.
  const float x = std::nearbyint(g.FreqToX(BandFreqHz(rig->Gv().Scales, band)));
  const float y = std::nearbyint(g.GainCodeToY(band.Value));
  curve.Input.MouseDown(CurveInput::kLeftButton, x, y);
  // A drag of 30 pixels right and 40 up, released at once.
  curve.Input.MouseMove(x + 30, y - 40);
  curve.Input.MouseUp();
  rig->pump->RunFor(1100);
  const ParamSlot dragged = rig->Gv().ParamTable.At(kSlotSing, band.Addr);
  // The dragged gain differs from the default slot's gain.
  ASSERT_NE(dragged.Gain, rig->Gv().ParamTable.At(kSlotDefault, band.Addr).Gain);
  EXPECT_TRUE(rig->Differences().empty());

  const std::size_t n = rig->processor.ParamWrites().size();
  Click(W().cmdUndo);
  EXPECT_EQ(rig->ParamWritesFrom(n), std::vector<int>{band.Addr});
  // Undo returns the gain to the band value captured before the drag.
  EXPECT_EQ(rig->Gv().ParamTable.At(kSlotSing, band.Addr).Gain, band.Value);
  const std::size_t m = rig->processor.ParamWrites().size();
  Click(W().cmdRedo);
  EXPECT_EQ(rig->ParamWritesFrom(m), std::vector<int>{band.Addr});
  EXPECT_EQ(rig->Gv().ParamTable.At(kSlotSing, band.Addr).Gain, dragged.Gain);
  EXPECT_TRUE(rig->Differences().empty());
}

// --- online and offline -----------------------------------------------------------------

struct LinkCase {
  // Case name, used by PrintTo and as the test suffix.
  const char* name;
  // Whether the rig connects and reads the processor before `act`.
  bool connected;
  std::function<void(ConsoleRig&)> act;
  // Expected value of the connection button. The cases pair 0 with "Disconnected", 1 with
  // "Connected" and 2 with "Offline mode".
  int status;
  const char* caption;
  bool offlineChecked;
  // Expected text of Command1Caption.
  const char* allow;
};

// Makes gtest print a case by its name instead of its bytes.
void PrintTo(const LinkCase& c, std::ostream* os) { *os << c.name; }

class LinkStateCommands : public ::testing::TestWithParam<LinkCase> {};

TEST_P(LinkStateCommands, EveryIndicationFollowsTheLinkFlags) {
  const LinkCase& c = GetParam();
  auto rig = std::make_unique<ConsoleRig>();
  if (c.connected) {
    ASSERT_TRUE(rig->ConnectAndRead());
  }
  // Counted after any connect, so the final check sees only what the action sent, which must be
  // nothing.
  const std::size_t frames = rig->processor.ReceivedFrames().size();
  c.act(*rig);
  EXPECT_EQ(rig->W().cmdConnectStatus->Value(), c.status);
  EXPECT_EQ(rig->W().windowTitle(), c.caption);
  EXPECT_EQ(rig->W().cmdOfflineMode->isChecked(), c.offlineChecked);
  EXPECT_EQ(rig->W().cmdConMode->isChecked(), !c.offlineChecked);
  EXPECT_EQ(rig->W().Command1Caption(), c.allow);
  EXPECT_EQ(rig->processor.ReceivedFrames().size(), frames);  // nothing sent
}

const LinkCase kLinkCases[] = {
    {"StatusButtonFirstClickGoesOffline", false,
     [](ConsoleRig& r) { ClickOn(r, r.W().cmdConnectStatus); }, 2, "Brelix_Series - Offline mode",
     true, FrmEQ::kNotAllowedOnline},
    {"StatusButtonSecondClickSearches", false,
     [](ConsoleRig& r) {
       // The first click goes offline and the second goes back to searching.
       ClickOn(r, r.W().cmdConnectStatus);
       ClickOn(r, r.W().cmdConnectStatus);
     },
     0, "Brelix_Series - Disconnected", false, FrmEQ::kAllowOnline},
    {"OfflineModeWhileOnlineClearsTheLink", true,
     [](ConsoleRig& r) { ChooseFromBar(r, r.W().cmdDevice, r.W().cmdOfflineMode); }, 2,
     "Brelix_Series - Offline mode", true, FrmEQ::kNotAllowedOnline},
    {"OnlineModeWhileConnectedStaysConnected", true,
     [](ConsoleRig& r) { ChooseFromBar(r, r.W().cmdDevice, r.W().cmdConMode); }, 1,
     "Brelix_Series - Connected", false, FrmEQ::kAllowOnline},
    {"MenuThenStatusButtonDoesNotRepeatTheState", false,
     [](ConsoleRig& r) {
       // A click after offline mode was chosen from the menu leaves offline mode and shows
       // "Disconnected", rather than going offline again.
       ChooseFromBar(r, r.W().cmdDevice, r.W().cmdOfflineMode);
       ClickOn(r, r.W().cmdConnectStatus);
     },
     0, "Brelix_Series - Disconnected", false, FrmEQ::kAllowOnline},
};

// Each case's name becomes the test's suffix.
INSTANTIATE_TEST_SUITE_P(Link, LinkStateCommands, ::testing::ValuesIn(kLinkCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Commands, OfflineModeStopsTheSearchAndLeavingItFindsTheProcessorAgain) {
  DeviceEntry(W().cmdOfflineMode);
  // During two seconds in offline mode, not one 0xFA frame is received.
  rig->pump->RunFor(2000);
  EXPECT_EQ(rig->processor.RequestCount(0xFA), 0);
  EXPECT_FALSE(rig->Link().DeviceOnline);
  DeviceEntry(W().cmdConMode);
  // After online mode is chosen, the console finds and reads the processor again.
  ASSERT_TRUE(rig->ConnectAndRead());
  EXPECT_EQ(W().cmdConnectStatus->Value(), 1);
}

TEST_F(Commands, AReplyWaitThatEndsInOfflineModeDoesNotShowSearching) {
  Online();
  // With a silent processor, the fader edit's send waits until it fails. Offline mode is chosen
  // inside that wait, and afterwards the window still shows offline mode (status 2), not the
  // searching state.
  rig->processor.SetSilent(true);
  // Offline mode chosen while a send waits; the send then fails.
  rig->When([&] { return rig->Link().ReplyWaitActive(); },
            [&] { DeviceEntry(W().cmdOfflineMode); });
  EditFader();
  EXPECT_FALSE(rig->Link().DeviceOnline);
  EXPECT_EQ(W().cmdConnectStatus->Value(), 2);
  EXPECT_EQ(W().windowTitle(), "Brelix_Series - Offline mode");
}

// --- dialogs, About, minimise ------------------------------------------------------------

TEST_F(Commands, DialogCommandsOpenTheirDialogs) {
  std::vector<std::string> opened;
  // These hooks replace the real dialogs with recorders, so the test sees the order in which the
  // commands asked for them.
  W().Dialogs.ShowDeviceSetting = [&] { opened.push_back("frmSet"); };
  W().Dialogs.ShowRecordingMix = [&] { opened.push_back("frmRec"); };
  W().Dialogs.ShowAdvancedReverb = [&] { opened.push_back("frmEffect"); };
  W().Dialogs.ShowInstallerPassword = [&] { opened.push_back("frmProgramManager"); };
  // The installer's entry shows when the console starts for the installer.
  W().SetInstallerMenuVisible(true);
  DeviceEntry(W().cmdOption);
  Click(W().cmdRecordPage);
  // Page 3 is shown first because the reverb button must be reachable to be clicked.
  ShowPage(*rig, 3);  // the advanced reverb button is on the Effect page
  Click(W().MBtnFlag2);
  DeviceEntry(W().cmdSetupPassword);
  EXPECT_EQ(opened,
            (std::vector<std::string>{"frmSet", "frmRec", "frmEffect", "frmProgramManager"}));
}

TEST_F(Commands, ModelessDialogsOpenOnceAndTheDeviceSettingsFollowRefreshes) {
  // Installs the real dialogs, unlike the previous test.
  W().InstallDialogs();
  // Closing a dialog that is not open must do nothing.
  W().Dialogs.CloseRecordingMix();  // nothing open: nothing to do
  W().SetInstallerMenuVisible(true);
  DeviceEntry(W().cmdOption);
  FrmSet* settings = W().DeviceSettingDialog();
  ASSERT_NE(settings, nullptr);
  EXPECT_TRUE(W().DeviceSettingOpen);
  // Choosing the entry again reuses the open dialog, and the window has exactly one FrmSet child.
  DeviceEntry(W().cmdOption);
  EXPECT_EQ(W().DeviceSettingDialog(), settings);
  EXPECT_EQ(W().findChildren<FrmSet*>().size(), 1);

  DeviceEntry(W().cmdSetupPassword);
  ASSERT_NE(W().PasswordDialog(), nullptr);
  EXPECT_TRUE(W().PasswordDialog()->isVisible());

  settings->close();
  // The close only schedules deletion; sending DeferredDelete runs it now. After that the window
  // holds no settings dialog and DeviceSettingOpen is false.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(W().DeviceSettingDialog(), nullptr);
  EXPECT_FALSE(W().DeviceSettingOpen);
  // With no dialog left, a refresh must not reach the deleted one.
  W().RefreshControlsFromTable();  // no dialog to reach
}

// A modeless dialog closed with Escape opens again from its menu entry at
// once, before the closed one is deleted, and the closed one's deletion
// leaves the new one's state alone.
TEST_F(Commands, ModelessDialogsClosedByEscapeOpenAgainAtOnce) {
  Online();
  W().InstallDialogs();
  W().SetInstallerMenuVisible(true);
  // Pairs a menu entry with a getter for the dialog it opens.
  struct Row {
    QAction* entry;
    std::function<QDialog*()> open;
  };
  for (const Row& r :
       {Row{W().cmdOption, [&]() -> QDialog* { return W().DeviceSettingDialog(); }},
        Row{W().cmdSetupPassword, [&]() -> QDialog* { return W().PasswordDialog(); }}}) {
    DeviceEntry(r.entry);
    // The QPointer turns null when the dialog is deleted, which the later check relies on.
    QPointer<QDialog> first = r.open();
    ASSERT_NE(first, nullptr);
    first->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(first));
    // Escape goes to the focused widget, or to the dialog itself if nothing holds focus.
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : first.data(),
                    Qt::Key_Escape);
    EXPECT_FALSE(first->isVisible());
    DeviceEntry(r.entry);
    QDialog* second = r.open();
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    EXPECT_TRUE(second->isVisible());
    // The first dialog is deleted only now, after the second is open. The getter must still return
    // the second.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(first);
    EXPECT_EQ(r.open(), second);
  }
  EXPECT_TRUE(W().DeviceSettingOpen);
  // The password dialog closed by Escape locked both levels again.
  EXPECT_EQ(rig->processor.FramesWithCommand(8).size(), 2u);
}

// The password entry chosen while the dialog it opened is still closing
// (its lock exchange waits for the processor) opens a fresh dialog, which
// stays when the closing one goes.
TEST_F(Commands, PasswordEntryWhileTheDialogClosesOpensAFreshOne) {
  QPointer<FrmProgramManager> first = OpenPasswordDialogOnline();
  ASSERT_NE(first, nullptr);
  QPointer<FrmProgramManager> second;
  // Inside the closing dialog's lock exchange, the entry is chosen again and the new dialog is
  // kept.
  rig->When([&] { return rig->Link().ReplyWaitActive(); },
            [&] {
              DeviceEntry(W().cmdSetupPassword);
              second = W().PasswordDialog();
            });
  // Closed through its window handle, as the window system would close it.
  first->windowHandle()->close();
  // The first dialog still exists here because its deletion is deferred.
  ASSERT_TRUE(first);
  EXPECT_FALSE(first->isVisible());
  ASSERT_NE(second, nullptr);
  EXPECT_NE(second, first);
  EXPECT_TRUE(second->isVisible());
  // The new dialog is not marked as closing.
  EXPECT_FALSE(second->Unloading());
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(first);
  EXPECT_EQ(W().PasswordDialog(), second);
  // Only the closed one locked the levels.
  EXPECT_EQ(rig->processor.FramesWithCommand(8).size(), 2u);
}

// The main window closed while the password dialog is open locks both
// levels, each frame once, and the program ends: with the dialog idle and
// with the dialog already closing (its first lock exchange waiting).
class ClosingWithThePasswordDialog : public Commands, public ::testing::WithParamInterface<bool> {};

TEST_P(ClosingWithThePasswordDialog, LocksEachLevelOnceAndEnds) {
  // True: the dialog is already closing (its lock exchange waiting) when the main window is
  // closed.
  const bool dialogClosing = GetParam();
  QPointer<FrmProgramManager> dialog = OpenPasswordDialogOnline();
  ASSERT_NE(dialog, nullptr);
  // Answers the close question, whose text is checked at the end.
  rig->notifier.QueueAnswer(MsgAnswer::No);
  bool closedInside = false;
  if (dialogClosing) {
    // The main window is closed from inside the dialog's lock wait.
    rig->When([&] { return rig->Link().ReplyWaitActive(); },
              [&] {
                closedInside = true;
                W().windowHandle()->close();
              });
    dialog->windowHandle()->close();
    EXPECT_TRUE(closedInside);
  } else {
    W().windowHandle()->close();
  }
  // One second is given for both closes to finish.
  rig->pump->RunFor(1000);
  EXPECT_FALSE(W().MainFormLoaded);
  EXPECT_FALSE(W().isVisible());
  EXPECT_FALSE(dialog && dialog->isVisible());
  // Exactly two password requests, {0, 2} and then {2, 2}: each level once, even though both the
  // dialog and the window close.
  EXPECT_EQ(rig->processor.PasswordRequests(), (std::vector<std::pair<int, int>>{{0, 2}, {2, 2}}));
  ASSERT_FALSE(rig->notifier.Messages().empty());
  EXPECT_EQ(rig->notifier.Messages()[0].text, FrmEQ::kCloseQuestion);
}

INSTANTIATE_TEST_SUITE_P(Dialog, ClosingWithThePasswordDialog, ::testing::Bool(),
                         [](const auto& info) {
                           return std::string(info.param ? "AlreadyClosing" : "Idle");
                         });

// A close request from the window system inside a reply wait, also while a
// recall has the window disabled: the question, the notice that the
// transmission will discontinue, and the window goes 700 ms later.
class CloseRequestInsideAWait : public Commands, public ::testing::WithParamInterface<bool> {};

TEST_P(CloseRequestInsideAWait, AsksTellsAndClosesLater) {
  // True: the wait belongs to a recall, which disables the window; false: a single fader send.
  const bool recall = GetParam();
  Online();
  rig->processor.SetLatencyMs(250);
  rig->notifier.QueueAnswer(MsgAnswer::No);
  std::int64_t closeAt = -1;
  rig->When([&] { return rig->Link().ReplyWaitActive(); },
            [&] {
              // The window is disabled only while a recall runs.
              EXPECT_EQ(W().isEnabled(), !recall);
              // The time of the close is recorded to measure the delay.
              closeAt = rig->clock.NowMs();
              W().windowHandle()->close();
            });
  if (recall) {
    Recall(3);
  } else {
    EditFader();
  }
  ASSERT_GE(closeAt, 0);
  std::vector<std::string> texts;
  for (const MessageRequest& m : rig->notifier.Messages()) texts.push_back(m.text);
  EXPECT_EQ(texts, (std::vector<std::string>{FrmEQ::kCloseQuestion, FrmEQ::kCloseNotice}));
  EXPECT_TRUE(W().MainFormLoaded);
  // Supervision has stopped already, while the window is still loaded.
  EXPECT_FALSE(rig->ctx->Supervision().Running());
  // At closeAt + 699 the window is still there. Two more milliseconds pass 700, and it is gone.
  rig->pump->RunFor(closeAt + 699 - rig->clock.NowMs());
  EXPECT_TRUE(W().MainFormLoaded);
  EXPECT_TRUE(W().isVisible());
  rig->pump->RunFor(2);
  EXPECT_FALSE(W().MainFormLoaded);
  EXPECT_FALSE(W().isVisible());
}

INSTANTIATE_TEST_SUITE_P(Waits, CloseRequestInsideAWait, ::testing::Bool(), [](const auto& info) {
  return std::string(info.param ? "Recall" : "SingleSend");
});

TEST_F(Commands, AboutNamesTheVersion) {
  // About is an action of the bar itself, clicked at its position, not an entry inside a menu.
  ClickOn(*rig, W().MenuBar, W().MenuBar->actionGeometry(W().CmdAbout).center());
  ASSERT_EQ(rig->notifier.Messages().size(), 1u);
  const MessageRequest& m = rig->notifier.Messages()[0];
  EXPECT_EQ(m.title, FrmEQ::kAboutTitle);
  EXPECT_EQ(m.icon, MsgIcon::Exclamation);
  // rfind with position 0 tests that the text starts with this line; the next check requires more
  // text after it.
  EXPECT_EQ(m.text.rfind("Brelix_Series Version 1.0.0\r\n", 0), 0u);
  EXPECT_GT(m.text.size(), std::string("Brelix_Series Version 1.0.0\r\n").size());
}

TEST_F(Commands, SettingCopyAsksCopiesAndSendsEveryPerSettingAddress) {
  Online();
  // Answers the copy question with Yes.
  rig->notifier.QueueAnswer(MsgAnswer::Yes);
  Click(W().cmdModeCopy);
  EXPECT_TRUE(Shown(rig->notifier, SettingCopy::kDone));
  int perSetting = 0;
  // Counts the addresses below kFirstCommonAddr whose PerMode is not kFalse. The copy must write
  // exactly that many, each to slot kSlotDisco.
  for (int a = 0; a < kFirstCommonAddr; ++a)
    if (rig->Gv().ParamTable.At(kSlotSing, a).PerMode != kFalse) ++perSetting;
  EXPECT_EQ(static_cast<int>(rig->processor.ParamWrites().size()), perSetting);
  for (const auto& wr : rig->processor.ParamWrites()) EXPECT_EQ(wr.selector, kSlotDisco);
  EXPECT_TRUE(rig->Differences().empty());
}

}  // namespace
}  // namespace brelix::test

namespace brelix::test {
namespace {

// The menu bar sits in the bottom bar between the connection button and
// the controls placed from the bar's right end; its menus open from there.
TEST_F(Commands, MenuBarIsShownInTheBottomBarBesideTheConnectionButton) {
  ASSERT_TRUE(W().MenuBar->isVisible());
  // The menu bar's rectangle is mapped into Picture4's coordinates, so it can be compared with the
  // geometry of its sibling controls.
  const QRect menu(W().MenuBar->mapTo(W().Picture4, QPoint(0, 0)), W().MenuBar->size());
  EXPECT_GE(menu.left(), W().cmdConnectStatus->geometry().right());
  EXPECT_LE(menu.right(), W().cmdModeCopy->geometry().left());
  // Tall enough for its captions (a bare menu bar sizes itself to nothing).
  EXPECT_GE(menu.height(), W().MenuBar->sizeHint().height());
  // The screenshot is saved beside the executable; a failed save fails the test.
  const QImage shot = W().grab().toImage();
  const QString path = QCoreApplication::applicationDirPath() + "/screenshots/console_menus.png";
  QDir().mkpath(QFileInfo(path).path());
  EXPECT_TRUE(shot.save(path));
}

}  // namespace
}  // namespace brelix::test

namespace brelix::test {
namespace {

// What the picture shows, sampled every 200 ms once the connect's fade is
// over: the selected marker alternates between its two sizes, and nothing
// else of the picture changes.
TEST_F(Commands, TheSelectedMarkerBlinksEvery200msFromTheFirstFrame) {
  Online();
  // Two seconds let the connect's fade end before sampling.
  rig->pump->RunFor(2000);
  std::vector<QImage> shown;
  // Four pictures 200 ms apart: the 1st and 3rd must match, the 2nd and 4th must match, and
  // neighbours must differ.
  for (int i = 0; i < 4; ++i) {
    shown.push_back(W().Picture1->grab().toImage());
    rig->pump->RunFor(200);
  }
  EXPECT_NE(shown[0], shown[1]);
  EXPECT_EQ(shown[0], shown[2]);
  EXPECT_EQ(shown[1], shown[3]);
  // The difference lies within the larger marker's 40 x 40 square.
  int left = shown[0].width(), top = shown[0].height(), right = -1, bottom = -1;
  // Box of all pixels that differ between the first two pictures. It starts empty, with right and
  // bottom at -1, so the ASSERT catches pictures that never differed.
  for (int y = 0; y < shown[0].height(); ++y)
    for (int x = 0; x < shown[0].width(); ++x) {
      if (shown[0].pixel(x, y) == shown[1].pixel(x, y)) continue;
      left = std::min(left, x), right = std::max(right, x);
      top = std::min(top, y), bottom = std::max(bottom, y);
    }
  ASSERT_GE(right, left);
  // A limit of 41 allows a span of up to 42 pixels in each direction.
  EXPECT_LE(right - left, 41);
  EXPECT_LE(bottom - top, 41);
}

}  // namespace
}  // namespace brelix::test
