/*
 * Checks ReplyParser by feeding it byte reports and comparing a text trace of the events it
 * raises. TraceEvents turns each callback into a token and records the size of the largest good
 * frame, while Frame and Cat build the input bytes. Table cases cover frames split across reports,
 * keep-alive and key-reset bytes inside and outside frames, bad checksums and odd length bytes.
 * Further tests cover the longest frame, ResetFrame dropping a partial frame, and random streams
 * keeping RxCount in bounds.
 */
#include "link/ReplyParser.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>
#include "tests/support/ReplyFrames.h"

namespace brelix {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Writes every event as a short token: K keep-alive, R key reset, B bad
// frame, G(..) a good frame with its data in hexadecimal.
class TraceEvents : public ReplyParser::Events {
 public:
  void OnKeepAlive() override { trace += "K "; }
  void OnKeyReset() override { trace += "R "; }
  void OnBadFrame() override { trace += "B "; }
  // Each data byte becomes two uppercase hex digits, high nibble first, so {0x09, 0x03} is traced
  // as "G(0903) ".
  void OnGoodFrame(std::span<const std::uint8_t> data) override {
    static constexpr char kHex[] = "0123456789ABCDEF";
    trace += "G(";
    for (std::uint8_t b : data) {
      trace += kHex[b >> 4];
      trace += kHex[b & 15];
    }
    trace += ") ";
    // Kept across frames so a test can check the biggest frame ever delivered, not just the last
    // one.
    largestFrame = std::max(largestFrame, data.size());
  }
  std::string trace;
  std::size_t largestFrame = 0;
};

Bytes Frame(const Bytes& data) { return test::ReplyFrame(data); }

Bytes Cat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// Each report in reports goes to Feed in order on one parser, and the whole trace must equal the
// expected string.
struct ParseCase {
  const char* name;
  std::vector<Bytes> reports;
  std::string trace;
};

TEST(ReplyParserTest, Cases) {
  const Bytes a = Frame({0x09, 0x03});  // FE 05 09 03 0F
  const Bytes b = Frame({0x01});        // FE 04 01 03
  const Bytes c = Frame({0x02});        // FE 04 02 04
  const ParseCase cases[] = {
      {"one frame", {a}, "G(0903) "},
      {"split in three", {{0xFE, 0x05}, {0x09}, {0x03, 0x0F}}, "G(0903) "},
      {"a byte per report", {{0xFE}, {0x05}, {0x09}, {0x03}, {0x0F}}, "G(0903) "},
      {"two frames in one report", {Cat({b, c})}, "G(01) G(02) "},
      {"end of one and start of the next",
       {{0xFE, 0x05, 0x09}, {0x03, 0x0F, 0xFE, 0x04}, {0x01, 0x03}},
       "G(0903) G(01) "},
      {"keep-alives inside a frame", {{0xFE, 0x05, 0xFF, 0x09, 0x03, 0xFF, 0x0F}}, "K K G(0903) "},
      {"keep-alives outside", {{0xFF}, {0xFF, 0xFF}}, "K K K "},
      {"key reset inside a frame", {{0xFE, 0x05, 0x09, 0xFD, 0x03, 0x0F}}, "R G(0903) "},
      {"key reset outside", {{0xFD}, Cat({b, {0xFD}})}, "R G(01) R "},
      {"bad checksum, then three bytes, then a good frame",
       {{0xFE, 0x04, 0x01, 0x00}, {0x01, 0x02, 0x03}, b},
       "B B B B G(01) "},
      {"garbage before any frame is dropped", {{0x01, 0x02, 0x05, 0x09}, b}, "G(01) "},
      {"bytes after a good frame form nothing", {Cat({b, {0x05, 0x01, 0x02, 0x03}})}, "G(01) "},
      {"a frame start restarts", {{0xFE, 0x05, 0x09}, b}, "G(01) "},
      {"empty frame", {{0xFE, 0x03, 0x01}}, "G() "},
      {"empty frame with a wrong checksum", {{0xFE, 0x03, 0x02}}, "B "},
      {"length byte 0", {{0xFE, 0x00, 0x05}, b}, "B B G(01) "},
      {"length byte 1", {{0xFE, 0x01}}, "B "},
      {"length byte 2", {{0xFE, 0x02, 0x00}}, "B B "},
      {"checksum mapped to 0", {Frame({0x7D, 0x7D})}, "G(7D7D) "},
  };
  // A fresh parser and event sink per case, so no partial frame or trace carries into the next
  // case.
  for (const ParseCase& pc : cases) {
    SCOPED_TRACE(pc.name);
    ReplyParser parser;
    TraceEvents events;
    for (const Bytes& r : pc.reports) parser.Feed(r, events);
    EXPECT_EQ(events.trace, pc.trace);
  }
  // Confirms that the helper really produces a 0 checksum byte, so the "checksum mapped to 0" case
  // exercises that path.
  EXPECT_EQ(Frame({0x7D, 0x7D}).back(), 0) << "the checksum case must hit 253..255";
}

TEST(ReplyParserTest, LongestFrameAndResetFrame) {
  // 249 data bytes, the largest frame size the random test below allows.
  Bytes data(249);
  for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<std::uint8_t>(i % 250);
  ReplyParser parser;
  TraceEvents events;
  parser.Feed(Frame(data), events);
  EXPECT_EQ(events.largestFrame, 249u);

  // A dropped partial frame does not swallow the bytes of the next one.
  const Bytes b = Frame({0x01});
  // Only the first three bytes of b go in, leaving its checksum unread, so the parser holds three
  // bytes.
  parser.Feed({b.data(), 3}, events);
  EXPECT_EQ(parser.RxCount(), 3);
  parser.ResetFrame();
  // Clearing here means only events after the reset are checked.
  events.trace.clear();
  // The lone leftover checksum byte has no frame start before it, so it must form nothing; the
  // full b that follows then yields exactly one frame.
  parser.Feed(std::span(b).subspan(3), events);
  parser.Feed(b, events);
  EXPECT_EQ(events.trace, "G(01) ");
}

TEST(ReplyParserTest, RandomStreamsStayInsideTheBuffer) {
  // A fixed seed keeps the random stream the same on every run.
  std::mt19937 rng(12345);
  std::uniform_int_distribution<int> byte(0, 255);
  // Report sizes of 0 to 300 include empty reports and reports longer than any frame.
  std::uniform_int_distribution<int> size(0, 300);
  ReplyParser parser;
  TraceEvents events;
  for (int report = 0; report < 2000; ++report) {
    Bytes r(size(rng));
    for (std::uint8_t& x : r) x = static_cast<std::uint8_t>(byte(rng));
    parser.Feed(r, events);
    ASSERT_GE(parser.RxCount(), 0);
    ASSERT_LE(parser.RxCount(), 252);
  }
  EXPECT_LE(events.largestFrame, 249u);
}

}  // namespace
}  // namespace brelix
