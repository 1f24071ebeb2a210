/*
 * Styles a QMenu in the skin's colours and, through an event filter on that menu, moves it above
 * its anchor when it would run out of the window below. The SkinMenu object is a child of the
 * menu, so it is deleted with it. It holds the anchor and window as guarded pointers, so a deleted
 * widget just stops the placement.
 */
#include "ui/SkinMenu.h"

#include <QColor>
#include <QEvent>
#include <QMenu>

namespace brelix {
namespace {

QRect GlobalRect(const QWidget& w) { return QRect(w.mapToGlobal(QPoint(0, 0)), w.size()); }

}  // namespace

SkinMenu::SkinMenu(QMenu& menu, QWidget& anchor, QWidget& window)
    : QObject(&menu), anchor_(&anchor), window_(&window) {
  menu.setStyleSheet(
      QStringLiteral("QMenu { background: #15181c; color: #dddddd; border: 1px solid #4a4f57; "
                     "padding: 2px 0; }"
                     "QMenu::item { padding: 4px 26px 4px 24px; background: transparent; }"
                     "QMenu::item:selected { background: %1; color: #ffffff; }"
                     "QMenu::item:disabled { color: #5d636c; }"
                     "QMenu::separator { height: 1px; background: #3a3f47; margin: 3px 6px; }")
          .arg(QColor(kHighlight).name()));
  menu.installEventFilter(this);
}

void SkinMenu::Apply(QMenu& menu, QWidget& anchor, QWidget& window) {
  new SkinMenu(menu, anchor, window);
}

int SkinMenu::MenuTop(const QRect& anchor, int menuHeight, const QRect& room) {
  const int below = anchor.bottom() + 1;
  // Anchor bottom 100, menu 50 high, room bottom 140: below is 101, the menu would end at 150, so
  // above is tried.
  if (below + menuHeight - 1 <= room.bottom()) return below;
  const int above = anchor.top() - menuHeight;
  return above >= room.top() ? above : below;
}

bool SkinMenu::eventFilter(QObject* watched, QEvent* event) {
  // The menu has its place but is not on the screen yet: moving it now
  // shows it where it belongs, without a jump.
  if (event->type() == QEvent::Show && anchor_ && window_) {
    auto* menu = static_cast<QMenu*>(watched);
    const QRect anchor = GlobalRect(*anchor_);
    const int top = MenuTop(anchor, menu->height(), GlobalRect(*window_));
    // Only an upward move is applied; a menu that goes below stays where Qt already put it.
    if (top < anchor.top()) menu->move(menu->x(), top);
  }
  return QObject::eventFilter(watched, event);
}

}  // namespace brelix
