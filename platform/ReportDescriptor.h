#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <span>
#include <utility>

namespace brelix {

// Byte lengths of one input and one output report, the report identifier
// byte included; 0 when the device has no report of that kind.
struct HidReportLengths {
  std::size_t input = 0;
  std::size_t output = 0;
};

// The report sizes a HID report descriptor declares, per kind and report
// identifier. Only what sizes a report is read (report size, count and
// identifier, push and pop); a descriptor cut short is read up to the last
// whole item.
class ReportDescriptor {
 public:
  enum class Kind { Input, Output, Feature };

  static ReportDescriptor Parse(std::span<const std::uint8_t> bytes);

  // Data bytes of one report, identifier not counted; 0 when not declared.
  std::size_t ReportBytes(Kind kind, std::uint8_t reportId) const;
  bool Declares(Kind kind, std::uint8_t reportId) const;
  std::size_t LargestReportBytes(Kind kind) const;

  // Lengths of output report outputId and input report inputId. A report
  // the descriptor does not declare falls back to the largest report of its
  // kind, which is what the operating system sizes its buffers by.
  HidReportLengths LengthsFor(std::uint8_t outputId, std::uint8_t inputId) const;

 private:
  void AddBits(Kind kind, std::uint8_t reportId, std::uint64_t bits);
  std::size_t LengthFor(Kind kind, std::uint8_t reportId) const;

  std::map<std::pair<Kind, std::uint8_t>, std::uint64_t> bits_;
};

}  // namespace brelix
