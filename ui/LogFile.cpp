#include "ui/LogFile.h"

#include <QFile>

namespace brelix {

bool AppendLogFile(const QString& path, std::string_view text, QString* error) {
  QFile file(path);
  // Unbuffered: nothing of a failed write is left to reach the file later.
  if (!file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered)) {
    if (error) *error = file.errorString();
    return false;
  }
  const qint64 before = file.size();
  const auto size = static_cast<qint64>(text.size());
  if (file.write(text.data(), size) == size && file.write("\r\n", 2) == 2) return true;
  if (error) *error = file.errorString();
  // The text stays in memory and is filed again later: not twice.
  file.resize(before);
  return false;
}

}  // namespace brelix
