// The main window's pop-up menus: dark like the skin, and opening beside
// what opens them without leaving the window where there is room for that.

#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QTest>
#include <memory>
#include <ostream>

#include "tests/ui/ConsoleRig.h"
#include "ui/SkinMenu.h"

namespace brelix::test {
namespace {

// --- where a menu opens ------------------------------------------------------

struct TopCase {
  const char* name;
  QRect anchor;
  int menuHeight;
  int top;
};

void PrintTo(const TopCase& c, std::ostream* os) { *os << c.name; }

class MenuTopTable : public ::testing::TestWithParam<TopCase> {};

TEST_P(MenuTopTable, BelowWhileItEndsInsideTheRoomElseAbove) {
  const TopCase& c = GetParam();
  const QRect room(0, 0, 500, 500);  // rows 0..499
  EXPECT_EQ(SkinMenu::MenuTop(c.anchor, c.menuHeight, room), c.top);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MenuTopTable,
    ::testing::Values(TopCase{"RoomBelow", QRect(100, 100, 50, 20), 80, 120},
                      TopCase{"EndsOnTheLastRow", QRect(100, 400, 50, 20), 80, 420},
                      TopCase{"OneRowShortBelow", QRect(100, 401, 50, 20), 80, 321},
                      TopCase{"AtTheBottom", QRect(100, 470, 50, 23), 80, 390},
                      TopCase{"StartsOnTheFirstRow", QRect(0, 80, 50, 400), 80, 0},
                      TopCase{"NoRoomEitherWay", QRect(0, 79, 50, 400), 80, 479}),
    [](const auto& info) { return std::string(info.param.name); });

// --- the menus of the running window ------------------------------------------

QRect GlobalRect(const QWidget& w) { return QRect(w.mapToGlobal(QPoint(0, 0)), w.size()); }

// The window with the open menu drawn where it opens, for a person to judge.
void SaveWithMenu(FrmEQ& w, QMenu& menu, const QString& name) {
  QImage shot = w.grab().toImage();
  QPainter p(&shot);
  p.drawImage(menu.mapToGlobal(QPoint(0, 0)) - w.mapToGlobal(QPoint(0, 0)), menu.grab().toImage());
  p.end();
  const QString folder = QCoreApplication::applicationDirPath() + "/screenshots";
  QDir().mkpath(folder);
  EXPECT_TRUE(shot.save(folder + "/" + name));
}

class Menus : public ::testing::Test {
 protected:
  void SetUp() override {
    rig = std::make_unique<ConsoleRig>();
    QCoreApplication::processEvents();
  }
  FrmEQ& W() { return rig->W(); }

  // Clicks the bar's item of menu as a user does; the menu it opens.
  QMenu* OpenFromBar(QMenu* menu) {
    const QRect item = W().MenuBar->actionGeometry(menu->menuAction());
    QTest::mouseClick(W().MenuBar, Qt::LeftButton, {}, item.center());
    QCoreApplication::processEvents();
    return menu;
  }

  std::unique_ptr<ConsoleRig> rig;
};

// At the default size the bar is the window's last row: its menus open
// upward, ending on the row above the bar, inside the window.
TEST_F(Menus, FileAndDeviceOpenUpwardFromTheBottomBar) {
  for (QMenu* menu : {W().cmdFile, W().cmdDevice}) {
    OpenFromBar(menu);
    ASSERT_TRUE(menu->isVisible()) << menu->title().toStdString();
    const QRect bar = GlobalRect(*W().MenuBar);
    const QRect open = menu->geometry();
    EXPECT_EQ(open.bottom(), bar.top() - 1) << menu->title().toStdString();
    EXPECT_GE(open.top(), GlobalRect(W()).top());
    menu->setActiveAction(menu->actions().front());
    SaveWithMenu(W(), *menu, "menu_" + menu->title().toLower() + ".png");
    menu->hide();
  }
}

// Recall and Save sit in the title strip: their menus open below them.
TEST_F(Menus, RecallAndSaveOpenBelowTheirButtons) {
  for (auto [button, menu] :
       {std::pair{W().cmdLoad, W().cmdLoadMenu}, std::pair{W().cmdSaveDevice, W().cmdSaveMenu}}) {
    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    QCoreApplication::processEvents();
    ASSERT_TRUE(menu->isVisible()) << menu->title().toStdString();
    const QRect open = menu->geometry();
    EXPECT_EQ(open.top(), GlobalRect(*button).bottom() + 1);
    EXPECT_LE(open.bottom(), GlobalRect(W()).bottom());
    SaveWithMenu(W(), *menu, menu == W().cmdLoadMenu ? "menu_recall.png" : "menu_save.png");
    menu->hide();
  }
}

// Dark ground, light text, the skin's blue behind the item under the pointer.
TEST_F(Menus, AreDarkWithTheSkinsHighlight) {
  for (QMenu* menu : {W().cmdFile, W().cmdDevice, W().cmdLoadMenu, W().cmdSaveMenu}) {
    QAction* first = menu->actions().front();
    if (menu == W().cmdLoadMenu || menu == W().cmdSaveMenu) {
      menu->popup(W().mapToGlobal(QPoint(100, 100)));
    } else {
      OpenFromBar(menu);
    }
    ASSERT_TRUE(menu->isVisible());
    menu->setActiveAction(first);
    const QImage shot = menu->grab().toImage();
    const QString name = menu->title();
    // Left margin of the last item (not highlighted), and of the first.
    const QRect last = menu->actionGeometry(menu->actions().back());
    const QRect lit = menu->actionGeometry(first);
    const QColor ground = shot.pixelColor(last.left() + 3, last.center().y());
    const QColor highlight = shot.pixelColor(lit.left() + 3, lit.center().y());
    EXPECT_LT(ground.lightness(), 48) << name.toStdString();
    EXPECT_EQ(highlight.rgb(), QColor(SkinMenu::kHighlight).rgb()) << name.toStdString();
    menu->hide();
  }
}

}  // namespace
}  // namespace brelix::test
