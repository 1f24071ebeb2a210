#pragma once

#include <QString>

namespace brelix {

// The folder of preset files: "mode" beside the program when it can be
// created there and written to (an installed program's folder is not),
// otherwise the per-user data folder.
class PresetFolder {
 public:
  static constexpr const char* kFolderName = "mode";

  // Production: the program's folder and QStandardPaths::AppDataLocation.
  PresetFolder();
  // Tests: any two folders.
  PresetFolder(QString programDir, QString userDataDir)
      : programDir_(std::move(programDir)), userDataDir_(std::move(userDataDir)) {}

  // Creates the folder when needed; an empty text when neither place works.
  QString Resolve() const;

 private:
  static bool Usable(const QString& dir);

  QString programDir_;
  QString userDataDir_;
};

}  // namespace brelix
