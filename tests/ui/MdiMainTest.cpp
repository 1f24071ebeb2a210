/*
 * Tests the frame that hosts the main window: it loads the window at start, unloads it through its
 * checked menu action once the save prompt is declined, and reloads it. Its dialog commands are
 * triggered with the window both loaded and unloaded. A second test shows the frame and checks
 * that it opens centred on the primary screen with its own icon.
 */
#include "ui/MdiMain.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QGuiApplication>
#include <QScreen>

#include "tests/ui/ConsoleRig.h"
#include "ui/FrmSet.h"

namespace brelix {
namespace {

TEST(MdiMain, LoadsUnloadsAndReloadsTheMainWindowAndReachesItsDialogs) {
  auto rig = std::make_unique<test::ConsoleRig>();
  rig->w.reset();  // the frame brings its own main window
  MdiMain frame(*rig->ctx, rig->notifier);

  ASSERT_TRUE(frame.MainFormLoaded());
  EXPECT_TRUE(frame.Cmd_tq4700->isChecked());
  EXPECT_EQ(frame.Cmd_tq4700->text(), QStringLiteral("ZEM4700"));

  frame.CmdStartupSettings->trigger();
  EXPECT_NE(frame.MainWindow()->DeviceSettingDialog(), nullptr);

  // About goes through the notifier, so exactly one exclamation message is recorded.
  frame.CmdAbout->trigger();
  ASSERT_EQ(rig->notifier.Messages().size(), 1u);
  EXPECT_EQ(rig->notifier.Messages()[0].icon, MsgIcon::Exclamation);

  rig->notifier.QueueAnswer(MsgAnswer::No);  // no save before closing
  frame.Cmd_tq4700->trigger();
  EXPECT_FALSE(frame.MainFormLoaded());
  EXPECT_EQ(frame.MainWindow(), nullptr);
  EXPECT_FALSE(frame.Cmd_tq4700->isChecked());
  frame.CmdProgramSetup->trigger();  // nothing to open without the main window

  frame.Cmd_tq4700->trigger();
  EXPECT_TRUE(frame.MainFormLoaded());
  EXPECT_TRUE(frame.Cmd_tq4700->isChecked());
  // A reload must not leave the link flagged as closing from the unload.
  EXPECT_FALSE(rig->Link().AppClosing);
}

TEST(MdiMain, OpensCentredOnTheScreenWithTheProgramsIcon) {
  auto rig = std::make_unique<test::ConsoleRig>();
  rig->w.reset();
  MdiMain frame(*rig->ctx, rig->notifier);
  frame.show();
  const QScreen* screen = QGuiApplication::primaryScreen();
  ASSERT_NE(screen, nullptr);
  // Two pixels of slack absorb rounding when a size is odd.
  const QPoint off = frame.frameGeometry().center() - screen->availableGeometry().center();
  EXPECT_LE(off.manhattanLength(), 2) << off.x() << "," << off.y();

  // The tests set no application icon: the frame carries its own.
  ASSERT_TRUE(QGuiApplication::windowIcon().isNull());
  ASSERT_FALSE(frame.windowIcon().isNull());
  const QImage icon(":/icon/brelix-series.png");
  ASSERT_FALSE(icon.isNull());
  // The pixmap is taken at the resource's size and format so the images compare pixel for pixel.
  EXPECT_EQ(frame.windowIcon().pixmap(icon.size()).toImage().convertToFormat(icon.format()), icon);
}

}  // namespace
}  // namespace brelix
