#pragma once

#include "tests/support/qt/QtPrinters.h"

namespace brelix::test {

// Makes sure one QApplication exists for the whole test program (widgets
// and fonts need it); created on first use, lives until the program ends.
void EnsureQtApp();

// As a fixture's first member, makes the application exist before any
// widget member is built.
struct QtApp {
  QtApp() { EnsureQtApp(); }
};

}  // namespace brelix::test
