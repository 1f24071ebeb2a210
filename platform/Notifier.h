/*
 * Puts message boxes behind one call: Show packs text, title, icon and buttons into a
 * MessageRequest and hands it to the protected Ask, which each implementation answers.
 */
#pragma once

#include <string>
#include <string_view>

namespace brelix {

inline constexpr std::string_view kAppTitle = "Brelix_Series";

enum class MsgIcon { None, Critical, Question, Exclamation, Information };
enum class MsgButtons { Ok, OkCancel, AbortRetryIgnore, YesNoCancel, YesNo, RetryCancel };
enum class MsgAnswer { Ok, Cancel, Abort, Retry, Ignore, Yes, No };

struct MessageRequest {
  std::string text;
  std::string title;
  MsgIcon icon = MsgIcon::None;
  MsgButtons buttons = MsgButtons::Ok;
};

// Message boxes. The console shows them modally; tests record them and
// answer without blocking.
class Notifier {
 public:
  virtual ~Notifier() = default;

  // The title defaults to the application title. Text and title are copied into strings, so the
  // views need not outlive the call.
  MsgAnswer Show(std::string_view text, MsgIcon icon = MsgIcon::None,
                 MsgButtons buttons = MsgButtons::Ok, std::string_view title = kAppTitle) {
    return Ask(MessageRequest{std::string(text), std::string(title), icon, buttons});
  }

 protected:
  virtual MsgAnswer Ask(const MessageRequest& request) = 0;
};

}  // namespace brelix
