/*
 * Keeps an undo history of the current setting's page parameters as up to 30 whole snapshots in a
 * ring that rotates instead of moving data. It puts snapshots back into the parameter table and
 * sends each changed address to the processor. PushUndo and PushUndoOnce record the state before
 * an edit. UndoEdit first saves the present state one above UndoPos, so that RedoEdit can return
 * to it. UndoPos is the newest snapshot below the shown state and UndoTop the highest one redo can
 * reach; both are -1 when the history is empty.
 */
#include "link/UndoRedo.h"

#include "link/BusyScope.h"
#include "link/ParamSender.h"
#include "link/UnsentValues.h"
#include "model/GlobalValue.h"

namespace brelix {
namespace {

UndoRedo::Fields FieldsOf(const ParamSlot& s) {
  return {s.Value, s.Freq, s.Gain, s.Q, s.SQ, s.Bypass, s.QType};
}

void WriteBand(ParamSlot& s, const UndoRedo::Fields& f) {
  s.QType = f.QType;
  s.Freq = f.Freq;
  s.Gain = f.Gain;
  s.Q = f.Q;
  s.SQ = f.SQ;
  s.Bypass = f.Bypass;
}

bool BandDiffers(const ParamSlot& s, const UndoRedo::Fields& f) {
  return s.QType != f.QType || s.Freq != f.Freq || s.Gain != f.Gain || s.Q != f.Q || s.SQ != f.SQ ||
         s.Bypass != f.Bypass;
}

}  // namespace

UndoRedo::UndoRedo(GlobalValue& model, Scheduler& scheduler, ParamSender& sender, BusyState& busy,
                   Notifier& notifier)
    : model_(model),
      scheduler_(scheduler),
      sender_(sender),
      busy_(busy),
      notifier_(notifier),
      ring_(std::make_unique<std::array<Snapshot, kSnapshotCount>>()) {
  // When it fires, the timer ends the burst that PushUndoOnce started.
  tmrMoveTimeout = scheduler_.AddTimer(kBurstTimeoutMs, [this] { UndoBurstActive = false; });
}

// The timer's callback captures this, so the timer is removed with the object.
UndoRedo::~UndoRedo() { scheduler_.RemoveTimer(tmrMoveTimeout); }

// Any BassMode other than DISCO selects the SING slot.
int UndoRedo::CurrentSlot() const { return model_.BassMode == kSlotDisco ? kSlotDisco : kSlotSing; }

void UndoRedo::ClearUndoHistory() {
  UndoPos = -1;
  UndoTop = -1;
  UndoBurstActive = false;
}

void UndoRedo::TakeSnapshot(bool keepTop) {
  // At the top of the ring the oldest snapshot is dropped, and UndoPos stays at 29 instead of
  // leaving the ring.
  if (UndoPos >= kSnapshotCount - 1) {
    ShiftUndoSnapshots();
    UndoPos = kSnapshotCount - 1;
  } else {
    ++UndoPos;
  }
  SaveUndoSnapshot(UndoPos);
  if (!keepTop || UndoTop < UndoPos) UndoTop = UndoPos;
}

void UndoRedo::PushUndo() { TakeSnapshot(false); }

void UndoRedo::PushUndoOnce() {
  if (!UndoBurstActive) {
    UndoBurstActive = true;
    PushUndo();
  }
  // Disabling and then re-enabling the timer restarts its wait, so a burst lasts until the
  // movements pause for kBurstTimeoutMs.
  scheduler_.SetEnabled(tmrMoveTimeout, false);
  scheduler_.SetEnabled(tmrMoveTimeout, true);
}

void UndoRedo::UndoEdit() {
  // The next movement after an undo or redo button starts a new burst.
  UndoBurstActive = false;
  if (UndoPos < 0) return;
  // Example: after one PushUndo (UndoPos 0, UndoTop 0) this saves the present state as snapshot 1,
  // restores snapshot 0 and leaves UndoPos -1 and UndoTop 1.
  TakeSnapshot(true);
  --UndoPos;
  UnsentValues unsent;
  RestoreSnapshot(UndoPos, unsent);
  --UndoPos;
  refresh_->RefreshControlsFromTable();
  // The box runs the event loop: the history and the window are settled.
  unsent.Report(notifier_);
}

void UndoRedo::RedoEdit() {
  UndoBurstActive = false;
  // The shown state is snapshot UndoPos + 1, so redo restores UndoPos + 2; in the example above it
  // restores snapshot 1 and leaves UndoPos 0.
  if (UndoTop < 0 || UndoPos + 2 > UndoTop) return;
  UnsentValues unsent;
  RestoreSnapshot(UndoPos + 2, unsent);
  ++UndoPos;
  refresh_->RefreshControlsFromTable();
  unsent.Report(notifier_);
}

void UndoRedo::SaveUndoSnapshot(int n) {
  if (n < 0 || n >= kSnapshotCount) return;
  // Only the current slot's values are kept; the other setting is not part of a snapshot.
  Snapshot& snap = (*ring_)[Physical(n)];
  const int slot = CurrentSlot();
  for (int a = 0; a < kUndoAddrCount; ++a) snap[a] = FieldsOf(model_.ParamTable.At(slot, a));
}

void UndoRedo::ShiftUndoSnapshots() {
  // Logical snapshot 29 becomes the dropped oldest one; every caller
  // overwrites it at once.
  base_ = (base_ + 1) % kSnapshotCount;
}

void UndoRedo::RestoreUndoSnapshot(int n) {
  UnsentValues unsent;
  RestoreSnapshot(n, unsent);
  unsent.Report(notifier_);
}

void UndoRedo::RestoreSnapshot(int n, UnsentValues& unsent) {
  if (n < 0 || n >= kSnapshotCount) return;
  BusyScope busy(busy_);
  const Snapshot& snap = (*ring_)[Physical(n)];
  const int slot = CurrentSlot();
  const int other = 1 - slot;
  // A failed send marks the link lost; the table is still restored whole
  // so that it matches the state UndoPos names.
  bool sending = sender_.Online();
  for (int a = 0; a < kUndoAddrCount; ++a) {
    ParamSlot& cur = model_.ParamTable.At(slot, a);
    // Records that are not in use are left as they are and not sent.
    if (cur.Used == kFalse) continue;
    const Fields& f = snap[a];
    const ParamSlot& first = model_.ParamTable.At(kSlotSing, a);
    // Kind and PerMode are read from the SING slot for both settings.
    const bool shared = first.PerMode == kFalse;
    if (first.Kind == kKindEqBand) {
      // A band is compared and written by its six band fields, without Value; any other record by
      // Value alone.
      if (!BandDiffers(cur, f)) continue;
      WriteBand(cur, f);
      if (shared) WriteBand(model_.ParamTable.At(other, a), f);
    } else {
      if (cur.Value == f.Value) continue;
      cur.Value = f.Value;
      if (shared) model_.ParamTable.At(other, a).Value = f.Value;
    }
    // Once one send fails, sending stays false and the remaining addresses are only written into
    // the table.
    if (!sending || !sender_.Online()) continue;
    if (sender_.CanSendParam(a, std::nullopt))
      sending = sender_.SendParam(a);
    else
      unsent.Add(a);
  }
}

}  // namespace brelix
