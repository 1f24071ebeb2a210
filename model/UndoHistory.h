#pragma once

namespace brelix {

// The undo and redo history as a whole transfer sees it: after the table
// was replaced from the processor, older states no longer apply. The undo
// history implements it; without one, NullUndoHistory stands in.
class UndoHistory {
 public:
  virtual ~UndoHistory() = default;
  virtual void ClearUndoHistory() = 0;
};

class NullUndoHistory final : public UndoHistory {
 public:
  void ClearUndoHistory() override {}
};

}  // namespace brelix
