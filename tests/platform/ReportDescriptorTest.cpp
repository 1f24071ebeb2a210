/*
 * Checks how ReportDescriptor::Parse turns HID report descriptor bytes into report lengths. Each
 * table case is built from small item helpers, parsed, and its LengthsFor(1, 2) result is compared
 * with the expected input and output byte counts; one further test feeds very large sizes and
 * counts. Each expected length is the report's data rounded up to whole bytes, plus one byte. For
 * example, Typical64 has 8 bits times 64 = 64 bytes, which gives 65.
 */
#include "platform/ReportDescriptor.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace brelix {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Joins the parts in order into one descriptor, so each case reads as the sequence of items it
// holds.
Bytes Cat(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

// Building blocks of a vendor-defined descriptor, byte by byte.
const Bytes kOpen = {0x06, 0x00, 0xFF, 0x09, 0x01, 0xA1, 0x01};  // usage page, usage, collection
const Bytes kClose = {0xC0};
// Each of these helpers yields one item whose one-byte value is the argument; wider items, as in
// TwoByteCount, are spelled out by hand.
Bytes Id(std::uint8_t id) { return {0x85, id}; }
Bytes Size(std::uint8_t bits) { return {0x75, bits}; }
Bytes Count(std::uint8_t n) { return {0x95, n}; }
const Bytes kOutput = {0x09, 0x01, 0x91, 0x02};
const Bytes kInput = {0x09, 0x01, 0x81, 0x02};
const Bytes kFeature = {0x09, 0x01, 0xB1, 0x02};

// input and output are the lengths expected for input report 2 and output report 1, as the
// parameterised test asks for them, with 0 where no length is found.
struct Case {
  std::string name;
  Bytes descriptor;
  std::size_t input;
  std::size_t output;
};

// Listed by name, not as the raw bytes of the struct.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class ReportDescriptorLengths : public ::testing::TestWithParam<Case> {};

TEST_P(ReportDescriptorLengths, OutputReportOneAndInputReportTwo) {
  const Case& c = GetParam();
  const HidReportLengths lengths = ReportDescriptor::Parse(c.descriptor).LengthsFor(1, 2);
  EXPECT_EQ(lengths.input, c.input);
  EXPECT_EQ(lengths.output, c.output);
}

// BitsRoundUpToBytes: 1 bit times 12 = 12 bits, rounded to 2 bytes, plus 1 = 3.
// MainItemsOfOneReportAdd: 2 bytes and 2 bytes for report 2, plus 1 = 5.
// MissingIdsFallBackToLargestOfKind: with no ID 1 or 2, it takes the largest input (20 + 1 = 21)
// and the largest output (7 + 1 = 8).
const Case kCases[] = {
    {"Typical64",
     Cat({kOpen, Id(1), Size(8), Count(64), kOutput, Id(2), Count(64), kInput, kClose}), 65, 65},
    {"DifferentSizes",
     Cat({kOpen, Id(2), Size(8), Count(16), kInput, Id(1), Count(32), kOutput, kClose}), 17, 33},
    {"TwoByteCount",
     Cat({kOpen, Id(1), Size(8), {0x96, 0x00, 0x01}, kOutput, Id(2), Count(8), kInput, kClose}), 9,
     257},
    {"BitsRoundUpToBytes",
     Cat({kOpen, Id(2), Size(1), Count(12), kInput, Id(1), Size(4), Count(3), kOutput, kClose}), 3,
     3},
    {"MainItemsOfOneReportAdd",
     Cat({kOpen, Id(2), Size(8), Count(2), kInput, Size(16), Count(1), kInput, Id(1), Size(8),
          Count(4), kOutput, kClose}),
     5, 5},
    {"FeatureReportsDoNotCount",
     Cat({kOpen, Id(1), Size(8), Count(100), kFeature, Count(8), kOutput, Id(2), kInput, kClose}),
     9, 9},
    {"PopRestoresCount",
     Cat({kOpen,
          Id(1),
          Size(8),
          Count(64),
          {0xA4},
          Count(2),
          {0xB4},
          kOutput,
          Id(2),
          kInput,
          kClose}),
     65, 65},
    {"PopWithoutPushIgnored",
     Cat({kOpen, {0xB4}, Id(1), Size(8), Count(4), kOutput, Id(2), kInput, kClose}), 5, 5},
    {"LongItemSkipped",
     Cat({kOpen,
          Id(1),
          Size(8),
          Count(4),
          {0xFE, 0x02, 0x10, 0x95, 0x30},
          kOutput,
          Id(2),
          kInput,
          kClose}),
     5, 5},
    {"NoReportIdsFallsBackToLargest",
     Cat({kOpen, Size(8), Count(64), kInput, Count(32), kOutput, kClose}), 65, 33},
    {"MissingIdsFallBackToLargestOfKind",
     Cat({kOpen, Id(3), Size(8), Count(10), kInput, Id(4), Count(20), kInput, Count(7), kOutput,
          kClose}),
     21, 8},
    {"TruncatedInsideItem",
     Cat({kOpen, Id(1), Size(8), Count(64), kOutput, Id(2), Count(64), kInput, {0x95}}), 65, 65},
    {"TruncatedBeforeInput", Cat({kOpen, Id(1), Size(8), Count(64), kOutput, Id(2), {0x96, 0x40}}),
     0, 65},
    {"Empty", {}, 0, 0},
};

// Each case name becomes the test name, so names must stay unique and use only letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Table, ReportDescriptorLengths, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return info.param.name; });

// The size and count items carry four-byte values, and across three output items the length of
// output report 1 must still exceed 2^40 bytes; with no input item, input report 1 is not
// declared.
TEST(ReportDescriptor, AbsurdSizesStayFinite) {
  const Bytes d = Cat({kOpen,
                       Id(1),
                       {0x77, 0xFF, 0xFF, 0xFF, 0xFF},
                       {0x97, 0xFF, 0xFF, 0xFF, 0xFF},
                       kOutput,
                       kOutput,
                       kOutput,
                       kClose});
  const ReportDescriptor parsed = ReportDescriptor::Parse(d);
  EXPECT_GT(parsed.ReportBytes(ReportDescriptor::Kind::Output, 1), std::size_t{1} << 40);
  EXPECT_FALSE(parsed.Declares(ReportDescriptor::Kind::Input, 1));
}

}  // namespace
}  // namespace brelix
