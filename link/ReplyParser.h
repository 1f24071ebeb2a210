#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace brelix {

// Assembles the processor's reply frames (0xFE, total length, data,
// checksum) from the payloads of input reports and picks out the
// single-byte signals, which may stand anywhere in the stream.
class ReplyParser {
 public:
  static constexpr std::uint8_t kKeepAlive = 0xFF;
  static constexpr std::uint8_t kFrameStart = 0xFE;
  static constexpr std::uint8_t kKeyReset = 0xFD;
  static constexpr std::size_t kFrameBytes = 1000;
  // The smallest frame: start, length and checksum, no data.
  static constexpr std::int32_t kMinFrameLen = 3;

  class Events {
   public:
    virtual ~Events() = default;
    virtual void OnKeepAlive() = 0;
    virtual void OnKeyReset() = 0;
    // data is valid during the call only.
    virtual void OnGoodFrame(std::span<const std::uint8_t> data) = 0;
    virtual void OnBadFrame() = 0;
  };

  void Feed(std::span<const std::uint8_t> bytes, Events& events);

  // Drops a partly received frame.
  void ResetFrame() { rxCount_ = 0; }
  std::int32_t RxCount() const { return rxCount_; }
  // The length byte of the frame being received, or of the last one.
  std::int32_t RxFrameLen() const { return rxFrameLen_; }

 private:
  void FeedOrdinary(std::uint8_t b, Events& events);
  void Complete(Events& events);

  std::array<std::uint8_t, kFrameBytes> rxFrame_{};
  std::int32_t rxCount_ = 0;
  std::int32_t rxFrameLen_ = 0;
  // The frame in hand failed; every further byte fails it again until the
  // next frame start.
  bool failed_ = false;
};

}  // namespace brelix
