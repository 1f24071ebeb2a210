#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "link/DeviceSettings.h"
#include "platform/Clock.h"

namespace brelix {

class GlobalValue;

// The processor's side of the link, over bytes. It takes the payloads of
// the console's output reports (frames may span several of them), answers
// as the processor does and hands its replies back as input report
// payloads once their latency has passed:
// - the search frame with the identification reply (variant byte after it),
// - the keep-alive byte 0xFF with 0xFF,
// - commands 0, 2, 3, 8 and 14 with an acknowledgement (command 8: "S" in
//   data byte 1 when the password is accepted),
// - commands 1 and 11 with the page data of the mode and block they name,
// - command 9 with the current mode in data byte 1,
// - the key-reset byte 0xFD when asked to.
// Switches make it slow, silent, forgetful, wrong or terse.
//
// With a parameter layout given it also keeps what it is told: command 0
// writes the record into the current mode's pages (SING, or the DISCO copy
// for an address kept per setting), command 3 stores the current mode's
// pages of both settings into the mode named and makes it current, and a
// page read with command 11 recalls that mode (it becomes current).
class SimulatedProcessor {
 public:
  // Payload bytes of one input report of 65 bytes.
  static constexpr std::size_t kReportPayload = 63;
  static constexpr int kDefaultLatencyMs = 2;
  static constexpr std::uint8_t kAckByte = 'K';
  static constexpr std::uint8_t kAccepted = 'S';
  static constexpr std::uint8_t kRejected = 'F';

  // What happens to one reply frame on its way back. A lost reply leaves
  // the request done by the processor; a corrupted one arrives with a wrong
  // checksum; a delayed one arrives delayMs late (and holds back the
  // replies after it, which leave in order).
  struct ReplyFault {
    enum class Kind { kNone, kLose, kCorrupt, kDelay };
    Kind kind = Kind::kNone;
    int delayMs = 0;
  };
  // Asked once per reply frame with the request's command byte.
  using ReplyFaultSource = std::function<ReplyFault(std::uint8_t command)>;

  struct ParamWrite {
    int selector = 0;
    int address = 0;
    std::vector<std::uint8_t> data;
  };

  explicit SimulatedProcessor(const Clock& clock);

  // Payload of one output report from the console.
  void ReceiveFromHost(std::span<const std::uint8_t> payload);
  // Reply chunks whose latency has passed, each one input report's payload.
  std::vector<std::vector<std::uint8_t>> TakeReady(std::int64_t nowMs);
  // When the next chunk is ready, if any is queued.
  std::optional<std::int64_t> NextReadyMs() const;

  // --- switches ---
  void SetLatencyMs(int ms) { latencyMs_ = ms; }
  // Answers nothing at all, neither frames nor keep-alives.
  void SetSilent(bool silent) { silent_ = silent; }
  void SetAnswerKeepAlives(bool answer) { answerKeepAlives_ = answer; }
  // Every reply frame carries a wrong checksum.
  void SetBadChecksums(bool bad) { badChecksums_ = bad; }
  // Page and mode replies carry this many data bytes fewer.
  void SetShortData(int missingBytes) { shortData_ = missingBytes; }
  // Replies to page reads of this block carry this many data bytes fewer
  // (negative: more, filled with zeros).
  void SetShortPage(int block, int missingBytes) { shortPages_[block] = missingBytes; }
  // Payload bytes per input report; replies longer than this are split.
  void SetSplitSize(std::size_t bytes) { splitSize_ = bytes == 0 ? 1 : bytes; }
  // The byte after the identification text: '1' or '3' (or anything).
  void SetVariant(std::uint8_t variant) { variant_ = variant; }
  // The byte that acknowledges commands 0, 2, 3 and 14 (kAckByte unless
  // set; a processor may acknowledge with "S", as it accepts a password).
  void SetAckByte(std::uint8_t ack) { ackByte_ = ack; }
  void SetSettings(const DeviceSettings& settings) { settings_ = settings; }
  // The next n request frames are lost (received and recorded, not answered).
  void DropNextRequests(int n) { dropNext_ = n; }
  // Faults for the replies from now on; empty: none.
  void SetReplyFaults(ReplyFaultSource source) { replyFaults_ = std::move(source); }
  // Where each parameter lives in the pages (block ranges, kinds and which
  // addresses are kept per setting, from slot 0); kept by reference.
  // nullptr: command 0 is recorded only.
  void SetParamLayout(const GlobalValue* layout) { layout_ = layout; }

  // --- spontaneous traffic ---
  void SendKeyReset() { Queue({0xFD}); }
  // The identification reply, unasked (as after a reset of its own).
  void SendIdentification() { Reply(Identification()); }
  // Any bytes as one input report payload (garbage, hand-made frames).
  void SendRaw(std::vector<std::uint8_t> payload) { Queue(std::move(payload)); }

  // --- state ---
  // Every complete frame received with a good checksum, search frames too.
  const std::vector<std::vector<std::uint8_t>>& ReceivedFrames() const { return frames_; }
  // Frames received with command byte cmd.
  std::vector<std::vector<std::uint8_t>> FramesWithCommand(std::uint8_t cmd) const;
  // The password frames received (command 8), in order.
  std::vector<std::vector<std::uint8_t>> PasswordFrames() const;
  // The same as (level, operation).
  std::vector<std::pair<int, int>> PasswordRequests() const;
  // Request frames received with command byte cmd (search frames: 0xFA).
  int RequestCount(std::uint8_t cmd) const;
  int KeepAlivesReceived() const { return keepAlives_; }
  // When the last keep-alive answer was due to reach the console.
  std::optional<std::int64_t> LastKeepAliveAnswerMs() const { return lastKeepAliveAnswer_; }
  int BadFramesReceived() const { return badFrames_; }
  const std::vector<ParamWrite>& ParamWrites() const { return paramWrites_; }

  // The data bytes of a page (command 1 and 11 replies, command 2 writes).
  // An unset page holds DefaultPageBytes(block) bytes of a pattern that
  // differs between modes and blocks.
  std::vector<std::uint8_t>& PageData(int mode, int block);
  static std::size_t DefaultPageBytes(int block);
  // The DISCO setting's copy of a page (with a layout); starts as the page.
  std::vector<std::uint8_t>& DiscoPageData(int mode, int block);
  // With a layout, the common blocks (8 and up) are one set for all modes.
  // The record of an address in a mode and setting as the processor keeps
  // it (with a layout): 8 bytes for an equaliser band, else 2; nothing for
  // an address outside every page.
  std::optional<std::vector<std::uint8_t>> ParamRecord(int mode, int setting, int address);

  int CurrentMode() const { return currentMode_; }
  void SetCurrentMode(int mode) { currentMode_ = mode; }
  // Digits (0..9) of the password of level 0, 1 or 2.
  const std::vector<std::uint8_t>& Password(int level) const { return passwords_.at(level); }
  void SetPassword(int level, std::vector<std::uint8_t> digits) {
    passwords_.at(level) = std::move(digits);
  }
  // User modes stored into by command 3, in order. A store makes that mode
  // the current one.
  const std::vector<int>& StoredModes() const { return storedModes_; }

  // The parameters as records: the bytes of each address (2, or 8 for an
  // equaliser band) and each block's first and last address. With it,
  // command 0 changes the parameter it names: the SING setting of a block
  // that moves in pages lives in the current mode's page, everything else
  // (the DISCO setting, blocks that never move in pages) beside the pages.
  struct Layout {
    std::array<int, 11> lo{};
    std::array<int, 11> hi{};
    std::vector<std::uint8_t> recordBytes;  // by address
    // By address: SING and DISCO hold their own record; otherwise the two
    // settings share the SING one.
    std::vector<bool> perSetting;
  };
  void SetLayout(Layout layout) { recordLayout_ = std::move(layout); }
  // The record of an address in a setting as the processor holds it now
  // (after SetLayout); empty when the processor has none.
  std::vector<std::uint8_t> Record(int setting, int address);
  void SetRecord(int setting, int address, std::vector<std::uint8_t> record);

 private:
  void ReceiveByte(std::uint8_t b);
  void HandleFrame(const std::vector<std::uint8_t>& frame);
  std::optional<std::vector<std::uint8_t>> Answer(const std::vector<std::uint8_t>& frame);
  std::vector<std::uint8_t> AnswerPassword(const std::vector<std::uint8_t>& frame);
  // The identification text and the variant byte after it.
  std::vector<std::uint8_t> Identification() const;
  std::vector<std::uint8_t> Shortened(std::vector<std::uint8_t> data) const;
  // Where an address's record starts in its block's page; none when the
  // block does not move in pages or the address is outside the layout.
  std::optional<std::size_t> PageOffset(int block, int address) const;
  int StoredSetting(int setting, int address) const;
  std::vector<std::uint8_t> PageReply(int mode, int block);
  void Reply(std::span<const std::uint8_t> data, bool corrupt = false, int delayMs = 0);
  // The page bytes a record of address occupies: block, offset, size.
  struct RecordPlace {
    int block = 0;
    std::size_t offset = 0;
    std::size_t size = 0;
  };
  std::optional<RecordPlace> PlaceOf(int address) const;
  std::pair<int, int> PageKey(int mode, int block) const;
  std::vector<std::uint8_t>& PageFor(int mode, int setting, int address, const RecordPlace& at);
  void ApplyParamWrite(int setting, int address, const std::vector<std::uint8_t>& data);
  void Queue(std::vector<std::uint8_t> payload, int delayMs = 0);

  const Clock& clock_;
  DeviceSettings settings_;
  int latencyMs_ = kDefaultLatencyMs;
  bool silent_ = false;
  bool answerKeepAlives_ = true;
  bool badChecksums_ = false;
  int shortData_ = 0;
  std::size_t splitSize_ = kReportPayload;
  std::uint8_t variant_ = '1';
  std::uint8_t ackByte_ = kAckByte;
  int dropNext_ = 0;
  ReplyFaultSource replyFaults_;
  const GlobalValue* layout_ = nullptr;
  std::map<std::pair<int, int>, std::vector<std::uint8_t>> discoPages_;
  std::map<int, int> shortPages_;
  std::optional<std::int64_t> lastKeepAliveAnswer_;

  std::vector<std::uint8_t> rx_;
  std::deque<std::pair<std::int64_t, std::vector<std::uint8_t>>> ready_;
  std::vector<std::vector<std::uint8_t>> frames_;
  int keepAlives_ = 0;
  int badFrames_ = 0;
  std::vector<ParamWrite> paramWrites_;
  std::map<std::pair<int, int>, std::vector<std::uint8_t>> pages_;
  int currentMode_ = 0;
  std::array<std::vector<std::uint8_t>, 3> passwords_{std::vector<std::uint8_t>{1, 2, 3, 4},
                                                      std::vector<std::uint8_t>{1, 2, 3, 4, 5, 6},
                                                      std::vector<std::uint8_t>{6, 5, 4, 3, 2, 1}};
  std::vector<int> storedModes_;
  Layout recordLayout_;
  std::map<std::pair<int, int>, std::vector<std::uint8_t>> records_;
};

}  // namespace brelix
