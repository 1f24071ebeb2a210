/*
 * Implements the fake HID bus. AddDevice keeps devices in a deque, so references it hands out stay
 * valid as more devices are added. Enumerate lists plugged devices with matching identifiers, or
 * replays its last list when rememberEnumeration is set. Open wraps a plugged device in a
 * FakeHandle, which counts itself in openHandles and records the device's plug generation. Unplug
 * and Replace bump that generation, so older handles fail while the device record lives on. Reads
 * pop queued input reports without waiting.
 */
#include "tests/support/FakeHidBackend.h"

#include <algorithm>

namespace brelix {

namespace {

// Holds a reference into the backend's device deque, so the backend must outlive every handle it
// opened.
class FakeHandle : public HidBackend::Device {
 public:
  explicit FakeHandle(FakeHidBackend::FakeDevice& device)
      : device_(device), generation_(device.plugGeneration) {
    ++device_.openHandles;
    ++device_.opens;
  }
  ~FakeHandle() override {
    // Only the last handle to close drops the queued input; with two handles open, closing one
    // keeps the queue.
    if (--device_.openHandles == 0) device_.inputQueue.clear();
  }
  FakeHandle(const FakeHandle&) = delete;
  FakeHandle& operator=(const FakeHandle&) = delete;

  std::size_t InputReportLength() const override { return device_.inputReportLength; }
  std::size_t OutputReportLength() const override { return device_.outputReportLength; }

  bool Write(std::span<const std::uint8_t> report) override {
    if (!Alive()) return false;
    // With failingWrites at 2, the first two writes fail and are not recorded; the third succeeds.
    if (device_.failingWrites > 0) {
      --device_.failingWrites;
      return false;
    }
    // The report is recorded before onWrite runs, so the callback already finds it in written.
    device_.written.emplace_back(report.begin(), report.end());
    if (device_.onWrite) device_.onWrite(report);
    return true;
  }

  HidBackend::ReadResult Read(std::span<std::uint8_t> buffer, int) override {
    if (!Alive()) return {HidBackend::ReadStatus::Error, 0};
    // Runs before the empty check, so a device model can fill the queue for this same read.
    if (device_.beforeRead) device_.beforeRead();
    if (device_.inputQueue.empty()) return {HidBackend::ReadStatus::TimedOut, 0};
    const std::vector<std::uint8_t> report = std::move(device_.inputQueue.front());
    device_.inputQueue.pop_front();
    // A report longer than the buffer is cut and the rest is lost: a 65-byte report read into 64
    // bytes returns 64.
    const std::size_t n = std::min(report.size(), buffer.size());
    std::copy_n(report.begin(), n, buffer.begin());
    return {HidBackend::ReadStatus::Report, n};
  }

  std::optional<HidBackend::Identifiers> Identify() const override {
    // Checks only plugged, not the generation, so a stale handle reports the identifiers of
    // whatever device now sits at the path.
    if (!device_.plugged) return std::nullopt;
    return HidBackend::Identifiers{device_.vendorId, device_.productId};
  }

 private:
  bool Alive() const { return device_.plugged && device_.plugGeneration == generation_; }

  FakeHidBackend::FakeDevice& device_;
  int generation_;
};

}  // namespace

FakeHidBackend::FakeDevice& FakeHidBackend::AddDevice(std::string path, std::uint16_t vendorId,
                                                      std::uint16_t productId) {
  FakeDevice& device = devices_.emplace_back();
  device.path = std::move(path);
  device.vendorId = vendorId;
  device.productId = productId;
  return device;
}

FakeHidBackend::FakeDevice* FakeHidBackend::Find(const std::string& path) {
  auto it = std::find_if(devices_.begin(), devices_.end(),
                         [&path](const FakeDevice& d) { return d.path == path; });
  return it == devices_.end() ? nullptr : &*it;
}

// Plug only sets plugged back, so handles opened before this unplug keep failing.
void FakeHidBackend::Unplug(FakeDevice& device) {
  device.plugged = false;
  ++device.plugGeneration;
  device.inputQueue.clear();
}

void FakeHidBackend::Plug(FakeDevice& device) { device.plugged = true; }

// The path stays the same: Enumerate and Open find the new identifiers, while old handles fail.
void FakeHidBackend::Replace(FakeDevice& device, std::uint16_t vendorId, std::uint16_t productId) {
  Unplug(device);
  device.vendorId = vendorId;
  device.productId = productId;
  Plug(device);
}

void FakeHidBackend::QueueInput(FakeDevice& device, std::uint8_t reportId, std::uint8_t lengthByte,
                                std::span<const std::uint8_t> payload) {
  // The report is at least 2 bytes, so the identifier and length byte always fit. With a length of
  // 65 and a 70-byte payload, 63 bytes are copied.
  std::vector<std::uint8_t> report(std::max<std::size_t>(device.inputReportLength, 2), 0);
  report[0] = reportId;
  report[1] = lengthByte;
  const std::size_t n = std::min(payload.size(), report.size() - 2);
  std::copy_n(payload.begin(), n, report.begin() + 2);
  device.inputQueue.push_back(std::move(report));
}

std::vector<std::string> FakeHidBackend::Enumerate(std::uint16_t vendorId,
                                                   std::uint16_t productId) {
  // enumerations counts every call; freshEnumerations counts only the calls that scan the devices.
  ++enumerations;
  // The last identifiers are updated even on a replayed answer. A replay needs
  // rememberEnumeration, a stored result that was not forgotten, and the same identifiers as the
  // previous call.
  const bool same = vendorId == lastVendorId && productId == lastProductId;
  lastVendorId = vendorId;
  lastProductId = productId;
  if (rememberEnumeration && remembered_ && same) return lastPaths_;
  ++freshEnumerations;
  std::vector<std::string> paths;
  for (const FakeDevice& d : devices_)
    if (d.plugged && d.vendorId == vendorId && d.productId == productId) paths.push_back(d.path);
  // The list is stored even while rememberEnumeration is false, so switching it on later replays
  // this list.
  lastPaths_ = paths;
  remembered_ = true;
  return paths;
}

std::unique_ptr<HidBackend::Device> FakeHidBackend::Open(const std::string& path) {
  FakeDevice* device = Find(path);
  // An unknown or unplugged path gives null, and opens is not counted.
  if (device == nullptr || !device->plugged) return nullptr;
  return std::make_unique<FakeHandle>(*device);
}

}  // namespace brelix
