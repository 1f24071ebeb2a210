#pragma once

#include <QObject>
#include <QPointer>
#include <QRect>

class QMenu;
class QWidget;

namespace brelix {

// A pop-up menu of the main window in the skin's colours (the dark ground
// of its lists, their blue highlight), opening beside the control that
// opens it: below it while the menu ends inside the window, above it where
// there is no room below.
class SkinMenu : public QObject {
  Q_OBJECT

 public:
  // The skin's highlight, as its lists and selected buttons show it.
  static constexpr unsigned kHighlight = 0xFF2D8CF0;

  // Dresses menu and places it at each opening; anchor is what opens it,
  // window the room it should stay in. Lives as long as the menu.
  static void Apply(QMenu& menu, QWidget& anchor, QWidget& window);

  // The top row of a menu menuHeight high opened from anchor inside room
  // (global coordinates): below the anchor while the menu ends inside the
  // room, else above it when it starts inside the room, else below.
  static int MenuTop(const QRect& anchor, int menuHeight, const QRect& room);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  SkinMenu(QMenu& menu, QWidget& anchor, QWidget& window);

  QPointer<QWidget> anchor_;
  QPointer<QWidget> window_;
};

}  // namespace brelix
