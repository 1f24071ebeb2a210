#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>
#include <QWindow>
#include <cmath>
#include <memory>
#include <tuple>

#include "link/PresetFiles.h"
#include "link/UndoRedo.h"
#include "platform/qt/QtFileStore.h"
#include "skin/MScrollBar.h"
#include "tests/support/FakePresetDialogs.h"
#include "tests/ui/DialogRig.h"
#include "ui/ConsoleDialog.h"
#include "ui/FaderCaps.h"
#include "ui/FrmEffect.h"
#include "ui/FrmExitSave.h"
#include "ui/FrmProgramManager.h"
#include "ui/FrmRec.h"
#include "ui/FrmSet.h"

namespace brelix {
namespace {

constexpr std::uint8_t kStoreCommand = 3;

enum class Kind { Rec, Set, Effect, Password, ExitSave };
// How the dialog closes: the user's close box, or Escape with the dialog
// as it opened or with a control of it focused first; the console's code
// through close() (as the main window's unload does) or accept().
enum class Way { CloseBox, Escape, EscapeOnControl, Close, Accept };

struct KindRow {
  const char* name;
  Kind kind;
};
struct WayRow {
  const char* name;
  Way way;
};
constexpr KindRow kKinds[] = {{"Rec", Kind::Rec},
                              {"Set", Kind::Set},
                              {"Effect", Kind::Effect},
                              {"Password", Kind::Password},
                              {"ExitSave", Kind::ExitSave}};
constexpr WayRow kWays[] = {{"ByCloseBox", Way::CloseBox},
                            {"ByEscape", Way::Escape},
                            {"ByEscapeOnAControl", Way::EscapeOnControl},
                            {"ByClose", Way::Close},
                            {"ByAccept", Way::Accept}};
void PrintTo(const KindRow& r, std::ostream* os) { *os << r.name; }
void PrintTo(const WayRow& r, std::ostream* os) { *os << r.name; }

// Where keys go: the focused control, else the active window.
QWidget* KeyTarget() {
  if (QWidget* focus = QApplication::focusWidget()) return focus;
  return QApplication::activeWindow();
}

// The close box: the window system asks the window to close.
void CloseBox(QWidget* dialog) {
  ASSERT_NE(dialog->windowHandle(), nullptr);
  dialog->windowHandle()->close();
}

class DialogCloseTest : public ::testing::Test, public test::DialogRig {
 protected:
  DialogCloseTest() {
    h->Connect();
    h->model.ParamTable.At(0, FrmExitSave::kUserLevelAddr).Value = 1;
  }
  // Nothing outlives the rig it points into.
  ~DialogCloseTest() override {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    for (const QPointer<QDialog>& d : opened_) delete d.data();
  }

  QDialog* Open(Kind kind) {
    QDialog* d = nullptr;
    switch (kind) {
      case Kind::Rec:
        d = new FrmRec(Context());
        break;
      case Kind::Set:
        d = new FrmSet(Context(), caps, deviceSettingOpen);
        break;
      case Kind::Effect:
        d = new FrmEffect(Context());
        break;
      case Kind::Password:
        d = new FrmProgramManager(Context());
        break;
      case Kind::ExitSave:
        d = new FrmExitSave(Context(), presets, dir.path());
        break;
    }
    // As the main window opens them.
    d->setAttribute(Qt::WA_DeleteOnClose);
    QObject::connect(static_cast<ConsoleDialog*>(d), &ConsoleDialog::Unloaded,
                     [this] { ++unloads; });
    opened_.push_back(d);
    d->show();
    d->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(d));
    return d;
  }

  // The user puts the focus on a control: a click on a skinned slider's
  // thumb, Tab on to a push button elsewhere.
  static void FocusControl(QDialog* d) {
    if (auto* skinned = qobject_cast<SkinDialog*>(d)) {
      for (MScrollBar* s : skinned->MyScrollBar) {
        if (!s->isVisible() || !d->rect().contains(s->geometry())) continue;
        const ScrollBarGeometry& g = s->Geometry();
        const int along = static_cast<int>(std::nearbyint(s->ThumbCoordinate()));
        const QPoint thumb = g.vertical ? QPoint(g.trackX + g.thumbW / 2, along)
                                        : QPoint(along, g.trackY + g.thumbH / 2);
        QTest::mouseClick(s, Qt::LeftButton, Qt::NoModifier, thumb);
        ASSERT_EQ(QApplication::focusWidget(), s);
        return;
      }
      FAIL() << "no slider in sight";
    }
    for (int i = 0; i < 12 && !qobject_cast<QPushButton*>(QApplication::focusWidget()); ++i)
      QTest::keyClick(KeyTarget(), Qt::Key_Tab);
    ASSERT_NE(qobject_cast<QPushButton*>(QApplication::focusWidget()), nullptr);
  }

  // The pointer rests over a slider, so that its keys step it.
  static void Hover(MScrollBar* s) {
    QTest::mouseMove(s, QPoint(1, 1));
    QTest::mouseMove(s, s->rect().center());
    QCoreApplication::processEvents();
    ASSERT_TRUE(s->Hovering());
  }

  // An arrow key that moves the slider from where it stands.
  static Qt::Key StepKey(const MScrollBar* s) {
    return s->Position() < s->MaxValue() ? Qt::Key_Up : Qt::Key_Down;
  }

  void Close(QDialog* d, Way way) {
    switch (way) {
      case Way::CloseBox:
        CloseBox(d);
        break;
      case Way::EscapeOnControl:
        FocusControl(d);
        [[fallthrough]];
      case Way::Escape:
        QTest::keyClick(KeyTarget(), Qt::Key_Escape);
        break;
      case Way::Close:
        d->close();
        break;
      case Way::Accept:
        d->accept();
        break;
    }
  }

  // What the dialog's unload leaves behind, checked once it closed.
  void ExpectUnloaded(Kind kind, Way way, QDialog* d) {
    EXPECT_FALSE(d->isVisible());
    EXPECT_EQ(unloads, 1);
    switch (kind) {
      case Kind::Rec:
      case Kind::Effect:
        // Its handlers know that it has gone.
        EXPECT_TRUE(static_cast<SkinDialog*>(d)->Unloading());
        break;
      case Kind::Set:
        EXPECT_FALSE(deviceSettingOpen);
        break;
      case Kind::Password: {
        // Both levels locked again, once.
        EXPECT_EQ(h->processor.PasswordRequests(),
                  (std::vector<std::pair<int, int>>{{0, 2}, {2, 2}}));
        break;
      }
      case Kind::ExitSave:
        // Closing it stores nothing and writes nothing; the console goes on
        // closing.
        EXPECT_EQ(d->result(), way == Way::Accept ? QDialog::Accepted : QDialog::Rejected);
        EXPECT_TRUE(h->processor.FramesWithCommand(kStoreCommand).empty());
        EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());
        EXPECT_TRUE(h->notifier.Messages().empty());
        break;
    }
  }

  int unloads = 0;
  NullFaderCaps caps;
  bool deviceSettingOpen = false;
  QTemporaryDir dir;
  QtFileStore files;
  FakePresetDialogs dialogs;
  UndoRedo history{h->model, h->scheduler, sender, busy, h->notifier};
  PresetFiles presets{h->model, files, dialogs, h->notifier, history};

 private:
  std::vector<QPointer<QDialog>> opened_;
};

class DialogCloses : public DialogCloseTest,
                     public ::testing::WithParamInterface<std::tuple<KindRow, WayRow>> {};

// However the user closes a dialog, its unload runs, and it runs once: the
// other ways of closing that follow, and the deletion, add nothing.
TEST_P(DialogCloses, RunsTheUnloadOnce) {
  const Kind kind = std::get<0>(GetParam()).kind;
  const Way way = std::get<1>(GetParam()).way;
  QPointer<QDialog> d = Open(kind);
  ASSERT_TRUE(d);
  if (kind == Kind::Set) {
    ASSERT_TRUE(deviceSettingOpen);
  }
  Close(d, way);
  ASSERT_TRUE(d) << "deletion waits for the event loop";
  ExpectUnloaded(kind, way, d);

  // A device settings dialog opened again before the closed one is deleted
  // keeps its flag.
  QPointer<QDialog> again = kind == Kind::Set ? Open(Kind::Set) : nullptr;
  if (d) CloseBox(d);
  if (d) QTest::keyClick(d, Qt::Key_Escape);
  if (d) d->close();
  if (d) d->reject();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(d);
  if (kind == Kind::Password) {
    EXPECT_EQ(h->processor.PasswordFrames().size(), 2u);
  }
  if (again) {
    EXPECT_TRUE(deviceSettingOpen);
    again->close();
    EXPECT_FALSE(deviceSettingOpen);
  }
  EXPECT_EQ(unloads, again ? 2 : 1);
}

INSTANTIATE_TEST_SUITE_P(Dialogs, DialogCloses,
                         ::testing::Combine(::testing::ValuesIn(kKinds),
                                            ::testing::ValuesIn(kWays)),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param).name) +
                                  std::get<1>(info.param).name;
                         });

// The user closes the password dialog again while its lock exchange waits
// for the processor: the close under way finishes, nothing more is sent.
TEST_F(DialogCloseTest, ClosingAgainDuringTheLockExchangeSendsNothingMore) {
  h->processor.SetLatencyMs(40);
  for (Way second : {Way::Escape, Way::CloseBox}) {
    SCOPED_TRACE(second == Way::Escape ? "Escape" : "close box");
    const std::size_t before = h->processor.PasswordFrames().size();
    const int unloadsBefore = unloads;
    QPointer<QDialog> d = Open(Kind::Password);
    bool closedInside = false;
    Scheduler::TimerId probe = 0;
    probe = h->scheduler.AddTimer(
        10,
        [&] {
          if (!h->link.ReplyWaitActive() || closedInside) return;
          closedInside = true;
          Close(d, second);
        },
        true);
    CloseBox(d);
    h->scheduler.RemoveTimer(probe);
    EXPECT_TRUE(closedInside);
    EXPECT_EQ(unloads, unloadsBefore + 1);
    EXPECT_EQ(h->processor.PasswordFrames().size(), before + 2);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(d);
    EXPECT_EQ(h->processor.PasswordFrames().size(), before + 2);
  }
}

// Escape closes a skinned dialog also while the focused slider's own send
// waits for the processor (the slider is locked meanwhile), and the unload
// still runs once.
TEST_F(DialogCloseTest, EscapeWhileTheFocusedSlidersSendWaitsCloses) {
  for (Kind kind : {Kind::Rec, Kind::Set, Kind::Effect}) {
    SCOPED_TRACE(static_cast<int>(kind));
    unloads = 0;
    h->processor.SetLatencyMs(0);
    QPointer<QDialog> d = Open(kind);
    FocusControl(d);
    auto* slider = qobject_cast<MScrollBar*>(QApplication::focusWidget());
    ASSERT_NE(slider, nullptr);
    Hover(slider);
    h->processor.SetLatencyMs(250);
    const std::size_t writes = h->processor.ParamWrites().size();
    bool shownAfterEscape = true;
    const bool escaped = InsideAReplyWait([&] { QTest::keyClick(KeyTarget(), StepKey(slider)); },
                                          [&] {
                                            ASSERT_EQ(QApplication::focusWidget(), slider);
                                            QTest::keyClick(KeyTarget(), Qt::Key_Escape);
                                            shownAfterEscape = d && d->isVisible();
                                          });
    ASSERT_TRUE(escaped);
    EXPECT_EQ(h->processor.ParamWrites().size(), writes + 1);
    EXPECT_FALSE(shownAfterEscape);
    ASSERT_TRUE(d);
    EXPECT_FALSE(d->isVisible());
    EXPECT_EQ(unloads, 1);
    d->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(d);
    EXPECT_EQ(unloads, 1);
  }
}

// A recording mix dialog whose unload asks the processor something, as the
// password dialog's does: input can reach its sliders while it is still
// shown and its unload waits.
class RecWithWaitingUnload : public FrmRec {
 public:
  RecWithWaitingUnload(const DialogContext& ctx, Communications& link) : FrmRec(ctx), link_(link) {}

 protected:
  void Form_Unload() override { link_.SendCommand(9, 0, 0); }

 private:
  Communications& link_;
};

// A slider of a dialog whose unload has started takes no input: a click on
// its track, a wheel notch and an arrow key inside the unload's wait move
// nothing and send nothing.
TEST_F(DialogCloseTest, ASliderOfAnUnloadingDialogTakesNoInput) {
  RecWithWaitingUnload d(Context(), h->link);
  d.show();
  d.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
  MScrollBar* s = d.MyScrollBar.at(0);
  s->SetValue(static_cast<float>(s->MaxValue() / 2));
  FocusControl(&d);
  ASSERT_EQ(QApplication::focusWidget(), s);
  Hover(s);
  const int position = s->Position();
  const std::size_t writes = h->processor.ParamWrites().size();
  h->processor.SetLatencyMs(250);
  const bool delivered = InsideAReplyWait(
      [&] { CloseBox(&d); },
      [&] {
        ASSERT_TRUE(d.isVisible());
        const ScrollBarGeometry& g = s->Geometry();
        const QPoint track = g.vertical ? QPoint(g.trackX + g.thumbW / 2, g.trackY + 2)
                                        : QPoint(g.trackX + 2, g.trackY + g.thumbH / 2);
        QTest::mouseClick(s, Qt::LeftButton, Qt::NoModifier, track);
        QWheelEvent wheel(QPointF(track), QPointF(s->mapToGlobal(track)), QPoint(), QPoint(0, 120),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(s, &wheel);
        QTest::keyClick(KeyTarget(), StepKey(s));
      });
  h->pump.RunFor(1000);
  ASSERT_TRUE(delivered);
  EXPECT_FALSE(d.isVisible());
  EXPECT_EQ(s->Position(), position);
  EXPECT_EQ(h->processor.ParamWrites().size(), writes);
}

// Enter has no action in the skinned dialogs: on a focused slider it
// neither closes the dialog nor sends anything.
TEST_F(DialogCloseTest, EnterOnASkinnedDialogsSliderDoesNothing) {
  for (Kind kind : {Kind::Rec, Kind::Set, Kind::Effect}) {
    QPointer<QDialog> d = Open(kind);
    FocusControl(d);
    const std::size_t writes = h->processor.ParamWrites().size();
    QTest::keyClick(KeyTarget(), Qt::Key_Return);
    QTest::keyClick(KeyTarget(), Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_TRUE(d->isVisible());
    EXPECT_EQ(unloads, 0);
    EXPECT_EQ(h->processor.ParamWrites().size(), writes);
    d->close();
    unloads = 0;
  }
}

}  // namespace
}  // namespace brelix
