#pragma once

// The console with the password dialog open, closing with work in flight,
// driven through real input against the simulated processor: what the
// user starts, how the dialog or the program goes, what becomes of the
// replies, and what the password frames on the wire break of the rule that
// the installer levels end locked.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QWindow>
#include <algorithm>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "link/PresetFormat.h"
#include "tests/support/qt/HeldBox.h"
#include "tests/support/qt/QtEventsSource.h"
#include "tests/ui/ConsoleRig.h"
#include "tests/ui/UserInput.h"
#include "ui/FrmProgramManager.h"

namespace brelix::test {

using Requests = std::vector<std::pair<int, int>>;

constexpr int kLockAgain = 2;
constexpr int kLateMs = 800;  // later than the reply time-out
constexpr std::int32_t kMusicFaderAddr = 2560;

inline std::string Listed(const Requests& r) {
  std::ostringstream out;
  for (const auto& [level, op] : r) out << "(" << level << "," << op << ")";
  return out.str();
}

// What the password frames on the wire break of the installer-level rule,
// empty when nothing: no proof or change after the first lock, and, when
// the processor was online as the close began, each level locked once
// (level 0 first); when it was not, no lock at all.
inline std::string RuleBroken(const Requests& r, bool onlineAtClose) {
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
enum class Start {
  Nothing,
  VerifyKeyLock,
  VerifyAdmin,
  ChangeAdmin,
  Fader,
  PresetPages,
  Recall,
  ChangeKeyLock
};
// How the close comes.
enum class Way { Escape, CloseBox, MainWindow };
// What becomes of the replies: some lost means three in ten, at random.
enum class Replies { Prompt, Late, Lost, LostThenBack, None, SomeLost };
// What follows the close.
enum class Then {
  Nothing,
  // The program is closed (the save question answered No) while the first
  // lock waits in the queue behind the withheld request, or while it is out.
  ProgramClosedWhileTheFirstLockIsQueued,
  ProgramClosedWhileTheFirstLockIsOut,
};

struct Scenario {
  Start start = Start::Nothing;
  Way way = Way::Escape;
  Replies replies = Replies::Prompt;
  int closeAfterMs = 250;
  int latencyMs = kLateMs;
  // The close must come while the request waits.
  bool closeInsideTheWait = false;
  Then then = Then::Nothing;
  // The processor stops answering keep-alives this long before the start
  // (0: it always answers), so that the link is lost a few seconds later.
  int keepAlivesStopBeforeMs = 0;
  // Every message box stays open this long, as a user reads it.
  int boxOpenMs = 0;
  // Picks the replies lost when some are.
  unsigned seed = 1;
};

class ClosingRig : public ::testing::Test {
 protected:
  void SetUp() override {
    rig = std::make_unique<ConsoleRig>();
    ASSERT_TRUE(rig->ConnectAndRead());
    rig->notifier.Clear();
    W().InstallDialogs();
    W().SetInstallerMenuVisible(true);
    // Posted events, deferred deletions among them, are delivered inside
    // every wait, as the program's own pump delivers them.
    rig->pump->AddSource(qtEvents);
  }
  // Every message box stays open ms of virtual time, running its own loop.
  void HoldBoxesOpen(int ms) {
    if (ms <= 0) {
      rig->notifier.onShow = nullptr;
      return;
    }
    rig->notifier.onShow = [this, ms](const MessageRequest&) {
      HoldBoxOpen(*rig->pump, rig->clock, ms);
    };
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

  // The close; d: the dialog closed with Escape or its close box (default:
  // the active window).
  void Close(Way way, QWidget* d) {
    if (!d) d = QApplication::activeWindow();
    switch (way) {
      case Way::Escape:
        if (QApplication::activeWindow() != d) Activate(d);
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
      case Start::ChangeKeyLock:
        d->Text(5)->setText("1234");
        d->Text(6)->setText("4321");
        Enter(d->Text(7), "4321", d->Command(7));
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
    if (s.start == Start::ChangeAdmin || s.start == Start::ChangeKeyLock) {
      Enter(d->Text(9), "654321", d->Command(5));
      if (!d->Command(6)->isEnabled()) return "the administrator password was refused";
    }
    bool closed = false;
    bool onlineAtClose = false;
    bool waitingAtClose = false;
    rig->processor.SetLatencyMs(s.latencyMs);
    int replies = 0;
    std::mt19937 dice(s.seed);
    rig->processor.SetReplyFaults([&](std::uint8_t) {
      using Fault = SimulatedProcessor::ReplyFault;
      // Lost: the first reply; back: every reply until the close.
      const bool lose =
          s.replies == Replies::None || (s.replies == Replies::Lost && ++replies == 1) ||
          (s.replies == Replies::LostThenBack && !closed) ||
          (s.replies == Replies::SomeLost && std::uniform_int_distribution<int>(0, 9)(dice) < 3);
      return lose ? Fault{Fault::Kind::kLose, 0} : Fault{};
    });
    if (s.keepAlivesStopBeforeMs > 0) {
      rig->processor.SetAnswerKeepAlives(false);
      rig->pump->RunFor(s.keepAlivesStopBeforeMs);
      if (!rig->Link().DeviceOnline) return "the link was lost before the start";
    }
    HoldBoxesOpen(s.boxOpenMs);
    if (s.replies == Replies::LostThenBack) rig->processor.SetLatencyMs(50);
    const std::int64_t closeAt = rig->clock.NowMs() + s.closeAfterMs;
    rig->When([&] { return rig->clock.NowMs() >= closeAt; },
              [&] {
                closed = true;
                onlineAtClose = rig->Link().DeviceOnline;
                waitingAtClose = rig->Link().ReplyWaitActive();
                if (s.then != Then::Nothing) {
                  rig->When(
                      [&] {
                        if (!d || !d->Unloading() || !rig->Link().ReplyWaitActive()) return false;
                        const Requests r = rig->processor.PasswordRequests();
                        const bool out = !r.empty() && r.back().second == kLockAgain;
                        return out == (s.then == Then::ProgramClosedWhileTheFirstLockIsOut);
                      },
                      [&] {
                        lockWaitedAtProgramClose = true;
                        Close(Way::MainWindow, d);
                      });
                }
                Close(s.way, d);
              });
    Begin(s.start, d);
    rig->pump->RunFor(s.closeAfterMs + 8000);
    if (s.then != Then::Nothing && !lockWaitedAtProgramClose)
      return "the program was not closed in the first lock's wait";
    if (!closed) return "the close never came";
    if (s.closeInsideTheWait && !waitingAtClose) return "nothing waited at the close";
    if (d && d->isVisible()) return "the dialog is still shown";
    const bool programClosed = s.way == Way::MainWindow || s.then != Then::Nothing;
    if (programClosed && W().MainFormLoaded) return "the program did not end";
    return RuleBroken(rig->processor.PasswordRequests(), onlineAtClose);
  }

  std::unique_ptr<ConsoleRig> rig;
  QtEventsSource qtEvents;
  bool lockWaitedAtProgramClose = false;
};

}  // namespace brelix::test
