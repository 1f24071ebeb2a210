#pragma once

#include <cstdint>
#include <functional>

namespace brelix {

class GlobalValue;
class ParamSender;
class UndoPoints;

// The one path every editor of the console takes for a single change:
// undo point (pages only), store by the slot rule, send at once while
// online, with the editing control held disabled around its send. The
// window handlers, the dialogs and the curve all edit through it.
class ParamEdit {
 public:
  enum class Undo { kNone, kPush, kPushOnce };
  // Called with false before a send and true after it (the control that
  // made the change); may be empty.
  using HoldControl = std::function<void(bool enabled)>;

  // One band's six fields as the band editors write them.
  struct BandFields {
    std::int32_t QType = 0;
    std::int32_t Freq = 0;
    std::int32_t Gain = 0;
    std::int32_t Q = 0;
    std::int32_t SQ = 0;
    bool Bypass = false;
  };

  ParamEdit(GlobalValue& model, UndoPoints& undo, ParamSender& sender)
      : model_(model), undo_(undo), sender_(sender) {}

  // Takes the undo point when the address is a page parameter (below 2048).
  void MarkUndo(std::int32_t addr, Undo undo);

  // Value into the current setting's slot, mirrored into the other one when
  // the address is not kept per setting; from 2048 up slot 0 only.
  void StoreValue(std::int32_t addr, std::int32_t value);
  // Value into slot 0 only / into slots 0 and 1 whatever the setting.
  void StoreSlot0(std::int32_t addr, std::int32_t value);
  void StoreBothSlots(std::int32_t addr, std::int32_t value);
  // A band's six fields by the same slot rule; Value is left alone.
  void StoreBand(std::int32_t addr, const BandFields& band);

  // Sends the address while online, holding the control disabled around
  // the send. False when offline or when the send failed.
  bool Send(std::int32_t addr, const HoldControl& hold = {});

  // The whole edit of a plain value: undo point, store, send.
  bool EditValue(std::int32_t addr, std::int32_t value, Undo undo, const HoldControl& hold = {});

  bool Online() const;
  GlobalValue& Model() { return model_; }
  UndoPoints& UndoHistory() { return undo_; }
  ParamSender& Sender() { return sender_; }

 private:
  GlobalValue& model_;
  UndoPoints& undo_;
  ParamSender& sender_;
};

}  // namespace brelix
