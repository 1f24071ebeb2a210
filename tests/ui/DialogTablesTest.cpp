/*
 * Parameterized tests check the static layout tables of the skinned and plain dialogs against the
 * model and against each other. For each slider table, every row must bind a distinct, existing
 * parameter address and carry a distinct member index. A slider built from the row must keep that
 * parameter's default value and sit at the row's pixel rectangle, and the visible sliders must fit
 * the client area without overlapping. For the widget tables, keys must be unique, every child
 * must fit inside a container declared before it, and siblings must not overlap.
 */
#include <gtest/gtest.h>

#include <QRect>
#include <QWidget>
#include <set>
#include <string>

#include "skin/MScrollBar.h"
#include "skin/ScrollBarGeometry.h"
#include "tests/ui/DialogRig.h"
#include "ui/DialogTables.h"
#include "ui/FrmEffect.h"
#include "ui/FrmRec.h"

namespace brelix {
namespace {

using Rows = std::span<const ScrollBarRow>;

struct SliderTable {
  const char* name;
  Rows (*rows)();
  QSize client;
};
void PrintTo(const SliderTable& c, std::ostream* os) { *os << c.name; }

// Positions are divided by 15 and rounded half to even, for example left 1530 gives 102; the size
// comes from the geometry of the slider type, not from the row.
QRect PixelRect(const ScrollBarRow& row) {
  const ScrollBarGeometry g =
      ScrollBarGeometry::For(row.scrollBarType, row.hScrollSize, row.eqNormalStyle, {});
  return QRect(RoundHalfEven(row.left / 15.0), RoundHalfEven(row.top / 15.0), g.width, g.height);
}

class DialogSliderTables : public ::testing::TestWithParam<SliderTable>, public test::DialogRig {};

TEST_P(DialogSliderTables, BindEachAddressOnceHoldTheirDefaultsAndDoNotOverlap) {
  const Rows rows = GetParam().rows();
  const QRect client(QPoint(0, 0), GetParam().client);
  std::set<std::int32_t> addrs;
  std::set<std::int32_t> members;
  std::vector<QRect> inSight;
  QWidget parent;
  const MScrollBar::Services services{gdi, view, h->model.Scales, h->scheduler};
  for (const ScrollBarRow& row : rows) {
    SCOPED_TRACE(row.tag);
    // Together with the count and maximum checks after the loop, this makes the indexes run
    // without gaps, provided none is negative.
    EXPECT_TRUE(members.insert(row.index).second);
    const auto addr = ValueScales::ParseTagAddr(row.tag);
    ASSERT_TRUE(addr && *addr >= 0);
    EXPECT_TRUE(addrs.insert(*addr).second);
    ASSERT_TRUE(h->model.ParamTable.Find(0, *addr));
    // The default value survives the slider's mapping unchanged.
    MScrollBar* s = MScrollBar::FromRow(row, services, &parent);
    // Find was asserted just above, so At reads an entry that exists.
    const std::int32_t def = h->model.ParamTable.At(0, *addr).Value;
    s->SetValue(static_cast<float>(def));
    EXPECT_EQ(static_cast<std::int32_t>(s->Value()), def);
    EXPECT_EQ(s->geometry(), PixelRect(row));
    const QRect r = PixelRect(row);
    // Hidden sliders and sliders wholly outside the client area are exempt; one that is only
    // partly inside fails the next check.
    if (!row.tVisible || !client.intersects(r)) continue;
    EXPECT_TRUE(client.contains(r)) << "partly out of sight";
    // Only earlier sliders in sight are compared, so each pair is checked once.
    for (const QRect& other : inSight) EXPECT_FALSE(other.intersects(r));
    inSight.push_back(r);
  }
  EXPECT_EQ(members.size(), rows.size());
  // For example, three rows indexed 0, 1 and 2 give a size of 3 and a maximum of 2.
  EXPECT_EQ(*members.rbegin(), static_cast<std::int32_t>(rows.size()) - 1);
}

INSTANTIATE_TEST_SUITE_P(Dialogs, DialogSliderTables,
                         ::testing::Values(SliderTable{"Rec", DialogTables::RecSliders,
                                                       SkinDialog::ClientOf({850, 335})},
                                           SliderTable{"Set", DialogTables::SetSliders,
                                                       SkinDialog::ClientOf({720, 230})},
                                           SliderTable{"Effect", DialogTables::EffectSliders,
                                                       SkinDialog::ClientOf({744, 223})}),
                         [](const auto& info) { return std::string(info.param.name); });

struct WidgetTable {
  const char* name;
  std::span<const WidgetRow> (*rows)();
  QSize client;
};
void PrintTo(const WidgetTable& c, std::ostream* os) { *os << c.name; }

class DialogWidgetTables : public ::testing::TestWithParam<WidgetTable> {};

// Children lie inside their containers; siblings do not overlap, except the
// progress bar, which shows only while the rest is disabled.
TEST_P(DialogWidgetTables, ChildrenFitTheirContainersAndSiblingsDoNotOverlap) {
  const auto rows = GetParam().rows();
  // The unnamed root container is the client area. Frames add themselves by name further down, so
  // a row may only name a frame that comes earlier in the table.
  std::map<std::string, QRect> containers{{"", QRect(QPoint(0, 0), GetParam().client)}};
  std::set<std::string> names;
  for (const WidgetRow& row : rows) {
    std::string key = row.name;
    if (row.member >= 0) key += std::to_string(row.member);
    EXPECT_TRUE(names.insert(key).second) << key;
    // Integer division truncates here, unlike the slider rounding: 1544 gives 102.
    const QRect r(row.left / 15, row.top / 15, row.width / 15, row.height / 15);
    ASSERT_TRUE(containers.contains(row.container)) << key;
    const QRect host = containers[row.container];
    // Containment is checked in the container's own coordinates, its origin at 0,0.
    EXPECT_TRUE(QRect(QPoint(0, 0), host.size()).contains(r)) << key;
    if (row.kind == WidgetKind::Frame) containers[row.name] = r;
    if (row.kind == WidgetKind::Progress) continue;
    // Each overlapping pair is compared from both rows, so a clash is reported twice.
    for (const WidgetRow& other : rows) {
      if (&other == &row || other.kind == WidgetKind::Progress ||
          std::string(other.container) != row.container)
        continue;
      const QRect o(other.left / 15, other.top / 15, other.width / 15, other.height / 15);
      EXPECT_FALSE(o.intersects(r)) << key << " / " << other.name;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Dialogs, DialogWidgetTables,
                         ::testing::Values(
                             WidgetTable{
                                 "ProgramManager", DialogTables::ProgramManagerWidgets, {465, 369}},
                             WidgetTable{"ExitSave", DialogTables::ExitSaveWidgets, {371, 233}}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace brelix
