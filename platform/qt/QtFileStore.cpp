/*
 * Implements the file store on Qt files, with reads capped at a byte limit and writes that replace
 * a file only once the new content is fully written.
 */
#include "platform/qt/QtFileStore.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QString>

namespace brelix {

bool QtFileStore::Exists(const std::string& path) const {
  return QFileInfo(QString::fromStdString(path)).isFile();
}

FileStore::ReadResult QtFileStore::Read(const std::string& path, std::size_t maxBytes) {
  ReadResult r;
  QFile file(QString::fromStdString(path));
  if (!file.open(QIODevice::ReadOnly)) {
    r.error = file.errorString().toStdString();
    return r;
  }
  r.size = static_cast<std::uint64_t>(file.size());
  // A file over the limit is reported as ok with its size and no bytes, so the caller can tell it
  // is too large without reading it.
  if (r.size > maxBytes) {
    r.ok = true;
    return r;
  }
  const QByteArray data = file.read(static_cast<qint64>(maxBytes));
  if (file.error() != QFileDevice::NoError) {
    r.error = file.errorString().toStdString();
    return r;
  }
  r.bytes.assign(data.begin(), data.end());
  // The size becomes the number of bytes actually read, which may differ from the earlier file
  // size.
  r.size = r.bytes.size();
  r.ok = true;
  return r;
}

std::string QtFileStore::WriteAtomic(const std::string& path, std::span<const std::uint8_t> bytes) {
  QSaveFile file(QString::fromStdString(path));
  // Returns an empty string on success and a reason on any failure.
  if (!file.open(QIODevice::WriteOnly)) return file.errorString().toStdString();
  const auto size = static_cast<qint64>(bytes.size());
  if (file.write(reinterpret_cast<const char*>(bytes.data()), size) != size) {
    const std::string why = file.errorString().toStdString();
    // Cancelling keeps the target from being replaced by a partial file.
    file.cancelWriting();
    return why.empty() ? "the file could not be written" : why;
  }
  if (!file.commit()) {
    const std::string why = file.errorString().toStdString();
    return why.empty() ? "the file could not be written" : why;
  }
  return {};
}

}  // namespace brelix
