/*
 * Two test doubles. RecordingTransferUi keeps the latest value each setter received. Calls whose
 * order matters (enable, progress, mode, refresh, closing the recording mix) are also appended as
 * text to events, so a test can check both the sequence and the final state. Fader caps, bass
 * controls and the progress value are kept as state only. CountingUndoHistory only counts clears.
 */
#pragma once

#include <array>
#include <string>
#include <vector>

#include "link/TransferUi.h"
#include "model/UndoHistory.h"

namespace brelix {

// Remembers what the transfers did to the main window, in order, and the
// state they left it in.
class RecordingTransferUi : public TransferUi {
 public:
  void SetConsoleEnabled(bool enabled) override {
    this->enabled = enabled;
    events.push_back(enabled ? "enable" : "disable");
  }
  void SetProgressVisible(bool visible) override {
    progressVisible = visible;
    events.push_back(visible ? "progress shown" : "progress hidden");
  }
  void CloseRecordingMix() override { events.push_back("close recording mix"); }
  void SetModeDisplay(int mode) override {
    modeDisplay = mode;
    events.push_back("mode " + std::to_string(mode));
  }
  // at() throws std::out_of_range for an index beyond the arrays (3 faders, 2 buttons), so a wrong
  // index fails the test instead of writing out of bounds.
  void SetFaderCap(int fader, int maxValue) override { faderCaps.at(fader) = maxValue; }
  void SetBassModeButton(int index, int value) override { bassModeButtons.at(index) = value; }
  void SetBassAutoControl(int value) override { bassAutoControl = value; }
  void SetBassAutoControl2(int index, int value) override { bassAutoControl2.at(index) = value; }
  void RefreshControlsFromTable() override {
    ++refreshes;
    events.push_back("refresh");
  }
  // showContent is set by the test. The progress value round-trips through progressValue, so code
  // that reads progress back sees its own writes.
  int ProgressShowContent() const override { return showContent; }
  int ProgressValue() const override { return progressValue; }
  void SetProgressValue(int value) override { progressValue = value; }

  std::vector<std::string> events;
  bool enabled = true;
  bool progressVisible = false;
  int modeDisplay = -1;
  // -1 marks a slot that was never set.
  std::array<int, 3> faderCaps{-1, -1, -1};
  std::array<int, 2> bassModeButtons{-1, -1};
  int bassAutoControl = -1;
  std::array<int, 2> bassAutoControl2{-1, -1};
  int refreshes = 0;
  int showContent = 0;
  int progressValue = 0;
};

class CountingUndoHistory : public UndoHistory {
 public:
  void ClearUndoHistory() override { ++clears; }
  int clears = 0;
};

}  // namespace brelix
