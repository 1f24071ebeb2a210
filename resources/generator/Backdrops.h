#pragma once

#include <QByteArray>
#include <QDir>

namespace brelix::skingen {

// The main window's backdrops (window, title strip, the eight page panels
// with the captions of their controls) and the program icon. Writes them
// into dir and returns the resource entries that embed them, or an empty
// text when a file could not be written. Text needs a GUI application.
QByteArray WriteBackdrops(const QDir& dir);

}  // namespace brelix::skingen
