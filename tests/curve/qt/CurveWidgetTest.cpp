// The curve widget's own events: pointer, keys with their auto-repeat,
// wheel and focus, turned into the curve's input.

#include <gtest/gtest.h>
#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>
#include <memory>

#include "curve/qt/CurveWidget.h"
#include "skin/GdiDraw.h"
#include "skin/GlobalValueSkinView.h"
#include "tests/curve/CurveRig.h"
#include "tests/support/qt/QtTestApp.h"

namespace brelix {
namespace {

// Fixture that builds a CurveWidget over the rig's curve and drives it with synthetic Qt events
// sent straight to the widget, then runs the link's pump so scheduled work and writes happen.
class CurveWidgetTest : public ::testing::Test {
 protected:
  // The renderer's picture background is set up at the same 700 by 300 as the widget, and the page
  // wave is drawn before the pump runs, so each test starts from a drawn page.
  CurveWidgetTest() {
    widget = std::make_unique<CurveWidget>(rig.curve, draw);
    widget->resize(700, 300);
    widget->Renderer().PictureBackground_Init(700, 300);
    rig.curve.DrawPageWave(false);
    rig.link->pump.RunFor(5);
  }

  // Every wheel event lands at the same point, (300, 150), with only a vertical angle delta; 120
  // is one notch in Qt's convention.
  void Wheel(int delta, Qt::KeyboardModifiers mods) {
    const QPointF at(300, 150);
    QWheelEvent e(at, widget->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, mods,
                  Qt::NoScrollPhase, false);
    QApplication::sendEvent(widget.get(), &e);
  }
  void Key(QEvent::Type type, int key, bool autoRepeat = false) {
    QKeyEvent e(type, key, Qt::NoModifier, QString(), autoRepeat);
    QApplication::sendEvent(widget.get(), &e);
  }
  // While a button is pressed or moved, the event reports it as held; a release reports no buttons
  // held, as Qt does.
  void Mouse(QEvent::Type type, Qt::MouseButton button, QPointF at) {
    QMouseEvent e(type, at, widget->mapToGlobal(at), button,
                  type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button),
                  Qt::NoModifier);
    QApplication::sendEvent(widget.get(), &e);
  }

  // Members are built in declaration order, so rig exists before view calls rig.gv(); widget comes
  // last and is destroyed first.
  test::QtApp app;
  test::CurveRig rig{kBlockMic, 0, 0};
  SkinImages images;
  GlobalValueSkinView view{rig.gv(), [] { return false; }};
  GdiDraw draw{images, view};
  std::unique_ptr<CurveWidget> widget;
};

TEST_F(CurveWidgetTest, WheelNotchesStepTheGainButNotWithShift) {
  rig.curve.Editor.SelectBand(2);
  Wheel(120, Qt::NoModifier);
  rig.link->pump.RunFor(20);
  EXPECT_EQ(rig.Band(2).Value, 251);
  Wheel(120, Qt::ShiftModifier);
  // Shift, alone or with Control, must leave the gain as it was, whichever way the wheel turns.
  Wheel(-120, Qt::ShiftModifier | Qt::ControlModifier);
  rig.link->pump.RunFor(20);
  EXPECT_EQ(rig.Band(2).Value, 251);
  // The one unmodified notch records exactly one undo step.
  EXPECT_EQ(rig.undo.onces, 1);
}

TEST_F(CurveWidgetTest, AutoRepeatKeepsTheLongPressAndFocusLossEndsIt) {
  rig.curve.Editor.SelectBand(6);
  const std::int32_t f0 = rig.Band(6).Freq;
  Key(QEvent::KeyPress, Qt::Key_Right);
  rig.link->pump.RunFor(200);
  // The repeats of a held key: a release and a press, each marked.
  Key(QEvent::KeyRelease, Qt::Key_Right, true);
  Key(QEvent::KeyPress, Qt::Key_Right, true);
  rig.link->pump.RunFor(100);
  EXPECT_EQ(rig.Band(6).Freq, f0 + 2);
  EXPECT_EQ(rig.curve.Waves.Bands.SelBand, 6);
  QFocusEvent out(QEvent::FocusOut, Qt::MouseFocusReason);
  QApplication::sendEvent(widget.get(), &out);
  rig.link->pump.RunFor(20);
  // The writes are counted after the focus loss has been handled, so the next 500 of pump time
  // must add none.
  const std::size_t sends = rig.Writes().size();
  rig.link->pump.RunFor(500);
  EXPECT_EQ(rig.Band(6).Freq, f0 + 2);
  EXPECT_EQ(rig.Writes().size(), sends);
  // The key-up that comes later elsewhere selects nothing.
  Key(QEvent::KeyRelease, Qt::Key_Right);
  EXPECT_EQ(rig.curve.Waves.Bands.SelBand, 6);
}

TEST_F(CurveWidgetTest, WindowDeactivationEndsTheLongPress) {
  rig.curve.Editor.SelectBand(6);
  const std::int32_t f0 = rig.Band(6).Freq;
  Key(QEvent::KeyPress, Qt::Key_Left);
  rig.link->pump.RunFor(260);
  EXPECT_EQ(rig.Band(6).Freq, f0 - 1);
  // An ActivationChange sent to the widget ends the hold, just as the focus loss does.
  QEvent deactivated(QEvent::ActivationChange);
  QApplication::sendEvent(widget.get(), &deactivated);
  rig.link->pump.RunFor(500);
  EXPECT_EQ(rig.Band(6).Freq, f0 - 1);
  EXPECT_FALSE(rig.curve.Input.ArrowKeyHeld());
}

TEST_F(CurveWidgetTest, LeftDragMovesTheBandAndSendsIt) {
  const QPointF at(rig.MarkerX(8), rig.MarkerY(8));
  Mouse(QEvent::MouseButtonPress, Qt::LeftButton, at);
  EXPECT_EQ(rig.curve.Waves.Bands.SelBand, 8);
  Mouse(QEvent::MouseMove, Qt::LeftButton, at + QPointF(0, -40));
  Mouse(QEvent::MouseMove, Qt::LeftButton, at + QPointF(0, -60));
  Mouse(QEvent::MouseButtonRelease, Qt::LeftButton, at + QPointF(0, -60));
  rig.link->pump.RunFor(20);
  // The expected gain comes from the geometry's own mapping at the final y, 60 above the marker,
  // not from a fixed number.
  const std::int32_t gain = rig.curve.Waves.Geometry.YToGainCode(at.y() - 60);
  EXPECT_EQ(rig.Band(8).Value, gain);
  // The two moves and the release produce a single write.
  ASSERT_EQ(rig.Writes().size(), 1u);
  EXPECT_EQ(test::CurveRig::GainOf(rig.Writes()[0]), gain);
  // Moves after the release edit nothing.
  Mouse(QEvent::MouseMove, Qt::NoButton, at);
  EXPECT_EQ(rig.Band(8).Value, gain);
}

TEST_F(CurveWidgetTest, ASizeChangeRedrawsThePage) {
  // The resize event is sent by hand with the new and old sizes, after resize() has already set
  // the new size.
  QResizeEvent e(QSize(900, 320), QSize(700, 300));
  widget->resize(900, 320);
  QApplication::sendEvent(widget.get(), &e);
  EXPECT_EQ(widget->Renderer().Frame().size(), QSize(900, 320));
  EXPECT_EQ(rig.curve.Waves.Rows.Columns(), 855);
  EXPECT_TRUE(rig.curve.Waves.Rows.SineValue_Calced);
  const QImage shown = widget->grab().toImage();
  EXPECT_EQ(shown.size(), QSize(900, 320));
}

}  // namespace
}  // namespace brelix
