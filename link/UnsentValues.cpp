/*
 * Builds and shows the one message that names the addresses a run of sends left out.
 */
#include "link/UnsentValues.h"

#include "platform/Notifier.h"

namespace brelix {

std::string UnsentValues::Text(std::string_view lead) const {
  std::string text(lead);
  text += kMessage;
  for (std::size_t i = 0; i < addresses_.size() && i < kNamedMax; ++i) {
    if (i > 0) text += ", ";
    text += std::to_string(addresses_[i]);
  }
  // Example: 14 addresses give the first 12 by number, then " and 2 more.".
  if (addresses_.size() > kNamedMax)
    text += " and " + std::to_string(addresses_.size() - kNamedMax) + " more";
  text += ".";
  return text;
}

void UnsentValues::Report(Notifier& notifier, std::string_view lead) const {
  if (Empty()) return;
  notifier.Show(Text(lead), MsgIcon::Exclamation, MsgButtons::Ok);
}

}  // namespace brelix
