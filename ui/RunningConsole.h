#pragma once

#include <QString>

#include "platform/qt/QtNotifier.h"
#include "platform/qt/QtSchedulerDriver.h"
#include "ui/ConsoleContext.h"
#include "ui/FrmEQ.h"

namespace brelix {

class Clock;
class HidBackend;

// The console as the program runs it: the context on Qt's event pump, the
// scheduler driven by Qt's timer, the main window with its dialogs, and
// message boxes over the window. The program and the benchmarks that
// measure the running console build it here alike.
class RunningConsole {
 public:
  struct Setup {
    Clock& clock;
    HidBackend& hid;
    QString programFolder;
    QString dataFolder;
    // The installers' entry to the password dialog, hidden from everyone else.
    bool installer = false;
  };
  explicit RunningConsole(const Setup& setup);
  RunningConsole(const RunningConsole&) = delete;
  RunningConsole& operator=(const RunningConsole&) = delete;

  // Starts the scheduler's timer and shows the window.
  void Start();
  void Stop();

  ConsoleContext& Context() { return ctx_; }
  FrmEQ& Window() { return window_; }
  const QtSchedulerDriver& Driver() const { return driver_; }

 private:
  QtNotifier notifier_;
  ConsoleContext ctx_;
  QtSchedulerDriver driver_;
  FrmEQ window_;
};

}  // namespace brelix
