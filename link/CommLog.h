#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace brelix {

// The communication log: every entry is CR LF followed by its text. Entries
// are recorded only while the log is on (its window is open). The text is
// capped: past kMaxTextBytes the oldest lines are dropped whole; a receive
// line longer than the cap keeps its newest bytes.
class CommLog {
 public:
  static constexpr std::size_t kMaxTextBytes = 256 * 1024;

  const std::string& CommLogText() const { return text_; }
  void ClearText() { text_.clear(); }
  // Bytes the cap has dropped since the log was made.
  std::uint64_t DroppedBytes() const { return dropped_; }

  bool CommLogOn() const { return on_; }
  void SetCommLogOn(bool on) { on_ = on; }
  // Keep-alive traffic is logged too.
  bool CommLogSync() const { return sync_; }
  void SetCommLogSync(bool sync) { sync_ = sync; }
  // The last entry is a receive line that the next received chunk continues.
  bool CommLogRxLine() const { return rxLine_; }

  // Appends CR LF and text when the log is on; clears CommLogRxLine.
  void AddEntry(std::string_view text);
  // "发送: " and the frame's bytes; hidden bytes show as "**".
  void AddSend(std::span<const std::uint8_t> frame, std::size_t hideFrom = 0,
               std::size_t hideCount = 0);
  // A received chunk: continues the receive line or starts "接收: ".
  void AddReceived(std::span<const std::uint8_t> chunk);

  // "FE,0A,..." (two upper-case hexadecimal digits per byte).
  static std::string HexBytes(std::span<const std::uint8_t> bytes, std::size_t hideFrom = 0,
                              std::size_t hideCount = 0);

 private:
  void Append(std::string_view text);
  // Drops the first count bytes of the text.
  void Drop(std::size_t count);

  std::string text_;
  std::uint64_t dropped_ = 0;
  bool on_ = false;
  bool sync_ = false;
  bool rxLine_ = false;
};

}  // namespace brelix
