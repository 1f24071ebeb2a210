/*
 * Builds the communication log text: sends and other entries each open a new CR LF line, received
 * chunks extend one receive line until another entry comes, and Append trims the front once the
 * text passes kMaxTextBytes, counting every dropped byte.
 */
#include "link/CommLog.h"

namespace brelix {
namespace {
constexpr std::string_view kNewLine = "\r\n";
constexpr std::string_view kReceiveLabel = "接收: ";
}  // namespace

std::string CommLog::HexBytes(std::span<const std::uint8_t> bytes, std::size_t hideFrom,
                              std::size_t hideCount) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(bytes.size() * 3);
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (i > 0) out += ',';
    // i >= hideFrom is tested first so the subtraction cannot wrap; with hideFrom 1 and hideCount
    // 1, bytes FE,0A print as "FE,**".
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
  const std::size_t cut = text_.size() - kMaxTextBytes;
  // This is the last CR LF starting at or before cut; when it starts exactly at cut, dropping cut
  // bytes leaves a whole line first.
  const std::size_t lineStart = text_.rfind(kNewLine, cut);
  if (lineStart == cut) {
    Drop(cut);
    return;
  }
  // Only a receive line grows long (a processor that streams without
  // pause): cut through it, it keeps its newest whole bytes and stays a
  // receive line.
  std::string head(kNewLine);
  head += kReceiveLabel;
  if (lineStart != std::string::npos && text_.compare(lineStart, head.size(), head) == 0) {
    // from starts the label's length past cut, since the label is written back over the front, and
    // walks on to the first byte after a comma so no half byte pair remains.
    std::size_t from = cut + head.size();
    while (from < text_.size() && text_[from - 1] != ',') ++from;
    const std::size_t lineEnd = text_.find(kNewLine, lineStart + head.size());
    if (lineEnd == std::string::npos || from < lineEnd) {
      Drop(from - head.size());
      text_.replace(0, head.size(), head);
      return;
    }
  }
  // Otherwise whole lines go from the front, so the log still starts with
  // CR LF.
  const std::size_t next = text_.find(kNewLine, cut);
  // With no CR LF after cut, the whole text goes.
  Drop(next == std::string::npos ? text_.size() : next);
}

void CommLog::Drop(std::size_t count) {
  text_.erase(0, count);
  dropped_ += count;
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
  entry += kReceiveLabel;
  entry += HexBytes(chunk);
  Append(entry);
  rxLine_ = true;
}

}  // namespace brelix
