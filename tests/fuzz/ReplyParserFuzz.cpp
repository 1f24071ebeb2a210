// The processor's bytes as they reach the console: split into input report
// payloads of any size, through the reply parser alone and through the
// link's receive path, with and without a command waiting for its reply.
#include <algorithm>
#include <cstdint>
#include <iterator>
#include <memory>
#include <vector>

#include "link/Communications.h"
#include "link/LinkUi.h"
#include "link/Transport.h"
#include "model/GlobalValue.h"
#include "platform/EventPump.h"
#include "platform/Scheduler.h"
#include "tests/fuzz/FuzzInput.h"
#include "tests/support/RecordingNotifier.h"
#include "tests/support/VirtualClock.h"

namespace brelix {
namespace {

using Bytes = std::vector<std::uint8_t>;

struct Event {
  enum Type { KeepAlive, KeyReset, Good, Bad } type;
  Bytes data;
  friend bool operator==(const Event&, const Event&) = default;
};

class Recorder : public ReplyParser::Events {
 public:
  void OnKeepAlive() override { events.push_back({Event::KeepAlive, {}}); }
  void OnKeyReset() override { events.push_back({Event::KeyReset, {}}); }
  void OnGoodFrame(std::span<const std::uint8_t> d) override {
    events.push_back({Event::Good, Bytes(d.begin(), d.end())});
  }
  void OnBadFrame() override { events.push_back({Event::Bad, {}}); }
  std::vector<Event> events;
};

// The reply rules written out plainly, as the reference for the parser.
std::vector<Event> Reference(const Bytes& stream) {
  std::vector<Event> out;
  Bytes frame;
  bool inFrame = false;
  bool failed = false;
  for (std::uint8_t b : stream) {
    if (b == 0xFF) {
      out.push_back({Event::KeepAlive, {}});
    } else if (b == 0xFD) {
      out.push_back({Event::KeyReset, {}});
    } else if (b == 0xFE) {
      frame.assign(1, 0xFE);
      inFrame = true;
      failed = false;
    } else if (inFrame && failed) {
      out.push_back({Event::Bad, {}});
    } else if (inFrame) {
      frame.push_back(b);
      const std::size_t len = frame[1];
      if (frame.size() == 2 && len < 3) {
        failed = true;
        out.push_back({Event::Bad, {}});
      } else if (frame.size() >= 3 && frame.size() == len) {
        unsigned sum = 0;
        for (std::size_t i = 0; i + 1 < len; ++i) sum += frame[i];
        sum &= 0xFF;
        if (sum >= 253) sum = 0;
        if (sum == frame[len - 1]) {
          out.push_back({Event::Good, Bytes(frame.begin() + 2, frame.end() - 1)});
          inFrame = false;
        } else {
          failed = true;
          out.push_back({Event::Bad, {}});
        }
      }
    }
  }
  return out;
}

// Delivers the payloads one per pump; once they are used up, time passes so
// that reply waits end by their time-outs.
class ChunkPump : public EventPump, public Transport {
 public:
  ChunkPump(VirtualClock& clock, Scheduler& scheduler, const std::vector<Bytes>& chunks)
      : clock_(clock), scheduler_(scheduler), chunks_(chunks) {}

  void PumpOnce() override {
    // A wait that outlives every chunk and every time-out hangs.
    FUZZ_CHECK(++pumps_ < 100000);
    if (next_ < chunks_.size()) {
      RaiseDataArrival(chunks_[next_++]);
    } else {
      clock_.Advance(50);
    }
    scheduler_.RunDue();
  }
  bool SendData(std::span<const std::uint8_t>) override {
    ++sent_;
    return true;
  }
  bool Exhausted() const { return next_ >= chunks_.size(); }
  // What no wait took in arrives afterwards.
  void DeliverRest() {
    while (next_ < chunks_.size()) RaiseDataArrival(chunks_[next_++]);
  }
  int Sent() const { return sent_; }

 private:
  VirtualClock& clock_;
  Scheduler& scheduler_;
  const std::vector<Bytes>& chunks_;
  std::size_t next_ = 0;
  int pumps_ = 0;
  int sent_ = 0;
};

bool Contains(const Bytes& stream, std::span<const std::uint8_t> part) {
  return std::search(stream.begin(), stream.end(), part.begin(), part.end()) != stream.end();
}

void CheckParserSplits(const std::vector<Bytes>& chunks, const Bytes& stream,
                       const std::vector<Event>& expected) {
  ReplyParser whole;
  ReplyParser split;
  Recorder a;
  Recorder b;
  whole.Feed(stream, a);
  for (const Bytes& c : chunks) split.Feed(c, b);
  // Where the reports end must not matter.
  FUZZ_CHECK(a.events == expected);
  FUZZ_CHECK(b.events == expected);
  FUZZ_CHECK(whole.RxCount() == split.RxCount());
  FUZZ_CHECK(split.RxCount() >= 0 &&
             static_cast<std::size_t>(split.RxCount()) <= ReplyParser::kFrameBytes);
}

GlobalValue& Model() {
  static GlobalValue* gv = [] {
    auto* g = new GlobalValue;
    g->ResetToDefaults();
    return g;
  }();
  return *gv;
}

void CheckReceivePath(std::uint8_t flags, const std::vector<Bytes>& chunks, const Bytes& stream,
                      const std::vector<Event>& expected) {
  GlobalValue& gv = Model();
  gv.ResetToDefaults();
  constexpr std::int32_t kKeyBefore = 7;
  constexpr std::int32_t kMissesBefore = 3;
  gv.ParamTable.At(kSlotSing, Communications::kKeyAddr).Value = kKeyBefore;

  VirtualClock clock;
  Scheduler scheduler(clock);
  ChunkPump pump(clock, scheduler, chunks);
  RecordingNotifier notifier;
  NullLinkUi ui;
  const DeviceSettings settings;
  auto link = std::make_unique<Communications>(gv, scheduler, pump, pump, notifier, ui, settings);
  const bool wasOnline = (flags & 1) != 0;
  link->DeviceOnline = wasOnline;
  link->Log.SetCommLogOn((flags & 2) != 0);
  link->Log.SetCommLogSync((flags & 4) != 0);
  link->SyncMissTicks = kMissesBefore;

  const bool commands = wasOnline && (flags & 8) != 0;
  if (commands) {
    // Commands one after another while payloads last; each takes the next
    // good frame as its reply.
    std::vector<Bytes> goods;
    for (const Event& e : expected)
      if (e.type == Event::Good) goods.push_back(e.data);
    for (int n = 0; n < 8 && !pump.Exhausted() && link->DeviceOnline; ++n) {
      if (!link->SendCommand(0, 0, 5)) continue;
      const auto reply = link->ReplyData();
      FUZZ_CHECK(std::find(goods.begin(), goods.end(), Bytes(reply.begin(), reply.end())) !=
                 goods.end());
    }
    FUZZ_CHECK(!link->ReplyPending());
    FUZZ_CHECK(!link->ReplyWaitActive());
    pump.DeliverRest();
  } else {
    for (const Bytes& c : chunks) link->ParseReceivedData(c);
    const bool keepAlive = std::find(stream.begin(), stream.end(), 0xFF) != stream.end();
    FUZZ_CHECK(link->SyncMissTicks == (keepAlive ? 0 : kMissesBefore));
  }

  const bool keyReset = std::find(stream.begin(), stream.end(), 0xFD) != stream.end();
  FUZZ_CHECK(gv.ParamTable.At(kSlotSing, Communications::kKeyAddr).Value ==
             (keyReset ? Communications::kKeyNeutral : kKeyBefore));
  // Only the processor's identification brings the link online.
  if (!wasOnline && link->DeviceOnline) {
    // Signals may stand inside a frame; the frame's data are what is left.
    Bytes frameBytes;
    std::copy_if(stream.begin(), stream.end(), std::back_inserter(frameBytes),
                 [](std::uint8_t b) { return b != 0xFD && b != 0xFF; });
    FUZZ_CHECK(Contains(frameBytes, link->Settings().DeviceIdReply));
  }
  FUZZ_CHECK(link->ReplyData().size() <= 249);
  FUZZ_CHECK(link->Log.CommLogText().size() <= CommLog::kMaxTextBytes);
  FUZZ_CHECK(link->Parser().RxCount() >= 0 &&
             static_cast<std::size_t>(link->Parser().RxCount()) <= ReplyParser::kFrameBytes);
}

}  // namespace
}  // namespace brelix

// Layout: flags, then payloads as (length byte, bytes).
BRELIX_FUZZ_TARGET {
  using namespace brelix;
  fuzz::Input in(data, size);
  const std::uint8_t flags = in.Byte();
  std::vector<Bytes> chunks;
  Bytes stream;
  while (!in.Empty()) {
    const auto piece = in.Take(in.Byte());
    if (piece.empty()) continue;
    chunks.emplace_back(piece.begin(), piece.end());
    stream.insert(stream.end(), piece.begin(), piece.end());
  }
  const std::vector<Event> expected = Reference(stream);
  CheckParserSplits(chunks, stream, expected);
  CheckReceivePath(flags, chunks, stream, expected);
  return 0;
}
