#include "link/LinkSupervision.h"

#include <algorithm>
#include <array>
#include <string>

#include "link/BulkTransfers.h"
#include "link/BusyScope.h"
#include "link/Communications.h"
#include "link/TransferUi.h"
#include "model/GlobalValue.h"
#include "platform/DepthScope.h"

namespace brelix {

LinkSupervision::LinkSupervision(Communications& link, BulkTransfers& transfers, GlobalValue& model,
                                 Scheduler& scheduler, BusyState& busy, TransferUi& ui)
    : link_(link),
      transfers_(transfers),
      model_(model),
      scheduler_(scheduler),
      busy_(busy),
      ui_(ui) {
  tmrCommBaseTicks_ = scheduler_.AddTimer(
      kTickMs, [this] { OnTimer(); }, true);
  scheduler_.SetPace(tmrCommBaseTicks_, kTickMs);
  lastTickMs_ = scheduler_.clock().NowMs();
  link_.SetBeforeOnline([this] { WakeUp(); });
  link_.SetDeviceArrival([this] { OnDeviceArrival(); });
  transfers_.SetModeUnknown([this] { SetAsideUnreadable(); });
}

LinkSupervision::~LinkSupervision() {
  transfers_.SetModeUnknown(nullptr);
  link_.SetDeviceArrival(nullptr);
  link_.SetBeforeOnline(nullptr);
  scheduler_.RemoveTimer(tmrCommBaseTicks_);
}

void LinkSupervision::OnTimer() {
  const std::int32_t slept = sleepTicks_ - 1;
  sleepTicks_ = 1;
  // The ticks slept through, late: the plan made sure none of them acts,
  // and should one still fall due, it is left to the tick that runs now.
  for (std::int32_t i = 0; i < slept && !NextTickActs(); ++i) CommBaseTick();
  lastTickMs_ = scheduler_.clock().NowMs();
  {
    DepthScope tick(tickDepth_);
    CommBaseTick();
  }
  PlanSleep();
}

bool LinkSupervision::NextTickActs() const {
  if (link_.DeviceOnline || link_.FullReadPending) return true;
  if (!link_.OfflineMode() && SearchTicks + 1 >= kSearchTicks) return true;
  return model_.BlinkTicks >= 1 && model_.BlinkTicks + 1 > kBlinkPeriodTicks;
}

std::int32_t LinkSupervision::TicksToNextEvent() const {
  // Until the curve has shown its marker the blink may start at any tick.
  if (!sleepAllowed_ || link_.DeviceOnline || link_.OfflineMode() || link_.FullReadPending ||
      model_.BlinkTicks < 1)
    return 1;
  const std::int32_t toSearch = kSearchTicks - SearchTicks;
  const std::int32_t toBlink = kBlinkPeriodTicks + 1 - model_.BlinkTicks;
  return std::max<std::int32_t>(1, std::min(toSearch, toBlink));
}

void LinkSupervision::PlanSleep() {
  // A tick nested in another's waits keeps the pace: the outer tick has yet
  // to move its own counts.
  if (tickDepth_ > 0 || !Running() || sleepTicks_ != 1) return;
  const std::int32_t ticks = TicksToNextEvent();
  // The timer is armed for the tick after the last one; when that tick's
  // time has already come (a tick that outlasted its period), it runs.
  if (ticks == 1 || lastTickMs_ + kTickMs <= scheduler_.clock().NowMs()) return;
  sleepTicks_ = ticks;
  scheduler_.SetNextDue(tmrCommBaseTicks_, lastTickMs_ + std::int64_t{ticks} * kTickMs);
}

void LinkSupervision::WakeUp() {
  if (!Running() || sleepTicks_ == 1) return;
  const std::int64_t now = scheduler_.clock().NowMs();
  std::int64_t passed = (now - lastTickMs_) / kTickMs;
  // The tick of this very millisecond comes after what woke the link tick,
  // unless the scheduler has had the tick's turn in this millisecond.
  if (passed > 0 && lastTickMs_ + passed * kTickMs == now &&
      !scheduler_.Reached(tmrCommBaseTicks_, now))
    --passed;
  passed = std::min<std::int64_t>(passed, sleepTicks_ - 1);
  sleepTicks_ = 1;
  for (; passed > 0 && !NextTickActs(); --passed) {
    CommBaseTick();
    lastTickMs_ += kTickMs;
  }
  scheduler_.SetNextDue(tmrCommBaseTicks_, lastTickMs_ + kTickMs);
}

void LinkSupervision::SetOfflineMode(bool on) { ChangeOfflineMode(on, false); }

void LinkSupervision::SetAsideUnreadable() { ChangeOfflineMode(true, true); }

void LinkSupervision::ChangeOfflineMode(bool on, bool setAside) {
  // The tick may be sleeping through ticks that passed in the mode before.
  WakeUp();
  link_.SetOfflineMode(on, setAside);
}

void LinkSupervision::OnDeviceArrival() {
  if (link_.SetAside()) SetOfflineMode(false);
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
  if (!link_.DeviceOnline && !link_.OfflineMode())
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
  if (++link_.SyncMissTicks > kMaxMissTicks) link_.LoseLink();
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
