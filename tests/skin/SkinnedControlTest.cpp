/*
 * Tests a skinned control's background capture, frame composition, event forwarding and lock
 * lookups, plus the wheel wParam packing and the model view over GlobalValue. The fixture puts a
 * ProbeControl at (10, 7), 20 x 12, on a PatternParent whose every pixel is a known function of
 * its position, so each captured pixel can be checked against Pattern at the control's offset.
 * BkGround_Init captures the background and sizes the surfaces, and Refresh composes background,
 * static skin and face into Frame, which the paint then shows. ProbeControl overrides the hooks to
 * log the order in which its own handlers and zSubclass_Proc are reached, and to count face
 * drawings and lock updates.
 */
#include "skin/SkinnedControl.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QPainter>
#include <QWheelEvent>

#include "skin/GlobalValueSkinView.h"
#include "skin/WindowMessage.h"
#include "tests/support/qt/FakeSkinModel.h"
#include "tests/support/qt/QtTestApp.h"
#include "tests/support/qt/TestImageSource.h"

namespace brelix {
namespace {

// A parent that paints a pattern of its own: every pixel a function of its
// position, so a capture at the wrong place or of the wrong widget shows.
class PatternParent : public QWidget {
 public:
  // Red steps by 7 per column, green by 11 per row, and blue alternates 40/200 with the parity of
  // x + y, so neighbouring pixels differ; e.g. (10, 7) gives qRgb(70, 77, 40).
  static QRgb Pattern(int x, int y) {
    return qRgb((x * 7) % 256, (y * 11) % 256, (x + y) % 2 ? 40 : 200);
  }

 protected:
  // Fills one pixel at a time, so the drawing equals Pattern exactly at every position.
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    for (int y = 0; y < height(); ++y)
      for (int x = 0; x < width(); ++x) p.fillRect(x, y, 1, 1, QColor(Pattern(x, y)));
  }
};

// A sibling that paints itself solid.
class Solid : public QWidget {
 public:
  Solid(QColor c, QWidget* parent) : QWidget(parent), colour(c) {}
  QColor colour;

 protected:
  void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), colour); }
};

// A control that records what reaches it and paints a face of its own.
class ProbeControl : public SkinnedControl {
 public:
  using SkinnedControl::IsParamHidden;
  using SkinnedControl::IsPerModeLocked;
  using SkinnedControl::SkinnedControl;

  // The order in which the own handlers and the hook were reached, as labels.
  std::vector<std::string> log;
  // The wParam of each hook call, in arrival order.
  std::vector<std::uint32_t> wParams;
  // Counts UpdateLocks calls.
  int locksUpdated = 0;
  // Counts DrawFace calls, that is, how many times a frame was composed.
  int faces = 0;

 protected:
  void UpdateLocks() override { ++locksUpdated; }
  // The static skin marks a green 2 x 2 corner at (0, 0) and the face a red 3 x 3 square at (4,
  // 4), the pixels the tests read.
  void DrawStaticSkin(QPainter& p) override { p.fillRect(0, 0, 2, 2, Qt::green); }
  void DrawFace(QPainter& p) override {
    ++faces;
    p.fillRect(4, 4, 3, 3, Qt::red);
  }
  void OnMouseMove(QMouseEvent*) override { log.push_back("own move"); }
  void OnWheel(QWheelEvent*) override { log.push_back("own wheel"); }
  void OnMouseLeave() override { log.push_back("own leave"); }
  // Maps the message to a log label, so the test can see that the hook came after the control's
  // own handler.
  void zSubclass_Proc(std::uint32_t uMsg, std::uint32_t wParam, std::int32_t) override {
    log.push_back(uMsg == WindowMessage::kMouseMove    ? "hook move"
                  : uMsg == WindowMessage::kMouseWheel ? "hook wheel"
                  : uMsg == WindowMessage::kMouseLeave ? "hook leave"
                                                       : "hook other");
    wParams.push_back(wParam);
  }
};

class SkinnedControlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::EnsureQtApp();
    parent.resize(60, 40);
    control = new ProbeControl(gdi, model, &parent);
    control->setGeometry(10, 7, 20, 12);
  }

  // Compares every pixel of a 20 x 12 capture with Pattern shifted by origin, which is the
  // control's top-left corner in the parent's coordinates.
  void ExpectPatternUnder(const QImage& bg, QPoint origin) {
    ASSERT_EQ(bg.size(), QSize(20, 12));
    for (int y = 0; y < bg.height(); ++y)
      for (int x = 0; x < bg.width(); ++x)
        ASSERT_EQ(bg.pixel(x, y), PatternParent::Pattern(x + origin.x(), y + origin.y()))
            << x << "," << y;
  }

  // Members are destroyed in reverse order, so parent and the control it owns go before gdi,
  // images and model, which the control was built on.
  test::QtApp app;
  test::FakeSkinModel model;
  SkinImages images{test::TestImageSource().Source(), [](const QString&) {}};
  GdiDraw gdi{images, model};
  PatternParent parent;
  ProbeControl* control = nullptr;
};

TEST_F(SkinnedControlTest, BackgroundIsTheParentsDrawingWithoutTheControl) {
  control->BkGround_Init(false);
  EXPECT_TRUE(control->BackgroundReady());
  QImage bg = control->Background();
  // The static skin goes over the capture; the rest is the parent's pattern.
  EXPECT_EQ(bg.pixel(0, 0), qRgb(0, 255, 0));
  // Paints the 2 x 2 static-skin corner back with the pattern values at parent (10..11, 7..8), so
  // the whole capture can be checked in one pass.
  QPainter(&bg).fillRect(0, 0, 2, 2, QColor(PatternParent::Pattern(10, 7)));
  bg.setPixel(1, 0, PatternParent::Pattern(11, 7));
  bg.setPixel(0, 1, PatternParent::Pattern(10, 8));
  bg.setPixel(1, 1, PatternParent::Pattern(11, 8));
  ExpectPatternUnder(bg, QPoint(10, 7));
  // The client area spans the control's own 20 x 12.
  EXPECT_EQ(control->ClientArea().right, 20);
  EXPECT_EQ(control->ClientArea().bottom, 12);
}

TEST_F(SkinnedControlTest, SiblingsBelowAreCapturedAndSiblingsAboveAreNot) {
  // The blue sibling covers parent columns 0..14 beneath the control; the yellow one covers
  // columns 25..59 above it.
  auto* below = new Solid(Qt::blue, &parent);
  below->setGeometry(0, 0, 15, 40);
  below->stackUnder(control);
  auto* above = new Solid(Qt::yellow, &parent);
  above->setGeometry(25, 0, 35, 40);
  above->raise();
  control->BkGround_Init(false);
  const QImage& bg = control->Background();
  // Capture pixel (17, 5) is parent (27, 12), under the yellow sibling, yet it shows the pattern.
  EXPECT_EQ(bg.pixel(3, 5), qRgb(0, 0, 255));                  // x 13: under the sibling
  EXPECT_EQ(bg.pixel(17, 5), PatternParent::Pattern(27, 12));  // x 27: the pattern
}

TEST_F(SkinnedControlTest, ATransparentPanelShowsWhatIsBeneathIt) {
  auto* panel = new QWidget(&parent);  // paints nothing of its own
  // The control's origin in the parent is (5 + 5, 3 + 4) = (10, 7), so capture pixel (7, 9) is
  // parent (17, 16).
  panel->setGeometry(5, 3, 50, 30);
  control->setParent(panel);
  control->setGeometry(5, 4, 20, 12);
  control->BkGround_Init(false);
  QImage bg = control->Background();
  bg.setPixel(0, 0, 0);  // leave out the static skin's corner
  EXPECT_EQ(bg.pixel(7, 9), PatternParent::Pattern(17, 16));
  EXPECT_EQ(bg.pixel(19, 11), PatternParent::Pattern(29, 18));
}

TEST_F(SkinnedControlTest, AControlPastItsParentsEdgeKeepsItsPixelsInPlace) {
  // Capture pixel (6, 5) is parent (2, 2): pixels keep their place rather than shifting to the
  // visible part.
  control->setGeometry(-4, -3, 20, 12);
  control->BkGround_Init(false);
  const QImage& bg = control->Background();
  EXPECT_EQ(bg.pixel(6, 5), PatternParent::Pattern(2, 2));
  EXPECT_EQ(bg.pixel(19, 11), PatternParent::Pattern(15, 8));
}

TEST_F(SkinnedControlTest, ShowHideCaptureLeavesTheControlShown) {
  parent.show();
  control->show();
  control->BkGround_Init(true);
  EXPECT_TRUE(control->isVisible());
  // Capture pixel (10, 10) is parent (20, 17).
  EXPECT_EQ(control->Background().pixel(10, 10), PatternParent::Pattern(20, 17));
}

TEST_F(SkinnedControlTest, EveryBkGroundInitReplacesTheSurfaces) {
  control->BkGround_Init(false);
  // Second capture at (30, 20), 8 x 6: pixel (5, 5) is parent (35, 25).
  control->setGeometry(30, 20, 8, 6);
  control->BkGround_Init(false);
  EXPECT_EQ(control->Background().size(), QSize(8, 6));
  EXPECT_EQ(control->Frame().size(), QSize(8, 6));
  EXPECT_EQ(control->Background().pixel(5, 5), PatternParent::Pattern(35, 25));
}

TEST_F(SkinnedControlTest, NoCaptureWhileTheAppCloses) {
  control->BkGround_Init(false);
  const QImage before = control->Background();
  // While the model reports closing, BkGround_Init changes nothing: background, client area and
  // frame keep the old 20 x 12 although the geometry is now 30 x 15.
  model.appClosing = true;
  control->setGeometry(20, 20, 30, 15);
  control->BkGround_Init(false);
  EXPECT_EQ(control->Background(), before);
  EXPECT_EQ(control->ClientArea().right, 20);
  EXPECT_EQ(control->ClientArea().bottom, 12);
  EXPECT_EQ(control->Frame().size(), QSize(20, 12));  // work surface at the old size
}

TEST_F(SkinnedControlTest, RefreshComposesBackgroundAndFace) {
  // With no background captured, Frame stays null, but UpdateLocks still runs.
  control->Refresh();  // not ready: nothing is drawn, but locks are recomputed
  EXPECT_TRUE(control->Frame().isNull());
  EXPECT_EQ(control->locksUpdated, 1);
  control->BkGround_Init(false);
  control->Refresh();
  const QImage& frame = control->Frame();
  EXPECT_EQ(frame.pixel(5, 5), qRgb(255, 0, 0));
  EXPECT_EQ(frame.pixel(0, 0), qRgb(0, 255, 0));
  EXPECT_EQ(frame.pixel(15, 10), PatternParent::Pattern(25, 17));
  EXPECT_EQ(control->locksUpdated, 2);
  // What the control shows on screen is that frame.
  const QImage shown = control->grab().toImage();
  EXPECT_EQ(shown.pixel(5, 5), qRgb(255, 0, 0));
  EXPECT_EQ(shown.pixel(15, 10), PatternParent::Pattern(25, 17));
}

TEST_F(SkinnedControlTest, EachChangeComposesTheFrameOnce) {
  control->BkGround_Init(false);
  // After a fresh BkGround_Init the first paint composes; after that each Refresh adds exactly one
  // composition and a plain repaint adds none.
  control->grab();  // fresh surfaces: the first paint composes
  EXPECT_EQ(control->faces, 1);
  for (int change = 1; change <= 3; ++change) {
    control->Refresh();
    const QImage shown = control->grab().toImage();  // the paint presents it
    EXPECT_EQ(shown.pixel(5, 5), qRgb(255, 0, 0));
    EXPECT_EQ(control->faces, 1 + change);
  }
  control->grab();  // a repaint without a change composes nothing
  EXPECT_EQ(control->faces, 4);
}

TEST_F(SkinnedControlTest, OwnEnabledFlagLeavesQtsEnableAlone) {
  // SetEnabled sets the control's own flag; QWidget::isEnabled stays true.
  control->SetEnabled(false);
  EXPECT_FALSE(control->Enabled());
  EXPECT_TRUE(control->isEnabled());
}

TEST_F(SkinnedControlTest, PointerNoticesArriveAfterTheControlsOwnHandling) {
  QMouseEvent move(QEvent::MouseMove, QPointF(3, 4), QPointF(13, 11), Qt::NoButton, Qt::NoButton,
                   Qt::NoModifier);
  QApplication::sendEvent(control, &move);
  QWheelEvent wheel(QPointF(3, 4), QPointF(13, 11), QPoint(), QPoint(0, -120), Qt::NoButton,
                    Qt::ControlModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(control, &wheel);
  // The wheel event ends accepted.
  EXPECT_TRUE(wheel.isAccepted());
  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(control, &leave);
  const std::vector<std::string> expected = {"own move",   "hook move", "own wheel",
                                             "hook wheel", "own leave", "hook leave"};
  EXPECT_EQ(control->log, expected);
  // wParams[1] is the wheel's: high word 0xFF88 is -120 as 16 bits, low word 8 is Ctrl.
  EXPECT_EQ(control->wParams[1], 0xFF880008u);  // one notch toward the user, Ctrl
}

TEST(WindowMessage, WheelParamPacksDeltaKeysAndButtons) {
  test::EnsureQtApp();
  struct Case {
    QPoint delta;
    Qt::MouseButtons buttons;
    Qt::KeyboardModifiers mods;
    std::uint32_t wParam;
  };
  // High word is the vertical delta as 16 bits: 120 gives 0x0078, -120 0xFF88, 240 0x00F0. Low
  // word: Left 1, Right 2, Shift 4, Ctrl 8, Alt 0x100; a sideways delta gives 0x200 and a zero
  // high word.
  const Case cases[] = {
      {{0, 120}, Qt::NoButton, Qt::NoModifier, 0x00780000},
      {{0, -120}, Qt::NoButton, Qt::NoModifier, 0xFF880000},
      {{0, 240}, Qt::NoButton, Qt::NoModifier, 0x00F00000},
      {{0, 120}, Qt::NoButton, Qt::ShiftModifier, 0x00780004},
      {{0, 120}, Qt::LeftButton, Qt::NoModifier, 0x00780001},
      {{0, -120}, Qt::RightButton, Qt::ControlModifier, 0xFF88000A},
      {{0, 120}, Qt::NoButton, Qt::AltModifier, 0x00780100},
      {{120, 0}, Qt::NoButton, Qt::NoModifier, 0x00000200},  // sideways
  };
  for (const Case& c : cases) {
    QWheelEvent e(QPointF(1, 1), QPointF(1, 1), QPoint(), c.delta, c.buttons, c.mods,
                  Qt::NoScrollPhase, false);
    EXPECT_EQ(WindowMessage::WheelWParam(e), c.wParam) << std::hex << c.wParam;
  }
}

// Address 5 is hidden; address 6 is locked per mode only when bassAutoControl is 1; -1, -7 and
// 3000 read as neither.
TEST_F(SkinnedControlTest, LocksReadTheModelAndIgnoreUnknownAddresses) {
  model.hide[5] = 1;
  model.perMode[6] = true;
  struct Case {
    int addr;
    int bassAuto;
    bool hidden;
    bool perModeLocked;
  };
  for (const Case c :
       {Case{-1, 1, false, false}, Case{5, 0, true, false}, Case{6, 0, false, false},
        Case{6, 1, false, true}, Case{3000, 1, false, false}, Case{-7, 1, false, false}}) {
    model.bassAutoControl = c.bassAuto;
    control->SetAddr(c.addr);
    EXPECT_EQ(control->IsParamHidden(), c.hidden) << c.addr;
    EXPECT_EQ(control->IsPerModeLocked(), c.perModeLocked) << c.addr;
  }
}

// Hide, per-mode and value reads go to slot kSlotSing; out-of-range addresses give 0 or false, and
// AppClosing asks the given function on each call, or gives false when it is empty.
TEST(GlobalValueSkinView, ReadsTheModelWithCheckedAddresses) {
  GlobalValue gv;
  gv.ParamHide[12] = 1;
  gv.ParamTable.At(kSlotSing, 40).PerMode = kTrue;
  gv.ParamTable.At(kSlotSing, 41).Value = 77;
  gv.BassAutoControl = 1;
  gv.BassMode = 1;
  bool closing = false;
  GlobalValueSkinView view(gv, [&] { return closing; });
  EXPECT_EQ(view.ParamHide(12), 1);
  EXPECT_EQ(view.ParamHide(13), 0);
  EXPECT_TRUE(view.PerMode(40));
  EXPECT_FALSE(view.PerMode(41));
  EXPECT_EQ(view.ParamValue(41), 77);
  for (int addr : {-1, 3000, 100000}) {
    EXPECT_EQ(view.ParamHide(addr), 0) << addr;
    EXPECT_FALSE(view.PerMode(addr)) << addr;
    EXPECT_EQ(view.ParamValue(addr), 0) << addr;
  }
  EXPECT_EQ(view.BassAutoControl(), 1);
  EXPECT_EQ(view.BassMode(), 1);
  EXPECT_FALSE(view.AppClosing());
  closing = true;
  EXPECT_TRUE(view.AppClosing());
  EXPECT_FALSE(GlobalValueSkinView(gv, {}).AppClosing());
}

}  // namespace
}  // namespace brelix
