#pragma once

#include <cstdint>

#include "link/DeviceSettings.h"

namespace brelix::UsbSettings {

// USB identifiers of the processor. The numbers live in one place,
// DeviceSettings::kDefaultVendorId and kDefaultProductId.
//
// >>> SET THEM FOR THE REAL PROCESSOR BEFORE RELEASE. <<<
// 0x1209/0x0001 is the pid.codes test pair and only a placeholder. The udev
// rule resources/udev/70-brelix-series.rules matches the same pair and must
// be changed with them.
inline constexpr std::uint16_t kVendorId = DeviceSettings::kDefaultVendorId;
inline constexpr std::uint16_t kProductId = DeviceSettings::kDefaultProductId;

// Report identifiers of the link: output reports carry 1, input reports 2.
inline constexpr std::uint8_t kOutputReportId = 1;
inline constexpr std::uint8_t kInputReportId = 2;

}  // namespace brelix::UsbSettings
