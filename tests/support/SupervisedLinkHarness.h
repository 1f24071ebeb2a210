#pragma once

#include "link/BulkTransfers.h"
#include "link/BusyScope.h"
#include "link/LinkSupervision.h"
#include "tests/support/LinkHarness.h"
#include "tests/support/RecordingTransferUi.h"

namespace brelix {

// A link harness with the link tick running and the bulk transfers wired
// to a recording window and undo history. Large: create it on the heap.
struct SupervisedLinkHarness : LinkHarness {
  // Runs the tick until the processor is online (the full read is then
  // pending for the next tick).
  void ConnectByTick() {
    while (!link.DeviceOnline) pump.PumpOnce();
  }

  RecordingTransferUi transferUi;
  CountingUndoHistory undo;
  BusyState busy{transferUi};
  BulkTransfers transfers{model, link, pump, notifier, busy, transferUi, undo};
  LinkSupervision supervision{link, transfers, model, scheduler, busy, transferUi};
};

}  // namespace brelix
