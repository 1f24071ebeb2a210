#pragma once

#include <cstdint>

namespace brelix::UsbSettings {

// Report identifiers of the link: output reports carry 1, input reports 2.
// The device's identifiers are settings (DeviceSettings).
inline constexpr std::uint8_t kOutputReportId = 1;
inline constexpr std::uint8_t kInputReportId = 2;

}  // namespace brelix::UsbSettings
