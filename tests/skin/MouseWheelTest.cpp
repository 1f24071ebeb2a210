/*
 * Tests the wheel hook that MouseWheel installs on a curve widget. A single vertical notch of 120,
 * with no button pressed, over the widget but not over a child, and with no modifier or Ctrl
 * alone, records its direction and Ctrl state and calls the timer callback once. Every other wheel
 * event is swallowed with no effect, and non-wheel events still reach the widget. Curve counts
 * what its own handlers receive, so a count of zero shows that the hook consumed the event.
 */
#include "skin/MouseWheel.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QMouseEvent>
#include <QWheelEvent>

#include "tests/support/qt/QtTestApp.h"

namespace brelix {
namespace {

// The curve picture; counts what gets past the hook.
class Curve : public QWidget {
 public:
  // These count the events that got past the hook to the widget's own handlers.
  int wheels = 0;
  int presses = 0;

 protected:
  void wheelEvent(QWheelEvent*) override { ++wheels; }
  void mousePressEvent(QMouseEvent*) override { ++presses; }
};

class MouseWheelTest : public ::testing::Test {
 protected:
  // The child covers (80,40) to (99,59), so a notch at (90,50) lands over it, and (150,10) lies
  // outside the 100 by 60 widget.
  void SetUp() override {
    test::EnsureQtApp();
    curve.resize(100, 60);
    child = new QWidget(&curve);
    child->setGeometry(80, 40, 20, 20);
    hook.Install(&curve);
    hook.SetStartTimer7([this] { ++timerStarts; });
  }

  // Sends a wheel event synchronously. delta is the angle delta, where 120 is one notch, and the
  // pixel delta is left empty. Returns whether the event was handled.
  bool Send(QPoint delta, Qt::MouseButtons buttons, Qt::KeyboardModifiers mods,
            QPointF at = QPointF(20, 20)) {
    QWheelEvent e(at, curve.mapToGlobal(at), QPoint(), delta, buttons, mods, Qt::NoScrollPhase,
                  false);
    return QApplication::sendEvent(&curve, &e);
  }

  test::QtApp app;
  Curve curve;
  QWidget* child = nullptr;
  MouseWheel hook;
  int timerStarts = 0;
};

TEST_F(MouseWheelTest, OneNotchWithNoKeyOrCtrlAloneStartsTheTimer) {
  struct Case {
    int delta;
    Qt::KeyboardModifiers mods;
    bool down;
    int ctrl;
  };
  // A negative delta means the wheel turned down. WheelCtrl is 1 only when Ctrl was held.
  for (const Case c :
       {Case{-120, Qt::NoModifier, true, 0}, Case{120, Qt::NoModifier, false, 0},
        Case{-120, Qt::ControlModifier, true, 1}, Case{120, Qt::ControlModifier, false, 1}}) {
    timerStarts = 0;
    EXPECT_TRUE(Send(QPoint(0, c.delta), Qt::NoButton, c.mods));
    EXPECT_EQ(hook.WheelDown(), c.down) << c.delta;
    EXPECT_EQ(hook.WheelCtrl(), c.ctrl) << c.delta;
    EXPECT_EQ(timerStarts, 1) << c.delta;
  }
  EXPECT_EQ(curve.wheels, 0);
}

// A first notch sets WheelDown and WheelCtrl. Each case that follows must leave both unchanged,
// start no timer and never reach the widget.
TEST_F(MouseWheelTest, EveryOtherWheelEventIsSwallowedWithoutEffect) {
  Send(QPoint(0, -120), Qt::NoButton, Qt::ControlModifier);  // WheelDown 1, WheelCtrl 1
  timerStarts = 0;
  struct Case {
    QPoint delta;
    Qt::MouseButtons buttons;
    Qt::KeyboardModifiers mods;
    QPointF at;
  };
  const QPointF in(20, 20);
  const Case cases[] = {
      {{0, 120}, Qt::NoButton, Qt::ShiftModifier, in},
      {{0, 240}, Qt::NoButton, Qt::NoModifier, in},
      {{0, 60}, Qt::NoButton, Qt::NoModifier, in},
      {{0, -15}, Qt::NoButton, Qt::NoModifier, in},
      {{0, 120}, Qt::LeftButton, Qt::NoModifier, in},
      {{0, 120}, Qt::NoButton, Qt::ControlModifier | Qt::ShiftModifier, in},
      {{0, 120}, Qt::NoButton, Qt::AltModifier, in},
      {{120, 0}, Qt::NoButton, Qt::NoModifier, in},
      {{0, 120}, Qt::NoButton, Qt::NoModifier, QPointF(90, 50)},   // over a child window
      {{0, 120}, Qt::NoButton, Qt::NoModifier, QPointF(150, 10)},  // outside the picture
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(Send(c.delta, c.buttons, c.mods, c.at));
  }
  EXPECT_EQ(timerStarts, 0);
  EXPECT_TRUE(hook.WheelDown());
  EXPECT_EQ(hook.WheelCtrl(), 1);
  EXPECT_EQ(curve.wheels, 0);
}

// Each notch overwrites the direction rather than adding to it, so two downs followed by one up
// read as up.
TEST_F(MouseWheelTest, TheLastNotchDecidesTheDirection) {
  Send(QPoint(0, -120), Qt::NoButton, Qt::NoModifier);
  Send(QPoint(0, -120), Qt::NoButton, Qt::NoModifier);
  Send(QPoint(0, 120), Qt::NoButton, Qt::NoModifier);
  EXPECT_FALSE(hook.WheelDown());
}

// A button press passes through the hook to the widget's own handler.
TEST_F(MouseWheelTest, OtherEventsPassToThePicture) {
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&curve, &press);
  EXPECT_EQ(curve.presses, 1);
}

// With no timer callback set, WheelWindowProc still handles a notch, and CurveHwnd reports the
// widget the hook was installed on.
TEST_F(MouseWheelTest, WithoutTheTimerCallbackANotchOnlyRecordsItsDirection) {
  MouseWheel bare;
  bare.Install(&curve);
  QWheelEvent e(QPointF(20, 20), QPointF(20, 20), QPoint(), QPoint(0, -120), Qt::NoButton,
                Qt::NoModifier, Qt::NoScrollPhase, false);
  EXPECT_TRUE(bare.WheelWindowProc(e));
  EXPECT_TRUE(bare.WheelDown());
  EXPECT_EQ(bare.CurveHwnd(), &curve);
}

}  // namespace
}  // namespace brelix
