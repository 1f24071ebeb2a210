#pragma once

#include <array>
#include <cstdint>

namespace brelix {

// How the console finds and recognises its processor. The console holds one
// of these; the USB control and the link both take it by reference, so the
// identifiers have one source. The defaults live here and nowhere else.
//
// >>> SET THE USB IDENTIFIERS FOR THE REAL PROCESSOR BEFORE RELEASE. <<<
// 0x1209/0x0001 is the pid.codes test pair and only a placeholder. The udev
// rule resources/udev/70-brelix-series.rules matches the same pair and must
// be changed with them.
struct DeviceSettings {
  static constexpr std::uint16_t kDefaultVendorId = 0x1209;
  static constexpr std::uint16_t kDefaultProductId = 0x0001;
  static constexpr std::array<std::uint8_t, 8> kDefaultSearchTag{'B', 'R', 'E', 'L',
                                                                 'I', 'X', 'S', 'Q'};
  static constexpr std::array<std::uint8_t, 7> kDefaultIdReply{'B', 'R', 'X', 'D', 'S', 'P', '-'};

  std::uint16_t VendorID = kDefaultVendorId;
  std::uint16_t ProductID = kDefaultProductId;
  // Eight ASCII bytes of the search frame.
  std::array<std::uint8_t, 8> DeviceSearchTag = kDefaultSearchTag;
  // Seven ASCII bytes that open the processor's identification reply.
  std::array<std::uint8_t, 7> DeviceIdReply = kDefaultIdReply;
};

}  // namespace brelix
