#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace brelix {

// Access to HID devices: find them by vendor and product identifier, open
// one by its path and exchange whole reports with it. The console's USB
// control sits on top; tests put a fake bus behind it.
class HidBackend {
 public:
  enum class ReadStatus { Report, TimedOut, Error };

  struct Identifiers {
    std::uint16_t vendorId = 0;
    std::uint16_t productId = 0;
    bool operator==(const Identifiers&) const = default;
  };

  struct ReadResult {
    ReadStatus status = ReadStatus::Error;
    std::size_t length = 0;  // bytes of the report that were stored, when status is Report
  };

  // One opened device. Destroying it closes the device.
  class Device {
   public:
    virtual ~Device() = default;
    // Byte lengths of one input and one output report, the report
    // identifier byte included.
    virtual std::size_t InputReportLength() const = 0;
    virtual std::size_t OutputReportLength() const = 0;
    // Writes one output report; report[0] is the report identifier.
    virtual bool Write(std::span<const std::uint8_t> report) = 0;
    // Reads one input report (identifier first) into buffer, waiting at
    // most timeoutMs milliseconds. A report longer than buffer is cut.
    virtual ReadResult Read(std::span<std::uint8_t> buffer, int timeoutMs) = 0;
    // The identifiers of the device now behind the handle, read cheaply;
    // none when they cannot be told.
    virtual std::optional<Identifiers> Identify() const = 0;
  };

  virtual ~HidBackend() = default;
  // Paths of the present devices with exactly these identifiers. A back end
  // may answer from its last enumeration while it sees no change, so a path
  // may since have gone to another device.
  virtual std::vector<std::string> Enumerate(std::uint16_t vendorId, std::uint16_t productId) = 0;
  // The next Enumerate asks the system afresh.
  virtual void ForgetEnumeration() = 0;
  // Null when the device cannot be opened.
  virtual std::unique_ptr<Device> Open(const std::string& path) = 0;
};

}  // namespace brelix
