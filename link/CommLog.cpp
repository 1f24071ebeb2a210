#include "link/CommLog.h"

namespace brelix {
namespace {
constexpr std::string_view kNewLine = "\r\n";
}

std::string CommLog::HexBytes(std::span<const std::uint8_t> bytes, std::size_t hideFrom,
                              std::size_t hideCount) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(bytes.size() * 3);
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (i > 0) out += ',';
    if (i >= hideFrom && i - hideFrom < hideCount) {
      out += "**";
    } else {
      out += kDigits[bytes[i] >> 4];
      out += kDigits[bytes[i] & 0x0F];
    }
  }
  return out;
}

void CommLog::Append(std::string_view text) {
  text_ += text;
  if (text_.size() <= kMaxTextBytes) return;
  // Drop whole entries from the front so the log still starts with CR LF.
  std::size_t cut = text_.size() - kMaxTextBytes;
  const std::size_t next = text_.find(kNewLine, cut);
  cut = next == std::string::npos ? text_.size() : next;
  text_.erase(0, cut);
}

void CommLog::AddEntry(std::string_view text) {
  if (!on_) return;
  std::string entry(kNewLine);
  entry += text;
  Append(entry);
  rxLine_ = false;
}

void CommLog::AddSend(std::span<const std::uint8_t> frame, std::size_t hideFrom,
                      std::size_t hideCount) {
  if (!on_) return;
  AddEntry("发送: " + HexBytes(frame, hideFrom, hideCount));
}

void CommLog::AddReceived(std::span<const std::uint8_t> chunk) {
  if (!on_) return;
  if (rxLine_) {
    Append("," + HexBytes(chunk));
    return;
  }
  std::string entry(kNewLine);
  entry += "接收: ";
  entry += HexBytes(chunk);
  Append(entry);
  rxLine_ = true;
}

}  // namespace brelix
