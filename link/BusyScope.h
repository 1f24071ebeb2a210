#pragma once

#include "platform/Notifier.h"

namespace brelix {

// What a whole operation (bulk transfer, undo restore, setting copy, store,
// reset) does to the console while it runs. The main window implements it.
class BusyUi {
 public:
  virtual ~BusyUi() = default;
  // False while an operation runs: the console's windows take no input.
  virtual void SetConsoleEnabled(bool enabled) = 0;
  // The progress bar that tells the user a whole operation is running.
  virtual void SetProgressVisible(bool /*visible*/) {}
};

class NullBusyUi final : public BusyUi {
 public:
  void SetConsoleEnabled(bool) override {}
};

// Depth of the whole operations running now, one per console. Operations
// nest (a preset write ends with a read); only the outermost one disables
// the console and shows the progress bar, and only its end undoes both. A
// command that starts a new operation from the user's input checks Busy()
// first and does not start inside another's reply wait. No progress bar
// stands under a message box (see BusyNotices).
class BusyState {
 public:
  explicit BusyState(BusyUi& ui) : ui_(&ui) {}
  BusyState(const BusyState&) = delete;
  BusyState& operator=(const BusyState&) = delete;

  bool Busy() const { return depth_ > 0; }
  int Depth() const { return depth_; }
  void SetUi(BusyUi& ui) { ui_ = &ui; }

 private:
  friend class BusyScope;
  friend class BusyNotices;
  void Enter() {
    if (depth_++ > 0) return;
    ui_->SetConsoleEnabled(false);
    if (boxes_ == 0) ui_->SetProgressVisible(true);
  }
  void Leave() {
    if (--depth_ > 0) return;
    ui_->SetConsoleEnabled(true);
    ui_->SetProgressVisible(false);
  }
  void BoxOpens() {
    if (boxes_++ == 0 && depth_ > 0) ui_->SetProgressVisible(false);
  }
  void BoxCloses() {
    if (--boxes_ == 0 && depth_ > 0) ui_->SetProgressVisible(true);
  }

  BusyUi* ui_;
  int depth_ = 0;
  // Message boxes open now.
  int boxes_ = 0;
};

// Holds the console busy for its lifetime; every exit path leaves.
class BusyScope {
 public:
  explicit BusyScope(BusyState& state) : state_(state) { state_.Enter(); }
  ~BusyScope() { state_.Leave(); }
  BusyScope(const BusyScope&) = delete;
  BusyScope& operator=(const BusyScope&) = delete;

 private:
  BusyState& state_;
};

// The console's message boxes. A message shown while an operation runs
// tells of its end (a processor that stopped answering, a page that came
// wrong, a mode the console does not know) or asks something first: the
// waiting bar goes before the box opens, and comes back after it while the
// operation still runs (an operation that ended leaves it hidden).
class BusyNotices final : public Notifier {
 public:
  BusyNotices(Notifier& boxes, BusyState& busy) : boxes_(boxes), busy_(busy) {}

 protected:
  MsgAnswer Ask(const MessageRequest& request) override {
    busy_.BoxOpens();
    struct Closes {
      BusyState& busy;
      ~Closes() { busy.BoxCloses(); }
    } closes{busy_};
    return boxes_.Show(request.text, request.icon, request.buttons, request.title);
  }

 private:
  Notifier& boxes_;
  BusyState& busy_;
};

}  // namespace brelix
