#include "tests/support/qt/QtTestApp.h"

#include <QApplication>

namespace brelix::test {

void EnsureQtApp() {
  if (QApplication::instance()) return;
  static int argc = 1;
  static char name[] = "brelix_tests";
  static char* argv[] = {name, nullptr};
  // Never destroyed: tearing it down after Qt's own statics at exit crashes.
  new QApplication(argc, argv);
}

}  // namespace brelix::test
