#pragma once

#include "link/USB_Comm.h"
#include "tests/support/FakeHidBackend.h"
#include "tests/support/SimulatedProcessor.h"
#include "tests/support/SimulatedProcessorHid.h"
#include "tests/support/VirtualClock.h"
#include "tests/support/VirtualPump.h"

namespace brelix {

// The USB control on the fake HID bus with the simulated processor plugged
// in, on virtual time: what every rig of the link over USB stands on.
struct SimulatedUsbBus {
  // The USB control looks for the processor by its identifiers.
  void OpenUsb() {
    usb.ReadProperties(
        {true, 0, USB_Comm::IdText(settings.ProductID), USB_Comm::IdText(settings.VendorID)});
  }

  VirtualClock clock;
  Scheduler scheduler{clock};
  VirtualPump pump{clock, scheduler};
  FakeHidBackend bus;
  SimulatedProcessor processor{clock};
  SimulatedProcessorHid hid{bus, processor, clock};
  DeviceSettings settings;
  USB_Comm usb{bus, scheduler, settings};
};

}  // namespace brelix
