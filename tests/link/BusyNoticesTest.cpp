// The waiting bar and the console's message boxes: no bar stands under a
// box, and a bar taken down for a box comes back only while the operation
// still runs.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "link/BusyScope.h"
#include "tests/support/RecordingNotifier.h"
#include "tests/support/RecordingTransferUi.h"

namespace brelix {
namespace {

// Members are built in declaration order, so ui exists before busy binds to it, and boxes and busy
// exist before notices takes both; reordering the fields would hand the constructors unbuilt
// objects.
struct Rig {
  RecordingTransferUi ui;
  BusyState busy{ui};
  RecordingNotifier boxes;
  BusyNotices notices{boxes, busy};
};

TEST(BusyNotices, NoWaitingBarStandsUnderABoxAndItComesBackOnlyWhileTheOperationRuns) {
  struct Case {
    const char* name;
    // Run with the rig: operations and boxes, nested as they come.
    void (*run)(Rig&);
    std::vector<std::string> events;
  };
  // In the first case the scope disables the window and shows the bar, Show hides the bar before
  // the box and shows it again after, and the scope's end enables the window and hides the bar.
  const Case cases[] = {
      {"a box telling of the operation's end, which then ends",
       [](Rig& r) {
         BusyScope op(r.busy);
         r.notices.Show("timed out");
       },
       {"disable", "progress shown", "progress hidden", "box timed out", "progress shown", "enable",
        "progress hidden"}},
      {"a box during an operation that goes on, and a second one",
       [](Rig& r) {
         BusyScope op(r.busy);
         r.notices.Show("first");
         r.notices.Show("second");
       },
       {"disable", "progress shown", "progress hidden", "box first", "progress shown",
        "progress hidden", "box second", "progress shown", "enable", "progress hidden"}},
      {"an operation started while a box is open, ending after it",
       [](Rig& r) {
         // Held in a pointer so the operation begun inside the box's callback outlives that
         // callback and ends only at the reset below.
         std::unique_ptr<BusyScope> op;
         r.boxes.onShow = [&](const MessageRequest&) {
           r.ui.events.push_back("box open");
           op = std::make_unique<BusyScope>(r.busy);
         };
         r.notices.Show("read it");
         r.boxes.onShow = nullptr;
         op.reset();
       },
       {"box open", "disable", "progress shown", "enable", "progress hidden"}},
      {"a box opened inside a box during an operation",
       [](Rig& r) {
         BusyScope op(r.busy);
         // The inner box opens while the outer one is shown, so the expected list holds one hide
         // before both boxes and one show after them.
         r.boxes.onShow = [&](const MessageRequest& m) {
           r.ui.events.push_back("box " + m.text);
           if (m.text == "outer") r.notices.Show("inner");
         };
         r.notices.Show("outer");
         r.boxes.onShow = nullptr;
       },
       {"disable", "progress shown", "progress hidden", "box outer", "box inner", "progress shown",
        "enable", "progress hidden"}},
      {"a box with no operation", [](Rig& r) { r.notices.Show("about"); }, {"box about"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh rig per case keeps events and busy counts from carrying over; the default callback
    // writes each box into the same list as the bar's events, which is what lets their order be
    // compared.
    auto rig = std::make_unique<Rig>();
    rig->boxes.onShow = [&](const MessageRequest& m) { rig->ui.events.push_back("box " + m.text); };
    c.run(*rig);
    EXPECT_EQ(rig->ui.events, c.events);
    EXPECT_FALSE(rig->busy.Busy());
  }
}

// What the boxes are asked is what the console asked, and their answer is
// the console's.
TEST(BusyNotices, PassTheMessageOnAndItsAnswerBack) {
  Rig r;
  // Show has to return the queued answer unchanged.
  r.boxes.QueueAnswer(MsgAnswer::No);
  EXPECT_EQ(r.notices.Show("Save?", MsgIcon::Question, MsgButtons::YesNo, "title"), MsgAnswer::No);
  ASSERT_EQ(r.boxes.Messages().size(), 1u);
  const MessageRequest& m = r.boxes.Messages()[0];
  EXPECT_EQ(m.text, "Save?");
  EXPECT_EQ(m.title, "title");
  EXPECT_EQ(m.icon, MsgIcon::Question);
  EXPECT_EQ(m.buttons, MsgButtons::YesNo);
}

}  // namespace
}  // namespace brelix
