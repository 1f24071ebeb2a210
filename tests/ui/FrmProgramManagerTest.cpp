/*
 * Drives the password-management dialog through its widgets, with a simulated processor, link and
 * notifier supplied by DialogRig. Each test opens the dialog with Open(), types digits into
 * numbered text fields, presses numbered commands, and then checks three things: which options,
 * fields and buttons are enabled, what messages the notifier collected, and which password frames
 * reached the processor. The fixture seeds the processor with a four-digit password at level 0
 * (keyboard lock) and a six-digit one at level 2 (administrator), so "4321" and "654321" are the
 * accepted entries throughout. Later tests cover closing, which locks both levels again, keyboard
 * handling, and layout geometry.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionGroupBox>
#include <QTest>
#include <QWindow>
#include <algorithm>
#include <functional>
#include <memory>

#include "tests/ui/DialogRig.h"
#include "ui/FrmProgramManager.h"

namespace brelix {
namespace {

// Parameter addresses in slot 0 of the model's table behind Option1 and Option2. Tests set them
// before Open to choose which option starts checked; for example, key lock 1 and user level 0
// check Option1(1) and Option2(0).
constexpr std::int32_t kKeyLock = 2574;
constexpr std::int32_t kUserLevel = 2592;

class FrmProgramManagerTest : public ::testing::Test, public test::DialogRig {
 protected:
  // The link is connected first so the dialog sees it online. Each password is stored per level as
  // a list of digits, and these are the digits the verify and change tests must type.
  FrmProgramManagerTest() {
    h->Connect();
    h->processor.SetPassword(0, {4, 3, 2, 1});
    h->processor.SetPassword(2, {6, 5, 4, 3, 2, 1});
  }

  // The dialog is shown before it is returned, so that focus, activation and mouse clicks on its
  // children work. The caller owns it, and it is destroyed when the test's pointer goes out of
  // scope.
  std::unique_ptr<FrmProgramManager> Open() {
    auto w = std::make_unique<FrmProgramManager>(Context());
    w->show();
    return w;
  }

 public:
  // A click on an option's round mark, where it takes the pointer whatever
  // the width of its caption.
  static void Pick(QRadioButton* option) {
    QTest::mouseClick(option, Qt::LeftButton, {}, QPoint(7, option->height() / 2));
  }

 protected:
  static void Press(const FrmProgramManager& w, int n) {
    // Commands are addressed by number. Command 4 verifies field 8, 5 verifies field 9, 6 changes
    // the administrator password from fields 2 to 4, and 7 changes the keyboard-lock password from
    // fields 5 to 7.
    QTest::mouseClick(w.Command(n), Qt::LeftButton);
  }
  // Keeps only the text of each notifier message, in arrival order, so a whole sequence can be
  // compared in one expectation; icons are checked separately.
  std::vector<std::string> Texts() const {
    std::vector<std::string> out;
    for (const auto& m : h->notifier.Messages()) out.push_back(m.text);
    return out;
  }
};

TEST_F(FrmProgramManagerTest, OpensLockedWithTheOptionsOfTheTable) {
  h->model.ParamTable.At(0, kKeyLock).Value = 1;
  h->model.ParamTable.At(0, kUserLevel).Value = 0;
  const std::size_t frames = h->processor.ReceivedFrames().size();
  auto w = Open();
  EXPECT_EQ(w->windowTitle(), QStringLiteral("密码管理"));
  EXPECT_EQ(w->size(), QSize(465, 369));
  EXPECT_TRUE(w->Option1(1)->isChecked());
  EXPECT_EQ(w->Option1(1)->text(), QStringLiteral("启用"));
  EXPECT_TRUE(w->Option2(0)->isChecked());
  EXPECT_EQ(w->Option2(0)->text(), QStringLiteral("来宾"));
  // The frame count taken before Open must not change: the option states come from the table
  // alone, and opening sends nothing.
  EXPECT_EQ(h->processor.ReceivedFrames().size(), frames);
  for (int i = 0; i < 2; ++i) {
    EXPECT_FALSE(w->Option1(i)->isEnabled());
    EXPECT_FALSE(w->Option2(i)->isEnabled());
  }
  // Fields 2 to 7 and both change commands stay disabled until the administrator's password is
  // accepted; only the two verify fields take input at first.
  for (int n = 2; n <= 7; ++n) EXPECT_FALSE(w->Text(n)->isEnabled()) << n;
  EXPECT_FALSE(w->Command(6)->isEnabled());
  EXPECT_FALSE(w->Command(7)->isEnabled());
  EXPECT_TRUE(w->Text(8)->isEnabled());
  EXPECT_TRUE(w->Text(9)->isEnabled());
  // Password fields: no clear echo, no input method, the level's length.
  for (int n = 2; n <= 9; ++n) {
    SCOPED_TRACE(n);
    const QLineEdit* t = w->Text(n);
    EXPECT_EQ(t->echoMode(), QLineEdit::Password);
    EXPECT_FALSE(t->testAttribute(Qt::WA_InputMethodEnabled));
    // Fields 5 to 8 belong to the keyboard lock and take 4 digits; fields 2 to 4 and 9 belong to
    // the administrator and take 6.
    EXPECT_EQ(t->maxLength(), (n == 5 || n == 6 || n == 7 || n == 8) ? 4 : 6);
  }
  EXPECT_EQ(w->Frame(5)->title(), QStringLiteral("自动键盘锁："));
}

// One verify field, the text typed into it, and the single message expected. In the test, the
// field number also picks the command: field 8 uses command 4 and field 9 uses command 5.
struct RefusedCase {
  const char* name;
  int field;  // 8 keyboard lock, 9 administrator
  const char16_t* text;
  const char* message;
};
void PrintTo(const RefusedCase& c, std::ostream* os) { *os << c.name; }

class FrmProgramManagerRefusals : public FrmProgramManagerTest,
                                  public ::testing::WithParamInterface<RefusedCase> {};

// The fixture is online, so the refusal comes before any exchange. The typed text must stay in the
// field, and no password frame may be recorded.
TEST_P(FrmProgramManagerRefusals, ShowTheirMessageAndSendNothing) {
  const RefusedCase& c = GetParam();
  auto w = Open();
  w->Text(c.field)->setText(QString::fromUtf16(c.text));
  Press(*w, c.field == 8 ? 4 : 5);
  EXPECT_EQ(Texts(), std::vector<std::string>{c.message});
  EXPECT_EQ(h->notifier.Messages()[0].icon, MsgIcon::Exclamation);
  EXPECT_TRUE(h->processor.PasswordFrames().empty());
  EXPECT_EQ(w->Text(c.field)->text(), QString::fromUtf16(c.text));
}

// The cases reject wrong lengths and any character outside ASCII 0 to 9. A full-width digit and an
// Arabic-Indic digit are refused like a letter, even though a Unicode digit test would accept
// them. "12 4" and "-123" have the right length and still get the digits-only message.
INSTANTIATE_TEST_SUITE_P(
    Texts, FrmProgramManagerRefusals,
    ::testing::Values(RefusedCase{"ThreeDigits", 8, u"123", "密码请输入4位!"},
                      RefusedCase{"Letter", 8, u"12a4", "密码只能输入数字0~9"},
                      RefusedCase{"Minus", 8, u"-123", "密码只能输入数字0~9"},
                      RefusedCase{"Point", 8, u"1.23", "密码只能输入数字0~9"},
                      RefusedCase{"Blank", 8, u"12 4", "密码只能输入数字0~9"},
                      RefusedCase{"FullWidthDigit", 8, u"12\uFF134", "密码只能输入数字0~9"},
                      RefusedCase{"ArabicIndicDigit", 9, u"65432\u0661", "密码只能输入数字0~9"},
                      RefusedCase{"FiveAdminDigits", 9, u"65432", "密码请输入6位!"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FrmProgramManagerTest, EmptyFieldOnlyTakesTheFocus) {
  auto w = Open();
  // An empty keyboard-lock field is not treated as an error: pressing verify shows no message and
  // sends nothing.
  Press(*w, 4);
  EXPECT_TRUE(Texts().empty());
  EXPECT_TRUE(h->processor.PasswordFrames().empty());
}

TEST_F(FrmProgramManagerTest, OfflineEveryButtonRefuses) {
  // The change buttons open only to the administrator's password, so the
  // link is lost after it was accepted.
  auto w = Open();
  w->Text(9)->setText("654321");
  Press(*w, 5);
  ASSERT_TRUE(w->Command(6)->isEnabled());
  ASSERT_TRUE(w->Command(7)->isEnabled());
  // Frames from the accepted verification are counted so the test can prove that none follow once
  // the link is offline.
  const std::size_t verified = h->processor.PasswordFrames().size();
  h->link.GoOffline();
  // Clearing drops the messages from the verification, so that only the offline ones are compared.
  h->notifier.Clear();
  w->Text(8)->setText("4321");
  Press(*w, 4);
  Press(*w, 5);
  Press(*w, 6);
  Press(*w, 7);
  // All four commands, verify and change alike, give the same offline message, one per press.
  EXPECT_EQ(Texts(), std::vector<std::string>(4, "未联机时，不可执行此操作！"));
  EXPECT_EQ(h->processor.PasswordFrames().size(), verified);
}

TEST_F(FrmProgramManagerTest, AcceptedPasswordsUnlockWhatTheyOwn) {
  // The dialog starts at user level 1. A wrong administrator password brings exactly one error and
  // unlocks nothing.
  h->model.ParamTable.At(0, kUserLevel).Value = 1;
  auto w = Open();
  w->Text(9)->setText("111111");
  Press(*w, 5);
  EXPECT_EQ(Texts(), std::vector<std::string>{"密码错误！"});
  EXPECT_FALSE(w->Option2(0)->isEnabled());

  w->Text(9)->setText("654321");
  Press(*w, 5);
  // The accepted password adds no message, and it unlocks the user-level options, fields 2 to 7
  // and both change commands.
  EXPECT_EQ(Texts().size(), 1u);
  EXPECT_TRUE(w->Option2(0)->isEnabled());
  EXPECT_TRUE(w->Option2(1)->isEnabled());
  for (int n = 2; n <= 7; ++n) EXPECT_TRUE(w->Text(n)->isEnabled()) << n;
  EXPECT_TRUE(w->Command(6)->isEnabled());
  EXPECT_TRUE(w->Command(7)->isEnabled());
  EXPECT_FALSE(w->Option1(0)->isEnabled());  // the keyboard lock has its own password

  // A refused keyboard-lock password keeps the administrator's grants.
  w->Text(8)->setText("9999");
  Press(*w, 4);
  EXPECT_TRUE(w->Command(6)->isEnabled());
  w->Text(8)->setText("4321");
  Press(*w, 4);
  EXPECT_TRUE(w->Option1(0)->isEnabled());
  EXPECT_TRUE(w->Option1(1)->isEnabled());

  // There are four frames: the refused and the accepted administrator attempts, then the refused
  // and the accepted keyboard-lock attempts. Frame 1 is the accepted administrator attempt, and
  // its digits start at offset 6.
  const auto frames = h->processor.PasswordFrames();
  ASSERT_EQ(frames.size(), 4u);
  EXPECT_EQ(frames[1][3], 2);  // level
  EXPECT_EQ(frames[1][4], 0);  // verify
  EXPECT_EQ(std::vector<std::uint8_t>(frames[1].begin() + 6, frames[1].begin() + 12),
            (std::vector<std::uint8_t>{6, 5, 4, 3, 2, 1}));
  // The digits are not kept once the frame has gone.
  for (std::uint8_t d : h->model.PwdDigits) EXPECT_EQ(d, 0);

  // Guest: stored and sent.
  Pick(w->Option2(0));
  EXPECT_EQ(h->model.ParamTable.At(0, kUserLevel).Value, 0);
  EXPECT_EQ(SentValues(kUserLevel), std::vector<std::int32_t>{0});
  Pick(w->Option1(1));
  EXPECT_EQ(h->model.ParamTable.At(0, kKeyLock).Value, 1);
  EXPECT_EQ(SentValues(kKeyLock), std::vector<std::int32_t>{1});
}

TEST_F(FrmProgramManagerTest, ChangesCheckEveryFieldBeforeSending) {
  // The administrator is verified first so the change fields are enabled. Each faulty step must
  // then show its own message without sending a frame.
  auto w = Open();
  w->Text(9)->setText("654321");
  Press(*w, 5);
  const std::size_t verified = h->processor.PasswordFrames().size();

  struct Step {
    const char16_t *old, *neu, *confirm;
    const char* message;
  };
  const Step steps[] = {
      {u"", u"111111", u"111111", "原始密码请输入!"},
      {u"65432x", u"111111", u"111111", "原始密码只能输入数字0~9"},
      {u"654321", u"", u"111111", "新密码请输入!"},
      {u"654321", u"11111", u"111111", "新密码请输入6位!"},
      {u"654321", u"111111", u"１11111", "确认密码只能输入数字0~9"},
      {u"654321", u"111111", u"222222", "新密码和确认密码不一致！"},
  };
  for (const Step& s : steps) {
    // Clearing before each step leaves exactly one message per attempt to compare.
    h->notifier.Clear();
    w->Text(2)->setText(QString::fromUtf16(s.old));
    w->Text(3)->setText(QString::fromUtf16(s.neu));
    w->Text(4)->setText(QString::fromUtf16(s.confirm));
    Press(*w, 6);
    EXPECT_EQ(Texts(), std::vector<std::string>{s.message});
  }
  EXPECT_EQ(h->processor.PasswordFrames().size(), verified);

  h->notifier.Clear();
  // After the loop, fields 2 and 3 still hold "654321" and "111111" from the last step, so only
  // the confirmation needs correcting.
  w->Text(4)->setText("111111");
  Press(*w, 6);
  EXPECT_EQ(Texts(), std::vector<std::string>{"密码修改成功！"});
  // The processor now holds 111111 at level 2, so the next press, with the same old password, is
  // refused.
  EXPECT_EQ(h->processor.Password(2), (std::vector<std::uint8_t>{1, 1, 1, 1, 1, 1}));
  h->notifier.Clear();
  Press(*w, 6);  // the old password is no longer the processor's
  EXPECT_EQ(Texts(), std::vector<std::string>{"密码修改失败！"});
  // A failed change keeps the new password in its field.
  EXPECT_EQ(w->Text(3)->text(), QStringLiteral("111111"));

  h->notifier.Clear();
  // The keyboard-lock change is checked against the level-0 password, 4321, and needs only four
  // digits in each field.
  w->Text(5)->setText("4321");
  w->Text(6)->setText("5555");
  w->Text(7)->setText("5555");
  Press(*w, 7);
  EXPECT_EQ(Texts(), std::vector<std::string>{"密码修改成功！"});
  EXPECT_EQ(h->processor.Password(0), (std::vector<std::uint8_t>{5, 5, 5, 5}));
}

TEST_F(FrmProgramManagerTest, TheLogShowsStarsForEveryDigit) {
  // The communication log records frames only while it is switched on.
  h->link.Log.SetCommLogOn(true);
  auto w = Open();
  w->Text(9)->setText("654321");
  Press(*w, 5);
  const std::string& log = h->link.Log.CommLogText();
  // Header FE,08,00,02,00,length, then six hidden digits and the hidden sum.
  EXPECT_NE(log.find("发送: FE,08,00,02,00,0D,**,**,**,**,**,**,**"), std::string::npos) << log;
  // The administrator's digits must not appear in plain form anywhere in the log.
  EXPECT_EQ(log.find(",06,05,04"), std::string::npos) << log;
}

TEST_F(FrmProgramManagerTest, ClosingLocksBothLevelsAgainWhileOnline) {
  auto w = Open();
  w->close();
  // An online close sends one request per level, the keyboard lock (0) first and then the
  // administrator (2), each carrying the action byte 2 that the closing test reads as a lock.
  EXPECT_EQ(h->processor.PasswordRequests(), (std::vector<std::pair<int, int>>{{0, 2}, {2, 2}}));

  h->link.GoOffline();
  auto offline = Open();
  offline->close();
  // Offline, the second dialog's close adds nothing; only the two frames from the first close
  // remain.
  EXPECT_EQ(h->processor.PasswordFrames().size(), 2u);
}

// From the moment the dialog starts to unload none of its controls acts:
// input that reaches it while its lock exchange waits (a click on each
// button and option, Enter on a focused button, an arrow key on a focused
// option) sends nothing and changes nothing.
struct InertCase {
  const char* name;
  // Runs before the close, with every level verified and every field filled.
  std::function<void(FrmProgramManager&)> prepare;
  // Runs inside the lock exchange's wait.
  std::function<void(FrmProgramManager&)> input;
};
void PrintTo(const InertCase& c, std::ostream* os) { *os << c.name; }

class FrmProgramManagerClosing : public FrmProgramManagerTest,
                                 public ::testing::WithParamInterface<InertCase> {};

// Used when the input needs no focus set up beforehand.
void NoPreparation(FrmProgramManager&) {}
// The focus put on a control by Tab from the field before it, as a user
// who types a password and tabs on does.
void TabTo(FrmProgramManager& w, QWidget* from, QWidget* to) {
  // The click puts focus in the field. Tab is then pressed at most 20 times until the target has
  // focus; the cap ends the loop if the target is not in the tab chain, and the assertion then
  // fails.
  QTest::mouseClick(from, Qt::LeftButton);
  for (int i = 0; i < 20 && QApplication::focusWidget() != to; ++i)
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  ASSERT_EQ(QApplication::focusWidget(), to) << w.objectName().toStdString();
}
// Builds a case whose only input is a click on command number `command` during the wait.
InertCase ClickOn(const char* name, int command) {
  return {name, NoPreparation, [command](FrmProgramManager& w) {
            QTest::mouseClick(w.Command(command), Qt::LeftButton);
          }};
}

TEST_P(FrmProgramManagerClosing, NoControlActsWhileTheUnloadWaits) {
  const InertCase& c = GetParam();
  // Key lock 0 and user level 1 check Option1(0) and Option2(1). Both levels are then verified, so
  // every control is enabled and every field holds a valid entry. Any control that acted would
  // send a frame, write a parameter or show a message.
  h->model.ParamTable.At(0, kKeyLock).Value = 0;
  h->model.ParamTable.At(0, kUserLevel).Value = 1;
  auto w = Open();
  w->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
  w->Text(9)->setText("654321");
  Press(*w, 5);
  w->Text(8)->setText("4321");
  Press(*w, 4);
  ASSERT_TRUE(w->Option1(1)->isEnabled());
  ASSERT_TRUE(w->Command(6)->isEnabled());
  const char* fields[] = {"654321", "111111", "111111", "4321", "5555", "5555"};
  for (int n = 2; n <= 7; ++n) w->Text(n)->setText(fields[n - 2]);
  c.prepare(*w);
  const std::size_t before = h->processor.PasswordFrames().size();
  const std::size_t writes = h->processor.ParamWrites().size();
  h->notifier.Clear();

  // The latency keeps each reply pending long enough for the input to arrive inside the wait.
  h->processor.SetLatencyMs(250);
  ASSERT_NE(w->windowHandle(), nullptr);
  // The close box; the input comes while the first lock waits.
  ASSERT_TRUE(InsideAReplyWait([&] { w->windowHandle()->close(); }, [&] { c.input(*w); }));

  // Both levels locked, once each, and nothing else on the wire.
  const auto frames = h->processor.PasswordFrames();
  // Byte 3 carries the level and byte 4 the action. The first lock is level 0 and the second is
  // level 2, both with action 2.
  ASSERT_EQ(frames.size(), before + 2);
  EXPECT_EQ(frames[before][3], 0);
  EXPECT_EQ(frames[before][4], 2);
  EXPECT_EQ(frames[before + 1][3], 2);
  EXPECT_EQ(frames[before + 1][4], 2);
  EXPECT_EQ(h->processor.ParamWrites().size(), writes);
  EXPECT_TRUE(Texts().empty());
  // The options keep their states from opening, so neither pick took effect, and the table still
  // holds its values.
  EXPECT_TRUE(w->Option1(0)->isChecked());
  EXPECT_TRUE(w->Option2(1)->isChecked());
  EXPECT_EQ(h->model.ParamTable.At(0, kKeyLock).Value, 0);
  EXPECT_EQ(h->model.ParamTable.At(0, kUserLevel).Value, 1);
  // Both passwords are unchanged, so neither change command ran, even though its fields held valid
  // entries.
  EXPECT_EQ(h->processor.Password(0), (std::vector<std::uint8_t>{4, 3, 2, 1}));
  EXPECT_EQ(h->processor.Password(2), (std::vector<std::uint8_t>{6, 5, 4, 3, 2, 1}));
  EXPECT_FALSE(w->isVisible());
}

// Each Enter case tabs from its field to its button beforehand, so the button already has focus
// when the wait begins. The arrow case focuses the checked user-level option, so that Left and Up
// would move within the user-level options.
INSTANTIATE_TEST_SUITE_P(
    Inputs, FrmProgramManagerClosing,
    ::testing::Values(
        ClickOn("ClickVerifyKeyLock", 4), ClickOn("ClickVerifyAdministrator", 5),
        ClickOn("ClickChangeAdministrator", 6), ClickOn("ClickChangeKeyLock", 7),
        InertCase{"EnterOnVerifyKeyLock",
                  [](FrmProgramManager& w) { TabTo(w, w.Text(8), w.Command(4)); },
                  [](FrmProgramManager&) {
                    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
                  }},
        InertCase{"EnterOnChangeKeyLock",
                  [](FrmProgramManager& w) { TabTo(w, w.Text(7), w.Command(7)); },
                  [](FrmProgramManager&) {
                    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Enter, Qt::KeypadModifier);
                  }},
        InertCase{"ClickKeyLockOn", NoPreparation,
                  [](FrmProgramManager& w) { FrmProgramManagerTest::Pick(w.Option1(1)); }},
        InertCase{"ClickGuest", NoPreparation,
                  [](FrmProgramManager& w) { FrmProgramManagerTest::Pick(w.Option2(0)); }},
        InertCase{"ArrowOnTheUserLevel",
                  [](FrmProgramManager& w) {
                    w.Option2(1)->setFocus(Qt::TabFocusReason);
                    ASSERT_EQ(QApplication::focusWidget(), w.Option2(1));
                  },
                  [](FrmProgramManager&) {
                    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Left);
                    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
                  }}),
    [](const auto& info) { return std::string(info.param.name); });

// Return has no action in this dialog: typed into a password field it
// neither verifies the keyboard lock nor anything else.
TEST_F(FrmProgramManagerTest, ReturnInAFieldPressesNoButton) {
  auto w = Open();
  w->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
  // No command is a default or auto-default button, so Return in a line edit finds no button to
  // press.
  for (int n = 4; n <= 7; ++n) {
    EXPECT_FALSE(w->Command(n)->isDefault()) << n;
    EXPECT_FALSE(w->Command(n)->autoDefault()) << n;
  }
  const std::size_t frames = h->processor.PasswordFrames().size();
  // The right keyboard-lock password waits in its field, unconfirmed.
  QTest::mouseClick(w->Text(8), Qt::LeftButton);
  QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("4321"));
  struct Field {
    int text;
    const char* typed;
  };
  // The rows are: the right administrator password, a keyboard-lock password in the administrator
  // field, and field 8 left holding "4321". An empty text skips the clear, so field 8 keeps what
  // was typed earlier.
  for (const Field f : {Field{9, "654321"}, Field{9, "4321"}, Field{8, ""}}) {
    SCOPED_TRACE(f.text);
    QTest::mouseClick(w->Text(f.text), Qt::LeftButton);
    ASSERT_EQ(QApplication::focusWidget(), w->Text(f.text));
    if (*f.typed) w->Text(f.text)->clear();
    QTest::keyClicks(QApplication::focusWidget(), QString::fromLatin1(f.typed));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Enter);
    EXPECT_EQ(h->processor.PasswordFrames().size(), frames);
    EXPECT_TRUE(Texts().empty());
    // The keyboard-lock and user-level options stay locked, so neither field was verified by
    // Return or Enter.
    EXPECT_FALSE(w->Option1(0)->isEnabled());
    EXPECT_FALSE(w->Option1(1)->isEnabled());
    EXPECT_FALSE(w->Option2(0)->isEnabled());
    EXPECT_TRUE(w->isVisible());
  }
  // Field 9 ends with the four characters of its last row, each shown as a star.
  EXPECT_EQ(w->Text(9)->displayText(), QStringLiteral("****"));
}

// Enter on a focused button presses it, as Space does: the keyboard-lock
// password confirmed with Return, the administrator's with the keypad's
// Enter.
TEST_F(FrmProgramManagerTest, EnterOnAFocusedButtonPressesIt) {
  auto w = Open();
  w->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
  struct Row {
    int text;
    const char* password;
    int command;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
  };
  // After each password, Tab moves from the field to its verify button. Return and keypad Enter
  // each send exactly one frame, whose byte 3 is the level confirmed: 0 for the keyboard lock and
  // 2 for the administrator.
  for (const Row r : {Row{8, "4321", 4, Qt::Key_Return, Qt::NoModifier},
                      Row{9, "654321", 5, Qt::Key_Enter, Qt::KeypadModifier}}) {
    SCOPED_TRACE(r.command);
    QTest::mouseClick(w->Text(r.text), Qt::LeftButton);
    QTest::keyClicks(QApplication::focusWidget(), QString::fromLatin1(r.password));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), w->Command(r.command));
    const std::size_t frames = h->processor.PasswordFrames().size();
    QTest::keyClick(QApplication::focusWidget(), r.key, r.modifiers);
    ASSERT_EQ(h->processor.PasswordFrames().size(), frames + 1);
    EXPECT_EQ(h->processor.PasswordFrames().back()[3], r.command == 4 ? 0 : 2);
  }
  // Both verifications succeeded without a message, so the options of both levels and the change
  // command are enabled.
  EXPECT_TRUE(w->Option1(1)->isEnabled());
  EXPECT_TRUE(w->Option2(1)->isEnabled());
  EXPECT_TRUE(w->Command(6)->isEnabled());
  EXPECT_TRUE(Texts().empty());
}

TEST_F(FrmProgramManagerTest, Screenshot) {
  auto w = Open();
  // Two characters in field 8 give the image some masked text. Each field must then lie inside its
  // parent's rectangle.
  w->Text(8)->setText("12");
  const QImage img = Shot(*w, "frm_program_manager.png");
  ASSERT_FALSE(img.isNull());
  EXPECT_EQ(img.size(), QSize(465, 369));
  for (int n = 2; n <= 9; ++n)
    EXPECT_TRUE(w->Text(n)->parentWidget()->rect().contains(w->Text(n)->geometry())) << n;
}

// Where a child of a frame puts ink: a label or option its text (and
// indicator), anything else its whole rectangle.
QRect DrawnRect(QWidget* w) {
  // A label's ink is the style's text rectangle within its contents area, moved into the parent's
  // coordinates by the label's position.
  if (auto* l = qobject_cast<QLabel*>(w)) {
    const QRect r = l->style()->itemTextRect(l->fontMetrics(), l->contentsRect(), l->alignment(),
                                             l->isEnabled(), l->text());
    return r.translated(l->pos());
  }
  // An option's width is limited to its size hint, so a wide option with a short caption counts
  // only the part it draws.
  if (auto* o = qobject_cast<QRadioButton*>(w))
    return QRect(o->pos(), QSize(std::min(o->sizeHint().width(), o->width()), o->height()));
  return w->geometry();
}

TEST_F(FrmProgramManagerTest, NothingCrossesAFrameOrItsTitleAndLabelsClearTheirFields) {
  // For each group box, the title rectangle comes from the style. Boxes must lie inside the window
  // and not overlap any box already seen, and each direct child's ink must stay within the frame
  // and off the title.
  auto w = Open();
  QCoreApplication::processEvents();
  std::vector<QRect> frames;
  for (QGroupBox* f : w->findChildren<QGroupBox*>()) {
    SCOPED_TRACE(f->title().toStdString());
    QStyleOptionGroupBox opt;
    opt.initFrom(f);
    opt.text = f->title();
    opt.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
    const QRect title =
        f->style()->subControlRect(QStyle::CC_GroupBox, &opt, QStyle::SC_GroupBoxLabel, f);
    ASSERT_FALSE(title.isEmpty());
    EXPECT_TRUE(w->rect().contains(f->geometry()));
    for (const QRect& other : frames) EXPECT_FALSE(other.intersects(f->geometry()));
    frames.push_back(f->geometry());
    // Inside the style's contents area (within the frame's lines), a pixel
    // clear of it, and off the title.
    const QRect inside = f->contentsRect().adjusted(1, 1, -1, -1);
    for (QWidget* c : f->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
      const QRect r = DrawnRect(c);
      EXPECT_TRUE(inside.contains(r)) << c->objectName().toStdString();
      EXPECT_FALSE(r.intersects(title)) << c->objectName().toStdString();
    }
    // A label ends at least two pixels before the field on its row.
    for (QLabel* l : f->findChildren<QLabel*>(Qt::FindDirectChildrenOnly)) {
      const QRect text = DrawnRect(l);
      for (QLineEdit* t : f->findChildren<QLineEdit*>(Qt::FindDirectChildrenOnly)) {
        const QRect field = t->geometry();
        // Only fields that share rows with the label and start at or to the right of it are
        // compared.
        if (field.bottom() < text.top() || field.top() > text.bottom()) continue;
        if (field.left() < text.left()) continue;
        // right() is the last column inside the rectangle. For example, text ending at column 10
        // requires the field to start at column 13 or later, which leaves columns 11 and 12 clear.
        EXPECT_LE(text.right() + 3, field.left())
            << l->text().toStdString() << " touches " << t->objectName().toStdString();
      }
    }
  }
  // The dialog has exactly three group boxes.
  EXPECT_EQ(frames.size(), 3u);
}

}  // namespace
}  // namespace brelix
