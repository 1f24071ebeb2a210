#pragma once

#include <QString>

#include "platform/PresetDialogs.h"

class QFileDialog;
class QWidget;

namespace brelix {

// The preset dialogs on QFileDialog, opening in the preset folder.
class QtPresetDialogs final : public PresetDialogs {
 public:
  static constexpr const char* kOpenTitle = "Browse Preset file";
  static constexpr const char* kSaveTitle = "Save Preset file";

  QtPresetDialogs(QWidget* parent, QString folder) : parent_(parent), folder_(std::move(folder)) {}

  std::string ShowOpenPresetDialog(std::string& extension) override;
  std::string ShowSavePresetDialog(std::string& extension) override;

  // Sets a dialog up as the open or save dialog; apart for tests.
  static void Configure(QFileDialog& dialog, bool save, const std::string& extension,
                        const QString& folder);
  // "KTV files (*.BRELIX *.brelix)": names are case-sensitive here, so both
  // spellings of the extension are listed.
  static QString FilterFor(const std::string& extension);

 private:
  std::string Run(bool save, const std::string& extension);

  QWidget* parent_;
  QString folder_;
};

}  // namespace brelix
