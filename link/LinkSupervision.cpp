#include "link/LinkSupervision.h"

#include <algorithm>
#include <array>
#include <string>

#include "link/BulkTransfers.h"
#include "link/BusyScope.h"
#include "link/Communications.h"
#include "link/TransferUi.h"
#include "model/GlobalValue.h"
#include "platform/Notifier.h"

namespace brelix {

LinkSupervision::LinkSupervision(Communications& link, BulkTransfers& transfers, GlobalValue& model,
                                 Scheduler& scheduler, Notifier& notifier, BusyState& busy,
                                 TransferUi& ui)
    : link_(link),
      transfers_(transfers),
      model_(model),
      scheduler_(scheduler),
      notifier_(notifier),
      busy_(busy),
      ui_(ui) {
  tmrCommBaseTicks_ = scheduler_.AddTimer(
      kTickMs, [this] { OnTimer(); }, true);
  armedAtMs_ = scheduler_.clock().NowMs();
  link_.SetBeforeOnline([this] { WakeUp(); });
}

LinkSupervision::~LinkSupervision() {
  link_.SetBeforeOnline(nullptr);
  scheduler_.RemoveTimer(tmrCommBaseTicks_);
}

void LinkSupervision::OnTimer() {
  const std::int32_t ticks = sleepTicks_;
  sleepTicks_ = 1;
  armedAtMs_ = scheduler_.clock().NowMs();
  // Ticks nested in this one's waits come at the usual pace.
  if (scheduler_.Interval(tmrCommBaseTicks_) != kTickMs)
    scheduler_.SetInterval(tmrCommBaseTicks_, kTickMs);
  for (std::int32_t i = 1; i < ticks; ++i) CountQuietTick();
  CommBaseTick();
  PlanSleep();
}

void LinkSupervision::CountQuietTick() {
  link_.SyncMissTicks = 0;
  SyncSendTicks = 0;
  if (link_.OfflineMode)
    SearchTicks = 0;
  else
    ++SearchTicks;
  if (model_.BlinkTicks >= 1) ++model_.BlinkTicks;
}

std::int32_t LinkSupervision::TicksToNextEvent() const {
  // Until the curve has shown its marker the blink may start at any tick.
  if (link_.DeviceOnline || link_.OfflineMode || link_.FullReadPending || model_.BlinkTicks < 1)
    return 1;
  const std::int32_t toSearch = kSearchTicks - SearchTicks;
  const std::int32_t toBlink = kBlinkPeriodTicks + 1 - model_.BlinkTicks;
  return std::max<std::int32_t>(1, std::min(toSearch, toBlink));
}

void LinkSupervision::PlanSleep() {
  // A tick that stopped the timer, or a nested one that already planned.
  if (!Running() || sleepTicks_ != 1) return;
  const std::int32_t ticks = TicksToNextEvent();
  if (ticks == 1) return;
  sleepTicks_ = ticks;
  armedAtMs_ = scheduler_.clock().NowMs();
  scheduler_.SetInterval(tmrCommBaseTicks_, ticks * kTickMs);
}

void LinkSupervision::WakeUp() {
  if (!Running() || sleepTicks_ == 1) return;
  const std::int64_t now = scheduler_.clock().NowMs();
  // The ticks whose time has come; none of them had anything to do.
  const std::int32_t passed = static_cast<std::int32_t>(
      std::clamp<std::int64_t>((now - armedAtMs_) / kTickMs, 0, sleepTicks_ - 1));
  for (std::int32_t i = 0; i < passed; ++i) CountQuietTick();
  armedAtMs_ += static_cast<std::int64_t>(passed) * kTickMs;
  sleepTicks_ = 1;
  scheduler_.SetInterval(tmrCommBaseTicks_,
                         static_cast<int>(std::max<std::int64_t>(1, armedAtMs_ + kTickMs - now)));
}

void LinkSupervision::Stop() { scheduler_.SetEnabled(tmrCommBaseTicks_, false); }

bool LinkSupervision::Running() const { return scheduler_.Enabled(tmrCommBaseTicks_); }

void LinkSupervision::CommBaseTick() {
  if (link_.DeviceOnline) {
    TickOnline();
  } else {
    link_.SyncMissTicks = 0;
    SyncSendTicks = 0;
  }
  // After the online branch, so a loss found there searches at once.
  if (!link_.DeviceOnline && !link_.OfflineMode)
    TickSearch();
  else
    SearchTicks = 0;
  StartPendingRead();
  TickBlink();
}

void LinkSupervision::TickOnline() {
  if (++SyncSendTicks >= kKeepAliveTicks) {
    SyncSendTicks = 0;
    const std::array<std::uint8_t, 1> keepAlive{kKeepAlive};
    link_.SendFrame(keepAlive);
    if (link_.Log.CommLogSync()) link_.Log.AddEntry("发送同步字FF");
    if (ui_.ProgressShowContent() == 1) ui_.SetProgressValue(ui_.ProgressValue() + 1);
  }
  if (++link_.SyncMissTicks > kMaxMissTicks) LoseLink();
}

void LinkSupervision::LoseLink() {
  // The message box runs the event loop: by the time it shows, the link is
  // offline and every waiting request has failed, so nothing that runs
  // inside it sees a link that is already gone as online.
  link_.AbandonReplies();
  link_.GoOffline();
  if (!link_.AppClosing) notifier_.Show(kLossMessage, MsgIcon::Exclamation, MsgButtons::Ok);
}

void LinkSupervision::TickSearch() {
  if (++SearchTicks < kSearchTicks) return;
  SearchTicks = 0;
  SendSearchFrame();
}

void LinkSupervision::SendSearchFrame() {
  const DeviceSettings::SearchTag& tag = link_.Settings().DeviceSearchTag;
  // A tag that would break the frame on the wire never goes out.
  if (!DeviceSettings::IsValidSearchTag(tag)) return;
  link_.Parser().ResetFrame();
  link_.SendFrame(DeviceSettings::SearchFrame(tag));
  std::string line = "联机查找: 发送(FE FA 23 23 23 0F + '";
  line.append(tag.begin(), tag.end());
  line += "')到USB";
  link_.Log.AddEntry(line);
}

void LinkSupervision::StartPendingRead() {
  if (!link_.FullReadPending) return;
  // A flag left from before a loss or offline mode belongs to a link that
  // is gone; while another operation runs, the read waits for its end.
  if (!link_.DeviceOnline || link_.AppClosing) {
    link_.FullReadPending = false;
    return;
  }
  if (busy_.Busy()) return;
  // Cleared first: the read's waits run further ticks.
  link_.FullReadPending = false;
  transfers_.ReadAllParams(0, true, BulkTransfers::kReadPage);
}

void LinkSupervision::TickBlink() {
  if (model_.BlinkTicks < 1) return;
  if (++model_.BlinkTicks <= kBlinkPeriodTicks) return;
  model_.BlinkTicks = 1;
  model_.BlinkPhase = !model_.BlinkPhase;
  if (drawWaveFrame_) drawWaveFrame_();
}

}  // namespace brelix
