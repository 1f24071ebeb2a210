#include <QApplication>
#include <QDir>
#include <QStandardPaths>
#include <memory>

#include "platform/hidapi/HidapiBackend.h"
#include "platform/qt/QtClock.h"
#include "platform/qt/QtEventPump.h"
#include "platform/qt/QtNotifier.h"
#include "platform/qt/QtSchedulerDriver.h"
#include "resources/SkinResources.h"
#include "ui/ConsoleContext.h"
#include "ui/FrmEQ.h"
#include "ui/ProgramIcon.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName("Brelix_Series");
  QApplication::setDesktopFileName("brelix-series");
  brelix::InitSkinResources();
  QApplication::setWindowIcon(brelix::ProgramIcon());

  brelix::QtClock clock;
  brelix::QtNotifier notifier;
  brelix::HidapiBackend backend;
  brelix::ConsoleContext ctx({clock,
                              [](brelix::Scheduler& s) -> std::unique_ptr<brelix::EventPump> {
                                return std::make_unique<brelix::QtEventPump>(s);
                              },
                              notifier, backend, QCoreApplication::applicationDirPath(),
                              QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)});
  brelix::QtSchedulerDriver driver(ctx.Sched());

  brelix::FrmEQ window(ctx);
  // The installers' entry to the password dialog, hidden from everyone else.
  window.SetInstallerMenuVisible(QCoreApplication::arguments().contains("--installer"));
  window.InstallDialogs();
  notifier.SetParent(&window);
  driver.Start();
  window.show();
  const int rc = QApplication::exec();
  driver.Stop();
  return rc;
}
