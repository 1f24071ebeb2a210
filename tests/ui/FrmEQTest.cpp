#include "ui/FrmEQ.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QResizeEvent>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <cmath>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "curve/ResponseRows.h"
#include "curve/qt/CurveRenderer.h"
#include "tests/support/FakeHidBackend.h"
#include "tests/support/RecordingNotifier.h"
#include "tests/support/SimulatedProcessor.h"
#include "tests/support/SimulatedTransport.h"
#include "tests/support/VirtualClock.h"
#include "tests/support/VirtualPump.h"
#include "tests/support/qt/QtTestApp.h"
#include "tests/ui/UserInput.h"

namespace brelix {
namespace {

class CountingUndo : public UndoPoints {
 public:
  void PushUndo() override { ++pushes; }
  void PushUndoOnce() override { ++pushes; }
  int pushes = 0;
};

// One console on virtual time: the real context and window, the simulated
// processor behind the link, a recording notifier, folders in a temporary
// directory.
class ConsoleFixture : public ::testing::Test {
 protected:
  void SetUp() override { Build(dir_.path() + "/program"); }

  void Build(const QString& programFolder) {
    QDir().mkpath(dir_.path() + "/program");
    ctx_ = std::make_unique<ConsoleContext>(ConsoleContext::Parts{
        clock_,
        [this](Scheduler& s) -> std::unique_ptr<EventPump> {
          auto pump = std::make_unique<VirtualPump>(clock_, s);
          pump->AddSource(transport_);
          pump_ = pump.get();
          return pump;
        },
        notifier_, hid_, programFolder, dir_.path() + "/data", &transport_, &undo_});
    w_ = std::make_unique<FrmEQ>(*ctx_, 1080);
  }

  // The processor answers the search frame and identifies itself.
  void Connect() {
    std::vector<std::uint8_t> search{0xFE, 0xFA, 0x23, 0x23, 0x23, 0x0F};
    for (std::uint8_t b : ctx_->Link().Settings().DeviceSearchTag) search.push_back(b);
    unsigned sum = 0;
    for (std::uint8_t b : search) sum += b;
    search.push_back(static_cast<std::uint8_t>(sum & 0xFF));
    ctx_->Link().SendFrame(search);
    pump_->RunFor(100);
    ASSERT_TRUE(ctx_->Link().DeviceOnline);
    // The full read that follows the connect.
    pump_->RunFor(5000);
  }

  GlobalValue& Gv() { return ctx_->Model(); }
  FrmEQ& W() { return *w_; }

  test::QtApp app_;
  QTemporaryDir dir_;
  VirtualClock clock_;
  RecordingNotifier notifier_;
  FakeHidBackend hid_;
  SimulatedProcessor processor_{clock_};
  SimulatedTransport transport_{processor_, clock_};
  CountingUndo undo_;
  VirtualPump* pump_ = nullptr;
  std::unique_ptr<ConsoleContext> ctx_;
  std::unique_ptr<FrmEQ> w_;
};

// --- start-up ---------------------------------------------------------------

TEST_F(ConsoleFixture, StartUpOnA1080PixelScreenOpens980By800WithPageZeroAndTheFaders) {
  EXPECT_TRUE(W().MainFormLoaded);
  EXPECT_EQ(W().width(), 980);
  EXPECT_EQ(W().height(), 800);
  EXPECT_EQ(W().CurrentPage, 0);
  EXPECT_EQ(W().windowTitle(), "Brelix_Series - offline");
  EXPECT_TRUE(ctx_->Link().Log.CommLogSync());
  // Bound by their tags.
  EXPECT_EQ(W().MyScrollBar[0]->Addr(), 2560);
  EXPECT_EQ(W().MyComboBox[5]->Addr(), 810);
  EXPECT_EQ(W().MyMute[2]->Addr(), -1);
  EXPECT_EQ(W().cmdUndo->Addr(), -1);

  // The faders and page 0's input selectors show the table (input 1) from
  // the first screen on.
  W().show();
  EXPECT_TRUE(W().FormActivated);
  EXPECT_FLOAT_EQ(W().MyScrollBar[0]->Value(), 20);
  EXPECT_FLOAT_EQ(W().MyScrollBar[1]->Value(), 23);
  EXPECT_FLOAT_EQ(W().MyScrollBar[2]->Value(), 32);
  EXPECT_EQ(W().OptionInput[1]->Value(), 1);
  // A table change behind the window's back waits for a page change.
  Gv().ParamTable.At(0, 2563).Value = 3;
  W().Form_Activate();
  EXPECT_EQ(W().OptionInput[1]->Value(), 1);
  EXPECT_TRUE(W().MyScrollBar[0]->BackgroundReady());
  EXPECT_TRUE(W().cmdUndo->BackgroundReady());

  // A second activation does nothing again.
  W().MyScrollBar[0]->SetValue(5);
  W().Form_Activate();
  EXPECT_FLOAT_EQ(W().MyScrollBar[0]->Value(), 5);
  // The first page change fills them.
  test::ShowPage(W(), 0);
  EXPECT_EQ(W().OptionInput[1]->Value(), 0);
  EXPECT_EQ(W().OptionInput[3]->Value(), 1);

  // No edit of the curve waits to be sent: once online the console reads
  // the processor and sends none of its parameters.
  EXPECT_TRUE(ctx_->Curve().Editor.PendingSends().empty());
  Connect();
  pump_->RunFor(2000);
  EXPECT_TRUE(processor_.ParamWrites().empty());
}

TEST_F(ConsoleFixture, ModeFolderIsMadeOnceBesideTheProgram) {
  const QString mode = dir_.path() + "/program/mode";
  EXPECT_EQ(W().PresetFolderPath, mode);
  EXPECT_TRUE(QDir(mode).exists());
  QFile marker(mode + "/keep.bin");
  ASSERT_TRUE(marker.open(QIODevice::WriteOnly));
  marker.close();
  w_.reset();
  w_ = std::make_unique<FrmEQ>(*ctx_, 1080);
  EXPECT_EQ(W().PresetFolderPath, mode);
  EXPECT_TRUE(QFile::exists(mode + "/keep.bin"));
}

TEST_F(ConsoleFixture, ModeFolderFallsBackWhenTheProgramsFolderCannotHoldIt) {
  // A program "folder" that is a file: nothing can be made inside it.
  QFile blocker(dir_.path() + "/blocker");
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  w_.reset();
  ctx_.reset();
  Build(dir_.path() + "/blocker");
  EXPECT_EQ(W().PresetFolderPath, dir_.path() + "/data");
  EXPECT_TRUE(QDir(dir_.path() + "/data").exists());
  // The rest of the start-up does not depend on it.
  EXPECT_TRUE(W().MainFormLoaded);
}

// --- closing ------------------------------------------------------------------

TEST_F(ConsoleFixture, AnsweringNoClosesAtOnce) {
  int saveDialogs = 0;
  W().ShowExitSave = [&] { ++saveDialogs; };
  W().show();
  notifier_.QueueAnswer(MsgAnswer::No);
  EXPECT_TRUE(W().close());
  ASSERT_EQ(notifier_.Messages().size(), 1u);
  const MessageRequest& q = notifier_.Messages()[0];
  EXPECT_EQ(q.text, FrmEQ::kCloseQuestion);
  EXPECT_EQ(q.buttons, MsgButtons::YesNo);
  EXPECT_EQ(q.icon, MsgIcon::None);
  EXPECT_EQ(q.title, "Brelix_Series");
  EXPECT_EQ(saveDialogs, 0);
  EXPECT_FALSE(W().MainFormLoaded);
  EXPECT_TRUE(ctx_->Link().AppClosing);
  EXPECT_FALSE(ctx_->Supervision().Running());
}

TEST_F(ConsoleFixture, AnsweringYesOpensTheSaveDialogFirstThenCloses) {
  std::vector<std::string> order;
  W().ShowExitSave = [&] {
    order.push_back(W().MainFormLoaded ? "dialog while loaded" : "dialog after unload");
  };
  W().show();
  notifier_.QueueAnswer(MsgAnswer::Yes);
  EXPECT_TRUE(W().close());
  EXPECT_EQ(order, std::vector<std::string>{"dialog while loaded"});
  EXPECT_FALSE(W().MainFormLoaded);
}

TEST_F(ConsoleFixture, CloseDuringAReplyWaitShowsTheNoticeAndClosesAfter700Ms) {
  Connect();
  W().show();
  processor_.SetSilent(true);
  bool closedInside = true;
  std::int64_t closeAt = 0;
  // The user closes the window while a command waits for its reply.
  Scheduler::TimerId id = 0;
  id = ctx_->Sched().AddTimer(
      50,
      [&] {
        ctx_->Sched().SetEnabled(id, false);
        closeAt = clock_.NowMs();
        notifier_.QueueAnswer(MsgAnswer::No);
        closedInside = W().close();
      },
      true);
  ctx_->Link().SendCommand(0, 0, 2560);
  ctx_->Sched().RemoveTimer(id);
  EXPECT_FALSE(closedInside);
  ASSERT_EQ(notifier_.Messages().size(), 2u);
  EXPECT_EQ(notifier_.Messages()[1].text, FrmEQ::kCloseNotice);
  EXPECT_EQ(notifier_.Messages()[1].icon, MsgIcon::Exclamation);
  EXPECT_TRUE(W().MainFormLoaded);
  EXPECT_TRUE(W().isVisible());

  // A second request meanwhile is not asked again.
  EXPECT_FALSE(W().close());
  EXPECT_EQ(notifier_.Messages().size(), 2u);

  pump_->RunFor(closeAt + 699 - clock_.NowMs());
  EXPECT_TRUE(W().MainFormLoaded);
  pump_->RunFor(2);
  EXPECT_FALSE(W().MainFormLoaded);
  EXPECT_FALSE(W().isVisible());
}

// The window system delivers close requests to a disabled window too: the
// question comes, and with no reply wait running the window goes at once.
TEST_F(ConsoleFixture, DisabledWindowStillAnswersCloseRequests) {
  W().show();
  notifier_.QueueAnswer(MsgAnswer::No);
  {
    BusyScope busy(ctx_->Busy());
    EXPECT_FALSE(W().isEnabled());
    EXPECT_TRUE(W().close());
    ASSERT_EQ(notifier_.Messages().size(), 1u);
    EXPECT_EQ(notifier_.Messages()[0].text, FrmEQ::kCloseQuestion);
  }
  EXPECT_FALSE(W().MainFormLoaded);
  EXPECT_FALSE(W().isVisible());
}

// --- keyboard -------------------------------------------------------------------

TEST_F(ConsoleFixture, QAt79Sends80ToTheMusicFaderAt80NothingAndUpperCaseNothing) {
  Connect();
  W().show();
  W().activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&W()));
  // As the keyboard delivers a key: to the focus widget.
  const auto key = [](char c) { QTest::keyClick(QApplication::focusWidget(), c); };
  W().MyScrollBar[0]->SetValue(79);
  const std::size_t before = processor_.ParamWrites().size();
  key('q');
  ASSERT_EQ(processor_.ParamWrites().size(), before + 1);
  EXPECT_EQ(processor_.ParamWrites().back().address, 2560);
  EXPECT_EQ(processor_.ParamWrites().back().data, (std::vector<std::uint8_t>{0, 80}));
  EXPECT_EQ(Gv().ParamTable.At(0, 2560).Value, 80);

  key('q');
  key('Q');
  key('A');
  EXPECT_EQ(processor_.ParamWrites().size(), before + 1);
  EXPECT_FLOAT_EQ(W().MyScrollBar[0]->Value(), 80);

  // The other keys step their faders; the common faders take no undo point.
  W().MyScrollBar[2]->SetValue(0);
  W().MyScrollBar[1]->SetValue(23);
  key('d');
  key('e');
  key('s');
  EXPECT_EQ(Gv().ParamTable.At(0, 2562).Value, 1);
  EXPECT_EQ(Gv().ParamTable.At(0, 2561).Value, 22);
  EXPECT_EQ(undo_.pushes, 0);
}

// --- pages -----------------------------------------------------------------------

bool Seen(FrmEQ& w, SkinnedControl* c) {
  if (!c->isVisibleTo(&w)) return false;
  const QRect inParent = c->geometry();
  return QRect(QPoint(0, 0), c->parentWidget()->size()).contains(inParent);
}

TEST_F(ConsoleFixture, EachPageShowsExactlyItsControls) {
  W().show();
  for (int p = 0; p < 8; ++p) {
    test::ShowAnyPage(W(), p);
    for (int q = 0; q < 8; ++q) EXPECT_EQ(W().PictureMode[q]->isVisible(), p == q);
    for (const ControlRow& row : MainControlInventory()) {
      if (!IsPanel(row.host)) continue;
      SkinnedControl* c = nullptr;
      for (SkinnedControl* k :
           W().PictureMode[PanelOf(row.host)]->findChildren<SkinnedControl*>()) {
        if (W().RowOf(k) == &row) c = k;
      }
      ASSERT_NE(c, nullptr);
      bool expected = PanelOf(row.host) == p && row.onPanel;
      if (row.array == CtlArray::MyScrollBar && row.index >= 157 && row.index <= 171) {
        expected = expected && (row.index - 157) / 5 == W().EffectEQGroup;
      }
      EXPECT_EQ(Seen(W(), c) && W().PictureMode[PanelOf(row.host)]->isVisible(), expected)
          << "page " << p << " " << TagText(row) << " #" << row.index;
    }
  }
}

TEST_F(ConsoleFixture, EffectGroupsPlaceTheirFiveSlidersAndPutTheOtherTenAway) {
  W().show();
  test::ShowPage(W(), 3);
  test::ShowGroup(W(), 1);
  EXPECT_EQ(W().Command3[0]->Value(), 0);
  EXPECT_EQ(W().Command3[1]->Value(), 1);
  const int expectedTw[5] = {570, 1324, 2078, 2832, 3586};
  for (int i = 157; i <= 171; ++i) {
    const int k = i - 162;
    const int left = W().MyScrollBar[i]->x();
    if (k >= 0 && k < 5) {
      EXPECT_NEAR(left * 15, expectedTw[k], 8) << i;
      EXPECT_EQ(W().MyScrollBar[i]->y(), 55) << i;  // 820 twips
    } else {
      EXPECT_GE(left * 15, 99990) << i;
    }
  }
  EXPECT_EQ(W().cmdByPass->Value(), Gv().ParamTable.At(0, 2603).Value);
  Gv().ParamTable.At(0, 2603).Value = 1;
  W().RefreshControlsFromTable();
  EXPECT_EQ(W().cmdByPass->Value(), 1);
}

TEST_F(ConsoleFixture, PageChangesNeverRecaptureTheCommonFaders) {
  W().show();
  const qint64 fader = W().MyScrollBar[1]->Background().cacheKey();
  const qint64 mute = W().SingleMute[1]->Background().cacheKey();
  const qint64 band = W().MyScrollBar[60]->Background().cacheKey();
  for (int p : {4, 0, 3, 7}) test::ShowPage(W(), p);
  EXPECT_EQ(W().MyScrollBar[1]->Background().cacheKey(), fader);
  EXPECT_EQ(W().SingleMute[1]->Background().cacheKey(), mute);
  EXPECT_NE(W().MyScrollBar[60]->Background().cacheKey(), band);
}

TEST_F(ConsoleFixture, PageFourTouchesItsTwoMutesOnly) {
  W().show();
  const qint64 mute0 = W().MyMute[0]->Background().cacheKey();
  const qint64 mute2 = W().MyMute[2]->Background().cacheKey();
  Gv().ParamTable.At(0, 2577).Value = 1;
  Gv().ParamTable.At(0, 2578).Value = 1;
  test::ShowPage(W(), 4);
  EXPECT_NE(W().MyMute[0]->Background().cacheKey(), mute0);
  EXPECT_EQ(W().MyMute[2]->Background().cacheKey(), mute2);
  EXPECT_EQ(W().MyMute[1]->Value(), 1);
  EXPECT_EQ(W().MyMute[2]->Value(), 0);
}

TEST_F(ConsoleFixture, RefreshSendsNothingAndTakesNoUndoPoint) {
  Connect();
  W().show();
  const std::size_t frames = processor_.ReceivedFrames().size();
  const std::size_t writes = processor_.ParamWrites().size();
  for (int p = 0; p < 8; ++p) {
    test::ShowAnyPage(W(), p);
    W().RefreshControlsFromTable();
  }
  // The group tabs are on the Effect page; the third group's tab lies
  // below the panel, out of the user's reach.
  test::ShowPage(W(), 3);
  test::ShowGroup(W(), 1);
  EXPECT_EQ(processor_.ParamWrites().size(), writes);
  EXPECT_EQ(processor_.ReceivedFrames().size(), frames);
  EXPECT_EQ(undo_.pushes, 0);
}

TEST_F(ConsoleFixture, WithDiscoCurrentThePageShowsSlotOneAndTheFadersSlotZero) {
  W().show();
  Gv().BassMode = 1;
  Gv().ParamTable.At(0, 1024).Value = 77;
  Gv().ParamTable.At(1, 1024).Value = 55;
  Gv().ParamTable.At(0, 2560).Value = 33;
  Gv().ParamTable.At(1, 2560).Value = 66;
  test::ShowPage(W(), 4);
  EXPECT_FLOAT_EQ(W().MyScrollBar[60]->Value(), 55);
  EXPECT_FLOAT_EQ(W().MyScrollBar[0]->Value(), 33);
  EXPECT_EQ(W().cmdByPass->Value(), 0);
}

TEST_F(ConsoleFixture, ConnectShowsPageZero) {
  W().show();
  test::ShowAnyPage(W(), 5);
  Connect();
  EXPECT_EQ(W().CurrentPage, 0);
  EXPECT_EQ(W().cmdPage[0]->Value(), 1);
  EXPECT_EQ(W().cmdPage[5]->Value(), 0);
  EXPECT_TRUE(W().PictureMode[0]->isVisible());
}

// A slider of an Effect group that is no longer shown keeps no index of
// the band list, so it shows its table value again.
TEST_F(ConsoleFixture, SliderLeftOutOfTheShownGroupKeepsNoStaleBandIndex) {
  W().show();
  test::ShowPage(W(), 3);
  ASSERT_FALSE(W().MyScrollBar[145]->EQindex().isEmpty());  // echo low cut, group 0
  test::ShowGroup(W(), 1);
  EXPECT_TRUE(W().MyScrollBar[145]->EQindex().isEmpty());
  Gv().ParamTable.At(0, 774).Value = 50;
  W().RefreshControlsFromTable();
  EXPECT_FLOAT_EQ(W().MyScrollBar[145]->Value(), 50);
}

struct OutOfRangeCase {
  const char* name;
  int key;
  int fbx;
};

void PrintTo(const OutOfRangeCase& c, std::ostream* os) { *os << c.name; }

class OutOfRangeTest : public ConsoleFixture,
                       public ::testing::WithParamInterface<OutOfRangeCase> {};

TEST_P(OutOfRangeTest, KeyAndFeedbackSelectionOutsideTheirListsShowNothing) {
  W().show();
  test::ShowPage(W(), 1);
  W().ToneLabel->SetValue(6);
  Gv().ParamTable.At(0, 2598).Value = GetParam().key;
  Gv().ParamTable.At(0, 2572).Value = GetParam().fbx;
  W().RefreshControlsFromTable();
  EXPECT_EQ(W().ToneLabel->Value(), 6);
  for (ButtonCtl* b : W().OptionFBX) EXPECT_EQ(b->Value(), 0);
}

INSTANTIATE_TEST_SUITE_P(Values, OutOfRangeTest,
                         ::testing::Values(OutOfRangeCase{"Above", 11, 4},
                                           OutOfRangeCase{"Below", -1, -1},
                                           OutOfRangeCase{"Far", 1000, 255}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ConsoleFixture, KeyInRangeAndFeedbackSelectionAreShown) {
  W().show();
  test::ShowPage(W(), 1);
  Gv().ParamTable.At(0, 2598).Value = 5;
  Gv().ParamTable.At(0, 2572).Value = 3;
  W().RefreshControlsFromTable();
  EXPECT_EQ(W().ToneLabel->Value(), 5);
  EXPECT_EQ(W().OptionFBX[3]->Value(), 1);
  EXPECT_EQ(W().OptionFBX[2]->Value(), 0);
}

// --- screenshots -----------------------------------------------------------------------

// --- frame ------------------------------------------------------------------

// Sizes and rectangles as a reader wants them in a failure message.
std::string Text(const QSize& s) {
  return std::to_string(s.width()) + " x " + std::to_string(s.height());
}
std::string Text(const QRect& r) {
  return Text(r.size()) + " at " + std::to_string(r.x()) + ", " + std::to_string(r.y());
}

// Records the sizes the window was given, as the desktop gave them.
class ResizeLog : public QObject {
 public:
  std::vector<QSize> sizes;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Resize) sizes.push_back(static_cast<QResizeEvent*>(event)->size());
    return false;
  }
};

// A window manager that ignores the minimum size hint sizes the window
// below it, as the platform window's own resize does offscreen: the window
// grows back at once, in each dimension on its own, and lays the curve out
// for the size it keeps.
TEST_F(ConsoleFixture, ASizeBelowTheMinimumIsCorrectedAtOnceInEachDimension) {
  W().show();
  QWindow* window = W().windowHandle();
  ASSERT_NE(window, nullptr);
  ResizeLog log;
  W().installEventFilter(&log);
  struct Case {
    QSize given;
    QSize kept;
  };
  const Case cases[] = {{{800, 400}, {980, 520}},
                        {{979, 519}, {980, 520}},
                        {{700, 900}, {980, 900}},
                        {{1300, 300}, {1300, 520}},
                        {{1000, 600}, {1000, 600}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(QString("%1 x %2").arg(c.given.width()).arg(c.given.height()).toStdString());
    W().resize(1200, 800);
    QCoreApplication::processEvents();
    log.sizes.clear();
    window->resize(c.given);
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    // The size below the minimum did reach the window.
    EXPECT_NE(std::find(log.sizes.begin(), log.sizes.end(), c.given), log.sizes.end());
    EXPECT_EQ(Text(W().size()), Text(c.kept));
    EXPECT_EQ(Text(window->size()), Text(c.kept));
    const MainLayout::Frame f = MainLayout::Arrange(c.kept.width(), c.kept.height());
    EXPECT_EQ(Text(W().Picture1->geometry()),
              Text(QRect(f.curve.left, f.curve.top, f.curve.width, f.curve.height)));
    EXPECT_EQ(W().Picture4->geometry().top(), f.bottomBar.top);
  }
}

// A tiling window manager keeps the window at its tile: whatever size the
// window takes, the desktop puts the tile size back, in its own time.
class InsistingDesktop : public QObject {
 public:
  InsistingDesktop(QWindow& window, QSize tile) : window_(window), tile_(tile) {}

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Resize && static_cast<QResizeEvent*>(event)->size() != tile_)
      QTimer::singleShot(0, &window_, [this] { window_.resize(tile_); });
    return false;
  }

 private:
  QWindow& window_;
  QSize tile_;
};

// The window asks once to grow back; a desktop that puts the small size
// straight back insists, and the window keeps that size, laid out for it,
// instead of bouncing between the two for ever. A later size below the
// minimum is corrected again.
TEST_F(ConsoleFixture, ADesktopThatInsistsOnASmallSizeIsAskedOnce) {
  W().show();
  QWindow* window = W().windowHandle();
  ASSERT_NE(window, nullptr);
  W().resize(1200, 800);
  QCoreApplication::processEvents();
  ResizeLog log;
  W().installEventFilter(&log);
  InsistingDesktop desktop(*window, QSize(800, 400));
  window->installEventFilter(&desktop);
  window->resize(800, 400);
  for (int i = 0; i < 40; ++i) QCoreApplication::processEvents();
  EXPECT_EQ(std::count(log.sizes.begin(), log.sizes.end(), QSize(980, 520)), 1);
  EXPECT_EQ(Text(W().size()), Text(QSize(800, 400)));
  const MainLayout::Frame f = MainLayout::Arrange(800, 400);
  EXPECT_EQ(Text(W().Picture1->geometry()),
            Text(QRect(f.curve.left, f.curve.top, f.curve.width, f.curve.height)));

  window->removeEventFilter(&desktop);
  window->resize(820, 400);
  for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
  EXPECT_EQ(Text(W().size()), Text(QSize(980, 520)));
  EXPECT_EQ(Text(window->size()), Text(QSize(980, 520)));
}

class ScreenshotTest : public ConsoleFixture {
 protected:
  // Where the main window shows page p's panel itself (no control in front
  // of it), the screenshot shows the page's own embedded backdrop.
  void ExpectOwnBackdrop(const QImage& shot, int p) {
    const Backdrop* panel = W().PictureMode[p];
    const QImage picture =
        Backdrop::Load(QString("page%1").arg(p), 1, 1).convertToFormat(QImage::Format_RGB32);
    ASSERT_GT(picture.width(), 1) << "no backdrop of the page in the build";
    const QRect area = panel->rect() & picture.rect();
    int seen = 0;
    int same = 0;
    for (int y = area.top(); y <= area.bottom(); y += 3) {
      for (int x = area.left(); x <= area.right(); x += 3) {
        const QPoint at = panel->mapTo(&W(), QPoint(x, y));
        if (W().childAt(at) != panel) continue;
        ++seen;
        same += shot.pixel(at) == picture.pixel(x, y);
      }
    }
    EXPECT_GT(seen, 2000) << "the panel is hidden or covered";
    EXPECT_EQ(same, seen);
  }

  // The curve is the page's: its bands are the page's parameters, and the
  // screenshot shows their total response as the total's line, wherever
  // no marker or label stands on it.
  void ExpectOwnCurve(const QImage& shot, int p) {
    const DrawWaves& waves = ctx_->Curve().Waves;
    const BandList& bands = waves.Bands;
    ASSERT_GT(bands.sInfo.Count, 0);
    std::vector<std::pair<double, double>> covered;  // x ranges of markers and labels
    for (int n = 0; n < bands.sInfo.Count; ++n) {
      const BandInfo& band = bands.sInfo.Bands[n];
      EXPECT_GE(band.Addr, Gv().PageAddrLo[p]) << n;
      EXPECT_LE(band.Addr, Gv().PageAddrHi[p]) << n;
      const double x = waves.Geometry.FreqToX(BandFreqHz(Gv().Scales, band));
      covered.emplace_back(x - 14, x + (n == bands.SelBand ? 70 : 14));
    }
    const CurveGeometry& geo = waves.Geometry;
    const QColor pen = QColor::fromRgba(bands.PageLocked != kFalse ? CurveRenderer::kLockedPen
                                                                   : CurveRenderer::kTotalPen);
    const std::span<const float> total = waves.Rows.Total();
    int checked = 0;
    int onLine = 0;
    for (std::size_t col = 0; col < total.size(); col += 6) {
      const double x = CurveGeometry::kLeftX + static_cast<double>(col);
      const float y = geo.DbToY(total[col]);
      if (!(y > CurveGeometry::kTopY + 3 && y < geo.WaveBottomY - 3)) continue;
      if (std::any_of(covered.begin(), covered.end(),
                      [x](const auto& r) { return x >= r.first && x <= r.second; }))
        continue;
      ++checked;
      const QPoint at =
          W().Picture1->mapTo(&W(), QPoint(static_cast<int>(x), static_cast<int>(std::lround(y))));
      bool found = false;
      for (int dy = -2; dy <= 2 && !found; ++dy) {
        const QColor c = shot.pixelColor(at + QPoint(0, dy));
        found = std::abs(c.red() - pen.red()) < 40 && std::abs(c.green() - pen.green()) < 40 &&
                std::abs(c.blue() - pen.blue()) < 40;
      }
      onLine += found;
    }
    EXPECT_GT(checked, 20);
    EXPECT_EQ(onLine, checked) << "the total's line is not where the page's bands put it";
  }
};

TEST_F(ScreenshotTest, ScreenshotOfEveryPage) {
  W().resize(980, 800);
  W().show();
  const QString folder = QCoreApplication::applicationDirPath() + "/screenshots";
  ASSERT_TRUE(QDir().mkpath(folder));
  for (int p = 0; p < 8; ++p) {
    SCOPED_TRACE(p);
    test::ShowAnyPage(W(), p);
    // The curve redraws from its own timer.
    pump_->RunFor(20);
    QCoreApplication::processEvents();
    const QImage shot = W().grab().toImage();
    ASSERT_EQ(shot.size(), QSize(980, 800));
    ExpectOwnBackdrop(shot, p);
    ExpectOwnCurve(shot, p);
    EXPECT_TRUE(shot.save(QString("%1/page%2.png").arg(folder).arg(p)));
  }
}

}  // namespace
}  // namespace brelix
