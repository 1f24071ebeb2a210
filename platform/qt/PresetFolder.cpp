/*
 * Picks the preset folder by trying the program's own folder first and then the user data folder,
 * creating each one and test-writing a file in it.
 */
#include "platform/qt/PresetFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>
#include <QTemporaryFile>

namespace brelix {

PresetFolder::PresetFolder()
    : programDir_(QCoreApplication::applicationDirPath()),
      userDataDir_(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)) {}

bool PresetFolder::Usable(const QString& dir) {
  // mkpath creates missing parents and also succeeds when the folder already exists.
  if (dir.isEmpty() || !QDir().mkpath(dir)) return false;
  // Permission bits do not tell (root, read-only mounts): try a file.
  QTemporaryFile probe(QDir(dir).filePath("probe-XXXXXX"));
  // The probe file is removed when it goes out of scope.
  return probe.open();
}

QString PresetFolder::Resolve() const {
  if (!programDir_.isEmpty()) {
    const QString beside = QDir(programDir_).filePath(kFolderName);
    if (Usable(beside)) return QDir::cleanPath(beside);
  }
  if (Usable(userDataDir_)) return QDir::cleanPath(userDataDir_);
  return {};
}

}  // namespace brelix
