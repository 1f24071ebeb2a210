#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/EnumerateThrottle.h"
#include "platform/HidBackend.h"
#include "platform/ReportDescriptor.h"

namespace brelix {

// HID access through hidapi (the hidraw back end on Linux). The report
// lengths come from the device's report descriptor: hidapi's own call where
// the library has it, else the hidraw node's descriptor file in sysfs.
class HidapiBackend : public HidBackend {
 public:
  // Lengths used when no descriptor can be read: 64 data bytes and the
  // identifier, as full-speed HID devices commonly use.
  static constexpr std::size_t kFallbackReportLength = 65;

  // The report identifiers whose lengths a device reports.
  explicit HidapiBackend(std::uint8_t outputReportId = 1, std::uint8_t inputReportId = 2);
  ~HidapiBackend() override;
  HidapiBackend(const HidapiBackend&) = delete;
  HidapiBackend& operator=(const HidapiBackend&) = delete;

  std::vector<std::string> Enumerate(std::uint16_t vendorId, std::uint16_t productId) override;
  void ForgetEnumeration() override { throttle_.Forget(); }
  std::unique_ptr<Device> Open(const std::string& path) override;

  static constexpr std::string_view kSysfsRoot = "/sys";

  // The sysfs descriptor file of a hidraw node ("/dev/hidraw3" gives
  // "/sys/class/hidraw/hidraw3/device/report_descriptor"); empty for a path
  // that names no hidraw node.
  static std::string SysfsDescriptorPath(const std::string& devicePath);
  // The identifiers that the kernel gives the device behind a hidraw node
  // (HID_ID in its uevent file under sysfsRoot); none for a path that names
  // no hidraw node or a file that holds none.
  static std::optional<Identifiers> SysfsIdentifiers(std::string_view sysfsRoot,
                                                     const std::string& devicePath);
  // Lengths from a descriptor; the fallback pair when it is empty.
  HidReportLengths LengthsFromDescriptor(const std::vector<std::uint8_t>& descriptor) const;

 private:
  // Changes whenever a device node is added to or removed from /dev.
  static std::uint64_t DeviceFolderStamp();

  EnumerateThrottle throttle_;
  // What the last enumeration found; it stands while the throttle says so.
  std::vector<std::string> lastPaths_;
  bool initialised_ = false;
  std::uint8_t outputReportId_;
  std::uint8_t inputReportId_;
};

}  // namespace brelix
