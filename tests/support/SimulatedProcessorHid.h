#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "link/UsbSettings.h"
#include "platform/Clock.h"
#include "tests/support/FakeHidBackend.h"
#include "tests/support/SimulatedProcessor.h"

namespace brelix {

// Report-level adapter: the simulated processor as a device on the fake HID
// bus. Output reports written to the device feed the processor their
// payload; before each read, the replies whose latency has passed are cut
// into input reports (identifier 2, length byte, payload, zeros) and queued.
// Replies wait in the processor while no handle reads, and reports queued
// when the device is closed are dropped, as a real device's would be.
class SimulatedProcessorHid {
 public:
  static constexpr char kDefaultPath[] = "/dev/hidraw-sim";

  SimulatedProcessorHid(FakeHidBackend& bus, SimulatedProcessor& processor, const Clock& clock,
                        std::uint16_t vendorId = DeviceSettings::kDefaultVendorId,
                        std::uint16_t productId = DeviceSettings::kDefaultProductId,
                        std::string path = kDefaultPath);
  ~SimulatedProcessorHid();
  SimulatedProcessorHid(const SimulatedProcessorHid&) = delete;
  SimulatedProcessorHid& operator=(const SimulatedProcessorHid&) = delete;

  // The device on the bus: plug, unplug, fail writes, change report lengths.
  FakeHidBackend::FakeDevice& device() { return device_; }
  // Output reports that carried no payload for the processor.
  int IgnoredReports() const { return ignoredReports_; }

 private:
  void OnWrite(std::span<const std::uint8_t> report);
  void FillInputQueue();

  SimulatedProcessor& processor_;
  const Clock& clock_;
  FakeHidBackend::FakeDevice& device_;
  int ignoredReports_ = 0;
};

}  // namespace brelix
