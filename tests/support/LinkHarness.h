#pragma once

#include <cstdint>
#include <vector>

#include "link/Communications.h"
#include "link/DeviceSettings.h"
#include "model/GlobalValue.h"
#include "platform/Scheduler.h"
#include "tests/support/RecordingLinkUi.h"
#include "tests/support/RecordingNotifier.h"
#include "tests/support/SimulatedProcessor.h"
#include "tests/support/SimulatedTransport.h"
#include "tests/support/VirtualClock.h"
#include "tests/support/VirtualPump.h"

namespace brelix {

// One console's link wired to a simulated processor on virtual time. Large
// (it holds the parameter tables): create it on the heap.
struct LinkHarness {
  LinkHarness() {
    model.InitParamTable();
    pump.AddSource(transport);
  }

  // Sends bytes as the link would and pumps until the processor's answers
  // have arrived (or ms of virtual time have passed).
  void SendRaw(const std::vector<std::uint8_t>& bytes, std::int64_t ms = 100) {
    link.SendFrame(bytes);
    pump.RunFor(ms);
  }

  // The search frame of link supervision.
  std::vector<std::uint8_t> SearchFrame() const {
    std::vector<std::uint8_t> search{0xFE, 0xFA, 0x23, 0x23, 0x23, 0x0F};
    for (std::uint8_t b : link.Settings().DeviceSearchTag) search.push_back(b);
    unsigned sum = 0;
    for (std::uint8_t b : search) sum += b;
    search.push_back(static_cast<std::uint8_t>(sum & 0xFF));
    return search;
  }

  // The processor identifies itself through the search frame.
  void Connect() { SendRaw(SearchFrame()); }

  GlobalValue model;
  VirtualClock clock;
  Scheduler scheduler{clock};
  VirtualPump pump{clock, scheduler};
  SimulatedProcessor processor{clock};
  SimulatedTransport transport{processor, clock};
  RecordingNotifier notifier;
  RecordingLinkUi ui;
  // The console's one settings object; the processor keeps its own identity.
  DeviceSettings settings;
  Communications link{model, scheduler, pump, transport, notifier, ui, settings};
};

}  // namespace brelix
