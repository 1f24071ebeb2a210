#include "link/ReplyParser.h"

#include <algorithm>

#include "link/CommandFrame.h"

namespace brelix {

void ReplyParser::Feed(std::span<const std::uint8_t> bytes, Events& events) {
  for (const std::uint8_t b : bytes) {
    switch (b) {
      case kKeepAlive:
        events.OnKeepAlive();
        break;
      case kFrameStart:
        rxFrame_[0] = kFrameStart;
        rxCount_ = 1;
        failed_ = false;
        break;
      case kKeyReset:
        events.OnKeyReset();
        break;
      default:
        FeedOrdinary(b, events);
        break;
    }
  }
}

void ReplyParser::FeedOrdinary(std::uint8_t b, Events& events) {
  // Bytes outside a frame are noise and are not kept.
  if (rxCount_ == 0) return;
  if (failed_) {
    events.OnBadFrame();
    return;
  }
  // The length byte is below 0xFD, so a frame never outgrows rxFrame_;
  // the check only guards against that changing.
  if (static_cast<std::size_t>(rxCount_) >= rxFrame_.size()) {
    failed_ = true;
    events.OnBadFrame();
    return;
  }
  rxFrame_[rxCount_++] = b;
  if (rxCount_ == 2) {
    rxFrameLen_ = b;
    if (rxFrameLen_ < kMinFrameLen) {
      failed_ = true;
      events.OnBadFrame();
    }
    return;
  }
  if (rxCount_ == rxFrameLen_) Complete(events);
}

void ReplyParser::Complete(Events& events) {
  const std::size_t len = static_cast<std::size_t>(rxFrameLen_);
  const std::span<const std::uint8_t> frame(rxFrame_.data(), len);
  if (CommandFrame::Checksum(frame.first(len - 1)) != frame[len - 1]) {
    failed_ = true;
    events.OnBadFrame();
    return;
  }
  // Idle again before the handler runs: it may bring the link online and
  // let the event loop run, which can feed more bytes.
  rxCount_ = 0;
  std::array<std::uint8_t, kFrameBytes> data;
  const std::size_t n = len - 3;
  std::copy_n(rxFrame_.begin() + 2, n, data.begin());
  events.OnGoodFrame(std::span<const std::uint8_t>(data.data(), n));
}

}  // namespace brelix
