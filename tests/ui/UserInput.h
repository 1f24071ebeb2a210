#pragma once

// Input to the main window as a user gives it: clicks at the widget under
// the pointer, thumbs dragged along their tracks, entries chosen in the
// menus the window opens.

#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <cmath>
#include <cstddef>
#include <optional>
#include <utility>

#include "tests/ui/ConsoleRig.h"

namespace brelix::test {

// The helpers take the main window, or a rig that holds one.
inline FrmEQ& WindowOf(FrmEQ& w) { return w; }
inline FrmEQ& WindowOf(ConsoleRig& r) { return r.W(); }

// The widget the main window has under a point of a control, and the point
// in that widget: the control itself (or a part of it) when nothing lies in
// front of it there.
template <class Host>
std::pair<QWidget*, QPoint> UnderPointer(Host& h, QWidget* control, QPoint at) {
  const QPoint inWindow = control->mapTo(&WindowOf(h), at);
  QWidget* hit = WindowOf(h).childAt(inWindow);
  EXPECT_TRUE(hit && (hit == control || control->isAncestorOf(hit)))
      << "the control cannot be reached at " << at.x() << "," << at.y();
  if (!hit) hit = control;
  return {hit, hit->mapFrom(&WindowOf(h), inWindow)};
}

// A left click at a point of a control, by default its middle.
template <class Host>
void ClickOn(Host& h, QWidget* control, std::optional<QPoint> point = std::nullopt) {
  const auto [w, at] = UnderPointer(h, control, point.value_or(control->rect().center()));
  QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, at);
}

// A left click where a control lies, taken by whatever the window has in
// front of it there (a progress bar laid over the bar while an operation
// runs, say).
template <class Host>
void ClickWhereShown(Host& h, QWidget* control, QPoint at) {
  FrmEQ& w = WindowOf(h);
  const QPoint inWindow = control->mapTo(&w, at);
  QWidget* hit = w.childAt(inWindow);
  if (!hit) hit = &w;
  QTest::mouseClick(hit, Qt::LeftButton, Qt::NoModifier, hit->mapFrom(&w, inWindow));
}

// A slider's thumb grabbed and dragged to `along` on its track: x for
// horizontal looks, y for vertical ones. The hand drifts a pixel across
// the track: a drag exactly along it would end with a click step back
// toward the press.
template <class Host>
void DragThumbTo(Host& h, MScrollBar* s, int along) {
  const ScrollBarGeometry& g = s->Geometry();
  const auto thumb = static_cast<int>(std::nearbyint(s->ThumbCoordinate()));
  const QPoint from =
      g.vertical ? QPoint(g.trackX + g.thumbW / 2, thumb) : QPoint(thumb, g.trackY + g.thumbH / 2);
  const QPoint by = g.vertical ? QPoint(1, along - thumb) : QPoint(along - thumb, 1);
  const auto [w, at] = UnderPointer(h, s, from);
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

// A page picked with its button, an equaliser group of the Effect page
// with its own.
template <class Host>
void ShowPage(Host& h, int page) {
  ClickOn(h, WindowOf(h).cmdPage[static_cast<std::size_t>(page)]);
  ASSERT_EQ(WindowOf(h).CurrentPage, page);
}
// Any page, those without a tab included: no user can show pages 2, 5
// and 6 (their tabs are hidden by design), only the program does, so a
// test of every page shows those three by the program's own call.
template <class Host>
void ShowAnyPage(Host& h, int page) {
  FrmEQ& w = WindowOf(h);
  if (w.cmdPage[static_cast<std::size_t>(page)]->isVisible())
    ShowPage(h, page);
  else
    w.cmdPage_Click(page);
}
template <class Host>
void ShowGroup(Host& h, int group) {
  ClickOn(h, WindowOf(h).Command3[static_cast<std::size_t>(group)]);
  ASSERT_EQ(WindowOf(h).EffectEQGroup, group);
}

// An entry clicked in a menu the window has open.
inline void ChooseInMenu(QMenu* menu, QAction* entry) {
  ASSERT_TRUE(menu->isVisible()) << menu->title().toStdString() << " is not open";
  const QRect item = menu->actionGeometry(entry);
  ASSERT_TRUE(item.isValid()) << entry->text().toStdString() << " is not in the open menu";
  QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, item.center());
}

// A menu of the bar opened by a click on its word, and an entry chosen in it.
template <class Host>
void ChooseFromBar(Host& h, QMenu* menu, QAction* entry) {
  ClickOn(h, WindowOf(h).MenuBar, WindowOf(h).MenuBar->actionGeometry(menu->menuAction()).center());
  QCoreApplication::processEvents();
  ChooseInMenu(menu, entry);
}

// A menu a button opens, opened by a click on the button, and an entry
// chosen in it.
template <class Host>
void ChooseFromButton(Host& h, QWidget* button, QMenu* menu, QAction* entry) {
  ClickOn(h, button);
  QCoreApplication::processEvents();
  ChooseInMenu(menu, entry);
}

}  // namespace brelix::test
