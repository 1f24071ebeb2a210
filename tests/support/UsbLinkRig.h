#pragma once

#include <cstdint>
#include <vector>

#include "link/BulkTransfers.h"
#include "link/BusyScope.h"
#include "link/Communications.h"
#include "link/LinkSupervision.h"
#include "model/GlobalValue.h"
#include "tests/support/RecordingLinkUi.h"
#include "tests/support/RecordingNotifier.h"
#include "tests/support/RecordingTransferUi.h"
#include "tests/support/SimulatedUsbBus.h"

namespace brelix {

// The device link as the console wires it: the USB control on the fake HID
// bus with the simulated processor plugged in, the link, its tick and the
// bulk transfers, on virtual time. Large: create it on the heap.
struct UsbLinkRig : SimulatedUsbBus {
  UsbLinkRig() {
    model.InitParamTable();
    OpenUsb();
  }

  // Runs until the processor is online and its parameters have been read
  // (or limitMs of virtual time have passed).
  bool ConnectAndRead(std::int64_t limitMs = 5000) {
    const int closes = processor.RequestCount(BulkTransfers::kCloseRead);
    const std::int64_t end = clock.NowMs() + limitMs;
    while (clock.NowMs() < end && !(link.DeviceOnline && !link.FullReadPending && !busy.Busy() &&
                                    processor.RequestCount(BulkTransfers::kCloseRead) > closes))
      pump.PumpOnce();
    return link.DeviceOnline && processor.RequestCount(BulkTransfers::kCloseRead) > closes;
  }

  // The search frame of the link tick.
  std::vector<std::uint8_t> SearchFrame() const {
    std::vector<std::uint8_t> search{0xFE, 0xFA, 0x23, 0x23, 0x23, 0x0F};
    for (std::uint8_t b : settings.DeviceSearchTag) search.push_back(b);
    unsigned sum = 0;
    for (std::uint8_t b : search) sum += b;
    search.push_back(static_cast<std::uint8_t>(sum & 0xFF));
    return search;
  }

  GlobalValue model;
  RecordingNotifier notifier;
  RecordingLinkUi linkUi;
  Communications link{model, scheduler, pump, usb, notifier, linkUi, settings};
  RecordingTransferUi transferUi;
  CountingUndoHistory undo;
  BusyState busy{transferUi};
  BulkTransfers transfers{model, link, pump, notifier, busy, transferUi, undo};
  LinkSupervision supervision{link, transfers, model, scheduler, busy, transferUi};
};

}  // namespace brelix
