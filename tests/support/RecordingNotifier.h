#pragma once

#include <deque>
#include <functional>
#include <vector>

#include "platform/Notifier.h"

namespace brelix {

// Records every message box and answers at once: with the queued answers
// first, then with the box's first button.
class RecordingNotifier : public Notifier {
 public:
  void QueueAnswer(MsgAnswer answer) { answers_.push_back(answer); }
  const std::vector<MessageRequest>& Messages() const { return messages_; }
  void Clear() { messages_.clear(); }
  // Runs while the box is open, where a modal box would run the event loop.
  std::function<void(const MessageRequest&)> onShow;

 protected:
  MsgAnswer Ask(const MessageRequest& request) override;

 private:
  std::vector<MessageRequest> messages_;
  std::deque<MsgAnswer> answers_;
};

}  // namespace brelix
