/*
 * Records each message box, runs onShow while the box counts as open, then answers with the next
 * queued answer or, when none is queued, the box's first button.
 */
#include "tests/support/RecordingNotifier.h"

namespace brelix {
namespace {

// Ok and OkCancel fall through to the final return and answer Ok.
MsgAnswer FirstButton(MsgButtons buttons) {
  switch (buttons) {
    case MsgButtons::AbortRetryIgnore:
      return MsgAnswer::Abort;
    case MsgButtons::YesNoCancel:
    case MsgButtons::YesNo:
      return MsgAnswer::Yes;
    case MsgButtons::RetryCancel:
      return MsgAnswer::Retry;
    case MsgButtons::Ok:
    case MsgButtons::OkCancel:
      break;
  }
  return MsgAnswer::Ok;
}

}  // namespace

MsgAnswer RecordingNotifier::Ask(const MessageRequest& request) {
  messages_.push_back(request);
  if (onShow) onShow(request);
  if (answers_.empty()) return FirstButton(request.buttons);
  const MsgAnswer answer = answers_.front();
  answers_.pop_front();
  return answer;
}

}  // namespace brelix
