#pragma once

// Input to the main window as a user gives it: clicks and drags delivered
// by Qt to the widget under the pointer, menus opened and chosen from.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <utility>

#include "tests/ui/ConsoleRig.h"

namespace brelix::test {

// The widget the main window has under a point of a control, and the point
// in that widget: the control itself (or a part of it) when nothing lies in
// front of it there.
inline std::pair<QWidget*, QPoint> UnderPointer(ConsoleRig& r, QWidget* control, QPoint at) {
  const QPoint inWindow = control->mapTo(&r.W(), at);
  QWidget* hit = r.W().childAt(inWindow);
  EXPECT_TRUE(hit && (hit == control || control->isAncestorOf(hit)))
      << "the control cannot be reached at " << at.x() << "," << at.y() << " "
      << control->objectName().toStdString() << " " << control->metaObject()->className();
  if (!hit) hit = control;
  return {hit, hit->mapFrom(&r.W(), inWindow)};
}

// A left click at a point of a control, by default its middle.
inline void ClickOn(ConsoleRig& r, QWidget* control, std::optional<QPoint> point = std::nullopt) {
  const auto [w, at] = UnderPointer(r, control, point.value_or(control->rect().center()));
  QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, at);
}

// A slider's thumb grabbed and dragged to `along` on its track: x for
// horizontal looks, y for vertical ones. The hand drifts a pixel across
// the track: a drag exactly along it would end with a click step back
// toward the press.
inline void DragThumbTo(ConsoleRig& r, MScrollBar* s, int along) {
  const ScrollBarGeometry& g = s->Geometry();
  const auto thumb = static_cast<int>(std::nearbyint(s->ThumbCoordinate()));
  const QPoint from =
      g.vertical ? QPoint(g.trackX + g.thumbW / 2, thumb) : QPoint(thumb, g.trackY + g.thumbH / 2);
  const QPoint by = g.vertical ? QPoint(1, along - thumb) : QPoint(along - thumb, 1);
  const auto [w, at] = UnderPointer(r, s, from);
  QTest::mousePress(w, Qt::LeftButton, Qt::NoModifier, at);
  QTest::mouseMove(w, at + by);
  QTest::mouseRelease(w, Qt::LeftButton, Qt::NoModifier, at + by);
}

// A point a fraction of the way along a slider's track from its low end.
inline int AlongTrack(const MScrollBar* s, double fraction) {
  const ScrollBarGeometry& g = s->Geometry();
  const auto part = static_cast<int>(g.trackLength * fraction);
  return g.vertical ? g.trackY + g.trackLength - part : g.trackX + part;
}

// A page picked with its button.
inline void ShowPage(ConsoleRig& r, int page) {
  ClickOn(r, r.W().cmdPage[static_cast<std::size_t>(page)]);
  ASSERT_EQ(r.W().CurrentPage, page);
}

// A menu of the bar opened with a click on its title.
inline void OpenFromBar(ConsoleRig& r, QMenu* menu) {
  QMenuBar* bar = r.W().MenuBar;
  QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(menu->menuAction()).center());
  QCoreApplication::processEvents();
}

// An entry clicked in a menu that is open.
inline void ChooseFromMenu(QMenu* menu, QAction* entry) {
  ASSERT_TRUE(menu->isVisible()) << menu->title().toStdString();
  QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(entry).center());
}

}  // namespace brelix::test
