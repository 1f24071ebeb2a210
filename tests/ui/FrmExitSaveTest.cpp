/*
 * Exercises the exit dialog that can store the current setting into one of five USER memories on
 * the processor, write it to a .BRELIX file in a folder, or both. Check1 turns the store on and
 * Combo1 picks the memory; Check2 turns the file on and Text1 names it; Command1 runs the chosen
 * steps and Command2 cancels. The fixture wires a real PresetFiles and UndoRedo over the rig's
 * model, scheduler and notifier, points the dialog at a temporary folder, sets the user level to 1
 * and shows the dialog. Outcomes are read from the notifier's recorded messages, the simulated
 * processor's stored modes and the files in the folder.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "link/PresetFiles.h"
#include "link/UndoRedo.h"
#include "platform/qt/QtFileStore.h"
#include "skin/C_ProgressBar.h"
#include "tests/skin/ProgressBarInk.h"
#include "tests/support/FakePresetDialogs.h"
#include "tests/ui/DialogRig.h"
#include "ui/FrmExitSave.h"

namespace brelix {
namespace {

// Table address of the user level: the fixture sets 1, and 0 makes the dialog refuse a store.
constexpr std::int32_t kUserLevel = 2592;

class FrmExitSaveTest : public ::testing::Test, public test::DialogRig {
 protected:
  // Runs after every member initializer, so the dialog already exists and reads level 1.
  FrmExitSaveTest() {
    h->model.ParamTable.At(0, kUserLevel).Value = 1;
    w->show();
  }

  // A click on a box's tick square, where it takes the pointer whatever
  // the width of its caption.
  static void Tick(QCheckBox* box) {
    // Seven pixels from the left edge lands on the tick square, whatever the caption's width.
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(7, box->height() / 2));
  }
  // Saved files take the name plus ".BRELIX" inside the dialog's folder.
  QString PathOf(const QString& name) const { return QDir(folder).filePath(name + ".BRELIX"); }
  std::vector<std::string> Texts() const {
    std::vector<std::string> out;
    for (const auto& m : h->notifier.Messages()) out.push_back(m.text);
    return out;
  }
  // Check1 starts ticked, so after this both the store and the file run; Combo1 index i stores
  // mode i + 3 (0 gives 3, 1 gives 4, 2 gives 5).
  void Both(const char* name, int userIndex) {
    Tick(w->Check2());
    w->Text1()->setText(QString::fromUtf8(name));
    w->Combo1()->setCurrentIndex(userIndex);
  }

  // Members are built in declaration order, and each one below uses those above it: folder reads
  // dir, presets uses files, dialogs and history, and the dialog uses presets and folder.
  QTemporaryDir dir;
  QString folder = dir.path();
  QtFileStore files;
  FakePresetDialogs dialogs;
  UndoRedo history{h->model, h->scheduler, sender, busy, h->notifier};
  PresetFiles presets{h->model, files, dialogs, h->notifier, history};
  std::unique_ptr<FrmExitSave> w = std::make_unique<FrmExitSave>(Context(), presets, folder);
};

// The bar shown while the setting is stored: its text between the frame
// lines with a clear row above and below.
TEST_F(FrmExitSaveTest, ProgressBarTextStaysInsideItsFrame) {
  C_ProgressBar* bar = w->ProgressBar();
  ASSERT_EQ(bar->size(), QSize(325, 25));
  bar->SetValue(0);
  const QRect ink = test::ProgressTextInk(bar->Canvas());
  ASSERT_FALSE(ink.isEmpty());
  // A clear row above and below: ink may start at row 2 and end at row 22 at the latest on this
  // 25-pixel bar.
  EXPECT_GE(ink.top(), 2);
  EXPECT_LE(ink.bottom(), bar->height() - 3);
}

TEST_F(FrmExitSaveTest, OpensWithTheStoreTickedAndTheFileNot) {
  EXPECT_EQ(w->windowTitle(), QStringLiteral("Brelix Series"));
  EXPECT_EQ(w->size(), QSize(371, 233));
  EXPECT_TRUE(w->Check1()->isChecked());
  EXPECT_FALSE(w->Check2()->isChecked());
  ASSERT_EQ(w->Combo1()->count(), 5);
  EXPECT_EQ(w->Combo1()->itemText(4), QStringLiteral("USER5"));
  EXPECT_EQ(w->Combo1()->currentText(), QStringLiteral("USER1"));
  EXPECT_TRUE(w->Combo1()->isEnabled());
  EXPECT_FALSE(w->Text1()->isEnabled());
  EXPECT_TRUE(w->ProgressBar()->isHidden());
  // Unticking the store disables the memory list; ticking the file enables the name field.
  Tick(w->Check1());
  EXPECT_FALSE(w->Combo1()->isEnabled());
  Tick(w->Check2());
  EXPECT_TRUE(w->Text1()->isEnabled());
}

TEST_F(FrmExitSaveTest, StoresIntoUser2ThenWritesTheFileAndCloses) {
  h->Connect();
  Both("Party", 1);
  QTest::mouseClick(w->Command1(), Qt::LeftButton);
  EXPECT_EQ(h->processor.StoredModes(), std::vector<int>{4});
  // The written file is 252000 bytes; the single message proves no other step reported.
  EXPECT_EQ(QFileInfo(PathOf("Party")).size(), 252000);
  EXPECT_EQ(Texts(), std::vector<std::string>{"Operation completed!"});
  EXPECT_FALSE(w->isVisible());
  EXPECT_EQ(w->result(), QDialog::Accepted);
  EXPECT_TRUE(w->isEnabled());
  EXPECT_FALSE(busy.Busy());
}

TEST_F(FrmExitSaveTest, AFailedStoreShowsOnlyTheLinksMessage) {
  h->Connect();
  // With the processor silent, the store times out: the link's timeout message is the only
  // message, yet the file is still written and the dialog closes with the bar hidden.
  h->processor.SetSilent(true);
  Both("Party", 1);
  QTest::mouseClick(w->Command1(), Qt::LeftButton);
  EXPECT_EQ(Texts(), std::vector<std::string>{std::string(Communications::kTimeoutMessage)});
  EXPECT_TRUE(QFileInfo::exists(PathOf("Party")));
  EXPECT_FALSE(w->isVisible());
  EXPECT_TRUE(w->ProgressBar()->isHidden());
}

TEST_F(FrmExitSaveTest, AnOfflineStoreSaysItWasSkipped) {
  Both("Party", 2);
  QTest::mouseClick(w->Command1(), Qt::LeftButton);
  // Offline, the store is skipped rather than failed: memory index 2 gives mode 5, and the message
  // names USER3; the file is still written.
  EXPECT_EQ(Texts(), std::vector<std::string>{FrmExitSave::OfflineStoreMessage(5)});
  EXPECT_NE(Texts()[0].find("USER3"), std::string::npos);
  EXPECT_TRUE(QFileInfo::exists(PathOf("Party")));
  EXPECT_TRUE(h->processor.StoredModes().empty());
  EXPECT_FALSE(w->isVisible());
}

// Enter in the name field saves nothing; Enter on a focused button presses
// it, Return and the keypad's Enter alike.
TEST_F(FrmExitSaveTest, EnterPressesTheFocusedButtonAndNothingInTheNameField) {
  h->Connect();
  w->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
  Both("Party", 1);
  QTest::mouseClick(w->Text1(), Qt::LeftButton);
  ASSERT_EQ(QApplication::focusWidget(), w->Text1());
  // Neither Return nor the keypad's Enter does anything while the name field has focus.
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Enter, Qt::KeypadModifier);
  EXPECT_TRUE(w->isVisible());
  EXPECT_TRUE(h->processor.StoredModes().empty());
  EXPECT_FALSE(QFileInfo::exists(PathOf("Party")));
  EXPECT_TRUE(Texts().empty());

  // Tab from the name field reaches Command1, and Return then presses it.
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  ASSERT_EQ(QApplication::focusWidget(), w->Command1());
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  EXPECT_EQ(h->processor.StoredModes(), std::vector<int>{4});
  EXPECT_TRUE(QFileInfo::exists(PathOf("Party")));
  EXPECT_EQ(Texts(), std::vector<std::string>{"Operation completed!"});
  EXPECT_FALSE(w->isVisible());

  FrmExitSave again(Context(), presets, folder);
  again.show();
  again.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&again));
  // Tab at most eight times until Cancel has focus, so the test cannot loop for ever.
  for (int i = 0; i < 8 && QApplication::focusWidget() != again.Command2(); ++i)
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  ASSERT_EQ(QApplication::focusWidget(), again.Command2());
  // The keypad's Enter on Cancel rejects the dialog without another store.
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Enter, Qt::KeypadModifier);
  EXPECT_FALSE(again.isVisible());
  EXPECT_EQ(again.result(), QDialog::Rejected);
  EXPECT_EQ(h->processor.StoredModes(), std::vector<int>{4});
}

// Gives each parameter a readable name in the test's output.
struct NameCase {
  const char* name;
  QString text;
};
void PrintTo(const NameCase& c, std::ostream* os) { *os << c.name; }

class FrmExitSaveNames : public FrmExitSaveTest, public ::testing::WithParamInterface<NameCase> {};

// Each bad name is refused before any step: no store, nothing written in the folder, and the
// dialog stays open.
TEST_P(FrmExitSaveNames, AreRefusedBeforeAnythingIsDone) {
  h->Connect();
  Both("", 0);
  w->Text1()->setText(GetParam().text);
  QTest::mouseClick(w->Command1(), Qt::LeftButton);
  EXPECT_EQ(Texts(), std::vector<std::string>{"Please enter file name only!"});
  EXPECT_TRUE(h->processor.StoredModes().empty());
  EXPECT_TRUE(QDir(folder).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());
  EXPECT_TRUE(w->isVisible());
}

// The Nul case is built from three UTF-16 units so that the embedded zero stays in the string.
INSTANTIATE_TEST_SUITE_P(Separators, FrmExitSaveNames,
                         ::testing::Values(NameCase{"Slash", QStringLiteral("a/b")},
                                           NameCase{"Backslash", QStringLiteral("a\\b")},
                                           NameCase{"Colon", QStringLiteral("a:b")},
                                           NameCase{"Point", QStringLiteral("a.b")},
                                           NameCase{"Nul", QString::fromUtf16(u"a\0b", 3)},
                                           NameCase{"ParentFolder", QStringLiteral("../x")}),
                         [](const auto& info) { return std::string(info.param.name); });

// The empty-name check also runs before the store.
TEST_F(FrmExitSaveTest, AnEmptyNameComesBeforeTheStore) {
  h->Connect();
  Both("", 0);
  QTest::mouseClick(w->Command1(), Qt::LeftButton);
  EXPECT_EQ(Texts(), std::vector<std::string>{"Please enter file name."});
  EXPECT_TRUE(h->processor.StoredModes().empty());
  EXPECT_TRUE(w->isVisible());
}

TEST_F(FrmExitSaveTest, AnExistingFileKeptByNoLeavesTheDialogOpen) {
  h->Connect();
  QFile old(PathOf("Keep"));
  ASSERT_TRUE(old.open(QIODevice::WriteOnly));
  old.write("old");
  old.close();
  Both("Keep", 0);
  h->notifier.QueueAnswer(MsgAnswer::No);
  QTest::mouseClick(w->Command1(), Qt::LeftButton);
  ASSERT_EQ(h->notifier.Messages().size(), 1u);
  EXPECT_EQ(h->notifier.Messages()[0].text, "The file already exists. Do you want to replace?");
  EXPECT_EQ(h->notifier.Messages()[0].buttons, MsgButtons::YesNo);
  EXPECT_EQ(h->notifier.Messages()[0].icon, MsgIcon::None);
  EXPECT_EQ(QFileInfo(PathOf("Keep")).size(), 3);
  // The store to mode 3 already happened before the question, so answering No leaves the old
  // 3-byte file and the stored mode alike.
  EXPECT_EQ(h->processor.StoredModes(), std::vector<int>{3});  // sent before the question
  EXPECT_TRUE(w->isVisible());
  EXPECT_TRUE(w->isEnabled());
}

// With neither box ticked there is nothing to do; the dialog reports completion and closes.
TEST_F(FrmExitSaveTest, NeitherBoxCompletesAndCloses) {
  Tick(w->Check1());
  QTest::mouseClick(w->Command1(), Qt::LeftButton);
  EXPECT_EQ(Texts(), std::vector<std::string>{"Operation completed!"});
  EXPECT_FALSE(w->isVisible());
}

TEST_F(FrmExitSaveTest, GuestMayWriteTheFileButNotStore) {
  h->Connect();
  h->model.ParamTable.At(0, kUserLevel).Value = 0;
  Both("Guest", 0);
  QTest::mouseClick(w->Command1(), Qt::LeftButton);
  // A guest who ticks both boxes gets the permission message, and neither the file nor the store
  // runs; unticking the store then lets the file go through alone.
  EXPECT_EQ(Texts(), std::vector<std::string>{"Guest users have no permissions to save files."});
  EXPECT_FALSE(QFileInfo::exists(PathOf("Guest")));
  EXPECT_TRUE(w->isVisible());

  h->notifier.Clear();
  Tick(w->Check1());
  QTest::mouseClick(w->Command1(), Qt::LeftButton);
  EXPECT_EQ(Texts(), std::vector<std::string>{"Operation completed!"});
  EXPECT_TRUE(QFileInfo::exists(PathOf("Guest")));
  EXPECT_TRUE(h->processor.StoredModes().empty());
}

// The folder cannot take the file: a read-only folder (root writes there
// all the same, so also a folder that is in fact a file). A message, no
// completion, and the dialog stays for another try or Cancel.
TEST_F(FrmExitSaveTest, AFolderThatCannotTakeTheFileKeepsTheDialogOpen) {
  // A plain file given as the folder, so nothing can be created inside it.
  const QString blocked = QDir(folder).filePath("blocked");
  QFile file(blocked);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.close();
  const QString readOnly = QDir(folder).filePath("ro");
  ASSERT_TRUE(QDir().mkpath(readOnly));
  QFile::setPermissions(readOnly, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
  // When the process can still write to the read-only folder, that case proves nothing and is
  // skipped.
  const bool rootWritesAnyway = QFileInfo(readOnly).isWritable();

  for (const QString& where : {blocked, readOnly}) {
    if (where == readOnly && rootWritesAnyway) continue;
    SCOPED_TRACE(where.toStdString());
    h->notifier.Clear();
    FrmExitSave d(Context(), presets, where);
    d.show();
    Tick(d.Check1());
    Tick(d.Check2());
    d.Text1()->setText("Lost");
    QTest::mouseClick(d.Command1(), Qt::LeftButton);
    ASSERT_EQ(h->notifier.Messages().size(), 1u);
    EXPECT_NE(h->notifier.Messages()[0].text, "Operation completed!");
    EXPECT_NE(h->notifier.Messages()[0].text.find("could not be saved"), std::string::npos);
    EXPECT_TRUE(d.isVisible());
    QTest::mouseClick(d.Command2(), Qt::LeftButton);
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(d.result(), QDialog::Rejected);
  }
  // Write permission is given back so the temporary directory can be removed.
  QFile::setPermissions(readOnly,
                        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

TEST_F(FrmExitSaveTest, Screenshot) {
  Tick(w->Check2());
  w->Text1()->setText("Party");
  const QImage img = Shot(*w, "frm_exit_save.png");
  ASSERT_FALSE(img.isNull());
  EXPECT_EQ(img.size(), QSize(371, 233));
  // Every control lies inside the window.
  for (const char* name : {"Frame1", "Frame2", "Command1", "Command2", "C_ProgressBar1"})
    EXPECT_TRUE(w->rect().contains(w->Widget(name)->geometry())) << name;
}

}  // namespace
}  // namespace brelix
