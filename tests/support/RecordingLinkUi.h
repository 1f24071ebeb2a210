#pragma once

#include <functional>
#include <string>
#include <vector>

#include "link/LinkUi.h"

namespace brelix {

// Remembers what the link did to the main window.
class RecordingLinkUi : public LinkUi {
 public:
  void ShowLinkState(bool deviceOnline, bool offlineMode) override {
    const LinkStateView view = LinkStateOf(deviceOnline, offlineMode);
    connectStatus.push_back(view.status);
    caption = std::string(view.caption);
  }
  void SetToneLabel(int value) override { toneLabel = value; }
  void ResetPagesAfterConnect() override {
    ++resetPagesCalls;
    if (onResetPages) onResetPages();
  }
  void SetStatusText(std::string_view text) override { statusTexts.emplace_back(text); }

  std::vector<int> connectStatus;
  std::string caption;
  int toneLabel = -1;
  int resetPagesCalls = 0;
  std::vector<std::string> statusTexts;
  // Runs inside ResetPagesAfterConnect (which may run the event loop).
  std::function<void()> onResetPages;
};

}  // namespace brelix
