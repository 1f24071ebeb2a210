#pragma once

namespace brelix {

// Where an editor marks an undo point before it changes the table. The undo
// history implements it; code that edits without history uses the null one.
class UndoPoints {
 public:
  virtual ~UndoPoints() = default;
  // One snapshot of the present state (single clicks, the page reset).
  virtual void PushUndo() = 0;
  // One snapshot per burst of edits less than a second apart (dragging).
  virtual void PushUndoOnce() = 0;
};

class NullUndoPoints final : public UndoPoints {
 public:
  void PushUndo() override {}
  void PushUndoOnce() override {}
};

}  // namespace brelix
