#pragma once

#include <string>
#include <vector>

#include "platform/PresetDialogs.h"

namespace brelix {

// Answers the preset dialogs with a scripted path ("" = cancel) and records
// the extension each was given.
class FakePresetDialogs final : public PresetDialogs {
 public:
  std::string openAnswer;
  std::string saveAnswer;
  std::vector<std::string> extensions;

  std::string ShowOpenPresetDialog(std::string& extension) override {
    extensions.push_back(extension);
    return openAnswer;
  }
  std::string ShowSavePresetDialog(std::string& extension) override {
    extensions.push_back(extension);
    return saveAnswer;
  }
};

}  // namespace brelix
