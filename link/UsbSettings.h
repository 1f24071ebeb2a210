#pragma once

#include <cstdint>
#include <string_view>

namespace brelix::UsbSettings {

// USB identifiers of the processor.
//
// >>> SET THESE FOR THE REAL PROCESSOR BEFORE RELEASE. <<<
// 0x1209/0x0001 is the pid.codes test pair and only a placeholder. The udev
// rule in resources/udev/70-brelix-series.rules matches the same pair and
// must be changed with them.
inline constexpr std::uint16_t kVendorId = 0x1209;
inline constexpr std::uint16_t kProductId = 0x0001;

// The same values as the USB control's "&H" texts: the control's own
// defaults and those of the main window's instance.
inline constexpr std::string_view kVendorIdText = "&H1209";
inline constexpr std::string_view kProductIdText = "&H1";

// Report identifiers of the link: output reports carry 1, input reports 2.
inline constexpr std::uint8_t kOutputReportId = 1;
inline constexpr std::uint8_t kInputReportId = 2;

}  // namespace brelix::UsbSettings
