// Report descriptors of any content, as a device (or a device pretending)
// hands them to the HID back end.
#include <cstdint>

#include "platform/ReportDescriptor.h"
#include "tests/fuzz/FuzzInput.h"

namespace brelix {
namespace {

using Kind = ReportDescriptor::Kind;
constexpr Kind kKinds[] = {Kind::Input, Kind::Output, Kind::Feature};
// Sizes are capped at 2^48 bits.
constexpr std::size_t kMaxBytes = std::size_t{1} << 45;

void CheckConsistent(const ReportDescriptor& d) {
  for (Kind kind : kKinds) {
    const std::size_t largest = d.LargestReportBytes(kind);
    FUZZ_CHECK(largest <= kMaxBytes);
    bool any = false;
    for (int id = 0; id < 256; ++id) {
      const auto rid = static_cast<std::uint8_t>(id);
      const std::size_t bytes = d.ReportBytes(kind, rid);
      FUZZ_CHECK(bytes <= largest);
      if (!d.Declares(kind, rid)) FUZZ_CHECK(bytes == 0);
      any = any || d.Declares(kind, rid);
    }
    for (int id = 0; id < 256; id += 51) {
      const auto rid = static_cast<std::uint8_t>(id);
      const HidReportLengths l = d.LengthsFor(rid, rid);
      const std::size_t length = kind == Kind::Input    ? l.input
                                 : kind == Kind::Output ? l.output
                                                        : 0;
      if (kind == Kind::Feature) continue;
      // The identifier byte plus the declared report, or the largest one.
      const std::size_t want =
          !any ? 0 : (d.Declares(kind, rid) ? d.ReportBytes(kind, rid) : largest) + 1;
      FUZZ_CHECK(length == want);
    }
  }
}

}  // namespace
}  // namespace brelix

// Layout: a cut point, then the descriptor.
BRELIX_FUZZ_TARGET {
  using namespace brelix;
  fuzz::Input in(data, size);
  const std::uint16_t cut = in.U16();
  const auto bytes = in.Rest();
  const ReportDescriptor full = ReportDescriptor::Parse(bytes);
  CheckConsistent(full);
  // A descriptor cut short declares no more than the whole one: items only
  // ever add to a report.
  const ReportDescriptor part = ReportDescriptor::Parse(bytes.first(cut % (bytes.size() + 1)));
  CheckConsistent(part);
  for (Kind kind : kKinds)
    for (int id = 0; id < 256; ++id)
      FUZZ_CHECK(part.ReportBytes(kind, static_cast<std::uint8_t>(id)) <=
                 full.ReportBytes(kind, static_cast<std::uint8_t>(id)));
  return 0;
}
