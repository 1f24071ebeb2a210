#include "link/Communications.h"

#include <algorithm>
#include <utility>

#include "link/LinkUi.h"
#include "link/Transport.h"
#include "model/GlobalValue.h"
#include "platform/DepthScope.h"
#include "platform/EventPump.h"
#include "platform/Notifier.h"

namespace brelix {
Communications::Communications(GlobalValue& model, Scheduler& scheduler, EventPump& pump,
                               Transport& transport, Notifier& notifier, LinkUi& ui,
                               const DeviceSettings& settings)
    : model_(model),
      scheduler_(scheduler),
      pump_(pump),
      transport_(transport),
      notifier_(notifier),
      ui_(ui),
      settings_(settings) {
  transport_.SetDataArrival(
      [this](std::span<const std::uint8_t> bytes) { ParseReceivedData(bytes); });
  transport_.SetDeviceArrival([this] {
    if (deviceArrival_) deviceArrival_();
  });
  orphan_.timeOuter = scheduler_.AddTimer(kReplyTimeoutMs, [this] { TimeOuter_Timer(orphan_); });
  owedTimer_ = scheduler_.AddTimer(kOwedReplyMs, [this] {
    scheduler_.SetEnabled(owedTimer_, false);
    Dispatch();
  });
}

Communications::~Communications() {
  transport_.SetDataArrival(nullptr);
  transport_.SetDeviceArrival(nullptr);
  scheduler_.RemoveTimer(orphan_.timeOuter);
  scheduler_.RemoveTimer(owedTimer_);
}

bool Communications::SendFrame(std::span<const std::uint8_t> frame) {
  return transport_.SendData(frame);
}

class Communications::Registration {
 public:
  Registration(Communications& link, Request& request) : link_(link), request_(request) {
    request_.timeOuter = link_.scheduler_.AddTimer(
        kReplyTimeoutMs, [&link, &request] { link.TimeOuter_Timer(request); });
    link_.queue_.push_back(&request_);
  }
  ~Registration() {
    link_.scheduler_.RemoveTimer(request_.timeOuter);
    std::erase(link_.queue_, &request_);
    if (link_.onWire_ == &request_) link_.Orphan(request_);
  }
  Registration(const Registration&) = delete;
  Registration& operator=(const Registration&) = delete;

 private:
  Communications& link_;
  Request& request_;
};

bool Communications::SendCommand(std::int32_t command, std::int32_t selector, std::int32_t address,
                                 std::optional<std::int32_t> setting, Delivery delivery) {
  std::optional<std::vector<std::uint8_t>> frame =
      CommandFrame::Build(model_, command, selector, address, NextFrameMode, setting);
  // The digits live on only in this command's own frame.
  if (command == 8) model_.PwdDigits.fill(0);
  if (!frame || Withheld(*frame)) {
    replyData_.clear();
    return false;
  }

  Request request;
  request.once = delivery == Delivery::Once;
  request.frame = std::move(*frame);
  request.secret = CommandFrame::SecretBytes(request.frame);
  {
    Registration registration(*this, request);
    DepthScope wait(waitDepth_);
    Dispatch();
    while (request.state != Request::State::Done && !AppClosing) pump_.PumpOnce();
    if (request.state != Request::State::Done) FinishWhileClosing(request);
  }
  if (request.accepted) {
    replyData_ = std::move(request.reply);
    return true;
  }
  replyData_.clear();
  return false;
}

Communications::Withholding Communications::Withhold(FrameTest test) {
  withheld_.push_back(test);
  std::vector<Request*> withdrawn;
  for (Request* r : queue_)
    if (test(r->frame)) withdrawn.push_back(r);
  for (Request* r : withdrawn) {
    std::erase(queue_, r);
    Finish(*r, false);
  }
  if (onWire_ != nullptr && onWire_ != &orphan_ && test(onWire_->frame)) {
    Request& out = *onWire_;
    Orphan(out);
    Finish(out, false);
  }
  return Withholding(*this, test);
}

Communications::Withholding::~Withholding() {
  if (link_ == nullptr) return;
  auto& tests = link_->withheld_;
  if (const auto it = std::find(tests.begin(), tests.end(), test_); it != tests.end())
    tests.erase(it);
}

bool Communications::Withheld(std::span<const std::uint8_t> frame) const {
  return std::any_of(withheld_.begin(), withheld_.end(),
                     [frame](FrameTest test) { return test(frame); });
}

void Communications::Orphan(const Request& request) {
  SetOnWire(&orphan_);
  orphan_.state = Request::State::OnWire;
  orphan_.sentOnline = request.sentOnline;
  orphan_.sent = request.sent;
  orphan_.firstSentMs = request.firstSentMs;
  orphan_.lastSentMs = request.lastSentMs;
  scheduler_.SetEnabled(orphan_.timeOuter, false);
  scheduler_.SetEnabled(orphan_.timeOuter, true);
}

void Communications::BeginClosing() {
  if (!AppClosing) onlineWhenClosingBegan_ = DeviceOnline;
  AppClosing = true;
}

bool Communications::CanBuild(std::int32_t command, std::int32_t selector, std::int32_t address,
                              std::optional<std::int32_t> setting) const {
  std::int32_t frameMode = NextFrameMode;
  return CommandFrame::Build(model_, command, selector, address, frameMode, setting).has_value();
}

void Communications::Dispatch() {
  if (onWire_ != nullptr || queue_.empty()) return;
  // Whatever has arrived came before this request and cannot be its reply,
  // however long the poll lets it wait: it is parsed now, with nothing
  // awaited. A late second reply to a request that was sent again is spent
  // so, and an identification still brings the link up first. Inside a
  // parse, input is held behind the chunk in hand anyway.
  if (parseDepth_ == 0) {
    transport_.TakeWaitingInput();
    // The parse may have run the event loop, and a command sent in it.
    if (onWire_ != nullptr || queue_.empty()) return;
  }
  if (AwaitingOwedReplies()) return;
  Request* next = queue_.front();
  queue_.pop_front();
  // A partly received frame is stale: no request before this one waits.
  parser_.ResetFrame();
  SetOnWire(next);
  next->state = Request::State::OnWire;
  --next->attemptsLeft;
  next->sentOnline = DeviceOnline;
  scheduler_.SetEnabled(next->timeOuter, false);
  scheduler_.SetEnabled(next->timeOuter, true);
  Transmit(*next);
}

void Communications::SetOnWire(Request* request) {
  onWire_ = request;
  FollowReplyAwaited();
}

void Communications::FollowReplyAwaited() {
  // A request held for an owed reply goes out as soon as that reply is read.
  const bool held = owedReplies_ > 0 && !queue_.empty();
  transport_.SetReplyAwaited(onWire_ != nullptr || held);
}

bool Communications::AwaitingOwedReplies() {
  if (owedReplies_ == 0) return false;
  const std::int64_t now = scheduler_.clock().NowMs();
  if (now >= owedUntilMs_) {
    // Lost, or so late that nothing can tell it from a newer reply. The
    // caller sends the next request.
    ClearOwedReplies();
    return false;
  }
  if (!scheduler_.Enabled(owedTimer_)) {
    scheduler_.SetInterval(owedTimer_, static_cast<int>(owedUntilMs_ - now));
    scheduler_.SetEnabled(owedTimer_, true);
  }
  FollowReplyAwaited();
  return true;
}

void Communications::Owe(int replies, std::int64_t untilMs) {
  if (replies <= 0 || !DeviceOnline) return;
  owedReplies_ += replies;
  owedUntilMs_ = std::max(owedUntilMs_, untilMs);
  // A deadline moved on restarts the timer at the next dispatch.
  scheduler_.SetEnabled(owedTimer_, false);
}

void Communications::ForgetOwedReplies() {
  // The deadline stays set while the last owed reply is being counted.
  const bool held = owedUntilMs_ != 0 && onWire_ == nullptr && !queue_.empty();
  ClearOwedReplies();
  if (!held) return;
  // Whatever forgets them, the request held for them goes out now: after
  // the input in hand, or from the owed timer, due at once (the caller may
  // be anywhere, even inside a dispatch of its own).
  if (parseDepth_ > 0) {
    dispatchAfterParse_ = true;
  } else {
    scheduler_.SetEnabled(owedTimer_, true);
    scheduler_.SetNextDue(owedTimer_, scheduler_.clock().NowMs());
  }
}

void Communications::ClearOwedReplies() {
  owedReplies_ = 0;
  owedUntilMs_ = 0;
  scheduler_.SetEnabled(owedTimer_, false);
  FollowReplyAwaited();
}

void Communications::Transmit(Request& request) {
  const std::int64_t now = scheduler_.clock().NowMs();
  if (request.sent++ == 0) request.firstSentMs = now;
  request.lastSentMs = now;
  SendFrame(request.frame);
  Log.AddSend(request.frame, request.secret.first, request.secret.count);
}

void Communications::FinishWhileClosing(Request& request) {
  // Every wait ends at once and nobody awaits a reply any more. A request
  // still queued goes out once while the processor counts as online, a
  // last word whatever the link's state; none goes out again.
  std::erase(queue_, &request);
  if (onWire_ == &request) SetOnWire(nullptr);
  scheduler_.SetEnabled(request.timeOuter, false);
  if (request.attemptsLeft == kMaxAttempts && (DeviceOnline || request.once)) {
    if (onWire_ == nullptr) parser_.ResetFrame();
    --request.attemptsLeft;
    Transmit(request);
  }
  Finish(request, false);
  GoOffline();
  Dispatch();
}

void Communications::TimeOuter_Timer(Request& request) {
  scheduler_.SetEnabled(request.timeOuter, false);
  if (onWire_ != &request) return;
  SetOnWire(nullptr);
  // Only an online processor that stops answering is lost. A request sent
  // while offline is tried once, even when the processor identified itself
  // meanwhile: it was never a request of that link.
  const bool online = request.sentOnline && DeviceOnline;
  if (online) ++silentRequests_;
  if (&request == &orphan_ || request.once) {
    Finish(request, false);
    // Given up, though its reply may only be late.
    if (online) Owe(request.sent, request.lastSentMs + kOwedReplyMs);
  } else if (!request.sentOnline) {
    Finish(request, false);
    if (!DeviceOnline) GoOffline();
  } else if (request.attemptsLeft > 0 && online && silentRequests_ < kMaxAttempts) {
    // Sent again at once, ahead of every request queued, all issued after
    // it (the queue is in the order issued, and this one was its front):
    // its first copy's reply may only be late, and it must end this
    // request's wait, not a newer one's. Keeping its place also keeps a
    // write ahead of newer writes of its parameter and of a recall or store
    // issued after it.
    request.state = Request::State::Queued;
    queue_.push_front(&request);
    ++resends_;
  } else {
    Finish(request, false);
    if (!AppClosing && DeviceOnline)
      LoseLink();
    else
      GoOffline();
  }
  Dispatch();
}

void Communications::Finish(Request& request, bool accepted) {
  request.state = Request::State::Done;
  request.accepted = accepted;
  scheduler_.SetEnabled(request.timeOuter, false);
}

void Communications::LoseLink() {
  GoOffline();
  AbandonReplies();
  if (!AppClosing) notifier_.Show(kTimeoutMessage, MsgIcon::Exclamation, MsgButtons::Ok);
}

void Communications::GoOffline() {
  DeviceOnline = false;
  ForgetOwedReplies();
  ui_.ShowLinkState(DeviceOnline, offlineMode_);
  ui_.SetStatusText("已连断开连接");
}

void Communications::SetOfflineMode(bool on, bool setAside) {
  offlineMode_ = on;
  setAside_ = on && setAside;
  // Nothing is sent: a request waiting on the processor fails at its
  // time-out, the link being down. One held for an owed reply is held no
  // longer, and goes out as it would behind a request on the wire.
  if (on) {
    DeviceOnline = false;
    ForgetOwedReplies();
  }
  ui_.ShowLinkState(DeviceOnline, offlineMode_);
  if (on) Dispatch();
}

void Communications::AbandonReplies() {
  if (onWire_ != nullptr) Finish(*onWire_, false);
  SetOnWire(nullptr);
  // A last word still goes out, once, to whatever device is there.
  std::erase_if(queue_, [this](Request* r) {
    if (r->once) return false;
    Finish(*r, false);
    return true;
  });
  silentRequests_ = 0;
  Dispatch();
}

void Communications::ParseReceivedData(std::span<const std::uint8_t> bytes) {
  if (bytes.empty()) return;
  // A handler of the parser may run the event loop (the page reset on
  // connect); input that arrives meanwhile waits for the chunk in hand.
  if (parseDepth_ > 0) {
    heldChunks_.emplace_back(bytes.begin(), bytes.end());
    return;
  }
  {
    DepthScope parse(parseDepth_);
    ParseChunk(bytes);
    while (!heldChunks_.empty()) {
      const std::vector<std::uint8_t> chunk = std::move(heldChunks_.front());
      heldChunks_.pop_front();
      ParseChunk(chunk);
    }
  }
  if (std::exchange(dispatchAfterParse_, false)) Dispatch();
}

void Communications::ParseChunk(std::span<const std::uint8_t> bytes) {
  parser_.Feed(bytes, *this);
  const bool loneKeepAlive = bytes.size() == 1 && bytes[0] == ReplyParser::kKeepAlive;
  if (Log.CommLogOn() && (!loneKeepAlive || Log.CommLogSync())) Log.AddReceived(bytes);
}

void Communications::OnKeepAlive() { SyncMissTicks = 0; }

void Communications::OnKeyReset() {
  model_.ParamTable.At(kSlotSing, kKeyAddr).Value = kKeyNeutral;
  ui_.SetToneLabel(kKeyNeutral);
}

void Communications::OnBadFrame() { Log.AddEntry("数据校验失败！"); }

void Communications::OnGoodFrame(std::span<const std::uint8_t> data) {
  if (!DeviceOnline) {
    AcceptIdentification(data);
    return;
  }
  if (onWire_ == nullptr) {
    // A reply owed to a frame that went out before: dropped, and once none
    // is owed any more the next request goes out. The processor's
    // identification answers no request (a late answer to a search, or
    // sent unasked): it is not one of them.
    if (owedReplies_ > 0 && !settings_.IsIdentification(data) && --owedReplies_ == 0)
      ForgetOwedReplies();
    return;
  }
  // A request sent before the link came up gets no answer of the link's.
  if (!onWire_->sentOnline) return;
  // Replies carry no command or address: whatever good frame comes while a
  // request is on the wire is its reply. Input that came before the request
  // was parsed before it went out, but a stray reply that lands after it
  // (the second reply to a request sent twice, arriving late) still cannot
  // be told apart.
  Request& answered = *onWire_;
  SetOnWire(nullptr);
  silentRequests_ = 0;
  answered.reply.assign(data.begin(), data.end());
  Finish(answered, true);
  // Further copies of its frame are still to be answered, each about as
  // long after it as this answer took after the first.
  // Its wait lasts kLongestWaitMs at most, so the answer took no longer.
  const std::int64_t now = scheduler_.clock().NowMs();
  const std::int64_t took = std::min<std::int64_t>(now - answered.firstSentMs, kLongestWaitMs);
  Owe(answered.sent - 1, answered.lastSentMs + took + kOwedMarginMs);
  // The rest of the input in hand came before the next request.
  dispatchAfterParse_ = true;
}

void Communications::AcceptIdentification(std::span<const std::uint8_t> data) {
  if (!settings_.IsIdentification(data) || setAside_) return;
  const auto& id = settings_.DeviceIdReply;
  if (data.size() > id.size()) {
    if (data[id.size()] == '1') DeviceVariant = false;
    if (data[id.size()] == '3') DeviceVariant = true;
  }
  silentRequests_ = 0;
  ForgetOwedReplies();
  ui_.ResetPagesAfterConnect();
  Log.AddEntry("已进入联机！");
  if (beforeOnline_) beforeOnline_();
  DeviceOnline = true;
  ++linkGeneration_;
  ui_.ShowLinkState(DeviceOnline, offlineMode_);
  ui_.SetStatusText("已联机");
  FullReadPending = true;
}

}  // namespace brelix
