#pragma once

#include <QString>
#include <string_view>

namespace brelix {

// Appends text and CR LF to the log file. The file is rewritten through a
// temporary file and a rename, so a failed write leaves the old file whole.
// On failure returns false and sets error (when given).
bool AppendLogFile(const QString& path, std::string_view text, QString* error = nullptr);

}  // namespace brelix
