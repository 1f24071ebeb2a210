/*
 * Simulates the processor end of the link. Host bytes are assembled into frames by ReceiveByte;
 * frames with a valid checksum are logged in frames_ and answered by Answer according to the
 * command byte. Replies are framed by Reply and held in ready_ with a due time on the virtual
 * clock until TakeReady hands them out. State lives in page buffers keyed by mode and block,
 * created on first use, plus a record map. When a layout is set, per-setting values for setting 1
 * live in DiscoPageData. Test knobs can silence it, drop frames, shorten replies, corrupt or delay
 * them, or split them into chunks.
 */
#include "tests/support/SimulatedProcessor.h"

#include <algorithm>
#include <numeric>

#include "link/CommandFrame.h"
#include "model/GlobalValue.h"

namespace brelix {
namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr std::uint8_t kStart = 0xFE;
constexpr std::uint8_t kKeepAlive = 0xFF;
constexpr std::uint8_t kSearch = 0xFA;
constexpr std::uint8_t kPasswordCommand = 8;
// Header layout: start byte, command, mode, two address bytes, then at index 5 the total frame
// length including the checksum.
constexpr std::size_t kRequestHeader = 6;

std::uint8_t RawSum(std::span<const std::uint8_t> bytes) {
  return static_cast<std::uint8_t>(std::accumulate(bytes.begin(), bytes.end(), 0u) & 0xFFu);
}

// The checksum is the last byte and covers every byte before it; only complete frames longer than
// the header reach here.
bool ChecksumOk(const Bytes& frame) {
  const std::span<const std::uint8_t> body(frame.data(), frame.size() - 1);
  // The search frame keeps its plain sum; command frames map 253..255 to 0.
  const std::uint8_t want = frame[1] == kSearch ? RawSum(body) : CommandFrame::Checksum(body);
  return frame.back() == want;
}

}  // namespace

SimulatedProcessor::SimulatedProcessor(const Clock& clock) : clock_(clock) {}

// Blocks not listed have size 0, which PageOffset treats as having no page.
std::size_t SimulatedProcessor::DefaultPageBytes(int block) {
  switch (block) {
    case 0:
      return 122;
    case 1:
      return 132;
    case 3:
      return 176;
    case 4:
      return 110;
    case 7:
      return 82;
    case 8:
      return 18;
    case 10:
      return 88;
    default:
      return 0;
  }
}

std::pair<int, int> SimulatedProcessor::PageKey(int mode, int block) const {
  // The common blocks are the processor's own settings, one set whatever
  // the mode (a mode recall does not read them).
  if (layout_ && block >= kBlockRecordL) return {0, block};
  return {mode, block};
}

std::vector<std::uint8_t>& SimulatedProcessor::PageData(int mode, int block) {
  auto [it, added] = pages_.try_emplace(PageKey(mode, block));
  // A new page is filled with (mode*31 + block*17 + i) % 250, so pages differ by mode and block
  // and every byte stays below 250; for example, mode 1, block 0, byte 0 is 31.
  if (added) {
    it->second.resize(DefaultPageBytes(block));
    for (std::size_t i = 0; i < it->second.size(); ++i)
      it->second[i] = static_cast<std::uint8_t>((mode * 31 + block * 17 + i) % 250);
  }
  return it->second;
}

std::optional<std::size_t> SimulatedProcessor::PageOffset(int block, int address) const {
  if (block < 0 || block > 10 || DefaultPageBytes(block) == 0) return std::nullopt;
  const int lo = recordLayout_.lo[static_cast<std::size_t>(block)];
  const int hi = recordLayout_.hi[static_cast<std::size_t>(block)];
  if (address < lo || address > hi ||
      static_cast<std::size_t>(hi) >= recordLayout_.recordBytes.size())
    return std::nullopt;
  // The offset is the sum of recordBytes for the addresses from lo up to this one: with lo 256 and
  // sizes 2, 2, 8, address 259 sits at offset 12.
  std::size_t at = 0;
  for (int a = lo; a < address; ++a) at += recordLayout_.recordBytes[static_cast<std::size_t>(a)];
  return at;
}

int SimulatedProcessor::StoredSetting(int setting, int address) const {
  const auto a = static_cast<std::size_t>(address);
  // Addresses marked as not per-setting are stored under setting 0; addresses beyond the
  // perSetting table keep the setting they were given.
  if (a < recordLayout_.perSetting.size() && !recordLayout_.perSetting[a]) return 0;
  return setting;
}

std::vector<std::uint8_t> SimulatedProcessor::Record(int setting, int address) {
  setting = StoredSetting(setting, address);
  const int block = address >> 8;
  // Setting-0 records inside a paged block are slices of the current mode's page. A slice past the
  // page end is empty, and everything else comes from records_ (empty when absent).
  if (setting == 0) {
    if (const auto at = PageOffset(block, address)) {
      const Bytes& page = PageData(currentMode_, block);
      const std::size_t n = recordLayout_.recordBytes[static_cast<std::size_t>(address)];
      if (*at + n > page.size()) return {};
      return Bytes(page.begin() + static_cast<std::ptrdiff_t>(*at),
                   page.begin() + static_cast<std::ptrdiff_t>(*at + n));
    }
  }
  const auto it = records_.find({setting, address});
  return it == records_.end() ? Bytes{} : it->second;
}

void SimulatedProcessor::SetRecord(int setting, int address, std::vector<std::uint8_t> record) {
  setting = StoredSetting(setting, address);
  const int block = address >> 8;
  if (setting == 0) {
    if (const auto at = PageOffset(block, address)) {
      Bytes& page = PageData(currentMode_, block);
      // A paged write that would overrun the page is dropped and does not fall back to records_.
      if (*at + record.size() <= page.size())
        std::copy(record.begin(), record.end(), page.begin() + static_cast<std::ptrdiff_t>(*at));
      return;
    }
  }
  records_[{setting, address}] = std::move(record);
}

std::vector<std::vector<std::uint8_t>> SimulatedProcessor::FramesWithCommand(
    std::uint8_t cmd) const {
  std::vector<Bytes> out;
  for (const Bytes& f : frames_)
    if (f[1] == cmd) out.push_back(f);
  return out;
}

std::vector<std::vector<std::uint8_t>> SimulatedProcessor::PasswordFrames() const {
  return FramesWithCommand(kPasswordCommand);
}

std::vector<std::pair<int, int>> SimulatedProcessor::PasswordRequests() const {
  std::vector<std::pair<int, int>> out;
  // Each password request is its (level, operation) pair, taken from the two address bytes.
  for (const Bytes& f : PasswordFrames()) out.emplace_back(f[3], f[4]);
  return out;
}

int SimulatedProcessor::RequestCount(std::uint8_t cmd) const {
  return static_cast<int>(
      std::count_if(frames_.begin(), frames_.end(), [cmd](const Bytes& f) { return f[1] == cmd; }));
}

void SimulatedProcessor::ReceiveFromHost(std::span<const std::uint8_t> payload) {
  for (const std::uint8_t b : payload) ReceiveByte(b);
}

void SimulatedProcessor::ReceiveByte(std::uint8_t b) {
  // A start byte always begins a new frame and throws away any partial one.
  if (b == kStart) {
    rx_.assign(1, b);
    return;
  }
  // A keep-alive is handled wherever it appears, even inside a frame, and is never stored in the
  // frame.
  if (b == kKeepAlive) {
    ++keepAlives_;
    if (!silent_ && answerKeepAlives_) {
      Queue({kKeepAlive});
      // Remembers the due time of the keep-alive answer just queued.
      lastKeepAliveAnswer_ = ready_.back().first;
    }
    return;
  }
  // Bytes arriving before any start byte are ignored.
  if (rx_.empty()) return;
  rx_.push_back(b);
  if (rx_.size() <= kRequestHeader) {
    // A length of 6 or less leaves no room for a checksum after the header, so the frame is
    // counted bad and dropped.
    if (rx_.size() == kRequestHeader && rx_[5] <= kRequestHeader) {
      ++badFrames_;
      rx_.clear();
    }
    return;
  }
  // The frame is complete when the byte count reaches the length byte: a length of 8 means the
  // header, one data byte and the checksum.
  if (rx_.size() == rx_[5]) {
    const Bytes frame = std::move(rx_);
    rx_.clear();
    HandleFrame(frame);
  }
}

void SimulatedProcessor::HandleFrame(const Bytes& frame) {
  if (!ChecksumOk(frame)) {
    ++badFrames_;
    return;
  }
  // Dropped and unanswered frames are still logged, so RequestCount counts them.
  frames_.push_back(frame);
  if (dropNext_ > 0) {
    --dropNext_;
    return;
  }
  if (silent_) return;
  const std::optional<Bytes> data = Answer(frame);
  if (!data) return;
  // replyFaults_ is asked once per answered frame with its command byte; without it the reply goes
  // out unchanged.
  const ReplyFault fault = replyFaults_ ? replyFaults_(frame[1]) : ReplyFault{};
  switch (fault.kind) {
    case ReplyFault::Kind::kLose:
      return;
    case ReplyFault::Kind::kCorrupt:
      Reply(*data, true);
      return;
    case ReplyFault::Kind::kDelay:
      Reply(*data, false, fault.delayMs);
      return;
    case ReplyFault::Kind::kNone:
      Reply(*data);
      return;
  }
}

std::optional<std::vector<std::uint8_t>> SimulatedProcessor::Answer(const Bytes& frame) {
  const std::uint8_t cmd = frame[1];
  const int mode = frame[2];
  // The address is big-endian: bytes 0x01, 0x05 give 261. The data is everything between the
  // header and the checksum.
  const int address = frame[3] * 256 + frame[4];
  const Bytes data(frame.begin() + kRequestHeader, frame.end() - 1);
  switch (cmd) {
    case kSearch: {
      if (!std::equal(data.begin(), data.end(), settings_.DeviceSearchTag.begin(),
                      settings_.DeviceSearchTag.end()))
        return std::nullopt;
      return Identification();
    }
    case 0:
      paramWrites_.push_back({mode, address, data});
      // The frame's mode byte serves as the setting for the layout and record stores.
      if (layout_) ApplyParamWrite(mode, address, data);
      if (!recordLayout_.recordBytes.empty()) SetRecord(mode, address, data);
      return Bytes{cmd, ackByte_};
    case 1:
      return PageReply(mode, frame[3]);
    case 11:
      // Like command 1, but with a layout it also makes this mode current.
      if (layout_) currentMode_ = mode;
      return PageReply(mode, frame[3]);
    case 2:
      // Replaces the whole page, size included, with the sent data.
      PageData(mode, frame[3]) = data;
      return Bytes{cmd, ackByte_};
    case 3:
      // Copies every block 0..10 of the current mode into the target mode, then makes the target
      // current.
      for (int block = 0; block <= 10; ++block) {
        PageData(mode, block) = PageData(currentMode_, block);
        if (layout_) DiscoPageData(mode, block) = DiscoPageData(currentMode_, block);
      }
      storedModes_.push_back(mode);
      currentMode_ = mode;
      return Bytes{cmd, ackByte_};
    case 8:
      return AnswerPassword(frame);
    case 9:
      // Replies with the current mode, shortened like any other reply when shortData_ is set.
      return Shortened({cmd, static_cast<std::uint8_t>(currentMode_)});
    case 14:
      return Bytes{cmd, ackByte_};
    default:
      return std::nullopt;
  }
}

std::vector<std::uint8_t> SimulatedProcessor::Identification() const {
  Bytes id(settings_.DeviceIdReply.begin(), settings_.DeviceIdReply.end());
  id.push_back(variant_);
  return id;
}

std::vector<std::uint8_t> SimulatedProcessor::AnswerPassword(const Bytes& frame) {
  const int level = frame[3];
  const int operation = frame[4];
  const Bytes data(frame.begin() + kRequestHeader, frame.end() - 1);
  // Locking a level again is always accepted.
  if (operation != 0 && operation != 1) return {8, kAccepted};
  // Out-of-range levels are checked only after the operation, so any other operation on any level
  // is accepted.
  if (level < 0 || level > 2) return {8, kRejected};
  Bytes& pwd = passwords_[level];
  const std::size_t n = pwd.size();
  // Operation 0 sends the current password; operation 1 sends the current password followed by the
  // new one, each n bytes. With "ab" stored, sending "abxy" with operation 1 stores "xy".
  const bool sizeOk = data.size() == (operation == 0 ? n : 2 * n);
  const bool match = sizeOk && std::equal(pwd.begin(), pwd.end(), data.begin());
  if (match && operation == 1) pwd.assign(data.begin() + n, data.end());
  return {8, match ? kAccepted : kRejected};
}

std::vector<std::uint8_t> SimulatedProcessor::PageReply(int mode, int block) {
  Bytes data = Shortened(PageData(mode, block));
  const auto it = shortPages_.find(block);
  if (it == shortPages_.end()) return data;
  // shortPages_ cuts a further number of bytes from one block's reply after shortData_, never
  // below empty.
  const long size = static_cast<long>(data.size()) - it->second;
  data.resize(static_cast<std::size_t>(std::max(size, 0L)));
  return data;
}

std::vector<std::uint8_t> SimulatedProcessor::Shortened(Bytes data) const {
  // Removes up to shortData_ trailing bytes; a negative value removes none, and the result is
  // never shorter than empty.
  data.resize(data.size() - std::min<std::size_t>(data.size(), std::max(shortData_, 0)));
  return data;
}

std::vector<std::uint8_t>& SimulatedProcessor::DiscoPageData(int mode, int block) {
  auto [it, added] = discoPages_.try_emplace(PageKey(mode, block));
  // Starts as a copy of the ordinary page of the same key at first use.
  if (added) it->second = PageData(mode, block);
  return it->second;
}

std::optional<SimulatedProcessor::RecordPlace> SimulatedProcessor::PlaceOf(int address) const {
  if (!layout_ || !IsValidAddr(address)) return std::nullopt;
  const int block = address >> 8;
  if (block >= kBlockCount) return std::nullopt;
  const int lo = layout_->PageAddrLo[block];
  const int hi = layout_->PageAddrHi[block];
  if (address < lo || address > hi) return std::nullopt;
  // The common blocks hold plain values whatever their kinds say.
  const auto bytes = [&](int a) -> std::size_t {
    if (block >= kBlockRecordL) return 2;
    return layout_->ParamTable.At(kSlotSing, a).Kind == kKindEqBand ? 8 : 2;
  };
  RecordPlace at{block, 0, bytes(address)};
  for (int a = lo; a < address; ++a) at.offset += bytes(a);
  return at;
}

std::vector<std::uint8_t>& SimulatedProcessor::PageFor(int mode, int setting, int address,
                                                       const RecordPlace& at) {
  // Only setting 1 on per-mode addresses outside the common blocks uses DiscoPageData. The page is
  // grown to hold the record.
  const bool perSetting = at.block < kBlockRecordL && layout_->IsPerMode(address);
  Bytes& page =
      perSetting && setting == 1 ? DiscoPageData(mode, at.block) : PageData(mode, at.block);
  if (page.size() < at.offset + at.size) page.resize(at.offset + at.size);
  return page;
}

void SimulatedProcessor::ApplyParamWrite(int setting, int address, const Bytes& data) {
  const std::optional<RecordPlace> at = PlaceOf(address);
  // A write of the wrong size is ignored. Writes always go to the current mode, whatever mode the
  // frame named.
  if (!at || data.size() != at->size) return;
  const bool shared = at->block >= kBlockRecordL || !layout_->IsPerMode(address);
  // An address both settings share is one value in the processor.
  for (const int s : shared ? std::vector<int>{0, 1} : std::vector<int>{setting}) {
    Bytes& page = PageFor(currentMode_, s, address, *at);
    std::copy(data.begin(), data.end(), page.begin() + static_cast<std::ptrdiff_t>(at->offset));
  }
}

std::optional<std::vector<std::uint8_t>> SimulatedProcessor::ParamRecord(int mode, int setting,
                                                                         int address) {
  const std::optional<RecordPlace> at = PlaceOf(address);
  if (!at) return std::nullopt;
  // Reads back from the given mode's page or DiscoPageData; the page may grow as in PageFor.
  const Bytes& page = PageFor(mode, setting, address, *at);
  const auto first = page.begin() + static_cast<std::ptrdiff_t>(at->offset);
  return Bytes(first, first + static_cast<std::ptrdiff_t>(at->size));
}

void SimulatedProcessor::Reply(std::span<const std::uint8_t> data, bool corrupt, int delayMs) {
  Bytes frame;
  frame.push_back(kStart);
  frame.push_back(static_cast<std::uint8_t>(data.size() + 3));
  frame.insert(frame.end(), data.begin(), data.end());
  std::uint8_t sum = CommandFrame::Checksum(frame);
  // A wrong checksum that is still an ordinary byte.
  if (badChecksums_ || corrupt) sum = sum >= 252 ? 0 : sum + 1;
  frame.push_back(sum);
  // splitSize_ must be at least 1 for this loop to advance. Only the first chunk carries the extra
  // delay; Queue keeps the later chunks behind it.
  for (std::size_t at = 0; at < frame.size(); at += splitSize_) {
    const std::size_t n = std::min(splitSize_, frame.size() - at);
    Queue(Bytes(frame.begin() + at, frame.begin() + at + n), at == 0 ? delayMs : 0);
  }
}

void SimulatedProcessor::Queue(std::vector<std::uint8_t> payload, int delayMs) {
  // Due time is now + latency + delay, but never earlier than the last queued item: a reply due at
  // 120 after one due at 150 goes at 150.
  std::int64_t at = clock_.NowMs() + latencyMs_ + delayMs;
  // Replies leave in the order the requests came, whatever the latency.
  if (!ready_.empty()) at = std::max(at, ready_.back().first);
  ready_.emplace_back(at, std::move(payload));
}

std::vector<std::vector<std::uint8_t>> SimulatedProcessor::TakeReady(std::int64_t nowMs) {
  std::vector<Bytes> out;
  // Hands out, in order, every item due by nowMs and stops at the first one that is not yet due.
  while (!ready_.empty() && ready_.front().first <= nowMs) {
    out.push_back(std::move(ready_.front().second));
    ready_.pop_front();
  }
  return out;
}

std::optional<std::int64_t> SimulatedProcessor::NextReadyMs() const {
  // The earliest due time, which tells a caller how far to advance the clock; nothing when the
  // queue is empty.
  if (ready_.empty()) return std::nullopt;
  return ready_.front().first;
}

}  // namespace brelix
