/*
 * Applies one parameter edit: it may mark an undo point, writes the value into the model's
 * parameter table, then sends that address through the sender with the caller's control disabled
 * for the send. EditValue runs these steps in that order, so the table already holds the new value
 * before any send.
 */
#include "link/ParamEdit.h"

#include "link/ParamSender.h"
#include "model/GlobalValue.h"
#include "model/UndoPoints.h"

namespace brelix {
void ParamEdit::MarkUndo(std::int32_t addr, Undo undo) {
  // Negative addresses, and those at or past kFirstCommonAddr, never take an undo point.
  if (addr < 0 || addr >= kFirstCommonAddr) return;
  switch (undo) {
    case Undo::kPush:
      undo_.PushUndo();
      break;
    case Undo::kPushOnce:
      undo_.PushUndoOnce();
      break;
    case Undo::kNone:
      break;
  }
}

void ParamEdit::StoreValue(std::int32_t addr, std::int32_t value) {
  const GlobalValue::EditSlots slots = model_.EditSlotsFor(addr);
  for (int i = 0; i < slots.count; ++i) model_.ParamTable.At(slots.slot[i], addr).Value = value;
}

void ParamEdit::StoreSlot0(std::int32_t addr, std::int32_t value) {
  // An address with no entry in slot kSlotSing is left alone.
  if (ParamSlot* s = model_.ParamTable.Find(kSlotSing, addr)) s->Value = value;
}

void ParamEdit::StoreBothSlots(std::int32_t addr, std::int32_t value) {
  for (int slot : {kSlotSing, kSlotDisco})
    if (ParamSlot* s = model_.ParamTable.Find(slot, addr)) s->Value = value;
}

void ParamEdit::StoreBand(std::int32_t addr, const BandFields& band) {
  const GlobalValue::EditSlots slots = model_.EditSlotsFor(addr);
  for (int i = 0; i < slots.count; ++i) {
    ParamSlot& s = model_.ParamTable.At(slots.slot[i], addr);
    s.QType = static_cast<std::uint8_t>(band.QType);
    s.Freq = band.Freq;
    s.Gain = band.Gain;
    s.Q = band.Q;
    s.SQ = band.SQ;
    s.Bypass = ToVbBool(band.Bypass);
  }
}

bool ParamEdit::Online() const { return sender_.Online(); }

bool ParamEdit::Send(std::int32_t addr, const HoldControl& hold) {
  // Offline, the stored value stays in the table, but nothing is sent and the control is never
  // disabled.
  if (!sender_.Online()) return false;
  // Re-enabled on every exit, so a failed send never leaves it dead.
  struct Hold {
    const HoldControl& hold;
    explicit Hold(const HoldControl& h) : hold(h) {
      // An empty HoldControl is skipped both here and in the destructor.
      if (hold) hold(false);
    }
    ~Hold() {
      if (hold) hold(true);
    }
  } held(hold);
  return sender_.SendParam(addr);
}

bool ParamEdit::EditValue(std::int32_t addr, std::int32_t value, Undo undo,
                          const HoldControl& hold) {
  MarkUndo(addr, undo);
  StoreValue(addr, value);
  return Send(addr, hold);
}

}  // namespace brelix
