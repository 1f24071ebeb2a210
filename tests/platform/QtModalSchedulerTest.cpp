#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QMenu>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <string>
#include <vector>

#include "platform/Scheduler.h"
#include "platform/qt/QtClock.h"
#include "platform/qt/QtEventPump.h"
#include "platform/qt/QtNotifier.h"
#include "platform/qt/QtSchedulerDriver.h"

namespace brelix {
namespace {

int argc = 1;
char arg0[] = "platform_tests";
char* argv[] = {arg0, nullptr};

// What a scheduler callback opens; each runs its own nested Qt event loop
// until something closes it.
enum class Modal { MessageBox, Dialog, Menu };

struct ModalCase {
  std::string name;
  Modal modal;
  // The callback that opens it runs inside a reply wait of another callback.
  bool insideAWait;
};

void PrintTo(const ModalCase& c, std::ostream* os) { *os << c.name; }

void Open(Modal modal, QtNotifier& notifier) {
  switch (modal) {
    case Modal::MessageBox:
      notifier.Show("Connection lost", MsgIcon::Exclamation);
      return;
    case Modal::Dialog: {
      QDialog dialog;
      dialog.exec();
      return;
    }
    case Modal::Menu: {
      QMenu menu;
      menu.addAction("Save");
      menu.exec(QPoint(10, 10));
      return;
    }
  }
}

// Whatever a nested loop shows: the active modal widget or the open menu.
bool CloseOpenModal() {
  if (QWidget* w = QApplication::activeModalWidget()) {
    w->close();
    return true;
  }
  if (QWidget* w = QApplication::activePopupWidget()) {
    w->close();
    return true;
  }
  return false;
}

class QtModalScheduler : public ::testing::TestWithParam<ModalCase> {};

// A modal box opened by one of our timers must not stop the others: the
// USB poll, the link tick and reply time-outs keep running while it is
// open, and one of them may even be what closes it.
TEST_P(QtModalScheduler, TimersKeepRunningInsideAModalLoopOpenedByATimer) {
  const ModalCase& c = GetParam();
  QApplication app(argc, argv);
  QtClock clock;
  Scheduler scheduler(clock);
  QtEventPump pump(scheduler);
  QtSchedulerDriver driver(scheduler);
  QtNotifier notifier;

  bool open = false;
  bool closedByTimer = false;
  bool safetyNetUsed = false;
  int ticksWhileOpen = 0;
  bool done = false;

  // A poll timer that ticks on while the modal loop runs and closes it on
  // its third tick there.
  const Scheduler::TimerId poll = scheduler.AddTimer(
      5,
      [&] {
        if (!open || closedByTimer) return;
        if (++ticksWhileOpen >= 3) closedByTimer = CloseOpenModal();
      },
      true);
  auto openModal = [&] {
    open = true;
    Open(c.modal, notifier);
    open = false;
  };
  Scheduler::TimerId opener = 0;
  Scheduler::TimerId inner = 0;
  inner = scheduler.AddTimer(5, [&] {
    scheduler.SetEnabled(inner, false);
    openModal();
  });
  opener = scheduler.AddTimer(
      5,
      [&] {
        scheduler.SetEnabled(opener, false);
        if (c.insideAWait) {
          // A reply wait: the box opens from a timer fired by the wait.
          scheduler.SetEnabled(inner, true);
          while (scheduler.Enabled(inner) || open) pump.PumpOnce();
        } else {
          openModal();
        }
        done = true;
      },
      true);
  // Only for a broken driver: ends the nested loop so the test can fail.
  QTimer::singleShot(3000, [&] { safetyNetUsed = CloseOpenModal(); });
  driver.Start();
  while (!done && !safetyNetUsed) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  driver.Stop();
  scheduler.RemoveTimer(poll);

  EXPECT_TRUE(done);
  EXPECT_FALSE(safetyNetUsed) << "the scheduler froze while the modal loop ran";
  EXPECT_TRUE(closedByTimer);
}

// Inside a dialog that one of our timers opened, something the user does
// there starts a timer: the dialog's loop wakes for it, long before the
// only other timer is due.
TEST(QtModalSchedulerWake, ATimerStartedInsideAModalLoopFiresOnTime) {
  QApplication app(argc, argv);
  QtClock clock;
  Scheduler scheduler(clock);
  QtSchedulerDriver driver(scheduler);
  std::vector<std::string> order;
  bool closedByNear = false;
  scheduler.AddTimer(
      2000, [&] { order.push_back("far"); }, true);
  Scheduler::TimerId nearTimer = 0;
  nearTimer = scheduler.AddTimer(20, [&] {
    scheduler.SetEnabled(nearTimer, false);
    order.push_back("near");
    closedByNear = CloseOpenModal();
  });
  Scheduler::TimerId opener = 0;
  opener = scheduler.AddTimer(
      5,
      [&] {
        scheduler.SetEnabled(opener, false);
        // As a click in the dialog would.
        QTimer::singleShot(10, [&] { scheduler.SetEnabled(nearTimer, true); });
        QDialog dialog;
        dialog.exec();
        order.push_back("closed");
      },
      true);
  QTimer::singleShot(3000, [&] { CloseOpenModal(); });  // a safety net only
  driver.Start();
  while (order.size() < 2) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  driver.Stop();
  EXPECT_EQ(order, (std::vector<std::string>{"near", "closed"}));
  EXPECT_TRUE(closedByNear);
}

INSTANTIATE_TEST_SUITE_P(Modals, QtModalScheduler,
                         ::testing::Values(ModalCase{"MessageBox", Modal::MessageBox, false},
                                           ModalCase{"Dialog", Modal::Dialog, false},
                                           ModalCase{"Menu", Modal::Menu, false},
                                           ModalCase{"MessageBoxInsideAWait", Modal::MessageBox,
                                                     true},
                                           ModalCase{"DialogInsideAWait", Modal::Dialog, true}),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace brelix
