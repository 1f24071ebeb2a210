/*
 * Loads and saves preset files. A load reads the file, then parses and checks it into a temporary
 * table. Only when every check passes does it replace FileParamTable, clear the undo history and
 * run the send hook. Each refusal is shown through the notifier and returned with its message. A
 * save serializes ParamTable and hands the bytes to an atomic write. The dialog helpers pick a
 * path and, when the extension rule changed the chosen name, confirm replacing an existing file.
 */
#include "link/PresetFiles.h"

#include <algorithm>
#include <cctype>
#include <memory>

#include "link/PresetFormat.h"
#include "link/UndoRedo.h"
#include "model/GlobalValue.h"
#include "platform/FileStore.h"
#include "platform/Notifier.h"
#include "platform/PresetDialogs.h"

namespace brelix {
namespace {

// Compares byte by byte after tolower on an unsigned char cast. A text shorter than the tail
// returns false before the iterator arithmetic could step before begin.
bool EndsWithNoCase(std::string_view text, std::string_view tail) {
  if (text.size() < tail.size()) return false;
  return std::equal(tail.begin(), tail.end(), text.end() - static_cast<std::ptrdiff_t>(tail.size()),
                    [](char a, char b) {
                      return std::tolower(static_cast<unsigned char>(a)) ==
                             std::tolower(static_cast<unsigned char>(b));
                    });
}

}  // namespace

std::string PresetFiles::WithPresetExtension(std::string path) {
  // "song.Brelix" is kept as it is. "song" becomes "song.brelix", and "song.brelix.txt" becomes
  // "song.brelix.txt.brelix".
  if (!EndsWithNoCase(path, kSaveExtension)) path += kSaveExtension;
  return path;
}

PresetFiles::Result PresetFiles::Refuse(const std::string& path, const std::string& why) {
  Result r{false, "The preset file \"" + path + "\" was not loaded: " + why + "."};
  notifier_.Show(r.message, MsgIcon::Exclamation, MsgButtons::Ok);
  return r;
}

PresetFiles::Result PresetFiles::LoadPresetFile(const std::string& path) {
  const FileStore::ReadResult read = files_.Read(path, PresetFormat::kFileBytes);
  if (!read.ok) return Refuse(path, "it cannot be read (" + read.error + ")");
  if (read.size != PresetFormat::kFileBytes)
    return Refuse(path, "it holds " + std::to_string(read.size) + " bytes; a preset file holds " +
                            std::to_string(PresetFormat::kFileBytes) + " bytes");
  // Large: the checks run on a table of its own, so a refusal leaves
  // FileParamTable as it was.
  auto parsed = std::make_unique<ParamSlotTable>();
  PresetFormat::Refusal why = PresetFormat::Parse(read.bytes, *parsed);
  // The console check runs only on a table that parsed.
  if (!why.Refused()) why = PresetFormat::CheckForSending(*parsed, model_);
  if (why.Refused()) return Refuse(path, why.reason);

  // Reached only when both parsing and checking accepted the file, so a refused file never changes
  // the model.
  model_.FileParamTable = *parsed;
  undo_.ClearUndoHistory();
  // With no send hook set, the load counts as sent and ok is true.
  const bool sent = !sendLoaded_ || sendLoaded_();
  return {sent, {}};
}

PresetFiles::Result PresetFiles::SavePresetFile(const std::string& path) {
  const std::vector<std::uint8_t> bytes = PresetFormat::Serialize(model_.ParamTable);
  const std::string error = files_.WriteAtomic(path, bytes);
  if (error.empty()) return {true, {}};
  Result r{false, "The preset file \"" + path + "\" could not be saved: " + error + "."};
  notifier_.Show(r.message, MsgIcon::Exclamation, MsgButtons::Ok);
  return r;
}

std::string PresetFiles::ChoosePresetToOpen() {
  std::string ext(kExtension);
  const std::string path = dialogs_.ShowOpenPresetDialog(ext);
  // A cancelled dialog gives an empty path, which returns as "".
  if (path.empty() || !files_.Exists(path)) return {};
  return path;
}

PresetFiles::Result PresetFiles::SavePresetAs() {
  std::string ext(kExtension);
  const std::string chosen = dialogs_.ShowSavePresetDialog(ext);
  if (chosen.empty()) return {};
  const std::string path = WithPresetExtension(chosen);
  // The dialog asked about the name it was given, not this one.
  if (path != chosen && files_.Exists(path)) {
    const std::string question = "The file \"" + path + "\" already exists. Replace it?";
    // Any answer but Yes returns ok false with an empty message, so the caller shows nothing more.
    if (notifier_.Show(question, MsgIcon::Exclamation, MsgButtons::YesNo) != MsgAnswer::Yes)
      return {};
  }
  return SavePresetFile(path);
}

}  // namespace brelix
