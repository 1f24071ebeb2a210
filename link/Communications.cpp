#include "link/Communications.h"

#include <algorithm>

#include "link/CommandFrame.h"
#include "link/LinkUi.h"
#include "link/Transport.h"
#include "model/GlobalValue.h"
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
}

Communications::~Communications() { transport_.SetDataArrival(nullptr); }

bool Communications::SendFrame(std::span<const std::uint8_t> frame) {
  return transport_.SendData(frame);
}

bool Communications::SendCommand(std::int32_t command, std::int32_t selector, std::int32_t address,
                                 std::optional<std::int32_t> setting) {
  const std::optional<std::vector<std::uint8_t>> frame =
      CommandFrame::Build(model_, command, selector, address, NextFrameMode, setting);
  // The digits live on only in this command's own frame.
  if (command == 8) model_.PwdDigits.fill(0);
  if (!frame) return false;
  const CommandFrame::Span secret = CommandFrame::SecretBytes(*frame);

  Request request;
  bool accepted = false;
  int attemptsLeft = kMaxAttempts;
  do {
    WaitForWire();
    // A partly received frame is stale, unless it may be the reply to an
    // outer command that is still waiting (only while closing).
    if (outstanding_.empty()) parser_.ResetFrame();
    request.pending = true;
    request.accepted = false;
    outstanding_.push_back(&request);
    SendFrame(*frame);
    Log.AddSend(*frame, secret.first, secret.count);
    accepted = WaitForReply(request);
    Forget(request);
    if (accepted) break;
    --attemptsLeft;
  } while (attemptsLeft > 0 && DeviceOnline);

  if (accepted) {
    replyData_ = std::move(request.reply);
    return true;
  }
  replyData_.clear();
  FailCommand();
  return false;
}

void Communications::WaitForWire() {
  ++waitDepth_;
  while (!outstanding_.empty() && !AppClosing) pump_.PumpOnce();
  --waitDepth_;
}

bool Communications::WaitForReply(Request& request) {
  ++waitDepth_;
  request.timeOuter = scheduler_.AddTimer(
      kReplyTimeoutMs, [this, &request] { TimeOuter_Timer(request); }, true);
  while (request.pending && !AppClosing) pump_.PumpOnce();
  scheduler_.RemoveTimer(request.timeOuter);
  request.timeOuter = 0;
  --waitDepth_;
  return request.accepted;
}

void Communications::TimeOuter_Timer(Request& request) {
  request.pending = false;
  request.accepted = false;
  scheduler_.SetEnabled(request.timeOuter, false);
  Forget(request);
}

void Communications::Forget(Request& request) { std::erase(outstanding_, &request); }

void Communications::FailCommand() {
  if (!AppClosing && DeviceOnline)
    notifier_.Show(kTimeoutMessage, MsgIcon::Exclamation, MsgButtons::Ok);
  GoOffline();
}

void Communications::GoOffline() {
  DeviceOnline = false;
  ui_.ShowLinkState(DeviceOnline, OfflineMode);
  ui_.SetStatusText("已连断开连接");
}

void Communications::AbandonReplies() {
  for (Request* r : outstanding_) {
    r->pending = false;
    r->accepted = false;
    scheduler_.SetEnabled(r->timeOuter, false);
  }
  outstanding_.clear();
}

void Communications::ParseReceivedData(std::span<const std::uint8_t> bytes) {
  if (bytes.empty()) return;
  // A handler of the parser may run the event loop (the page reset on
  // connect); input that arrives meanwhile waits for the chunk in hand.
  if (parsing_) {
    heldChunks_.emplace_back(bytes.begin(), bytes.end());
    return;
  }
  parsing_ = true;
  ParseChunk(bytes);
  while (!heldChunks_.empty()) {
    const std::vector<std::uint8_t> chunk = std::move(heldChunks_.front());
    heldChunks_.pop_front();
    ParseChunk(chunk);
  }
  parsing_ = false;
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
  if (outstanding_.empty()) return;
  Request* oldest = outstanding_.front();
  outstanding_.pop_front();
  oldest->reply.assign(data.begin(), data.end());
  oldest->pending = false;
  oldest->accepted = true;
  scheduler_.SetEnabled(oldest->timeOuter, false);
}

void Communications::AcceptIdentification(std::span<const std::uint8_t> data) {
  const auto& id = settings_.DeviceIdReply;
  if (data.size() < id.size() || !std::equal(id.begin(), id.end(), data.begin())) return;
  if (data.size() > id.size()) {
    if (data[id.size()] == '1') DeviceVariant = false;
    if (data[id.size()] == '3') DeviceVariant = true;
  }
  ui_.ResetPagesAfterConnect();
  Log.AddEntry("已进入联机！");
  DeviceOnline = true;
  ui_.ShowLinkState(DeviceOnline, OfflineMode);
  ui_.SetStatusText("已联机");
  FullReadPending = true;
}

}  // namespace brelix
