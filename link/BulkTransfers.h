#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "model/ParamSlotTable.h"

namespace brelix {

class BusyState;
class Communications;
class EventPump;
class GlobalValue;
class Notifier;
class TransferUi;
class UndoHistory;

// Whole parameter pages between the console and the processor: the full
// read after connecting, a mode recall, and a preset file written and read
// back. Each transfer holds the console busy for its whole run (window
// disabled, progress shown) and ends by showing the table and emptying the
// undo history, whatever went wrong.
class BulkTransfers {
 public:
  static constexpr std::int32_t kReadPage = 11;
  static constexpr std::int32_t kReadWrittenPage = 1;
  static constexpr std::int32_t kWritePage = 2;
  static constexpr std::int32_t kAskMode = 9;
  static constexpr std::int32_t kCloseRead = 14;
  // The blocks that move, in the order they move; the rest never do.
  static constexpr std::array<int, 5> kSettingBlocks{0, 1, 3, 4, 7};
  static constexpr std::array<int, 2> kCommonBlocks{8, 10};
  static constexpr int kModeCount = 8;
  // Mode requests of a full read before it gives up: an identification
  // may be taken for the reply, from the processor announcing itself and
  // from its answer to a second search.
  static constexpr int kModeRequests = 3;
  // Common faders 0..2 are capped by these addresses.
  static constexpr std::array<std::int32_t, 3> kFaderCapAddr{2568, 2569, 2570};
  static constexpr std::int32_t kBassModeAddr = 2590;
  static constexpr std::int32_t kBassAutoAddr = 2591;
  static constexpr std::int32_t kUserLevelAddr = 2592;
  // Band fields from the processor index tables: kept inside them.
  static constexpr std::int32_t kMaxFreq = 362;
  static constexpr std::int32_t kMaxQ = 100;
  static constexpr std::int32_t kMaxSQ = 28;
  static constexpr std::uint8_t kMaxQType = 2;
  static constexpr std::int32_t kBypassOffset = 30000;

  static constexpr std::string_view kCountMessage = "当前返回数据个数与期望的数据个数不符,请检查!";
  static constexpr std::string_view kCommonCountMessage =
      "Number of returned data is not as expected. Please check! ";
  static constexpr std::string_view kWriteErrorMessage = "Error writing data to the device!";
  static constexpr std::string_view kModeUnknownMessage =
      "The settings of the device could not be read: it does not report a mode this console "
      "knows. The console stays in offline mode until the device is plugged in again or online "
      "mode is chosen.";
  // Opens the log line of a page whose values were kept in range; the
  // entries follow as address=received value (a band field as
  // address.field=received value).
  static constexpr std::string_view kOutOfRangeLog = "返回值超出范围(地址=收到的值): ";

  BulkTransfers(GlobalValue& model, Communications& link, EventPump& pump, Notifier& notifier,
                BusyState& busy, TransferUi& ui, UndoHistory& undo);
  BulkTransfers(const BulkTransfers&) = delete;
  BulkTransfers& operator=(const BulkTransfers&) = delete;

  // Reads the pages of a mode into slot 0 of the table. full: ask the
  // processor for its mode first and read the common blocks too (after
  // connecting). readCommand 11 reads the processor's stored mode, 1 the
  // pages just written; the common blocks are read unless this is a mode
  // recall (not full, command 11). True when every page came whole and the
  // closing command was answered.
  bool ReadAllParams(std::int32_t mode, bool full, std::int32_t readCommand);
  // Writes the seven pages of slot 0 of the preset table. True when every
  // page was acknowledged. Nothing goes out when a page cannot be encoded.
  bool WriteAllParams(std::int32_t mode);

  // Called when a full read finds the processor answering without a mode
  // the console knows (a mode out of range, or only its identification),
  // before the message: link supervision sets that processor aside.
  void SetModeUnknown(std::function<void()> hook) { modeUnknown_ = std::move(hook); }

  // data[i] * 250 + data[i + 1].
  static std::int32_t GetReplyWord(std::span<const std::uint8_t> data, std::size_t i);
  // A value of a page: the word, kept to what a request frame can carry.
  static std::int32_t GetReplyValue(std::span<const std::uint8_t> data, std::size_t i);
  static bool IsPageExcluded(int block);
  // Slot 1 := slot 0 for every address not kept per setting.
  static void SyncSharedSlots(ParamSlotTable& table);
  // A field of an equaliser record that was kept in range, as it came.
  struct KeptField {
    std::string_view field;
    std::int32_t received = 0;
    bool operator==(const KeptField&) const = default;
  };
  // One equaliser record of 8 bytes into a slot, fields kept in range;
  // those are added to kept when given.
  static void DecodeBand(std::span<const std::uint8_t, 8> record, ParamSlot& slot,
                         std::vector<KeptField>* kept = nullptr);

 private:
  bool ReadPages(std::int32_t mode, bool full, std::int32_t readCommand);
  // The processor's mode, asked for at the start of a full read.
  std::optional<std::int32_t> AskMode();
  bool ReadPage(std::int32_t mode, int block, std::int32_t readCommand);
  bool SendPages(std::int32_t mode);
  bool PagesEncodable(std::int32_t mode) const;
  void ShowSettingState();
  // Bytes of a page as the processor sends and takes it.
  std::int32_t PageBytes(const ParamSlotTable& kinds, int block) const;

  GlobalValue& model_;
  Communications& link_;
  EventPump& pump_;
  Notifier& notifier_;
  BusyState& busy_;
  TransferUi& ui_;
  UndoHistory& undo_;
  std::function<void()> modeUnknown_;
};

}  // namespace brelix
