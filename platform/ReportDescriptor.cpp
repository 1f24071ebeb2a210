/*
 * Walks a HID report descriptor and adds up, for each report kind and report identifier, the bits
 * its main items declare. Global items set the size, count and identifier used by each following
 * Input, Output or Feature item, and Push and Pop save and restore them on a stack. Lengths are
 * then read from these totals, plus one byte for the report identifier.
 */
#include "platform/ReportDescriptor.h"

#include <algorithm>
#include <vector>

namespace brelix {

namespace {

// Item types and tags of the short items that size a report.
constexpr int kTypeMain = 0;
constexpr int kTypeGlobal = 1;
constexpr int kMainInput = 0x8;
constexpr int kMainOutput = 0x9;
constexpr int kMainFeature = 0xB;
constexpr int kGlobalReportSize = 0x7;
constexpr int kGlobalReportId = 0x8;
constexpr int kGlobalReportCount = 0x9;
constexpr int kGlobalPush = 0xA;
constexpr int kGlobalPop = 0xB;
constexpr std::uint8_t kLongItemPrefix = 0xFE;

// A descriptor may declare absurd sizes; keep the sums finite.
constexpr std::uint64_t kBitsCap = std::uint64_t{1} << 48;

// Holds the global values that Push saves and Pop restores. A descriptor with no Report ID item
// leaves reportId at 0.
struct GlobalState {
  std::uint64_t reportSize = 0;
  std::uint64_t reportCount = 0;
  std::uint8_t reportId = 0;
};

std::uint64_t ItemData(std::span<const std::uint8_t> data) {
  std::uint64_t value = 0;
  for (std::size_t i = 0; i < data.size(); ++i) value |= std::uint64_t{data[i]} << (8 * i);
  return value;
}

}  // namespace

ReportDescriptor ReportDescriptor::Parse(std::span<const std::uint8_t> bytes) {
  ReportDescriptor result;
  GlobalState state;
  std::vector<GlobalState> stack;
  std::size_t pos = 0;
  while (pos < bytes.size()) {
    const std::uint8_t prefix = bytes[pos];
    if (prefix == kLongItemPrefix) {
      if (pos + 1 >= bytes.size()) break;
      // A long item holds its data size in the next byte and a tag byte after that, so it spans
      // three bytes plus its data. It is skipped without effect.
      pos += 3 + std::size_t{bytes[pos + 1]};
      continue;
    }
    // Size code 3 means four data bytes. An item cut short by the end of the descriptor ends the
    // walk, and what was summed so far is kept.
    const std::size_t size = (prefix & 3) == 3 ? 4 : (prefix & 3);
    if (pos + 1 + size > bytes.size()) break;
    const std::uint64_t data = ItemData(bytes.subspan(pos + 1, size));
    const int type = (prefix >> 2) & 3;
    const int tag = prefix >> 4;
    pos += 1 + size;
    if (type == kTypeMain) {
      const std::uint64_t bits = state.reportSize * state.reportCount;
      if (tag == kMainInput) result.AddBits(Kind::Input, state.reportId, bits);
      if (tag == kMainOutput) result.AddBits(Kind::Output, state.reportId, bits);
      if (tag == kMainFeature) result.AddBits(Kind::Feature, state.reportId, bits);
    } else if (type == kTypeGlobal) {
      if (tag == kGlobalReportSize) state.reportSize = data;
      if (tag == kGlobalReportCount) state.reportCount = data;
      // Only the low byte of the identifier is kept.
      if (tag == kGlobalReportId) state.reportId = static_cast<std::uint8_t>(data);
      if (tag == kGlobalPush) stack.push_back(state);
      if (tag == kGlobalPop && !stack.empty()) {
        state = stack.back();
        stack.pop_back();
      }
    }
  }
  return result;
}

void ReportDescriptor::AddBits(Kind kind, std::uint8_t reportId, std::uint64_t bits) {
  // Looking up the key creates it at 0, so even a main item of zero bits makes its report
  // declared. Both the item's bits and the running total are capped at 2^48.
  std::uint64_t& total = bits_[{kind, reportId}];
  total = std::min(kBitsCap, total + std::min(bits, kBitsCap));
}

std::size_t ReportDescriptor::ReportBytes(Kind kind, std::uint8_t reportId) const {
  auto it = bits_.find({kind, reportId});
  return it == bits_.end() ? 0 : static_cast<std::size_t>((it->second + 7) / 8);
}

bool ReportDescriptor::Declares(Kind kind, std::uint8_t reportId) const {
  return bits_.contains({kind, reportId});
}

std::size_t ReportDescriptor::LargestReportBytes(Kind kind) const {
  std::size_t largest = 0;
  for (const auto& [key, bits] : bits_)
    if (key.first == kind) largest = std::max(largest, static_cast<std::size_t>((bits + 7) / 8));
  return largest;
}

// Gives 0 when the kind has no report at all. An undeclared identifier falls back to the largest
// report of the kind. For example, Report Size 8 with Count 64 and no Report ID gives 512 bits,
// which is 64 bytes and a length of 65.
std::size_t ReportDescriptor::LengthFor(Kind kind, std::uint8_t reportId) const {
  const bool any = std::any_of(bits_.begin(), bits_.end(),
                               [kind](const auto& entry) { return entry.first.first == kind; });
  if (!any) return 0;
  const std::size_t bytes =
      Declares(kind, reportId) ? ReportBytes(kind, reportId) : LargestReportBytes(kind);
  return bytes + 1;
}

HidReportLengths ReportDescriptor::LengthsFor(std::uint8_t outputId, std::uint8_t inputId) const {
  return {LengthFor(Kind::Input, inputId), LengthFor(Kind::Output, outputId)};
}

}  // namespace brelix
