/*
 * Sets up the Qt application and skin resources, then runs a console built from a clock, a HID
 * backend, the program directory, the per-user data directory and an "--installer" flag, starting
 * it before the event loop and stopping it after.
 */
#include <QApplication>
#include <QStandardPaths>

#include "platform/hidapi/HidapiBackend.h"
#include "platform/qt/QtClock.h"
#include "resources/SkinResources.h"
#include "ui/ProgramIcon.h"
#include "ui/RunningConsole.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName("Brelix_Series");
  QApplication::setDesktopFileName("brelix-series");
  brelix::InitSkinResources();
  QApplication::setWindowIcon(brelix::ProgramIcon());

  // Declared before the console so they outlive it, since locals are destroyed in reverse order.
  brelix::QtClock clock;
  brelix::HidapiBackend backend;
  brelix::RunningConsole console({clock, backend, QCoreApplication::applicationDirPath(),
                                  QStandardPaths::writableLocation(QStandardPaths::AppDataLocation),
                                  QCoreApplication::arguments().contains("--installer")});
  console.Start();
  const int rc = QApplication::exec();
  console.Stop();
  return rc;
}
