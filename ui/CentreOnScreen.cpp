/*
 * Centres a window's outer frame on its screen's free area, using the primary screen if the window
 * has none, and does nothing when no screen exists.
 */
#include "ui/CentreOnScreen.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace brelix {

void CentreOnScreen(QWidget& window) {
  const QScreen* screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
  if (!screen) return;
  const QSize outer = window.frameGeometry().size();
  window.move(screen->availableGeometry().center() - QPoint(outer.width() / 2, outer.height() / 2));
}

}  // namespace brelix
