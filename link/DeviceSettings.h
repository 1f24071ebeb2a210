#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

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

  using SearchTag = std::array<std::uint8_t, 8>;
  using SearchFrameBytes = std::array<std::uint8_t, 15>;

  // The frame that looks for processors: FE FA 23 23 23 0F, the tag and the
  // plain byte sum (the frame builder's 253..255 rule does not apply).
  static constexpr SearchFrameBytes SearchFrame(const SearchTag& tag) {
    SearchFrameBytes f{0xFE, 0xFA, 0x23, 0x23, 0x23, 0x0F};
    unsigned sum = 0xFE + 0xFA + 3 * 0x23 + 0x0F;
    for (std::size_t i = 0; i < tag.size(); ++i) {
      f[6 + i] = tag[i];
      sum += tag[i];
    }
    f[14] = static_cast<std::uint8_t>(sum & 0xFF);
    return f;
  }
  // 0xFD..0xFF are the processor's signals and its frame start: a tag whose
  // frame would carry one after the start byte (in the tag or the sum) would
  // cut the frame short on the wire. Tags are ASCII.
  static constexpr bool IsValidSearchTag(const SearchTag& tag) {
    for (const std::uint8_t b : tag)
      if (b >= 0x80) return false;
    return SearchFrame(tag)[14] < 0xFD;
  }
  // A reply's data open with the identification.
  bool IsIdentification(std::span<const std::uint8_t> data) const {
    return data.size() >= DeviceIdReply.size() &&
           std::equal(DeviceIdReply.begin(), DeviceIdReply.end(), data.begin());
  }
  // Refuses (and keeps the present tag) when the tag is not valid.
  bool SetDeviceSearchTag(const SearchTag& tag) {
    if (!IsValidSearchTag(tag)) return false;
    DeviceSearchTag = tag;
    return true;
  }
};

static_assert(DeviceSettings::IsValidSearchTag(DeviceSettings::kDefaultSearchTag));

}  // namespace brelix
