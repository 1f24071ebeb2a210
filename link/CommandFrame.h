#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace brelix {

class GlobalValue;

// Request frames: 0xFE, command, selector, address high, address low, total
// length, data, checksum. Only 0xFE opens a frame; 0xFD and 0xFF are the
// processor's single-byte signals, so neither the data nor the checksum may
// carry any of the three.
class CommandFrame {
 public:
  static constexpr std::size_t kMaxFrameBytes = 1000;
  static constexpr std::uint8_t kStart = 0xFE;
  static constexpr std::uint8_t kFiller = 0x23;
  static constexpr int kMaxWordValue = 250 * 250 - 1;
  // Header bytes before the data: start, command, selector, address x2, length.
  static constexpr std::size_t kHeaderBytes = 6;

  // Sum of the bytes modulo 256; 253, 254 and 255 become 0.
  static std::uint8_t Checksum(std::span<const std::uint8_t> bytes);

  // Appends v as two base-250 digits, high first. False, and nothing
  // appended, when v is outside 0..62499.
  static bool PutWord(std::vector<std::uint8_t>& out, std::int32_t v);

  // Builds the frame of a command from the model. Commands 0, 1, 2, 3 and
  // 11 consume nextFrameMode. Nothing when the command is unknown, the
  // address or a value is out of range, or the frame would not fit.
  // setting: for command 0 below 2048, the setting whose number and values
  // go out instead of BassMode's.
  static std::optional<std::vector<std::uint8_t>> Build(
      const GlobalValue& model, std::int32_t command, std::int32_t selector, std::int32_t address,
      std::int32_t& nextFrameMode, std::optional<std::int32_t> setting = std::nullopt);

  // The bytes of a command 8 frame that never go to the log (the password
  // digits and the checksum): first index and count; count 0 for other frames.
  struct Span {
    std::size_t first = 0;
    std::size_t count = 0;
  };
  static Span SecretBytes(std::span<const std::uint8_t> frame);
  // A command 8 frame that proves a password or changes one (operation 0
  // or 1, of any level): the frames that open a level.
  static bool OpensPasswordLevel(std::span<const std::uint8_t> frame);

  // Digits per password level of command 8, 0 for an unknown level.
  static int PasswordDigits(std::int32_t level);
};

}  // namespace brelix
