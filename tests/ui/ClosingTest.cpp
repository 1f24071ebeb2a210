// The console closing with work in flight, through real input against the
// simulated processor: the installer levels end locked, whatever waits and
// whichever way the password dialog or the program goes, and a dialog that
// goes in the middle of a drag takes nothing down with it.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "link/PresetFormat.h"
#include "skin/MScrollBar.h"
#include "tests/support/qt/QtEventsSource.h"
#include "tests/ui/ConsoleRig.h"
#include "tests/ui/UserInput.h"
#include "ui/FrmProgramManager.h"
#include "ui/FrmSet.h"
#include "ui/SkinDialog.h"

namespace brelix::test {
namespace {

using Requests = std::vector<std::pair<int, int>>;

constexpr int kLockAgain = 2;
constexpr int kLateMs = 800;  // later than the reply time-out
constexpr std::int32_t kMusicFaderAddr = 2560;

std::string Listed(const Requests& r) {
  std::ostringstream out;
  for (const auto& [level, op] : r) out << "(" << level << "," << op << ")";
  return out.str();
}

// What the password frames on the wire break of the installer-level rule,
// empty when nothing: no proof or change after the first lock, and, when
// the processor was online as the close began, each level locked once
// (level 0 first); when it was not, no lock at all.
std::string RuleBroken(const Requests& r, bool onlineAtClose) {
  const auto firstLock =
      std::find_if(r.begin(), r.end(), [](const auto& p) { return p.second == kLockAgain; });
  for (auto it = firstLock; it != r.end(); ++it)
    if (it->second != kLockAgain) return "a proof or change after the first lock: " + Listed(r);
  const Requests locks(firstLock, r.end());
  const Requests expected = onlineAtClose ? Requests{{0, kLockAgain}, {2, kLockAgain}} : Requests{};
  if (locks != expected) return "locks " + Listed(locks) + " instead of " + Listed(expected);
  return {};
}

// What the user starts before the close, each through the console's own
// controls; its reply is what the row's processor makes of it.
enum class Start { Nothing, VerifyKeyLock, VerifyAdmin, ChangeAdmin, Fader, PresetPages, Recall };
// How the close comes.
enum class Way { Escape, CloseBox, MainWindow };
// What becomes of the replies.
enum class Replies { Prompt, Late, Lost, LostThenBack, None };

struct Scenario {
  Start start = Start::Nothing;
  Way way = Way::Escape;
  Replies replies = Replies::Prompt;
  int closeAfterMs = 250;
  int latencyMs = kLateMs;
  // The close must come while the request waits.
  bool closeInsideTheWait = false;
};

class ClosingRig : public ::testing::Test {
 protected:
  void SetUp() override {
    rig = std::make_unique<ConsoleRig>();
    ASSERT_TRUE(rig->ConnectAndRead());
    rig->notifier.Clear();
    W().InstallDialogs();
    W().SetInstallerMenuVisible(true);
  }
  FrmEQ& W() { return rig->W(); }

  FrmProgramManager* OpenPasswordDialog() {
    ChooseFromBar(*rig, W().cmdDevice, W().cmdSetupPassword);
    FrmProgramManager* d = W().PasswordDialog();
    if (d) Activate(d);
    return d;
  }
  // The window brought to the front and given the keyboard, as the window
  // manager does at a click on it.
  static void Activate(QWidget* w) {
    QApplication::setActiveWindow(w);
    EXPECT_EQ(QApplication::activeWindow(), w);
  }
  // A password typed into its field and its button clicked.
  static void Enter(QLineEdit* field, const char* digits, QPushButton* button) {
    QTest::mouseClick(field, Qt::LeftButton);
    field->clear();
    QTest::keyClicks(QApplication::focusWidget(), QString::fromLatin1(digits));
    QTest::mouseClick(button, Qt::LeftButton);
  }
  // The window clicked to take the keyboard, then the music fader's raise key.
  void FaderKey() {
    Activate(&W());
    ClickOn(*rig, W().Picture1, QPoint(3, 3));
    QWidget* keys = QApplication::focusWidget();
    EXPECT_TRUE(keys && (keys == &W() || W().isAncestorOf(keys)))
        << (keys ? keys->metaObject()->className() : "no focus");
    QTest::keyClick(keys, Qt::Key_Q);
  }
  void OpenPreset() {
    auto file = std::make_unique<ParamSlotTable>(rig->Gv().ParamTable);
    file->At(kSlotSing, 0).Gain += 10;
    rig->files.files["/p/live.brelix"] = PresetFormat::Serialize(*file);
    rig->dialogs.openAnswer = "/p/live.brelix";
    ChooseFromBar(*rig, W().cmdFile, W().cmdOpen);
  }

  void Close(Way way, FrmProgramManager* d) {
    switch (way) {
      case Way::Escape:
        Activate(d);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        break;
      case Way::CloseBox:
        d->windowHandle()->close();
        break;
      case Way::MainWindow:
        rig->notifier.QueueAnswer(MsgAnswer::No);
        W().windowHandle()->close();
        break;
    }
  }

  void Begin(Start start, FrmProgramManager* d) {
    switch (start) {
      case Start::Nothing:
        break;
      case Start::VerifyKeyLock:
        Enter(d->Text(8), "1234", d->Command(4));
        break;
      case Start::VerifyAdmin:
        Enter(d->Text(9), "654321", d->Command(5));
        break;
      case Start::ChangeAdmin:
        d->Text(2)->setText("654321");
        d->Text(3)->setText("111111");
        Enter(d->Text(4), "111111", d->Command(6));
        break;
      case Start::Fader:
        FaderKey();
        break;
      case Start::PresetPages:
        OpenPreset();
        break;
      case Start::Recall:
        ChooseFromButton(*rig, W().cmdLoad, W().cmdLoadMenu, W().cmdModeLoad[2]);
        break;
    }
  }

  // Runs one scenario and returns what it broke of the rule (empty: none).
  std::string Run(const Scenario& s) {
    QPointer<FrmProgramManager> d = OpenPasswordDialog();
    if (!d) return "no password dialog";
    if (s.start == Start::ChangeAdmin) {
      Enter(d->Text(9), "654321", d->Command(5));
      if (!d->Command(6)->isEnabled()) return "the administrator password was refused";
    }
    bool closed = false;
    bool onlineAtClose = false;
    bool waitingAtClose = false;
    rig->processor.SetLatencyMs(s.latencyMs);
    int replies = 0;
    rig->processor.SetReplyFaults([&](std::uint8_t) {
      using Fault = SimulatedProcessor::ReplyFault;
      // Lost: the first reply; back: every reply until the close.
      const bool lose = s.replies == Replies::None ||
                        (s.replies == Replies::Lost && ++replies == 1) ||
                        (s.replies == Replies::LostThenBack && !closed);
      return lose ? Fault{Fault::Kind::kLose, 0} : Fault{};
    });
    if (s.replies == Replies::LostThenBack) rig->processor.SetLatencyMs(50);
    const std::int64_t closeAt = rig->clock.NowMs() + s.closeAfterMs;
    rig->When([&] { return rig->clock.NowMs() >= closeAt; },
              [&] {
                closed = true;
                onlineAtClose = rig->Link().DeviceOnline;
                waitingAtClose = rig->Link().ReplyWaitActive();
                Close(s.way, d);
              });
    Begin(s.start, d);
    rig->pump->RunFor(s.closeAfterMs + 3000);
    if (!closed) return "the close never came";
    if (s.closeInsideTheWait && !waitingAtClose) return "nothing waited at the close";
    if (d && d->isVisible()) return "the dialog is still shown";
    if (s.way == Way::MainWindow && W().MainFormLoaded) return "the program did not end";
    return RuleBroken(rig->processor.PasswordRequests(), onlineAtClose);
  }

  std::unique_ptr<ConsoleRig> rig;
};

struct LockRow {
  const char* name;
  Scenario scenario;
};
void PrintTo(const LockRow& r, std::ostream* os) { *os << r.name; }

class InstallerLevelsOnTheWayOut : public ClosingRig,
                                   public ::testing::WithParamInterface<LockRow> {};

// Whatever waits as the password dialog or the program closes, no password
// is proved or changed after the first lock, and each level is locked once.
TEST_P(InstallerLevelsOnTheWayOut, EndLockedWithNoProofAfterTheLock) {
  const std::string broken = Run(GetParam().scenario);
  EXPECT_EQ(broken, "") << Listed(rig->processor.PasswordRequests());
}

constexpr Scenario Row(Start start, Way way, Replies replies, int closeAfterMs = 250) {
  return Scenario{start, way, replies, closeAfterMs, kLateMs, true};
}

INSTANTIATE_TEST_SUITE_P(
    Rows, InstallerLevelsOnTheWayOut,
    ::testing::Values(
        LockRow{"VerifyLateThenEscape", Row(Start::VerifyKeyLock, Way::Escape, Replies::Late)},
        LockRow{"VerifyLateThenCloseBox", Row(Start::VerifyKeyLock, Way::CloseBox, Replies::Late)},
        LockRow{"VerifyLostThenEscape", Row(Start::VerifyKeyLock, Way::Escape, Replies::Lost)},
        LockRow{"VerifyLostThenCloseBox", Row(Start::VerifyKeyLock, Way::CloseBox, Replies::Lost)},
        LockRow{"VerifyLostRepliesBackAtEscape",
                Row(Start::VerifyKeyLock, Way::Escape, Replies::LostThenBack)},
        LockRow{"VerifyLostRepliesBackAtCloseBox",
                Row(Start::VerifyKeyLock, Way::CloseBox, Replies::LostThenBack)},
        LockRow{"AdministratorVerifyLateThenEscape",
                Row(Start::VerifyAdmin, Way::Escape, Replies::Late)},
        LockRow{"AdministratorVerifyLostRepliesBackAtCloseBox",
                Row(Start::VerifyAdmin, Way::CloseBox, Replies::LostThenBack)},
        LockRow{"ChangeLateThenEscape", Row(Start::ChangeAdmin, Way::Escape, Replies::Late)},
        LockRow{"ChangeLostThenCloseBox", Row(Start::ChangeAdmin, Way::CloseBox, Replies::Lost)},
        LockRow{"MainWindowDuringAFaderWriteLate",
                Row(Start::Fader, Way::MainWindow, Replies::Late)},
        LockRow{"MainWindowDuringAFaderWriteUnanswered",
                Row(Start::Fader, Way::MainWindow, Replies::None)},
        LockRow{"MainWindowDuringTheVerifyLate",
                Row(Start::VerifyKeyLock, Way::MainWindow, Replies::Late)},
        LockRow{"MainWindowDuringTheVerifyUnanswered",
                Row(Start::VerifyKeyLock, Way::MainWindow, Replies::None)},
        LockRow{"MainWindowDuringPresetPageWritesLate",
                Row(Start::PresetPages, Way::MainWindow, Replies::Late, 1000)},
        LockRow{"MainWindowDuringPresetPageWritesUnanswered",
                Row(Start::PresetPages, Way::MainWindow, Replies::None, 1000)},
        LockRow{"MainWindowDuringAFullReadLate",
                Row(Start::Recall, Way::MainWindow, Replies::Late, 1000)},
        LockRow{"MainWindowDuringAFullReadUnanswered",
                Row(Start::Recall, Way::MainWindow, Replies::None, 1000)}),
    [](const auto& info) { return std::string(info.param.name); });

// The processor unplugged while a fader write waits, then the program
// closed: nothing can reach it, and the program still ends.
TEST_F(ClosingRig, UnpluggedNothingIsSentAndTheProgramEnds) {
  QPointer<FrmProgramManager> d = OpenPasswordDialog();
  ASSERT_TRUE(d);
  rig->processor.SetLatencyMs(kLateMs);
  bool closed = false;
  rig->When([&] { return rig->Link().ReplyWaitActive(); },
            [&] {
              rig->bus.Unplug(rig->hid.device());
              closed = true;
              Close(Way::MainWindow, d);
            });
  FaderKey();
  rig->pump->RunFor(3000);
  EXPECT_TRUE(closed);
  EXPECT_FALSE(W().MainFormLoaded);
  EXPECT_FALSE(d && d->isVisible());
  EXPECT_TRUE(rig->processor.PasswordRequests().empty());
}

// Many seeded scenarios: when the close comes, which way, what is out,
// how late the processor answers and which replies are lost. Each keeps
// the same rule; a failure names its seed.
class InstallerLevelsRandomly : public ClosingRig {};

TEST_F(InstallerLevelsRandomly, EndLockedInEverySeededScenario) {
  constexpr int kScenarios = 24;
  constexpr unsigned kFirstSeed = 3901;
  for (unsigned seed = kFirstSeed; seed < kFirstSeed + kScenarios; ++seed) {
    if (seed != kFirstSeed) {
      rig.reset();
      SetUp();
    }
    std::mt19937 random(seed);
    auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };
    Scenario s;
    s.start = static_cast<Start>(pick(7));
    s.way = static_cast<Way>(pick(3));
    // Escape needs the dialog in front; the main window's requests close
    // another way.
    if (s.way == Way::Escape &&
        (s.start == Start::Fader || s.start == Start::PresetPages || s.start == Start::Recall))
      s.way = Way::CloseBox;
    s.replies = static_cast<Replies>(pick(5));
    s.closeAfterMs = pick(1500);
    s.latencyMs = pick(2501);
    const std::string broken = Run(s);
    EXPECT_EQ(broken, "") << "seed " << seed << ": start " << static_cast<int>(s.start) << ", way "
                          << static_cast<int>(s.way) << ", replies " << static_cast<int>(s.replies)
                          << ", close after " << s.closeAfterMs << " ms, latency " << s.latencyMs
                          << " ms";
  }
}

// A proof or change answered just before the close, whose handler resumes
// only after the unload (it waited under a fader write issued inside its
// own wait): the answer shows nothing on the closed dialog.
struct LateHandlerRow {
  const char* name;
  Start start;
  const char* message;  // what an answer shown on the closed dialog would say
};
void PrintTo(const LateHandlerRow& r, std::ostream* os) { *os << r.name; }

class AnswerBeforeTheClose : public ClosingRig,
                             public ::testing::WithParamInterface<LateHandlerRow> {};

TEST_P(AnswerBeforeTheClose, ShowsNothingOnTheClosedDialog) {
  const LateHandlerRow& r = GetParam();
  QPointer<FrmProgramManager> d = OpenPasswordDialog();
  ASSERT_TRUE(d);
  if (r.start == Start::ChangeAdmin) {
    Enter(d->Text(9), "654321", d->Command(5));
    ASSERT_TRUE(d->Command(6)->isEnabled());
    // A wrong old password: the processor refuses the change.
    d->Text(2)->setText("999999");
  }
  rig->processor.SetLatencyMs(300);
  const std::size_t frames = rig->processor.ReceivedFrames().size();
  bool escaped = false;
  // Inside the proof's wait: a fader key, and inside that write's wait
  // (the proof answered by then) Escape on the dialog.
  rig->When([&] { return rig->Link().ReplyWaitActive(); },
            [&] {
              rig->When([&] { return rig->processor.ReceivedFrames().size() >= frames + 2; },
                        [&] {
                          escaped = true;
                          Close(Way::Escape, d);
                        });
              FaderKey();
            });
  if (r.start == Start::ChangeAdmin) {
    d->Text(3)->setText("111111");
    Enter(d->Text(4), "111111", d->Command(6));
  } else {
    Enter(d->Text(8), "9999", d->Command(4));
  }
  rig->pump->RunFor(2000);
  ASSERT_TRUE(escaped);
  EXPECT_FALSE(d && d->isVisible());
  for (const MessageRequest& m : rig->notifier.Messages()) EXPECT_NE(m.text, r.message);
  EXPECT_EQ(RuleBroken(rig->processor.PasswordRequests(), true), "");
}

INSTANTIATE_TEST_SUITE_P(
    Handlers, AnswerBeforeTheClose,
    ::testing::Values(LateHandlerRow{"RefusedVerify", Start::VerifyKeyLock, "密码错误！"},
                      LateHandlerRow{"RefusedChange", Start::ChangeAdmin, "密码修改失败！"}),
    [](const auto& info) { return std::string(info.param.name); });

// --- a dialog that goes in the middle of a drag ------------------------------------

enum class DialogKind { DeviceSetting, RecordingMix, AdvancedReverb, Password };

struct DragRow {
  const char* name;
  DialogKind kind;
  Way way;
  bool sendWaits;
};
void PrintTo(const DragRow& r, std::ostream* os) { *os << r.name; }

class DialogGoesDuringADrag : public ClosingRig, public ::testing::WithParamInterface<DragRow> {
 protected:
  void SetUp() override {
    ClosingRig::SetUp();
    rig->pump->AddSource(qtEvents);
  }

  // The first slider in sight on the dialog.
  static MScrollBar* SliderInSight(SkinDialog* d) {
    for (MScrollBar* s : d->MyScrollBar)
      if (s->isVisible() && d->rect().contains(s->geometry())) return s;
    return nullptr;
  }

  // Press on the thumb, a 25-pixel drag (its send waits for the processor
  // when the row says so), the close, and the release where the desktop
  // delivers it: to the window that took the press while it exists.
  void Gesture(SkinDialog* d, const DragRow& r) {
    ASSERT_NE(d, nullptr);
    Activate(d);
    MScrollBar* s = SliderInSight(d);
    ASSERT_NE(s, nullptr);
    const ScrollBarGeometry& g = s->Geometry();
    const int along = static_cast<int>(std::nearbyint(s->ThumbCoordinate()));
    const QPoint thumb = g.vertical ? QPoint(g.trackX + g.thumbW / 2, along)
                                    : QPoint(along, g.trackY + g.thumbH / 2);
    // Toward the middle of the track, so that the value moves.
    const int way = s->Position() > s->MaxValue() / 2 ? -1 : 1;
    const QPoint by = g.vertical ? QPoint(1, -25 * way) : QPoint(25 * way, 1);
    QPointer<QWindow> window = d->windowHandle();
    const QPoint at = s->mapTo(d, thumb);
    const QPoint global = d->mapToGlobal(at + by);
    rig->processor.SetLatencyMs(r.sendWaits ? 300 : 2);
    const std::size_t writes = rig->processor.ParamWrites().size();
    QPointer<SkinDialog> dialog(d);
    QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, at);
    if (r.sendWaits) {
      rig->When([&] { return rig->Link().ReplyWaitActive(); }, [&] { CloseDuringDrag(dialog, r); });
    }
    QTest::mouseMove(window, at + by);
    EXPECT_GT(rig->processor.ParamWrites().size(), writes) << "the drag sent nothing";
    if (!r.sendWaits) CloseDuringDrag(dialog, r);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(dialog) << "deleted while a press on it is held";
    Release(window, global);
    EXPECT_FALSE(dialog && dialog->isVisible());
  }

  // The release where the desktop delivers it: to the window that took
  // the press while it exists. Then the console runs on (the main window,
  // closed during a wait, goes 700 ms later).
  void Release(const QPointer<QWindow>& window, QPoint global) {
    QWindow* to = window ? window.data() : W().windowHandle();
    QTest::mouseRelease(to, Qt::LeftButton, Qt::NoModifier, to->mapFromGlobal(global));
    rig->pump->RunFor(1500);
  }

  // The close; d: the dialog whose close box is used (default: the active one).
  void CloseDuringDrag(QWidget* d, const DragRow& r) {
    closedDuringWait = rig->Link().ReplyWaitActive();
    if (!d) d = QApplication::activeWindow();
    switch (r.way) {
      case Way::Escape:
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        break;
      case Way::CloseBox:
        d->windowHandle()->close();
        break;
      case Way::MainWindow:
        rig->notifier.QueueAnswer(MsgAnswer::No);
        W().windowHandle()->close();
        break;
    }
  }

  // The dialog is deleted once nothing holds it any more. The program,
  // when its main window was closed, has ended; else it lives on, and the
  // next fader key steps the fader once.
  void ExpectGoneAndTheProgramOn(QPointer<QDialog> d, Way way) {
    QCoreApplication::processEvents();
    rig->pump->RunFor(100);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(d) << "the closed dialog was never deleted";
    if (way == Way::MainWindow) {
      EXPECT_FALSE(W().MainFormLoaded);
      return;
    }
    rig->processor.SetLatencyMs(2);
    const int before = W().MyScrollBar[0]->Position();
    const std::size_t writes = rig->processor.ParamWrites().size();
    FaderKey();
    EXPECT_EQ(W().MyScrollBar[0]->Position(), before + 1);
    EXPECT_EQ(rig->ParamWritesFrom(writes), (std::vector<int>{kMusicFaderAddr}));
  }

  QtEventsSource qtEvents;
  bool closedDuringWait = false;
};

// The dialog goes, the program lives on, and the next fader key steps the
// fader once; closing the main window ends the program cleanly.
TEST_P(DialogGoesDuringADrag, TheProgramLivesOn) {
  const DragRow& r = GetParam();
  QPointer<SkinDialog> seen;
  const auto gesture = [&] {
    seen = qobject_cast<SkinDialog*>(QApplication::activeModalWidget());
    Gesture(seen, r);
  };
  switch (r.kind) {
    case DialogKind::DeviceSetting:
      W().Dialogs.ShowDeviceSetting();
      seen = W().DeviceSettingDialog();
      Gesture(seen, r);
      break;
    case DialogKind::RecordingMix:
      QTimer::singleShot(0, gesture);
      W().Dialogs.ShowRecordingMix();
      break;
    case DialogKind::AdvancedReverb:
      QTimer::singleShot(0, gesture);
      W().Dialogs.ShowAdvancedReverb();
      break;
    case DialogKind::Password:
      FAIL() << "no slider";
  }
  EXPECT_EQ(closedDuringWait, r.sendWaits);
  ExpectGoneAndTheProgramOn(seen.data(), r.way);
}

constexpr DragRow kDragRows[] = {
    {"DeviceSettingEscapeWhileItsSendWaits", DialogKind::DeviceSetting, Way::Escape, true},
    {"DeviceSettingEscape", DialogKind::DeviceSetting, Way::Escape, false},
    {"DeviceSettingCloseBoxWhileItsSendWaits", DialogKind::DeviceSetting, Way::CloseBox, true},
    {"DeviceSettingCloseBox", DialogKind::DeviceSetting, Way::CloseBox, false},
    {"DeviceSettingMainWindowWhileItsSendWaits", DialogKind::DeviceSetting, Way::MainWindow, true},
    {"DeviceSettingMainWindow", DialogKind::DeviceSetting, Way::MainWindow, false},
    {"RecordingMixEscapeWhileItsSendWaits", DialogKind::RecordingMix, Way::Escape, true},
    {"RecordingMixEscape", DialogKind::RecordingMix, Way::Escape, false},
    {"RecordingMixCloseBoxWhileItsSendWaits", DialogKind::RecordingMix, Way::CloseBox, true},
    {"RecordingMixCloseBox", DialogKind::RecordingMix, Way::CloseBox, false},
    {"RecordingMixMainWindowWhileItsSendWaits", DialogKind::RecordingMix, Way::MainWindow, true},
    {"AdvancedReverbEscapeWhileItsSendWaits", DialogKind::AdvancedReverb, Way::Escape, true},
    {"AdvancedReverbEscape", DialogKind::AdvancedReverb, Way::Escape, false},
    {"AdvancedReverbCloseBoxWhileItsSendWaits", DialogKind::AdvancedReverb, Way::CloseBox, true},
    {"AdvancedReverbMainWindowWhileItsSendWaits", DialogKind::AdvancedReverb, Way::MainWindow,
     true},
};

INSTANTIATE_TEST_SUITE_P(Dialogs, DialogGoesDuringADrag, ::testing::ValuesIn(kDragRows),
                         [](const auto& info) { return std::string(info.param.name); });

// The password dialog goes with a press held on one of its buttons, the
// press made inside its verify's wait or with nothing waiting.
class PasswordDialogGoesDuringAPress : public DialogGoesDuringADrag {};

TEST_P(PasswordDialogGoesDuringAPress, TheProgramLivesOn) {
  const DragRow& r = GetParam();
  QPointer<FrmProgramManager> d = OpenPasswordDialog();
  ASSERT_TRUE(d);
  QPointer<QWindow> window = d->windowHandle();
  // A press held in the administrator's password field (selecting text).
  QLineEdit* held = d->Text(9);
  const QPoint at = held->mapTo(d, held->rect().center());
  const QPoint global = d->mapToGlobal(at);
  const auto pressAndClose = [&] {
    QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, at);
    ASSERT_EQ(QApplication::focusWidget(), held);
    CloseDuringDrag(nullptr, r);
  };
  if (r.sendWaits) {
    rig->processor.SetLatencyMs(300);
    rig->When([&] { return rig->Link().ReplyWaitActive(); }, pressAndClose);
    Enter(d->Text(8), "1234", d->Command(4));
  } else {
    pressAndClose();
  }
  EXPECT_EQ(closedDuringWait, r.sendWaits);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(d) << "deleted while a press on it is held";
  Release(window, global);
  EXPECT_FALSE(d && d->isVisible());
  EXPECT_EQ(RuleBroken(rig->processor.PasswordRequests(), true), "");
  ExpectGoneAndTheProgramOn(d.data(), r.way);
}

constexpr DragRow kPressRows[] = {
    {"EscapeWhileItsVerifyWaits", DialogKind::Password, Way::Escape, true},
    {"Escape", DialogKind::Password, Way::Escape, false},
    {"CloseBoxWhileItsVerifyWaits", DialogKind::Password, Way::CloseBox, true},
    {"MainWindowWhileItsVerifyWaits", DialogKind::Password, Way::MainWindow, true},
    {"MainWindow", DialogKind::Password, Way::MainWindow, false},
};

INSTANTIATE_TEST_SUITE_P(Presses, PasswordDialogGoesDuringAPress, ::testing::ValuesIn(kPressRows),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace brelix::test
