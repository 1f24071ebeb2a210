/*
 * Assembles the running console: the context gets Qt's event pump and the notifier, the driver
 * runs the context's scheduler, and the window is built on the context.
 */
#include "ui/RunningConsole.h"

#include <memory>

#include "platform/qt/QtEventPump.h"

namespace brelix {

RunningConsole::RunningConsole(const Setup& setup)
    : ctx_({setup.clock,
            [](Scheduler& s) -> std::unique_ptr<EventPump> {
              return std::make_unique<QtEventPump>(s);
            },
            notifier_, setup.hid, setup.programFolder, setup.dataFolder}),
      driver_(ctx_.Sched()),
      window_(ctx_) {
  window_.SetInstallerMenuVisible(setup.installer);
  window_.InstallDialogs();
  notifier_.SetParent(&window_);
}

void RunningConsole::Start() {
  driver_.Start();
  window_.show();
}

void RunningConsole::Stop() { driver_.Stop(); }

}  // namespace brelix
