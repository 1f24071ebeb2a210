#include "link/BulkTransfers.h"

#include <algorithm>
#include <string>

#include "link/BusyScope.h"
#include "link/CommandFrame.h"
#include "link/Communications.h"
#include "link/TransferUi.h"
#include "model/GlobalValue.h"
#include "model/UndoHistory.h"
#include "platform/EventPump.h"
#include "platform/Notifier.h"

namespace brelix {
namespace {

bool IsCommonBlock(int block) { return block >= kBlockRecordL; }

bool IsMode(std::int32_t mode) { return mode >= 0 && mode < BulkTransfers::kModeCount; }

}  // namespace

BulkTransfers::BulkTransfers(GlobalValue& model, Communications& link, EventPump& pump,
                             Notifier& notifier, BusyState& busy, TransferUi& ui, UndoHistory& undo)
    : model_(model),
      link_(link),
      pump_(pump),
      notifier_(notifier),
      busy_(busy),
      ui_(ui),
      undo_(undo) {}

std::int32_t BulkTransfers::GetReplyWord(std::span<const std::uint8_t> data, std::size_t i) {
  return data[i] * 250 + data[i + 1];
}

std::int32_t BulkTransfers::GetReplyValue(std::span<const std::uint8_t> data, std::size_t i) {
  // A high byte of 250..252 reads as 62500..63252, which no request frame
  // can carry: stored as it came, the value could never be sent back.
  return std::min(GetReplyWord(data, i), CommandFrame::kMaxWordValue);
}

bool BulkTransfers::IsPageExcluded(int block) {
  return block == kBlockMic3 || block == kBlockSurr || block == kBlockCenter ||
         block == kBlockRecordR;
}

void BulkTransfers::SyncSharedSlots(ParamSlotTable& table) {
  for (int a = 0; a < kParamCount; ++a) {
    const ParamSlot& sing = table.At(kSlotSing, a);
    if (sing.PerMode == kFalse) table.At(kSlotDisco, a) = sing;
  }
}

void BulkTransfers::DecodeBand(std::span<const std::uint8_t, 8> record, ParamSlot& slot,
                               std::vector<KeptField>* kept) {
  const auto note = [kept](bool outside, std::string_view field, std::int32_t received) {
    if (outside && kept != nullptr) kept->push_back({field, received});
  };
  // The fields index the console's frequency, Q and slope tables.
  note(record[0] > kMaxQType, "QType", record[0]);
  slot.QType = record[0] > kMaxQType ? 0 : record[0];
  note(record[1] > kMaxSQ, "SQ", record[1]);
  slot.SQ = std::min<std::int32_t>(record[1], kMaxSQ);
  const std::int32_t field = GetReplyWord(record, 2);
  std::int32_t freq = field;
  slot.Bypass = ToVbBool(freq >= kBypassOffset);
  if (freq >= kBypassOffset) freq -= kBypassOffset;
  note(freq > kMaxFreq, "Freq", field);
  slot.Freq = std::min(freq, kMaxFreq);
  const std::int32_t gain = GetReplyWord(record, 4);
  note(gain > CommandFrame::kMaxWordValue, "Gain", gain);
  slot.Gain = GetReplyValue(record, 4);
  const std::int32_t q = GetReplyWord(record, 6);
  note(q > kMaxQ, "Q", q);
  slot.Q = std::min(q, kMaxQ);
}

std::int32_t BulkTransfers::PageBytes(const ParamSlotTable& kinds, int block) const {
  // The common blocks travel as plain values whatever their kinds say.
  if (IsCommonBlock(block)) return 2 * (model_.PageAddrHi[block] - model_.PageAddrLo[block] + 1);
  return model_.PageDataSize(kinds, block);
}

bool BulkTransfers::ReadAllParams(std::int32_t mode, bool full, std::int32_t readCommand) {
  bool ok = false;
  {
    BusyScope scope(busy_);
    ui_.CloseRecordingMix();
    pump_.PumpOnce();
    ok = ReadPages(mode, full, readCommand);
    // Also after a failed read: pages read so far must not leave the two
    // settings disagreeing about an address they share.
    SyncSharedSlots(model_.ParamTable);
    ShowSettingState();
    ui_.RefreshControlsFromTable();
    undo_.ClearUndoHistory();
  }
  return ok;
}

bool BulkTransfers::ReadPages(std::int32_t mode, bool full, std::int32_t readCommand) {
  if (full) {
    const std::optional<std::int32_t> asked = AskMode();
    if (!asked) return false;
    mode = *asked;
    link_.CurrentDeviceMode = mode;
  }
  if (!IsMode(mode)) return false;
  ui_.SetModeDisplay(mode);
  for (const int block : kSettingBlocks)
    if (!ReadPage(mode, block, readCommand)) return false;
  if (full || readCommand != kReadPage) {
    for (const int block : kCommonBlocks)
      if (!ReadPage(mode, block, readCommand)) return false;
  }
  for (std::size_t i = 0; i < kFaderCapAddr.size(); ++i)
    ui_.SetFaderCap(static_cast<int>(i), model_.ParamTable.At(kSlotSing, kFaderCapAddr[i]).Value);
  if (!link_.SendCommand(kCloseRead, 0, 0)) return false;
  model_.ParamTable.At(kSlotSing, kUserLevelAddr).Value = 1;
  return true;
}

std::optional<std::int32_t> BulkTransfers::AskMode() {
  // An identification that lands while the request waits (the processor
  // announcing itself unasked, or answering a second search late) is taken
  // for its reply; the mode's own reply is then on its way, and a page of
  // the wrong size after it is read again. The mode is asked for again.
  const std::uint64_t askedOn = link_.LinkGeneration();
  // The link was lost during a wait (by a command nested in it, or by the
  // keep-alive), perhaps found again: that loss has been reported, and a
  // new link reads for itself.
  const auto linkGone = [&] { return !link_.DeviceOnline || link_.LinkGeneration() != askedOn; };
  for (int request = 0; request < kModeRequests && !linkGone(); ++request) {
    // A request that went unanswered has lost the link already.
    if (!link_.SendCommand(kAskMode, 0, 0)) return std::nullopt;
    const std::span<const std::uint8_t> reply = link_.ReplyData();
    // The mode selects pages and display images.
    if (reply.size() >= 2 && IsMode(reply[1])) return reply[1];
  }
  if (linkGone()) return std::nullopt;
  // Without a mode no page can be read, and the console would show its own
  // table as the processor's. A processor that answers every request, but
  // with no mode the console knows or with nothing but its identification,
  // is still there: found and read again it would fail again, in a loop.
  // It is set aside with its own message.
  if (modeUnknown_) modeUnknown_();
  notifier_.Show(kModeUnknownMessage, MsgIcon::Exclamation, MsgButtons::Ok);
  return std::nullopt;
}

bool BulkTransfers::ReadPage(std::int32_t mode, int block, std::int32_t readCommand) {
  const bool common = IsCommonBlock(block);
  const std::int32_t lo = model_.PageAddrLo[block];
  const std::int32_t hi = model_.PageAddrHi[block];
  const std::int64_t size = PageBytes(model_.ParamTable, block);
  // A reply that came after its own request had timed out is taken for the
  // request then on the wire, and every reply after it comes one request
  // late: a page of the wrong size may be the reply to the request before,
  // with this page's own reply on its way. The page is asked for once more.
  std::span<const std::uint8_t> data;
  for (int attempt = 0; attempt < 2; ++attempt) {
    // Addresses of the common blocks carry no mode byte of their own.
    if (common) link_.NextFrameMode = mode;
    if (!link_.SendCommand(readCommand, mode, lo)) return false;
    data = link_.ReplyData();
    if (static_cast<std::int64_t>(data.size()) == size) break;
  }
  // A page of the wrong size would be decoded from the wrong offsets (or past
  // its end): it stores nothing.
  if (static_cast<std::int64_t>(data.size()) != size) {
    notifier_.Show(common ? kCommonCountMessage : kCountMessage, MsgIcon::Exclamation,
                   MsgButtons::Ok);
    return false;
  }
  // Values kept in range are named in the log, one line for the page, so
  // that a processor sending them can be told.
  std::string keptLine;
  const auto noteKept = [&keptLine](std::int32_t a, std::string_view field, std::int32_t received) {
    keptLine += keptLine.empty() ? kOutOfRangeLog : std::string_view(", ");
    keptLine += std::to_string(a);
    if (!field.empty()) (keptLine += '.') += field;
    (keptLine += '=') += std::to_string(received);
  };
  std::vector<KeptField> kept;
  std::size_t i = 0;
  for (std::int32_t a = lo; a <= hi; ++a) {
    ParamSlot& slot = model_.ParamTable.At(kSlotSing, a);
    if (!common && slot.Kind == kKindEqBand) {
      kept.clear();
      DecodeBand(data.subspan(i).first<8>(), slot, &kept);
      for (const KeptField& k : kept) noteKept(a, k.field, k.received);
      i += 8;
    } else {
      const std::int32_t word = GetReplyWord(data, i);
      if (word > CommandFrame::kMaxWordValue) noteKept(a, {}, word);
      slot.Value = GetReplyValue(data, i);
      i += 2;
    }
  }
  if (!keptLine.empty()) link_.Log.AddEntry(keptLine);
  return true;
}

void BulkTransfers::ShowSettingState() {
  // The processor's setting and switching flags become button indexes: only
  // 0 and 1 are taken; the table keeps whatever the processor sent.
  const auto flag = [this](std::int32_t addr, std::int32_t current) {
    const std::int32_t v = model_.ParamTable.At(kSlotSing, addr).Value;
    return v == 0 || v == 1 ? v : current;
  };
  model_.BassMode = flag(kBassModeAddr, model_.BassMode);
  model_.BassAutoControl = flag(kBassAutoAddr, model_.BassAutoControl);
  const int automatic = model_.BassAutoControl;
  ui_.SetBassAutoControl(automatic);
  ui_.SetBassAutoControl2(0, 1 - automatic);
  ui_.SetBassAutoControl2(1, automatic);
  ui_.SetBassModeButton(model_.BassMode, automatic == 0 ? 1 : 0);
  ui_.SetBassModeButton(1 - model_.BassMode, 0);
}

bool BulkTransfers::WriteAllParams(std::int32_t mode) {
  bool ok = false;
  {
    BusyScope scope(busy_);
    pump_.PumpOnce();
    // A preset half written would leave the processor with pages of two
    // presets: every page must encode before the first one goes out.
    if (PagesEncodable(mode))
      ok = SendPages(mode);
    else
      notifier_.Show(kWriteErrorMessage, MsgIcon::Critical, MsgButtons::Ok);
    undo_.ClearUndoHistory();
  }
  return ok;
}

bool BulkTransfers::PagesEncodable(std::int32_t mode) const {
  const auto encodes = [&](int block) {
    std::int32_t frameMode = IsCommonBlock(block) ? mode : 0;
    return CommandFrame::Build(model_, kWritePage, mode, model_.PageAddrLo[block], frameMode)
        .has_value();
  };
  return std::all_of(kSettingBlocks.begin(), kSettingBlocks.end(), encodes) &&
         std::all_of(kCommonBlocks.begin(), kCommonBlocks.end(), encodes);
}

bool BulkTransfers::SendPages(std::int32_t mode) {
  for (const int block : kSettingBlocks)
    if (!link_.SendCommand(kWritePage, mode, model_.PageAddrLo[block])) return false;
  for (const int block : kCommonBlocks) {
    link_.NextFrameMode = mode;
    if (!link_.SendCommand(kWritePage, mode, model_.PageAddrLo[block])) return false;
  }
  return true;
}

}  // namespace brelix
