/*
 * Builds and runs the preset open and save file dialogs on QFileDialog, with a name filter that
 * lists the extension in upper and lower case.
 */
#include "platform/qt/QtPresetDialogs.h"

#include <QFileDialog>

namespace brelix {

QString QtPresetDialogs::FilterFor(const std::string& extension) {
  const QString ext = QString::fromStdString(extension);
  QString patterns = "*" + ext.toUpper();
  // Example: ".brelix" adds " *.brelix" after "*.BRELIX", while an extension with no letters has
  // one spelling and is listed once.
  if (ext.toLower() != ext.toUpper()) patterns += " *" + ext.toLower();
  return "KTV files (" + patterns + ")";
}

void QtPresetDialogs::Configure(QFileDialog& dialog, bool save, const std::string& extension,
                                const QString& folder) {
  dialog.setWindowTitle(save ? kSaveTitle : kOpenTitle);
  dialog.setNameFilter(FilterFor(extension));
  dialog.setDirectory(folder);
  dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  // The save command appends the extension itself and asks before
  // replacing a file under the name it builds.
  dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  dialog.setOption(QFileDialog::DontConfirmOverwrite, false);
}

std::string QtPresetDialogs::Run(bool save, const std::string& extension) {
  QFileDialog dialog(parent_);
  Configure(dialog, save, extension, folder_);
  // A cancelled dialog, or one with no selection, returns an empty path.
  if (dialog.exec() != QDialog::Accepted) return {};
  const QStringList files = dialog.selectedFiles();
  if (files.isEmpty()) return {};
  // Only the first selected file counts, trimmed of surrounding whitespace.
  return files.front().trimmed().toStdString();
}

std::string QtPresetDialogs::ShowOpenPresetDialog(std::string& extension) {
  // The extension is only read here, though the interface passes it by reference.
  return Run(false, extension);
}

std::string QtPresetDialogs::ShowSavePresetDialog(std::string& extension) {
  return Run(true, extension);
}

}  // namespace brelix
