#pragma once

#include <QString>
#include <string_view>

class QFile;

namespace brelix {

// Appends text and CR LF to the log file, creating it when missing. Only
// the new text is written, however long the file has grown. A write that
// fails part way is cut off again, so the file never ends in half a text.
// On failure returns false and sets error (when given) to the reason: how
// many bytes could not be written and why, and whether the cut failed too.
bool AppendLogFile(const QString& path, std::string_view text, QString* error = nullptr);
// The same through a file not yet open.
bool AppendLogFile(QFile& file, std::string_view text, QString* error = nullptr);

}  // namespace brelix
