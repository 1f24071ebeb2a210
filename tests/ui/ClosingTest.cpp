// The console closing with work in flight, through real input against the
// simulated processor: the installer levels end locked, whatever waits and
// whichever way the password dialog or the program goes, and a dialog that
// goes in the middle of a drag takes nothing down with it.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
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
#include "skin/MComboBox.h"
#include "skin/MScrollBar.h"
#include "tests/support/qt/QtEventsSource.h"
#include "tests/ui/ClosingRig.h"
#include "tests/ui/ConsoleRig.h"
#include "tests/ui/UserInput.h"
#include "ui/FrmProgramManager.h"
#include "ui/FrmSet.h"
#include "ui/SkinDialog.h"

namespace brelix::test {
namespace {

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
constexpr Scenario ThenRow(Scenario s, Then then, int keepAlivesStopBeforeMs = 0) {
  s.then = then;
  s.keepAlivesStopBeforeMs = keepAlivesStopBeforeMs;
  return s;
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
                Row(Start::Recall, Way::MainWindow, Replies::None, 1000)},
        // The first lock waits behind the withheld verify, whose reply is late;
        // the program closes inside its wait, the link taken down by the
        // close: the second still goes out, as a last word.
        LockRow{"VerifyLateEscapeThenTheProgramClosedWhileTheFirstLockIsQueued",
                ThenRow(Row(Start::VerifyKeyLock, Way::Escape, Replies::Late),
                        Then::ProgramClosedWhileTheFirstLockIsQueued)},
        LockRow{"VerifyLateCloseBoxThenTheProgramClosedWhileTheFirstLockIsQueued",
                ThenRow(Row(Start::VerifyKeyLock, Way::CloseBox, Replies::Late),
                        Then::ProgramClosedWhileTheFirstLockIsQueued)},
        LockRow{"VerifyLateEscapeThenTheProgramClosedWhileTheFirstLockIsOut",
                ThenRow(Row(Start::VerifyKeyLock, Way::Escape, Replies::Late),
                        Then::ProgramClosedWhileTheFirstLockIsOut)},
        // The processor stopped answering keep-alives 3 s before: the link
        // is lost while the first lock waits in the queue behind the
        // withheld verify, whose reply is lost. The locks still go out,
        // once each, and the unload ends.
        LockRow{
            "KeepAliveLostWhileTheFirstLockIsQueued",
            ThenRow(Row(Start::VerifyKeyLock, Way::Escape, Replies::None), Then::Nothing, 3000)}),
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
class InstallerLevelsRandomly : public ClosingRig {
 protected:
  // Runs count seeded scenarios from first, each on a console of its own;
  // make draws one from its dice, described names it in a failure.
  template <class Make>
  void ForEachSeed(unsigned first, int count, Make make) {
    for (unsigned seed = first; seed < first + static_cast<unsigned>(count); ++seed) {
      if (seed != first) {
        rig.reset();
        SetUp();
      }
      std::mt19937 random(seed);
      const auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };
      Scenario s = make(pick);
      s.seed = seed;
      const std::string broken = Run(s);
      EXPECT_EQ(broken, "") << "seed " << seed << ": start " << static_cast<int>(s.start)
                            << ", way " << static_cast<int>(s.way) << ", replies "
                            << static_cast<int>(s.replies) << ", close after " << s.closeAfterMs
                            << " ms, latency " << s.latencyMs << " ms, boxes open " << s.boxOpenMs
                            << " ms";
    }
  }
};

TEST_F(InstallerLevelsRandomly, EndLockedInEverySeededScenario) {
  ForEachSeed(3901, 24, [](const auto& pick) {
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
    return s;
  });
}

// A password change with three replies in ten lost, the program closed
// at a random moment after the click (the save question answered No), and
// every message box left open a while as a user reads it. The installer
// levels end locked and the program ends, whatever the moment.
TEST_F(InstallerLevelsRandomly, AChangeWithLostRepliesThenTheProgramClosedEndsLockedAndEnds) {
  ForEachSeed(4401, 24, [](const auto& pick) {
    Scenario s;
    s.start = pick(2) == 0 ? Start::ChangeKeyLock : Start::ChangeAdmin;
    s.way = Way::MainWindow;
    s.replies = Replies::SomeLost;
    s.latencyMs = pick(101);
    s.closeAfterMs = pick(2501);
    s.boxOpenMs = pick(2001);
    return s;
  });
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

// --- a dialog that goes while one of its handlers runs or a press on it is held ----

enum class DialogKind { DeviceSetting, RecordingMix, AdvancedReverb, Password };
// What the user does on the dialog as it goes.
enum class Input {
  // A slider's thumb dragged (the password dialog: a press in a field),
  // the press held.
  Drag,
  // A slider stepped with an arrow key (the password dialog: Enter on the
  // focused 确认); no press is held.
  Keys,
  // An item of a list pressed in its pop-up (the press chooses it, and the
  // pop-up closes), the press held.
  ListItem,
  // An item of a list clicked: its release comes inside the send's wait,
  // before the close.
  ListItemClicked,
};
// Where the release of a held press lands: on the window that took the
// press while it exists, over the main window, or outside every window of
// the program (the window system then gives it to the window holding the
// pointer, if the program holds it, and to no window of the program else).
enum class ReleaseAt { ItsWindow, MainWindow, OutsideTheProgram };

struct DragRow {
  const char* name;
  DialogKind kind;
  Way way;
  bool sendWaits;
  Input input = Input::Drag;
  ReleaseAt release = ReleaseAt::ItsWindow;
};
void PrintTo(const DragRow& r, std::ostream* os) { *os << r.name; }

// Counts the deferred deletions that reach a dialog, and those that come
// while the test knows the dialog is held: one of its handlers runs, a
// press on it is held, or its modal loop runs.
class DeletionWatch : public QObject {
 public:
  explicit DeletionWatch(std::function<bool()> held) : held_(std::move(held)) {}
  void Watch(QObject* dialog) { dialog->installEventFilter(this); }
  int total = 0;
  int early = 0;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::DeferredDelete) {
      ++total;
      if (held_()) ++early;
    }
    return false;
  }

 private:
  std::function<bool()> held_;
};

class DialogGoesDuringADrag : public ClosingRig, public ::testing::WithParamInterface<DragRow> {
 protected:
  void SetUp() override {
    ClosingRig::SetUp();
    idlePumpsBefore = IdlePumps();
  }

  // Pumps in a second with nothing to do: every timer that runs shows.
  std::int64_t IdlePumps() {
    const std::int64_t before = rig->pump->PumpCount();
    rig->pump->RunFor(1000);
    return rig->pump->PumpCount() - before;
  }

  // The first slider in sight on the dialog.
  static MScrollBar* SliderInSight(SkinDialog* d) {
    for (MScrollBar* s : d->MyScrollBar)
      if (s->isVisible() && d->rect().contains(s->geometry())) return s;
    return nullptr;
  }

  // Press on the thumb and a 25-pixel drag, or the thumb clicked and an
  // arrow key; the send waits for the processor when the row says so, and
  // the close comes inside that wait or after the step; a held press is
  // released where the row says.
  void Gesture(SkinDialog* d, const DragRow& r) {
    ASSERT_NE(d, nullptr);
    if (r.input == Input::ListItem || r.input == Input::ListItemClicked) {
      ListGesture(d, r);
      return;
    }
    watch.Watch(d);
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
    QPointer<SkinDialog> dialog(d);
    if (r.input == Input::Keys) {
      QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, at);
      ASSERT_EQ(QApplication::focusWidget(), s);
      // The pointer comes to rest over the slider, so that its keys step it.
      QTest::mouseMove(window, s->mapTo(d, QPoint(1, 1)));
      QTest::mouseMove(window, at);
      ASSERT_TRUE(s->Hovering());
    }
    rig->processor.SetLatencyMs(r.sendWaits ? 300 : 2);
    const std::size_t writes = rig->processor.ParamWrites().size();
    if (r.sendWaits)
      rig->When([&] { return rig->Link().ReplyWaitActive(); }, [&] { CloseDuringDrag(dialog, r); });
    if (r.input == Input::Keys) {
      handlerRuns = true;
      QTest::keyClick(QApplication::focusWidget(),
                      s->Position() < s->MaxValue() ? Qt::Key_Up : Qt::Key_Down);
      handlerRuns = false;
    } else {
      pressHeld = true;
      QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, at);
      QTest::mouseMove(window, at + by);
    }
    EXPECT_GT(rig->processor.ParamWrites().size(), writes) << "the gesture sent nothing";
    if (!r.sendWaits) CloseDuringDrag(dialog, r);
    ClosedAfterTheGesture(dialog, window, global, r, r.input == Input::Drag);
  }

  // The dialog closed: a press still held is released where the row says,
  // and the dialog must live until then; else the console runs on (the main
  // window, closed during a wait, goes 700 ms later).
  void ClosedAfterTheGesture(const QPointer<SkinDialog>& dialog, const QPointer<QWindow>& window,
                             QPoint global, const DragRow& r, bool held) {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    if (held) {
      EXPECT_TRUE(dialog) << "deleted while a press on it or its list is held";
      Release(window, global, r.release);
    } else {
      rig->pump->RunFor(1500);
    }
    EXPECT_FALSE(dialog && dialog->isVisible());
  }

  // A list of the dialog opened with a click on its face, and another item
  // pressed in its pop-up: the press chooses it and sends. The close comes
  // inside the send's wait (a click released there first) or after it; a
  // held press is released where the row says, its window the pop-up's.
  void ListGesture(SkinDialog* d, const DragRow& r) {
    watch.Watch(d);
    Activate(d);
    auto* set = qobject_cast<FrmSet*>(d);
    ASSERT_NE(set, nullptr) << "no list";
    MComboBox* list = nullptr;
    for (MComboBox* l : set->MComboBox1)
      if (l->isVisible() && d->rect().contains(l->geometry()) && l->ItemCount() > 1) list = l;
    ASSERT_NE(list, nullptr);
    QPointer<SkinDialog> dialog(d);
    QTest::mouseClick(d->windowHandle(), Qt::LeftButton, Qt::NoModifier,
                      list->mapTo(d, QPoint(10, 8)));
    // Goes with the dialog, which a row may see deleted inside the wait.
    const QPointer<QWidget> popup(list->ListPopup());
    ASSERT_TRUE(popup->isVisible());
    auto* items = popup->findChild<QListWidget*>();
    ASSERT_NE(items, nullptr);
    const int row = list->ListIndex() == 0 ? 1 : 0;
    const QPoint at =
        items->viewport()->mapTo(popup, items->visualItemRect(items->item(row)).center());
    const QPoint global = popup->mapToGlobal(at);
    QPointer<QWindow> window = popup->windowHandle();
    rig->processor.SetLatencyMs(r.sendWaits ? 300 : 2);
    const std::size_t writes = rig->processor.ParamWrites().size();
    // The dialog's handler of the choice has returned when the next
    // receiver of the list's signal runs.
    const QMetaObject::Connection returned =
        QObject::connect(list, &MComboBox::Click, [this] { handlerRuns = false; });
    // The pop-up gone, the window system gives the keyboard back to the
    // dialog.
    const auto close = [&] {
      if (dialog) dialog->windowHandle()->requestActivate();
      QCoreApplication::processEvents();
      CloseDuringDrag(dialog, r);
    };
    if (r.sendWaits)
      rig->When([&] { return rig->Link().ReplyWaitActive(); },
                [&] {
                  if (r.input == Input::ListItemClicked) {
                    pressHeld = false;
                    QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, at);
                  }
                  close();
                });
    pressHeld = true;
    handlerRuns = true;
    QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, at);
    QObject::disconnect(returned);
    EXPECT_FALSE(handlerRuns) << "the choice ran no handler";
    handlerRuns = false;
    EXPECT_FALSE(popup && popup->isVisible());
    EXPECT_EQ(rig->processor.ParamWrites().size(), writes + 1) << "the choice sent nothing";
    if (!r.sendWaits) close();
    ClosedAfterTheGesture(dialog, window, global, r, r.input == Input::ListItem);
  }

  // The release where the row puts it. Then the console runs on (the main
  // window, closed during a wait, goes 700 ms later).
  void Release(const QPointer<QWindow>& window, QPoint global, ReleaseAt at) {
    QWindow* to = nullptr;
    switch (at) {
      case ReleaseAt::ItsWindow:
        to = window ? window.data() : W().windowHandle();
        break;
      case ReleaseAt::MainWindow:
        to = W().windowHandle();
        global = W().mapToGlobal(W().rect().center());
        break;
      case ReleaseAt::OutsideTheProgram:
        if (QWidget* keeper = QWidget::mouseGrabber(); keeper && keeper->isVisible())
          to = keeper->window()->windowHandle();
        global = W().mapToGlobal(QPoint(-40, -40));
        break;
    }
    // The release ends the press: the deletion may come as it is handled.
    pressHeld = false;
    if (to != nullptr)
      QTest::mouseRelease(to, Qt::LeftButton, Qt::NoModifier, to->mapFromGlobal(global));
    rig->pump->RunFor(1500);
  }

  void CloseDuringDrag(QWidget* d, const DragRow& r) {
    closedDuringWait = rig->Link().ReplyWaitActive();
    Close(r.way, d);
  }

  // The dialog is deleted once nothing holds it any more, by the one
  // deferred deletion it gets, and none came while it was held. The
  // program, when its main window was closed, has ended; else it lives on
  // with no timer left running for the dialog, and the next fader key
  // steps the fader once.
  void ExpectGoneAndTheProgramOn(QPointer<QDialog> d, Way way) {
    QCoreApplication::processEvents();
    rig->pump->RunFor(100);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(d) << "the closed dialog was never deleted";
    EXPECT_EQ(watch.early, 0) << "a deferred deletion came while the dialog was held";
    EXPECT_EQ(watch.total, 1);
    if (way == Way::MainWindow) {
      EXPECT_FALSE(W().MainFormLoaded);
      return;
    }
    EXPECT_LE(IdlePumps(), idlePumpsBefore + 2) << "a timer still runs";
    rig->processor.SetLatencyMs(2);
    const int before = W().MyScrollBar[0]->Position();
    const std::size_t writes = rig->processor.ParamWrites().size();
    FaderKey();
    EXPECT_EQ(W().MyScrollBar[0]->Position(), before + 1);
    EXPECT_EQ(rig->ParamWritesFrom(writes), (std::vector<int>{kMusicFaderAddr}));
    // No window keeps the pointer: a click on a page tab, given to the main
    // window by the window system, reaches the tab.
    const int page = W().CurrentPage == 1 ? 0 : 1;
    QWidget* tab = W().cmdPage[static_cast<std::size_t>(page)];
    QTest::mouseClick(W().windowHandle(), Qt::LeftButton, Qt::NoModifier,
                      tab->mapTo(&W(), tab->rect().center()));
    EXPECT_EQ(W().CurrentPage, page) << "the main window's controls take no click";
  }

  bool closedDuringWait = false;
  bool pressHeld = false;
  bool handlerRuns = false;
  bool modalLoopRuns = false;
  DeletionWatch watch{[this] { return pressHeld || handlerRuns || modalLoopRuns; }};
  std::int64_t idlePumpsBefore = 0;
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
      modalLoopRuns = true;
      W().Dialogs.ShowRecordingMix();
      modalLoopRuns = false;
      break;
    case DialogKind::AdvancedReverb:
      QTimer::singleShot(0, gesture);
      modalLoopRuns = true;
      W().Dialogs.ShowAdvancedReverb();
      modalLoopRuns = false;
      break;
    case DialogKind::Password:
      FAIL() << "no slider";
  }
  EXPECT_EQ(closedDuringWait, r.sendWaits);
  ExpectGoneAndTheProgramOn(seen.data(), r.way);
}

constexpr DragRow Keys(const char* name, DialogKind kind, Way way) {
  return {name, kind, way, true, Input::Keys};
}
constexpr DragRow ReleasedAt(const char* name, DialogKind kind, ReleaseAt at) {
  return {name, kind, Way::Escape, false, Input::Drag, at};
}
constexpr DragRow ListItem(const char* name, Way way, bool sendWaits,
                           ReleaseAt at = ReleaseAt::ItsWindow) {
  return {name, DialogKind::DeviceSetting, way, sendWaits, Input::ListItem, at};
}
constexpr DragRow ListItemClicked(const char* name, Way way) {
  return {name, DialogKind::DeviceSetting, way, true, Input::ListItemClicked};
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
    // No press: only the key's handler, inside its send's wait, holds the
    // dialog, while Qt's posted events are delivered inside that wait.
    Keys("DeviceSettingKeyStepEscapeWhileItsSendWaits", DialogKind::DeviceSetting, Way::Escape),
    Keys("DeviceSettingKeyStepCloseBoxWhileItsSendWaits", DialogKind::DeviceSetting, Way::CloseBox),
    Keys("DeviceSettingKeyStepMainWindowWhileItsSendWaits", DialogKind::DeviceSetting,
         Way::MainWindow),
    Keys("RecordingMixKeyStepEscapeWhileItsSendWaits", DialogKind::RecordingMix, Way::Escape),
    Keys("RecordingMixKeyStepCloseBoxWhileItsSendWaits", DialogKind::RecordingMix, Way::CloseBox),
    Keys("AdvancedReverbKeyStepEscapeWhileItsSendWaits", DialogKind::AdvancedReverb, Way::Escape),
    Keys("AdvancedReverbKeyStepMainWindowWhileItsSendWaits", DialogKind::AdvancedReverb,
         Way::MainWindow),
    // The press released away from the dialog it was made on.
    ReleasedAt("DeviceSettingReleasedOverTheMainWindow", DialogKind::DeviceSetting,
               ReleaseAt::MainWindow),
    ReleasedAt("DeviceSettingReleasedOutsideTheProgram", DialogKind::DeviceSetting,
               ReleaseAt::OutsideTheProgram),
    ReleasedAt("RecordingMixReleasedOverTheMainWindow", DialogKind::RecordingMix,
               ReleaseAt::MainWindow),
    ReleasedAt("RecordingMixReleasedOutsideTheProgram", DialogKind::RecordingMix,
               ReleaseAt::OutsideTheProgram),
    ReleasedAt("AdvancedReverbReleasedOverTheMainWindow", DialogKind::AdvancedReverb,
               ReleaseAt::MainWindow),
    ReleasedAt("AdvancedReverbReleasedOutsideTheProgram", DialogKind::AdvancedReverb,
               ReleaseAt::OutsideTheProgram),
    // A press on an item of a list's pop-up, which closes under it: the
    // pop-up's release reaches no control of the program.
    ListItem("DeviceSettingListItemEscapeWhileItsSendWaits", Way::Escape, true),
    ListItem("DeviceSettingListItemCloseBoxWhileItsSendWaits", Way::CloseBox, true),
    ListItem("DeviceSettingListItemMainWindowWhileItsSendWaits", Way::MainWindow, true),
    ListItem("DeviceSettingListItemEscape", Way::Escape, false),
    ListItem("DeviceSettingListItemReleasedOutsideTheProgram", Way::Escape, false,
             ReleaseAt::OutsideTheProgram),
    // Only the list's handler, inside its send's wait, holds the dialog.
    ListItemClicked("DeviceSettingListItemClickedEscapeWhileItsSendWaits", Way::Escape),
    ListItemClicked("DeviceSettingListItemClickedCloseBoxWhileItsSendWaits", Way::CloseBox),
};

INSTANTIATE_TEST_SUITE_P(Dialogs, DialogGoesDuringADrag, ::testing::ValuesIn(kDragRows),
                         [](const auto& info) { return std::string(info.param.name); });

// The password dialog goes with a press held in one of its fields, the
// press made inside its verify's wait or with nothing waiting, or with no
// press while only its verify (Enter on 确认) waits.
class PasswordDialogGoesDuringAPress : public DialogGoesDuringADrag {};

TEST_P(PasswordDialogGoesDuringAPress, TheProgramLivesOn) {
  const DragRow& r = GetParam();
  QPointer<FrmProgramManager> d = OpenPasswordDialog();
  ASSERT_TRUE(d);
  watch.Watch(d);
  QPointer<QWindow> window = d->windowHandle();
  // A press held in the administrator's password field (selecting text).
  QLineEdit* held = d->Text(9);
  const QPoint at = held->mapTo(d, held->rect().center());
  const QPoint global = d->mapToGlobal(at);
  const auto pressAndClose = [&] {
    if (r.input == Input::Drag) {
      pressHeld = true;
      QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, at);
      ASSERT_EQ(QApplication::focusWidget(), held);
    }
    CloseDuringDrag(nullptr, r);
  };
  if (r.sendWaits) {
    rig->processor.SetLatencyMs(300);
    rig->When([&] { return rig->Link().ReplyWaitActive(); }, pressAndClose);
    QTest::mouseClick(d->Text(8), Qt::LeftButton);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("1234"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), d->Command(4));
    handlerRuns = true;
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    handlerRuns = false;
  } else {
    pressAndClose();
  }
  EXPECT_EQ(closedDuringWait, r.sendWaits);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  if (r.input == Input::Drag) {
    EXPECT_TRUE(d) << "deleted while a press on it is held";
    Release(window, global, r.release);
  } else {
    rig->pump->RunFor(1500);
  }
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
    Keys("NoPressEscapeWhileItsVerifyWaits", DialogKind::Password, Way::Escape),
    Keys("NoPressCloseBoxWhileItsVerifyWaits", DialogKind::Password, Way::CloseBox),
    Keys("NoPressMainWindowWhileItsVerifyWaits", DialogKind::Password, Way::MainWindow),
    ReleasedAt("ReleasedOverTheMainWindow", DialogKind::Password, ReleaseAt::MainWindow),
    ReleasedAt("ReleasedOutsideTheProgram", DialogKind::Password, ReleaseAt::OutsideTheProgram),
};

INSTANTIATE_TEST_SUITE_P(Presses, PasswordDialogGoesDuringAPress, ::testing::ValuesIn(kPressRows),
                         [](const auto& info) { return std::string(info.param.name); });

// A modal dialog whose loop turns while a press on it is held: the press
// comes in one turn, Escape in a later one, and the release only after the
// loop has ended. The dialog goes once the release has come.
class ModalDialogAcrossTurns : public DialogGoesDuringADrag {};

TEST_F(ModalDialogAcrossTurns, GoesAfterThePressHeldAcrossItsLoopEnds) {
  QPointer<SkinDialog> seen;
  QPointer<QWindow> window;
  QPoint global;
  bool escaped = false;
  QTimer::singleShot(0, [&] {
    seen = qobject_cast<SkinDialog*>(QApplication::activeModalWidget());
    ASSERT_TRUE(seen);
    watch.Watch(seen);
    Activate(seen);
    MScrollBar* s = SliderInSight(seen);
    ASSERT_NE(s, nullptr);
    const ScrollBarGeometry& g = s->Geometry();
    const int along = static_cast<int>(std::nearbyint(s->ThumbCoordinate()));
    const QPoint at = s->mapTo(seen, g.vertical ? QPoint(g.trackX + g.thumbW / 2, along)
                                                : QPoint(along, g.trackY + g.thumbH / 2));
    const QPoint by = g.vertical ? QPoint(1, -25) : QPoint(25, 1);
    window = seen->windowHandle();
    global = seen->mapToGlobal(at + by);
    pressHeld = true;
    QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseMove(window, at + by);
  });
  QTimer::singleShot(30, [&] {
    escaped = true;
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
  });
  modalLoopRuns = true;
  W().Dialogs.ShowRecordingMix();
  modalLoopRuns = false;
  ASSERT_TRUE(escaped);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(seen) << "deleted while a press on it is held";
  EXPECT_FALSE(seen && seen->isVisible());
  Release(window, global, ReleaseAt::ItsWindow);
  ExpectGoneAndTheProgramOn(seen.data(), Way::Escape);
}

// The main window closed while a verify waits: its unload is put off for
// 700 ms. Within them a button of the dialog is clicked (the verify again,
// the administrator's verify, or one of the changes, which the
// administrator's password proved at first enabled), and its handler
// opens a box ("not online"), left open as a user reads it; the deferred
// unload comes inside that box and closes the dialog. The dialog stays
// until the handler under the box has returned, and is then deleted by
// the one deferred deletion it gets.
class DialogUnderItsOwnBox : public DialogGoesDuringADrag {
 protected:
  // The scenario with one button, on a console of its own.
  void UnderTheBoxOf(int button);
};

TEST_F(DialogUnderItsOwnBox, IsDeletedOnlyAfterTheHandlerReturns) {
  for (int button : {4, 5, 6, 7}) {
    SCOPED_TRACE("button " + std::to_string(button));
    if (button != 4) {
      rig.reset();
      SetUp();
      watch.total = 0;
      watch.early = 0;
    }
    UnderTheBoxOf(button);
  }
}

void DialogUnderItsOwnBox::UnderTheBoxOf(int button) {
  QPointer<FrmProgramManager> d = OpenPasswordDialog();
  ASSERT_TRUE(d);
  watch.Watch(d);
  if (button == 6 || button == 7) {
    Enter(d->Text(9), "654321", d->Command(5));
    ASSERT_TRUE(d->Command(button)->isEnabled()) << "the administrator password was refused";
  }
  rig->processor.SetLatencyMs(kLateMs);
  rig->When([&] { return rig->Link().ReplyWaitActive(); }, [&] { Close(Way::MainWindow, d); });
  Enter(d->Text(8), "1234", d->Command(4));
  ASSERT_TRUE(d && d->isVisible());
  ASSERT_TRUE(W().MainFormLoaded) << "the close was not put off";
  ASSERT_FALSE(rig->Link().DeviceOnline);

  bool boxShown = false;
  bool closedUnderTheBox = false;
  bool aliveUnderTheBox = false;
  rig->notifier.onShow = [&](const MessageRequest& m) {
    if (m.text != "未联机时，不可执行此操作！") return;
    boxShown = true;
    HoldBoxOpen(*rig->pump, rig->clock, 1500);
    closedUnderTheBox = !W().MainFormLoaded && d && !d->isVisible();
    aliveUnderTheBox = !d.isNull();
  };
  handlerRuns = true;
  QTest::mouseClick(d->Command(button), Qt::LeftButton);
  handlerRuns = false;
  ASSERT_TRUE(boxShown);
  EXPECT_TRUE(closedUnderTheBox) << "the deferred unload did not come inside the box";
  EXPECT_TRUE(aliveUnderTheBox) << "deleted while its handler waited under the box";
  QCoreApplication::processEvents();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(d) << "the closed dialog was never deleted";
  EXPECT_EQ(watch.early, 0) << "a deferred deletion came while the handler ran";
  EXPECT_EQ(watch.total, 1);
  EXPECT_EQ(RuleBroken(rig->processor.PasswordRequests(), true), "");
}

// A deferred deletion from outside that reaches the dialog while its
// verify waits is kept until the handler has returned; the dialog then
// goes by itself (Qt delivers no second deferred deletion to an object
// that kept one).
TEST_F(DialogUnderItsOwnBox, ADeletionThatComesWhileItsHandlerWaitsIsKeptForLater) {
  QPointer<FrmProgramManager> d = OpenPasswordDialog();
  ASSERT_TRUE(d);
  watch.Watch(d);
  rig->processor.SetLatencyMs(kLateMs);
  rig->When([&] { return rig->Link().ReplyWaitActive(); },
            [&] {
              QCoreApplication::postEvent(d, new QDeferredDeleteEvent());
              QCoreApplication::sendPostedEvents(d, QEvent::DeferredDelete);
            });
  Enter(d->Text(8), "1234", d->Command(4));
  ASSERT_TRUE(d) << "deleted while its verify waited";
  EXPECT_EQ(watch.total, 1) << "the deletion did not reach the dialog inside the wait";
  EXPECT_TRUE(d->Option1(0)->isEnabled()) << "the accepted verify did not reach the dialog";
  QCoreApplication::processEvents();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(d);
  EXPECT_EQ(watch.total, 1);
}

// A deferred deletion from outside that reaches the dialog while its unload
// waits for the first lock's reply (the close box, nothing else running) is
// kept until the unload has returned: both locks go out and the dialog
// then goes by itself.
TEST_F(DialogUnderItsOwnBox, ADeletionThatComesWhileItsUnloadWaitsIsKeptForLater) {
  QPointer<FrmProgramManager> d = OpenPasswordDialog();
  ASSERT_TRUE(d);
  watch.Watch(d);
  rig->processor.SetLatencyMs(kLateMs);
  bool aliveInTheWait = false;
  rig->When([&] { return d && d->Unloading() && rig->Link().ReplyWaitActive(); },
            [&] {
              QCoreApplication::postEvent(d, new QDeferredDeleteEvent());
              QCoreApplication::sendPostedEvents(d, QEvent::DeferredDelete);
              aliveInTheWait = !d.isNull();
            });
  Close(Way::CloseBox, d);
  EXPECT_EQ(watch.total, 1) << "the deletion did not reach the dialog inside the wait";
  EXPECT_TRUE(aliveInTheWait) << "deleted while its unload waited";
  EXPECT_FALSE(d && d->isVisible());
  EXPECT_EQ(RuleBroken(rig->processor.PasswordRequests(), true), "");
  QCoreApplication::processEvents();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(d) << "the closed dialog was never deleted";
  EXPECT_EQ(watch.total, 1);
}

// A deferred deletion from outside kept while a press in a field is held;
// the user double-clicks there: the release and the second press come
// together, before the program's loop turns. The dialog stays while the
// second press is held and goes once it is released.
TEST_F(DialogUnderItsOwnBox, AKeptDeletionWaitsForAPressThatFollowsTheRelease) {
  QPointer<FrmProgramManager> d = OpenPasswordDialog();
  ASSERT_TRUE(d);
  watch.Watch(d);
  QPointer<QWindow> window = d->windowHandle();
  QLineEdit* field = d->Text(9);
  const QPoint at = field->mapTo(d, field->rect().center());
  pressHeld = true;
  QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, at);
  ASSERT_EQ(QApplication::focusWidget(), field);
  QCoreApplication::postEvent(d, new QDeferredDeleteEvent());
  QCoreApplication::sendPostedEvents(d, QEvent::DeferredDelete);
  ASSERT_TRUE(d) << "deleted while a press on it is held";
  ASSERT_EQ(watch.total, 1);
  // As QTest delivers a double click, without its last release and its turn
  // of the loop.
  const QPointF global = window->mapToGlobal(QPointF(at));
  const int time = QTest::lastMouseTimestamp + 10;
  qt_handleMouseEvent(window, at, global, Qt::NoButton, Qt::LeftButton, QEvent::MouseButtonRelease,
                      Qt::NoModifier, time);
  qt_handleMouseEvent(window, at, global, Qt::LeftButton, Qt::LeftButton, QEvent::MouseButtonPress,
                      Qt::NoModifier, time + 20);
  QTest::lastMouseTimestamp = time + 20;
  rig->pump->RunFor(200);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(d) << "deleted while the second press is held";
  pressHeld = false;
  if (window) QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, at);
  rig->pump->RunFor(200);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(d) << "the dialog was never deleted";
  EXPECT_EQ(watch.total, 1);
}

}  // namespace
}  // namespace brelix::test
