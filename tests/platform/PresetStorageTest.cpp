/*
 * Checks the Qt storage of preset files. Atomic writes must either replace a file with exactly the
 * new bytes or leave the old one and return an error text. Reads are size-limited, and the preset
 * folder choice and the open and save dialogs are also checked. Each test works in its own
 * QTemporaryDir, writing and reading files raw so the checks do not go through QtFileStore.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QSettings>
#include <QTemporaryDir>
#include <vector>

#include "platform/qt/PresetFolder.h"
#include "platform/qt/QtFileStore.h"
#include "platform/qt/QtPresetDialogs.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/qt/QtPrinters.h"

namespace brelix {
namespace {

// Bytes follow seed + 7 * i modulo 256, so a copy that is shifted or cut short does not compare
// equal.
std::vector<std::uint8_t> Pattern(std::size_t n, std::uint8_t seed) {
  std::vector<std::uint8_t> v(n);
  for (std::size_t i = 0; i < n; ++i) v[i] = static_cast<std::uint8_t>(seed + i * 7);
  return v;
}

void WriteRaw(const QString& path, const std::vector<std::uint8_t>& bytes) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
}

// A missing or unreadable file reads as empty.
std::vector<std::uint8_t> ReadRaw(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return {};
  const QByteArray d = f.readAll();
  return {d.begin(), d.end()};
}

class PresetStorageTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(dir.isValid()); }
  QString Path(const QString& name) const { return dir.filePath(name); }
  QTemporaryDir dir;
  QtFileStore store;
};

// The old file is 48000 bytes longer than the preset, so a leftover tail would show in the
// comparison; an empty error text means success.
TEST_F(PresetStorageTest, SavingOverALongerFileLeavesExactlyTheNewBytes) {
  const QString path = Path("room.brelix");
  WriteRaw(path, Pattern(300000, 1));
  const std::vector<std::uint8_t> preset = Pattern(252000, 9);
  EXPECT_EQ(store.WriteAtomic(path.toStdString(), preset), "");
  EXPECT_EQ(ReadRaw(path), preset);
  // No temporary file left behind.
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"room.brelix"});
}

TEST_F(PresetStorageTest, WriteIntoAReadOnlyFolderFailsAndKeepsTheOldFile) {
  const QString sub = Path("ro");
  ASSERT_TRUE(QDir().mkpath(sub));
  const QString path = QDir(sub).filePath("room.brelix");
  const std::vector<std::uint8_t> old = Pattern(1000, 3);
  WriteRaw(path, old);
  // Leaves the folder readable and enterable but not writable, so no new file can be created in
  // it.
  QFile::setPermissions(sub, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
  // If the folder is still writable, as it is for root, write permission is restored before
  // skipping so QTemporaryDir can remove the folder.
  if (access(sub.toLocal8Bit().constData(), W_OK) == 0) {
    QFile::setPermissions(sub,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    GTEST_SKIP() << "folder permissions do not bind this user (root)";
  }
  const std::string error = store.WriteAtomic(path.toStdString(), Pattern(252000, 9));
  // Restored before the checks, so cleanup still works when an expectation fails.
  QFile::setPermissions(sub,
                        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  EXPECT_NE(error, "");
  EXPECT_EQ(ReadRaw(path), old);
}

// A write that breaks off halfway (here: the file size limit) must leave
// the old file as it was, whoever runs the test.
TEST_F(PresetStorageTest, WriteBrokenOffHalfwayKeepsTheOldFile) {
  const QString path = Path("room.brelix");
  const std::vector<std::uint8_t> old = Pattern(1000, 3);
  WriteRaw(path, old);
  std::string error;
  {
    // The limit lasts only for this scope, so reading the old file afterwards is not cut short.
    test::FileSizeLimit limit(100000);
    ASSERT_TRUE(limit.Ok());
    error = store.WriteAtomic(path.toStdString(), Pattern(252000, 9));
  }
  EXPECT_NE(error, "");
  EXPECT_EQ(ReadRaw(path), old);
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"room.brelix"});
}

TEST_F(PresetStorageTest, ReadGivesSizeAndBytesButNeverReadsAnOversizedFile) {
  const QString path = Path("a.brelix");
  WriteRaw(path, Pattern(500, 1));
  // Read reports the size even when the file exceeds the limit, but then returns no bytes while ok
  // stays true; a missing file gives ok false and an error text.
  FileStore::ReadResult r = store.Read(path.toStdString(), 252000);
  EXPECT_TRUE(r.ok);
  EXPECT_EQ(r.size, 500u);
  EXPECT_EQ(r.bytes, Pattern(500, 1));
  WriteRaw(path, Pattern(252028, 1));
  r = store.Read(path.toStdString(), 252000);
  EXPECT_TRUE(r.ok);
  EXPECT_EQ(r.size, 252028u);
  EXPECT_TRUE(r.bytes.empty());
  r = store.Read(Path("none").toStdString(), 252000);
  EXPECT_FALSE(r.ok);
  EXPECT_NE(r.error, "");
  EXPECT_TRUE(store.Exists(path.toStdString()));
  // Exists is false for a folder.
  EXPECT_FALSE(store.Exists(dir.path().toStdString()));
}

// When the program folder is writable, Resolve creates a mode subfolder there, and the probe file
// it uses must be gone afterwards.
TEST_F(PresetStorageTest, FolderIsModeBesideTheProgramWhenItCanBeWritten) {
  const QString program = Path("bin");
  const QString user = Path("user");
  ASSERT_TRUE(QDir().mkpath(program));
  const QString resolved = PresetFolder(program, user).Resolve();
  EXPECT_EQ(resolved, QDir::cleanPath(program + "/mode"));
  EXPECT_TRUE(QDir(resolved).exists());
  EXPECT_TRUE(QDir(resolved).entryList(QDir::Files).isEmpty());  // the probe is gone
}

TEST_F(PresetStorageTest, FolderFallsBackToTheUserDataFolder) {
  // "mode" cannot be created under a plain file, whoever runs the test.
  const QString program = Path("program-file");
  WriteRaw(program, {1});
  const QString user = Path("user/data");
  EXPECT_EQ(PresetFolder(program, user).Resolve(), QDir::cleanPath(user));
  EXPECT_TRUE(QDir(user).exists());
  // When neither folder can be created, Resolve gives an empty string.
  EXPECT_EQ(PresetFolder(program, Path("program-file/x")).Resolve(), QString());
}

TEST(PresetDialogsTest, DialogsAreSetUpWithTitleFilterAndFolder) {
  int argc = 1;
  char arg0[] = "platform_tests";
  char* argv[] = {arg0, nullptr};
  QApplication app(argc, argv);
  QTemporaryDir dir;
  // A file dialog files its state in the user's settings when it goes:
  // here into the test's own folder.
  QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir.path());
  for (bool save : {false, true}) {
    QFileDialog dialog;
    // Configure is expected to set the title from the save flag, one filter naming both letter
    // cases of the extension, the start folder and the accept mode.
    QtPresetDialogs::Configure(dialog, save, ".BRELIX", dir.path());
    EXPECT_EQ(dialog.windowTitle(), save ? "Save Preset file" : "Browse Preset file");
    EXPECT_EQ(dialog.nameFilters(), QStringList{"KTV files (*.BRELIX *.brelix)"});
    // Canonical paths are compared, so a temporary folder reached through a symlink still matches.
    EXPECT_EQ(QDir(dialog.directory()).canonicalPath(), QDir(dir.path()).canonicalPath());
    EXPECT_EQ(dialog.acceptMode(), save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  }
}

}  // namespace
}  // namespace brelix
