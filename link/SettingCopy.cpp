#include "link/SettingCopy.h"

#include "link/BusyScope.h"
#include "link/ParamSender.h"
#include "link/UnsentValues.h"
#include "model/GlobalValue.h"
#include "platform/Notifier.h"

namespace brelix {

void SettingCopy::CopyModeData() {
  const int current = model_.BassMode == kSlotDisco ? kSlotDisco : kSlotSing;
  const int other = 1 - current;
  const std::string_view question = current == kSlotSing ? kAskSingToDisco : kAskDiscoToSing;
  if (notifier_.Show(question, MsgIcon::None, MsgButtons::YesNo) != MsgAnswer::Yes) return;

  for (int a = 0; a < kFirstCommonAddr; ++a)
    model_.ParamTable.At(other, a) = model_.ParamTable.At(current, a);

  UnsentValues unsent;
  bool linkFailed = false;
  if (sender_.Online()) {
    BusyScope busy(busy_);
    // Addresses from 2048 up live in slot 0 only and are never kept per
    // setting, so the page addresses are all there is to send.
    for (int a = 0; a < kFirstCommonAddr && !linkFailed; ++a) {
      if (model_.ParamTable.At(kSlotSing, a).PerMode == kFalse) continue;
      if (!sender_.CanSendParam(a, other))
        unsent.Add(a);
      else
        linkFailed = !sender_.SendParamFor(a, other);
    }
  }
  // The boxes run the event loop: the console is taking input again.
  if (linkFailed) {
    // The link has said that it failed; the values met before that, which
    // the processor would not have got anyway, are named with it.
    unsent.Report(notifier_, kStoppedByTheLink);
    return;
  }
  unsent.Report(notifier_);
  notifier_.Show(kDone, MsgIcon::Exclamation, MsgButtons::Ok);
}

}  // namespace brelix
