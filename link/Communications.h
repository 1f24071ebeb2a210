#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "link/CommLog.h"
#include "link/CommandFrame.h"
#include "link/DeviceSettings.h"
#include "link/ReplyParser.h"
#include "platform/Scheduler.h"

namespace brelix {

class EventPump;
class GlobalValue;
class LinkUi;
class Notifier;
class Transport;

// The device link of one console: request frames and their reply waits,
// the reply parser, the link flags and the communication log.
//
// Waits run the event loop, so commands nest: a command sent from a handler
// inside another command's wait. Requests reach the wire first in, first
// out, whoever waits on whom: a command joins the back of the queue with
// the frame built when it was issued, and goes out when the request before
// it has its reply or has timed out. One request at a time awaits a reply,
// so a lost request cannot shift the replies of later ones; the processor
// answers in order, so a good frame completes the request on the wire.
// Input that has arrived before a request goes out is parsed first, with
// no request waiting, so a late reply to an earlier request can only pass
// for this one's when it lands after this one was sent. A request that
// times out is sent again at once, ahead of every request issued after it:
// it keeps its place, so its first copy's late reply ends its own wait.
// Nine requests in a row without a reply mean the processor is gone: the
// link goes offline, every waiting request fails, and only then does the
// message show.
//
// Replies are not matched to requests, so a reply still owed to a frame
// that went out before must not end a later request's wait: a request that
// was given up after its time-out (a last word, a withheld frame), or that
// was answered while further copies of its frame were out, leaves those
// replies owed, and the next request goes out only once they have come
// (they are dropped as strays) or could no longer come: a request given up
// waits kOwedReplyMs from its last frame; copies of an answered frame wait
// as long after the last one as the answer took after the first, plus
// kOwedMarginMs. The processor's identification is never one of them. A
// link lost or made anew owes nothing, and a request held for owed replies
// then goes out at once.
//
// A last word (Delivery::Once) is a request that must reach the processor
// on the way out whatever else happens: it goes out exactly once, behind
// the request on the wire, and is never sent again; a link lost meanwhile
// or the console closing does not stop it (it still fails when the device
// cannot be written).
class Communications : private ReplyParser::Events {
 public:
  enum class Delivery {
    // Tried again after a time-out while the processor stays online.
    Retried,
    // A last word: sent once whatever happens (see above).
    Once,
  };
  // What a request's frame is, for Withhold.
  using FrameTest = bool (*)(std::span<const std::uint8_t> frame);
  class Withholding;

  static constexpr int kReplyTimeoutMs = 600;
  static constexpr int kMaxAttempts = 9;
  // How long a reply owed to a request given up is awaited after its frame.
  static constexpr int kOwedReplyMs = 5 * kReplyTimeoutMs;
  static constexpr int kOwedMarginMs = 100;
  // The longest a request waits for its reply, over all its attempts.
  static constexpr int kLongestWaitMs = kMaxAttempts * kReplyTimeoutMs;
  static constexpr std::int32_t kKeyAddr = 2598;
  static constexpr std::int32_t kKeyNeutral = 5;
  static constexpr std::string_view kTimeoutMessage =
      "Connection for data transmission timed out. The device is disconnected.";

  Communications(GlobalValue& model, Scheduler& scheduler, EventPump& pump, Transport& transport,
                 Notifier& notifier, LinkUi& ui, const DeviceSettings& settings);
  ~Communications() override;
  Communications(const Communications&) = delete;
  Communications& operator=(const Communications&) = delete;

  // Sends a request and waits for its reply, up to kMaxAttempts times while
  // the processor stays online. True when a reply came; ReplyData() then
  // holds it. A request that cannot be built (unknown command, address or
  // value out of range) sends nothing and returns False. setting: see
  // CommandFrame::Build (command 0 for another setting than BassMode).
  bool SendCommand(std::int32_t command, std::int32_t selector, std::int32_t address,
                   std::optional<std::int32_t> setting = std::nullopt,
                   Delivery delivery = Delivery::Retried);
  // While the returned scope lives no frame that passes the test goes out:
  // one still queued is withdrawn, and one on the wire is not sent again
  // (the SendCommand of either fails at once; the wire stays taken until
  // that frame's reply or time-out, so the reply cannot pass for a later
  // request's); a new one fails without being sent.
  [[nodiscard]] Withholding Withhold(FrameTest test);
  // The frame SendCommand would build for these arguments can be built.
  // Sends nothing and leaves NextFrameMode as it is.
  bool CanBuild(std::int32_t command, std::int32_t selector, std::int32_t address,
                std::optional<std::int32_t> setting = std::nullopt) const;
  // Hands bytes to the transport as they are; its result is not awaited.
  bool SendFrame(std::span<const std::uint8_t> frame);
  // One input report's payload.
  void ParseReceivedData(std::span<const std::uint8_t> bytes);

  // The link is down: flag, connection button, caption, status text.
  void GoOffline();
  // Called just before an identification puts the link online, so that a
  // link tick asleep while searching catches up and comes back to its pace.
  void SetBeforeOnline(std::function<void()> hook) { beforeOnline_ = std::move(hook); }
  // Every request still waiting fails at once (the link was lost).
  void AbandonReplies();
  // The processor is lost: the link goes offline and every waiting request
  // fails; then, unless the console is closing, the message shows. The box
  // runs the event loop: inside it the link is already down and no request
  // still waits on the lost processor.
  void LoseLink();

  // Counts the links made: a new one each time the processor identifies
  // itself. Whoever waits across a loss can tell whether the link it
  // started on is still the one up.
  std::uint64_t LinkGeneration() const { return linkGeneration_; }
  // Raised when the USB device is found after a look that missed it
  // (plugged in again), and when it is first found.
  void SetDeviceArrival(std::function<void()> hook) { deviceArrival_ = std::move(hook); }

  // The data bytes of the reply to the last successful SendCommand, exactly
  // as many as that reply carried; empty after a failed one.
  std::span<const std::uint8_t> ReplyData() const { return replyData_; }
  // A request is on the wire or waiting for it.
  bool ReplyPending() const { return onWire_ != nullptr || !queue_.empty(); }
  // A reply wait is running (possibly several, nested).
  bool ReplyWaitActive() const { return waitDepth_ > 0; }
  // Requests sent again after a time-out, since the link was made.
  std::int64_t Resends() const { return resends_; }
  const ReplyParser& Parser() const { return parser_; }
  ReplyParser& Parser() { return parser_; }
  const DeviceSettings& Settings() const { return settings_; }

  // The console starts to close (AppClosing): every wait ends at once.
  void BeginClosing();
  // The processor was online when the console began to close, so a last
  // word may still reach it, though the waits cut short by the close took
  // the link down since.
  bool OnlineWhenClosingBegan() const { return AppClosing && onlineWhenClosingBegan_; }

  bool DeviceOnline = false;
  // No search goes out: chosen by the user, or a processor whose settings
  // cannot be read was set aside. Link supervision sets it.
  bool OfflineMode() const { return offlineMode_; }
  // Offline mode was entered for a processor whose settings cannot be read:
  // its identifications, asked or not, leave the link down (they would only
  // start another read of it).
  bool SetAside() const { return setAside_; }
  bool AppClosing = false;
  // One-shot mode byte for the next command 0, 1, 2, 3 or 11.
  std::int32_t NextFrameMode = 0;
  // The next link tick reads the processor's parameters.
  bool FullReadPending = false;
  // Ticks since the last keep-alive answer.
  std::int32_t SyncMissTicks = 0;
  bool DeviceVariant = false;
  // 0 KTV, 1 PRO, 2 SPCH, 3..7 USER1..USER5.
  std::int32_t CurrentDeviceMode = 0;
  CommLog Log;

 private:
  // Offline mode has one rule, kept by link supervision (its tick may be
  // asleep): see LinkSupervision::SetOfflineMode. setAside: entered for a
  // processor that cannot be read (see SetAside).
  friend class LinkSupervision;
  void SetOfflineMode(bool on, bool setAside);

  struct Request {
    enum class State { Queued, OnWire, Done };
    std::vector<std::uint8_t> frame;
    CommandFrame::Span secret;
    State state = State::Queued;
    int attemptsLeft = kMaxAttempts;
    // The link was up when the frame last went out: only then may the
    // request be tried again or count against the processor.
    bool sentOnline = false;
    bool accepted = false;
    // A last word: one attempt, kept through a lost link.
    bool once = false;
    // Copies of the frame sent, and when the first and the last went out.
    int sent = 0;
    std::int64_t firstSentMs = 0;
    std::int64_t lastSentMs = 0;
    Scheduler::TimerId timeOuter = 0;
    std::vector<std::uint8_t> reply;
  };
  // A request is known to the link exactly as long as the SendCommand that
  // owns it runs, whichever way that ends (an exception from a handler or
  // a pump included).
  class Registration;

  // Sends the next queued request when none awaits its reply.
  void Dispatch();
  // The request whose reply is awaited (none: nullptr); the transport is
  // told whether one is.
  void SetOnWire(Request* request);
  void Transmit(Request& request);
  // Replies still owed to request's frames, awaited until untilMs.
  void Owe(int replies, std::int64_t untilMs);
  // True while an owed reply may still come: the next request waits (a
  // timer sends it when the wait is over); false once nothing is owed.
  bool AwaitingOwedReplies();
  // No reply is owed any more; a request held for them goes out at once.
  void ForgetOwedReplies();
  void ClearOwedReplies();
  // Tells the transport whether a reply is due: the one to the request on
  // the wire, or one owed that holds the next request.
  void FollowReplyAwaited();
  // The request ends, but its frame is out: the orphan holds the wire until
  // that reply or a time-out.
  void Orphan(const Request& request);
  bool Withheld(std::span<const std::uint8_t> frame) const;
  void FinishWhileClosing(Request& request);
  void TimeOuter_Timer(Request& request);
  void Finish(Request& request, bool accepted);
  void ParseChunk(std::span<const std::uint8_t> bytes);
  void AcceptIdentification(std::span<const std::uint8_t> data);

  void OnKeepAlive() override;
  void OnKeyReset() override;
  void OnGoodFrame(std::span<const std::uint8_t> data) override;
  void OnBadFrame() override;

  GlobalValue& model_;
  Scheduler& scheduler_;
  EventPump& pump_;
  Transport& transport_;
  Notifier& notifier_;
  LinkUi& ui_;
  // The console's settings, shared with the USB control: read at use, so a
  // change while the console runs takes effect.
  const DeviceSettings& settings_;

  ReplyParser parser_;
  // Requests waiting for the wire, in the order they were issued.
  std::deque<Request*> queue_;
  // The request whose reply is awaited.
  Request* onWire_ = nullptr;
  // Requests sent in a row that got no reply.
  int silentRequests_ = 0;
  // Stands on the wire for a request whose SendCommand ended (by an
  // exception) while its frame was out.
  Request orphan_;
  std::vector<std::uint8_t> replyData_;
  int waitDepth_ = 0;
  std::int64_t resends_ = 0;
  // Parses running (a handler of the parser may run the event loop).
  int parseDepth_ = 0;
  // A reply ended a wait: the next request goes out once the input in
  // hand is parsed.
  bool dispatchAfterParse_ = false;
  std::deque<std::vector<std::uint8_t>> heldChunks_;
  std::function<void()> beforeOnline_;
  std::function<void()> deviceArrival_;
  bool offlineMode_ = false;
  bool setAside_ = false;
  std::uint64_t linkGeneration_ = 0;
  std::vector<FrameTest> withheld_;
  int owedReplies_ = 0;
  std::int64_t owedUntilMs_ = 0;
  Scheduler::TimerId owedTimer_ = 0;
  bool onlineWhenClosingBegan_ = false;
};

class Communications::Withholding {
 public:
  Withholding(Communications& link, FrameTest test) : link_(&link), test_(test) {}
  ~Withholding();
  Withholding(Withholding&& other) noexcept
      : link_(std::exchange(other.link_, nullptr)), test_(other.test_) {}
  Withholding(const Withholding&) = delete;
  Withholding& operator=(const Withholding&) = delete;
  Withholding& operator=(Withholding&&) = delete;

 private:
  Communications* link_;
  FrameTest test_;
};

}  // namespace brelix
