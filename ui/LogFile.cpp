#include "ui/LogFile.h"

#include <QFile>

namespace brelix {
namespace {

// Writes until everything is written or a write fails. Qt reports a write
// cut short (a disk that fills, a file-size limit) as a count without an
// error; the write of the rest then fails with the reason.
qint64 WriteAll(QFile& file, std::string_view bytes) {
  qint64 done = 0;
  const auto size = static_cast<qint64>(bytes.size());
  while (done < size) {
    const qint64 n = file.write(bytes.data() + done, size - done);
    if (n <= 0) break;
    done += n;
  }
  return done;
}

}  // namespace

bool AppendLogFile(const QString& path, std::string_view text, QString* error) {
  QFile file(path);
  return AppendLogFile(file, text, error);
}

bool AppendLogFile(QFile& file, std::string_view text, QString* error) {
  // Unbuffered: nothing of a failed write is left to reach the file later.
  if (!file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered)) {
    if (error) *error = file.errorString();
    return false;
  }
  const qint64 before = file.size();
  const auto total = static_cast<qint64>(text.size()) + 2;
  qint64 written = WriteAll(file, text);
  if (written == static_cast<qint64>(text.size())) written += WriteAll(file, "\r\n");
  if (written == total) return true;
  QString reason = QStringLiteral("%1 of its %2 bytes could not be written (%3)")
                       .arg(total - written)
                       .arg(total)
                       .arg(file.errorString());
  // The text stays in memory and is filed again later: not twice.
  if (written > 0 && !file.resize(before)) {
    reason += QStringLiteral(
                  ", and the file could not be cut back (%1) to the %2 bytes it held: "
                  "it ends in part of the log, which the next save writes again")
                  .arg(file.errorString())
                  .arg(before);
  }
  if (error) *error = reason;
  return false;
}

}  // namespace brelix
