#pragma once

#include "link/BusyScope.h"

namespace brelix {

// What the bulk transfers and link supervision change in the main window
// besides its enabled state and the progress bar (BusyUi). The main window
// implements it; until then NullTransferUi stands in.
class TransferUi : public BusyUi {
 public:
  // The recording-mix dialog closes before a read changes the table under it.
  virtual void CloseRecordingMix() = 0;
  // The mode display: 0 KTV, 1 PRO, 2 SPCH, 3..7 USER1..USER5.
  virtual void SetModeDisplay(int mode) = 0;
  // The upper limit of common fader 0, 1 or 2.
  virtual void SetFaderCap(int fader, int maxValue) = 0;
  // SING (0) or DISCO (1) button.
  virtual void SetBassModeButton(int index, int value) = 0;
  // The automatic-switching button, and its pair of off (0) and on (1) buttons.
  virtual void SetBassAutoControl(int value) = 0;
  virtual void SetBassAutoControl2(int index, int value) = 0;
  // Shows the table's current values in every control.
  virtual void RefreshControlsFromTable() = 0;
  // The progress bar's counting mode (ShowContent 1) and its value.
  virtual int ProgressShowContent() const = 0;
  virtual int ProgressValue() const = 0;
  virtual void SetProgressValue(int value) = 0;
};

class NullTransferUi final : public TransferUi {
 public:
  void SetConsoleEnabled(bool) override {}
  void CloseRecordingMix() override {}
  void SetModeDisplay(int) override {}
  void SetFaderCap(int, int) override {}
  void SetBassModeButton(int, int) override {}
  void SetBassAutoControl(int) override {}
  void SetBassAutoControl2(int, int) override {}
  void RefreshControlsFromTable() override {}
  int ProgressShowContent() const override { return 0; }
  int ProgressValue() const override { return 0; }
  void SetProgressValue(int) override {}
};

}  // namespace brelix
