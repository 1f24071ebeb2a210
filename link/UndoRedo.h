#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "model/ParamSlotTable.h"
#include "model/UndoHistory.h"
#include "model/UndoPoints.h"
#include "platform/Scheduler.h"

namespace brelix {

class BusyState;
class GlobalValue;
class Notifier;
class ParamSender;
class UnsentValues;

// What the undo history asks of the main window after a restore.
class UndoRefresh {
 public:
  virtual ~UndoRefresh() = default;
  virtual void RefreshControlsFromTable() = 0;
};

class NullUndoRefresh final : public UndoRefresh {
 public:
  void RefreshControlsFromTable() override {}
};

// Undo and redo of the page parameters (addresses below 2048) of the
// current setting, as whole snapshots in a ring of 30.
class UndoRedo final : public UndoPoints, public UndoHistory {
 public:
  static constexpr int kSnapshotCount = 30;
  static constexpr int kUndoAddrCount = kFirstCommonAddr;
  static constexpr int kBurstTimeoutMs = 1000;

  // The seven fields a snapshot keeps of one address. Kind, Used and
  // PerMode describe the address and never change.
  struct Fields {
    std::int32_t Value = 0;
    std::int32_t Freq = 0;
    std::int32_t Gain = 0;
    std::int32_t Q = 0;
    std::int32_t SQ = 0;
    VbBool Bypass = kFalse;
    std::uint8_t QType = 0;

    friend bool operator==(const Fields&, const Fields&) = default;
  };
  using Snapshot = std::array<Fields, kUndoAddrCount>;

  UndoRedo(GlobalValue& model, Scheduler& scheduler, ParamSender& sender, BusyState& busy,
           Notifier& notifier);
  ~UndoRedo() override;
  UndoRedo(const UndoRedo&) = delete;
  UndoRedo& operator=(const UndoRedo&) = delete;

  void SetRefresh(UndoRefresh& refresh) { refresh_ = &refresh; }
  // The refresh given is going away: refresh nothing from now on.
  void DetachRefresh() { refresh_ = &nullRefresh_; }

  // Forgets every state (the snapshots stay but become unreachable) and ends
  // a running burst.
  void ClearUndoHistory() override;
  // Snapshot before an edit. The edit starts a new line of history: the
  // states that redo could have returned to are dropped.
  void PushUndo() override;
  void PushUndoOnce() override;
  void UndoEdit();
  void RedoEdit();

  void SaveUndoSnapshot(int n);
  // Writes snapshot n back into the current setting and sends what changed.
  // An address whose values no frame can carry is skipped and named to the
  // user at the end; a failed send ends the sending.
  void RestoreUndoSnapshot(int n);
  // Snapshot i := snapshot i + 1 for i = 0..28 (the oldest is dropped).
  void ShiftUndoSnapshots();

  const Snapshot& SnapshotAt(int n) const { return (*ring_)[Physical(n)]; }

  std::int32_t UndoPos = -1;
  std::int32_t UndoTop = -1;
  bool UndoBurstActive = false;

 private:
  // keepTop: the snapshot UndoEdit takes of the present state keeps the
  // redo states above it.
  void TakeSnapshot(bool keepTop);
  int Physical(int n) const { return (base_ + n) % kSnapshotCount; }
  int CurrentSlot() const;
  void RestoreSnapshot(int n, UnsentValues& unsent);

  GlobalValue& model_;
  Scheduler& scheduler_;
  ParamSender& sender_;
  BusyState& busy_;
  Notifier& notifier_;
  NullUndoRefresh nullRefresh_;
  UndoRefresh* refresh_ = &nullRefresh_;
  // Allocated once; the shift rotates the ring instead of moving 1.4 MB.
  std::unique_ptr<std::array<Snapshot, kSnapshotCount>> ring_;
  int base_ = 0;
  Scheduler::TimerId tmrMoveTimeout = 0;
};

}  // namespace brelix
