#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/HidBackend.h"

namespace brelix {

// A HID bus for tests. Devices are plugged and unplugged at will; each keeps
// the output reports written to it and a queue of input reports. As with a
// real driver, the queue belongs to the open handles: closing the last one
// drops what is still waiting, and unplugging drops it too. Reads never
// wait: an empty queue times out at once. Like the real back end, it may
// answer an enumeration from the last one (rememberEnumeration), so a path
// it gives may since belong to another device.
class FakeHidBackend : public HidBackend {
 public:
  struct FakeDevice {
    std::string path;
    std::uint16_t vendorId = 0;
    std::uint16_t productId = 0;
    std::size_t inputReportLength = 65;
    std::size_t outputReportLength = 65;
    bool plugged = true;
    // Writes that fail before writes succeed again.
    int failingWrites = 0;
    std::vector<std::vector<std::uint8_t>> written;
    std::deque<std::vector<std::uint8_t>> inputQueue;
    // Sees every output report that was written.
    std::function<void(std::span<const std::uint8_t>)> onWrite;
    // Runs before each read, so a device model can fill the queue.
    std::function<void()> beforeRead;
    int openHandles = 0;
    int opens = 0;
    // Bumped at each unplug; handles from before it fail.
    int plugGeneration = 0;
  };

  FakeDevice& AddDevice(std::string path, std::uint16_t vendorId, std::uint16_t productId);
  FakeDevice* Find(const std::string& path);

  void Unplug(FakeDevice& device);
  void Plug(FakeDevice& device);
  // Queues one input report: identifier, length byte, payload, zeros up to
  // the device's input report length (a longer payload is cut there).
  static void QueueInput(FakeDevice& device, std::uint8_t reportId, std::uint8_t lengthByte,
                         std::span<const std::uint8_t> payload);

  // Another device now sits at the device's path: its identifiers change,
  // and handles opened before fail.
  void Replace(FakeDevice& device, std::uint16_t vendorId, std::uint16_t productId);

  std::vector<std::string> Enumerate(std::uint16_t vendorId, std::uint16_t productId) override;
  void ForgetEnumeration() override { remembered_ = false; }
  std::unique_ptr<Device> Open(const std::string& path) override;

  // Enumerate repeats its last result until ForgetEnumeration.
  bool rememberEnumeration = false;
  int enumerations = 0;
  // Enumerations that looked at the devices present.
  int freshEnumerations = 0;
  std::uint16_t lastVendorId = 0;
  std::uint16_t lastProductId = 0;

 private:
  std::deque<FakeDevice> devices_;
  bool remembered_ = false;
  std::vector<std::string> lastPaths_;
};

}  // namespace brelix
