#include "ui/LogFile.h"

#include <QFile>
#include <QSaveFile>

namespace brelix {

bool AppendLogFile(const QString& path, std::string_view text, QString* error) {
  QByteArray contents;
  QFile old(path);
  if (old.exists()) {
    if (!old.open(QIODevice::ReadOnly)) {
      if (error) *error = old.errorString();
      return false;
    }
    contents = old.readAll();
    old.close();
  }
  contents.append(text.data(), static_cast<qsizetype>(text.size()));
  contents.append("\r\n");

  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly) || file.write(contents) != contents.size() ||
      !file.commit()) {
    if (error) *error = file.errorString();
    return false;
  }
  return true;
}

}  // namespace brelix
