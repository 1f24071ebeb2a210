#include <QApplication>
#include <cstdio>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName("Brelix_Series");
  // The main window is not built yet: the console stops after start-up.
  std::puts("Brelix_Series: the main window is not part of this build yet.");
  return 0;
}
