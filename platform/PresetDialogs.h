#pragma once

#include <string>

namespace brelix {

// The open and save dialogs of preset files.
class PresetDialogs {
 public:
  virtual ~PresetDialogs() = default;
  // The chosen path, or "" when the user cancels. extension: ".BRELIX".
  virtual std::string ShowOpenPresetDialog(std::string& extension) = 0;
  virtual std::string ShowSavePresetDialog(std::string& extension) = 0;
};

}  // namespace brelix
