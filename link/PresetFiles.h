#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace brelix {

class FileStore;
class GlobalValue;
class Notifier;
class PresetDialogs;
class UndoRedo;

// Loading and saving preset files for the console's commands.
class PresetFiles {
 public:
  // Passed to the dialogs; the save command appends it in lower case.
  static constexpr std::string_view kExtension = ".BRELIX";
  static constexpr std::string_view kSaveExtension = ".brelix";

  struct Result {
    bool ok = false;
    // Shown to the user already when not empty (refusals, failed writes).
    std::string message;
  };

  PresetFiles(GlobalValue& model, FileStore& files, PresetDialogs& dialogs, Notifier& notifier,
              UndoRedo& undo)
      : model_(model), files_(files), dialogs_(dialogs), notifier_(notifier), undo_(undo) {}

  // What a loaded file goes on to: writing slot 0 of FileParamTable to the
  // processor and reading it back; false when that failed. Nothing until
  // the bulk transfers exist.
  void SetSendLoadedFile(std::function<bool()> send) { sendLoaded_ = std::move(send); }

  // Reads a preset file into FileParamTable, clears the undo history and
  // sends the file. The whole file is checked first: a refused file shows
  // why and changes nothing. ok only when the file was also sent (the
  // transfer reports its own failures).
  Result LoadPresetFile(const std::string& path);
  // Writes ParamTable whole; a failed write leaves the old file as it was.
  Result SavePresetFile(const std::string& path);

  // The open command's dialog: the chosen path, or "" when cancelled or the
  // file does not exist.
  std::string ChoosePresetToOpen();
  // The save command: dialog, extension rule, question before replacing a
  // file under a name the user did not choose, save. ok False without a
  // message when the user backed out.
  Result SavePresetAs();

  // ".brelix" appended unless the name already ends in it (any case).
  static std::string WithPresetExtension(std::string path);

 private:
  Result Refuse(const std::string& path, const std::string& why);

  GlobalValue& model_;
  FileStore& files_;
  PresetDialogs& dialogs_;
  Notifier& notifier_;
  UndoRedo& undo_;
  std::function<bool()> sendLoaded_;
};

}  // namespace brelix
