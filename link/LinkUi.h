#pragma once

#include <string_view>

namespace brelix {

// What the link changes in the main window. The main window implements it;
// until then NullLinkUi stands in.
class LinkUi {
 public:
  virtual ~LinkUi() = default;
  // Value of the connection button: 0 searching image, 1 online image.
  virtual void SetConnectStatus(int value) = 0;
  virtual void SetCaption(std::string_view caption) = 0;
  // Value of the music key display (5 = neutral).
  virtual void SetToneLabel(int value) = 0;
  // Shows page 0 and refreshes the controls after the processor identified
  // itself. May run the event loop.
  virtual void ResetPagesAfterConnect() = 0;
  // The console has no status bar: the texts go nowhere.
  virtual void SetStatusText(std::string_view /*text*/) {}
};

class NullLinkUi : public LinkUi {
 public:
  void SetConnectStatus(int) override {}
  void SetCaption(std::string_view) override {}
  void SetToneLabel(int) override {}
  void ResetPagesAfterConnect() override {}
};

}  // namespace brelix
