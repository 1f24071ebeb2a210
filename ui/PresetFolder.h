#pragma once

#include <QString>

namespace brelix {

// Where the preset files live: the folder "mode" beside the program when
// it exists or can be made there, else "mode" in the per-user data folder.
// Made once when missing; an existing folder is left as it is.
class PresetFolder {
 public:
  static constexpr const char* kName = "mode";

  // Empty when neither place can hold the folder.
  static QString Resolve(const QString& programFolder, const QString& userDataFolder);
};

}  // namespace brelix
