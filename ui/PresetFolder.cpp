#include "ui/PresetFolder.h"

#include <QDir>
#include <QFileInfo>

namespace brelix {

namespace {

QString MakeOrFind(const QString& base) {
  if (base.isEmpty()) return {};
  QDir dir(base);
  const QString path = dir.filePath(PresetFolder::kName);
  const QFileInfo info(path);
  if (info.isDir()) return info.isWritable() ? path : QString();
  // Fails where the folder cannot be written (a system-wide install).
  return QDir().mkpath(path) ? path : QString();
}

}  // namespace

QString PresetFolder::Resolve(const QString& programFolder, const QString& userDataFolder) {
  const QString beside = MakeOrFind(programFolder);
  if (!beside.isEmpty()) return beside;
  return MakeOrFind(userDataFolder);
}

}  // namespace brelix
