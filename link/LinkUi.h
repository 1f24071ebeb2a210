#pragma once

#include <string_view>

namespace brelix {

// What the connection button and the window caption show for the link
// flags. Derived in one place, so no path can leave them stale or at odds
// with each other.
struct LinkStateView {
  // The connection button's value: 0 searching, 1 online, 2 offline mode.
  int status = 0;
  std::string_view caption;
};

constexpr LinkStateView LinkStateOf(bool deviceOnline, bool offlineMode) {
  if (deviceOnline) return {1, "Brelix_Series - Connected"};
  if (offlineMode) return {2, "Brelix_Series - Offline mode"};
  return {0, "Brelix_Series - Disconnected"};
}

// What the link changes in the main window. The main window implements it;
// until then NullLinkUi stands in.
class LinkUi {
 public:
  virtual ~LinkUi() = default;
  // The link flags changed: the connection button and the caption show
  // LinkStateOf(deviceOnline, offlineMode).
  virtual void ShowLinkState(bool deviceOnline, bool offlineMode) = 0;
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
  void ShowLinkState(bool, bool) override {}
  void SetToneLabel(int) override {}
  void ResetPagesAfterConnect() override {}
};

}  // namespace brelix
