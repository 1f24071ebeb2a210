#pragma once

#include <QString>
#include <string_view>

namespace brelix {

// Appends text and CR LF to the log file, creating it when missing. Only
// the new text is written, however long the file has grown. A write that
// fails part way is cut off again, so the file never ends in half a text.
// On failure returns false and sets error (when given).
bool AppendLogFile(const QString& path, std::string_view text, QString* error = nullptr);

}  // namespace brelix
