/*
 * Tests the menu-visibility window, the password window and the offscreen drawing of four small
 * windows against a model and a simulated processor. MenuShowFrm lists a block's parameter names
 * with ticks, stores a tab's ticks into MenuHide when another tab is chosen or on save, and
 * carries those of the Effect tab into ParamHide, never those of Mic3. CmdPassword refuses bad
 * text itself and otherwise sends it to the processor, which alone decides. The last test writes a
 * PNG of each window beside the test binary.
 */
#include <gtest/gtest.h>

#include <ostream>

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "tests/support/LinkHarness.h"
#include "tests/support/qt/QtTestApp.h"
#include "ui/CmdPassword.h"
#include "ui/CommIndicator.h"
#include "ui/FrmLoadSave.h"
#include "ui/MenuShowFrm.h"

namespace brelix {
namespace {

// Tab indexes serve both as the index into Command4 and as the first index of MenuHide, as
// MenuHide[3][0] and MenuHide[kMic3Tab] show.
constexpr int kEffectTab = 3;
constexpr int kMainTab = 4;
constexpr int kMic3Tab = 2;

// Screenshots land in the executable's folder, so each run overwrites the last.
QString ShotPath(const char* name) {
  return QDir(QCoreApplication::applicationDirPath()).filePath(name);
}

// The window reads the parameter table and the menu item counts, so both are prepared before it is
// built.
std::unique_ptr<GlobalValue> StartedModel() {
  auto model = std::make_unique<GlobalValue>();
  model->InitParamTable();
  model->CountMenuItems();
  return model;
}

// Members are built in order: the Qt application before any widget, the model before the window
// that keeps a reference to it.
class MenuShowFrmTest : public ::testing::Test {
 protected:
  test::QtApp app;
  std::unique_ptr<GlobalValue> model = StartedModel();
  int refreshes = 0;
  // The callback counts how often the window asks for a refresh after applying hide flags.
  MenuShowFrm w{*model, [this] { ++refreshes; }};
  MenuShowFrmTest() { w.show(); }
  void Click(QPushButton* button) { QTest::mouseClick(button, Qt::LeftButton); }
};

TEST_F(MenuShowFrmTest, ListsTheNamesOfTheCurrentBlockTickedWhenShown) {
  EXPECT_EQ(w.windowTitle(), QStringLiteral("设置单项菜单的显示与隐藏"));
  EXPECT_EQ(w.CurrentList(), 0);
  ASSERT_EQ(w.List1()->count(), 16);
  EXPECT_EQ(w.List1()->item(0)->text(), QStringLiteral("高通滤波器频点"));
  EXPECT_EQ(w.List1()->item(15)->text(), QStringLiteral("EQ15"));
  EXPECT_EQ(w.List1()->currentRow(), 0);
  for (int j = 0; j < w.List1()->count(); ++j)
    EXPECT_EQ(w.List1()->item(j)->checkState(), Qt::Checked);
  EXPECT_TRUE(w.Command4(0)->font().bold());
  EXPECT_FALSE(w.Command4(1)->font().bold());
}

TEST_F(MenuShowFrmTest, SwitchingTabsStoresTheTabLeftAndAppliesItsHideFlags) {
  Click(w.Command4(kEffectTab));
  ASSERT_EQ(w.List1()->count(), 41);
  EXPECT_EQ(w.List1()->item(0)->text(), QStringLiteral("回声效果音量"));
  w.List1()->item(0)->setCheckState(Qt::Unchecked);
  EXPECT_EQ(model->ParamHide[806], 0);  // nothing stored before leaving the tab

  Click(w.Command4(kMainTab));
  EXPECT_EQ(model->MenuHide[3][0], 1);
  EXPECT_EQ(model->ParamHide[806], 1);
  EXPECT_TRUE(model->IsHidden(806));
  EXPECT_GE(refreshes, 1);
  EXPECT_EQ(w.List1()->count(), 24);
  EXPECT_TRUE(w.Command4(kMainTab)->font().bold());
  EXPECT_FALSE(w.Command4(kEffectTab)->font().bold());

  // Back on the Effect tab the item shows unticked; ticking all and saving
  // shows it again.
  Click(w.Command4(kEffectTab));
  EXPECT_EQ(w.List1()->item(0)->checkState(), Qt::Unchecked);
  // Command1 ticks every item and Command3 saves and sets OK; saving stores the open tab, which
  // clears ParamHide[806] again.
  Click(w.Command1());
  Click(w.Command3());
  EXPECT_TRUE(w.OK);
  EXPECT_EQ(model->ParamHide[806], 0);
}

TEST_F(MenuShowFrmTest, Mic3ListIsStoredButNeverReachesTheHideFlags) {
  const auto before = model->ParamHide;
  Click(w.Command4(kMic3Tab));
  // Command2 unticks all 21 Mic3 items before the save; they are stored as hidden, yet ParamHide
  // stays equal to the copy taken before.
  Click(w.Command2());
  Click(w.Command3());
  for (int j = 0; j < 21; ++j) EXPECT_EQ(model->MenuHide[kMic3Tab][j], 1);
  EXPECT_EQ(model->ParamHide, before);
}

TEST_F(MenuShowFrmTest, ClosingOtherwiseDiscardsOnlyTheUnstoredTicks) {
  // Unticking without Command3 and then closing leaves OK false and block 0 of MenuHide all zero.
  Click(w.Command2());
  w.close();
  EXPECT_FALSE(w.OK);
  for (int j = 0; j < 16; ++j) EXPECT_EQ(model->MenuHide[0][j], 0);
}

class CmdPasswordTest : public ::testing::Test {
 protected:
  // The link is connected before the window shows, so the window opens on a live link.
  CmdPasswordTest() {
    h->Connect();
    w.show();
  }
  test::QtApp app;
  std::unique_ptr<LinkHarness> h = std::make_unique<LinkHarness>();
  // The window keeps references into *h, so h is declared and built first.
  CmdPassword w{h->model, h->link, h->notifier};
};

struct RefusedCase {
  const char* name;
  const char16_t* text;
  const char* message;
};

// Listed by name, not as the raw bytes of the struct.
void PrintTo(const RefusedCase& c, std::ostream* os) { *os << c.name; }

class CmdPasswordRefusals : public CmdPasswordTest,
                            public ::testing::WithParamInterface<RefusedCase> {};

// A refusal is caught before sending: exactly one exclamation box and no password frame at the
// processor.
TEST_P(CmdPasswordRefusals, ShowTheirMessageAndSendNothing) {
  w.Text1()->setText(QString::fromUtf16(GetParam().text));
  QTest::mouseClick(w.Command1(), Qt::LeftButton);
  ASSERT_EQ(h->notifier.Messages().size(), 1u);
  EXPECT_EQ(h->notifier.Messages()[0].text, GetParam().message);
  EXPECT_EQ(h->notifier.Messages()[0].icon, MsgIcon::Exclamation);
  EXPECT_EQ(h->processor.PasswordFrames().size(), 0u);
  EXPECT_FALSE(w.OK);
}

// Length is checked before the characters: five and seven digits get the length message, while a
// letter, a sign, a point or a full-width digit gets the digits-only one.
INSTANTIATE_TEST_SUITE_P(Texts, CmdPasswordRefusals,
                         ::testing::Values(RefusedCase{"FiveDigits", u"12345", "密码请输入6位!"},
                                           RefusedCase{"SevenDigits", u"1234567", "密码请输入6位!"},
                                           RefusedCase{"Letter", u"12a456", "密码只能输入数字0~9"},
                                           RefusedCase{"Sign", u"-12345", "密码只能输入数字0~9"},
                                           RefusedCase{"Point", u"123.45", "密码只能输入数字0~9"},
                                           RefusedCase{"FullWidthDigit", u"12345\uFF16",
                                                       "密码只能输入数字0~9"}),
                         [](const auto& info) { return std::string(info.param.name); });

// An empty field neither warns nor sends.
TEST_F(CmdPasswordTest, EmptyTextDoesNothing) {
  QTest::mouseClick(w.Command1(), Qt::LeftButton);
  EXPECT_TRUE(h->notifier.Messages().empty());
  EXPECT_EQ(h->processor.PasswordFrames().size(), 0u);
}

// Slot 1 holds 1,2,3,4,5,6: the wrong text is sent and refused by the processor, the right one
// sets OK with no second box, so two frames go out in all.
TEST_F(CmdPasswordTest, TheProcessorDecides) {
  h->processor.SetPassword(1, {1, 2, 3, 4, 5, 6});
  EXPECT_EQ(w.Text1()->echoMode(), QLineEdit::Password);
  w.Text1()->setText("654321");
  QTest::mouseClick(w.Command1(), Qt::LeftButton);
  ASSERT_EQ(h->notifier.Messages().size(), 1u);
  EXPECT_EQ(h->notifier.Messages()[0].text, "密码错误！");
  EXPECT_FALSE(w.OK);

  w.Text1()->setText("123456");
  QTest::mouseClick(w.Command1(), Qt::LeftButton);
  EXPECT_TRUE(w.OK);
  EXPECT_EQ(h->processor.PasswordFrames().size(), 2u);
  EXPECT_EQ(h->notifier.Messages().size(), 1u);
}

// With the link offline and the processor silent, no answer comes, no box is shown and OK stays
// false.
TEST_F(CmdPasswordTest, OfflineTheRequestFailsQuietly) {
  h->link.GoOffline();
  h->processor.SetSilent(true);
  w.Text1()->setText("123456");
  QTest::mouseClick(w.Command1(), Qt::LeftButton);
  EXPECT_TRUE(h->notifier.Messages().empty());
  EXPECT_FALSE(w.OK);
}

// Return typed into the password field, as the keyboard delivers it: one
// verification, at most one box; the field shows a star per character.
TEST_F(CmdPasswordTest, OneReturnInTheFieldChecksOnce) {
  // The window must be active for the click to give the field focus, so that typed keys reach it.
  h->processor.SetPassword(1, {1, 2, 3, 4, 5, 6});
  w.show();
  w.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
  QTest::mouseClick(w.Text1(), Qt::LeftButton);
  ASSERT_EQ(QApplication::focusWidget(), w.Text1());
  QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("654321"));
  EXPECT_EQ(w.Text1()->displayText(), QStringLiteral("******"));
  // Return sends one frame, and the processor's refusal brings one box.
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  EXPECT_EQ(h->processor.PasswordFrames().size(), 1u);
  ASSERT_EQ(h->notifier.Messages().size(), 1u);
  EXPECT_EQ(h->notifier.Messages()[0].text, "密码错误！");
  EXPECT_FALSE(w.OK);

  // Selecting all makes the typed digits replace the earlier text instead of being appended to it.
  w.Text1()->selectAll();
  QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("123456"));
  // The keypad Enter key is accepted as well, and a right password closes the window.
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Enter);
  EXPECT_TRUE(w.OK);
  EXPECT_EQ(h->processor.PasswordFrames().size(), 2u);
  EXPECT_EQ(h->notifier.Messages().size(), 1u);
  EXPECT_FALSE(w.isVisible());
}

TEST(WindowsNothingOpens, LogAndVisibilityWindowsDrawOffscreen) {
  test::EnsureQtApp();
  auto h = std::make_unique<LinkHarness>();
  h->model.CountMenuItems();
  // Opening the log deletes the log file of its folder: a folder of its own.
  QTemporaryDir logFolder;
  ASSERT_TRUE(logFolder.isValid());
  // The log window reads the link's log and refreshes on the scheduler; one command and one
  // refresh period put text in it, which is checked at the end.
  CommIndicator log(h->link.Log, h->scheduler, h->notifier, logFolder.path());
  h->Connect();
  h->link.SendCommand(0, 0, 5);
  h->pump.RunFor(CommIndicator::kRefreshMs);
  MenuShowFrm menu(h->model);
  menu.show();
  QTest::mouseClick(menu.Command4(kEffectTab), Qt::LeftButton);
  CmdPassword password(h->model, h->link, h->notifier);
  password.Text1()->setText(QStringLiteral("123456"));  // shows as stars
  FrmLoadSave load;
  EXPECT_EQ(load.windowTitle(), QStringLiteral("调用配置"));
  EXPECT_EQ(load.size(), QSize(449, 239));

  // Each window is shown and grabbed: a null image stops the test, while a failed save fails only
  // that window's check.
  for (auto [widget, name] : {std::pair<QWidget*, const char*>{&log, "comm_indicator.png"},
                              {&menu, "menu_show.png"},
                              {&password, "cmd_password.png"},
                              {&load, "load_save.png"}}) {
    widget->show();
    const QImage shot = widget->grab().toImage();
    ASSERT_FALSE(shot.isNull()) << name;
    EXPECT_TRUE(shot.save(ShotPath(name), "PNG")) << name;
  }
  EXPECT_FALSE(log.Text1()->toPlainText().isEmpty());
}

}  // namespace
}  // namespace brelix
