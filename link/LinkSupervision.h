#pragma once

#include <cstdint>
#include <functional>

#include "platform/Scheduler.h"

namespace brelix {

class BulkTransfers;
class BusyState;
class Communications;
class GlobalValue;
class TransferUi;

// Keeps the link alive: the 50 ms link tick searches for the processor while
// offline, sends keep-alives while online and declares the link lost when
// they go unanswered, starts the full read after the processor identified
// itself, and paces the blink of the curve's selected marker. Ticks run
// inside reply waits too (the full read runs inside a tick).
// Searching, a tick does nothing but count until the search or the blink
// falls due, and each tick wakes the whole program: the timer then sleeps
// through those ticks and runs them when it fires, before the tick that
// acts. What changes the link's state while it sleeps (an identification,
// offline mode) wakes it first, so every tick sees the state the 50 ms tick
// would have seen.
class LinkSupervision {
 public:
  static constexpr int kTickMs = 50;
  static constexpr std::int32_t kKeepAliveTicks = 20;
  static constexpr std::int32_t kSearchTicks = 10;
  // More than this many ticks without a keep-alive answer lose the link.
  static constexpr std::int32_t kMaxMissTicks = 100;
  static constexpr std::int32_t kBlinkPeriodTicks = 4;
  static constexpr std::uint8_t kKeepAlive = 0xFF;

  LinkSupervision(Communications& link, BulkTransfers& transfers, GlobalValue& model,
                  Scheduler& scheduler, BusyState& busy, TransferUi& ui);
  ~LinkSupervision();
  LinkSupervision(const LinkSupervision&) = delete;
  LinkSupervision& operator=(const LinkSupervision&) = delete;

  // The close sequence stops the tick; nothing restarts it.
  void Stop();
  bool Running() const;

  // One tick; the timer calls it every 50 ms.
  void CommBaseTick();

  // Off, the tick runs every 50 ms whatever it has to do: tests and
  // benchmarks compare the sleeping tick with it.
  void SetSleepWhileSearching(bool allowed) { sleepAllowed_ = allowed; }

  // The user chooses or leaves offline mode. Chosen, the link goes down at
  // once (nothing is sent) and no search goes out; left, the search
  // resumes. The connection button and the caption follow. Chosen while a
  // processor is set aside, offline mode becomes the user's own: plugging
  // the processor in again no longer leaves it.
  void SetOfflineMode(bool on);

  // Redraws the curve when the blink changes phase.
  void SetDrawWaveFrame(std::function<void()> draw) { drawWaveFrame_ = std::move(draw); }

  std::int32_t SyncSendTicks = 0;
  std::int32_t SearchTicks = 0;

 private:
  void TickOnline();
  void TickSearch();
  void SendSearchFrame();
  void StartPendingRead();
  void TickBlink();
  void OnTimer();
  // The full read found no mode the console knows: reading that processor
  // again would only loop, so the console goes to offline mode and takes
  // no identification until the device is plugged in again or the user
  // chooses online mode.
  void SetAsideUnreadable();
  // The one way offline mode changes.
  void ChangeOfflineMode(bool on, bool setAside);
  void OnDeviceArrival();
  // The next tick would do more than move counts.
  bool NextTickActs() const;
  // Ticks until the next one that acts, 1 unless searching.
  std::int32_t TicksToNextEvent() const;
  void PlanSleep();
  // Runs the ticks slept through (the one falling due now only when the
  // 50 ms tick would already have run it) and returns to the 50 ms pace.
  void WakeUp();

  Communications& link_;
  BulkTransfers& transfers_;
  GlobalValue& model_;
  Scheduler& scheduler_;
  BusyState& busy_;
  TransferUi& ui_;
  std::function<void()> drawWaveFrame_;
  Scheduler::TimerId tmrCommBaseTicks_ = 0;
  bool sleepAllowed_ = true;
  // Ticks running, nested in each other's waits.
  int tickDepth_ = 0;
  // When the last tick ran (or was run late, slept through).
  std::int64_t lastTickMs_ = 0;
  // The timer is armed for this tick after lastTickMs_'s.
  std::int32_t sleepTicks_ = 1;
};

}  // namespace brelix
