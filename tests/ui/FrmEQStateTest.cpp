// The main window's frame counter and its lifetime against the console it
// shows: the window goes before the console, and nothing it gave the curve,
// the undo history or its dialogs may outlast it.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QMouseEvent>
#include <QPushButton>
#include <cmath>
#include <memory>
#include <vector>

#include "tests/ui/ConsoleRig.h"
#include "ui/FrmSet.h"

namespace brelix::test {
namespace {

// Sends a mouse event to the widget under the window point `at`.
void Mouse(FrmEQ& w, QEvent::Type type, QPoint at, Qt::MouseButtons held) {
  QWidget* target = w.childAt(at);
  ASSERT_EQ(target, w.Picture1);
  const QPointF local = target->mapFrom(&w, at);
  const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
  QMouseEvent event(type, local, target->mapToGlobal(local), button, held, Qt::NoModifier);
  QApplication::sendEvent(target, &event);
}

// Where the selected band's marker is, in window coordinates.
QPoint SelectedMarker(FrmEQ& w, ConsoleRig& rig) {
  const DrawWaves& waves = rig.ctx->Curve().Waves;
  const BandInfo& band = waves.Bands.sInfo.Bands[waves.Bands.SelBand];
  const CurveGeometry& g = waves.Geometry;
  const int x = static_cast<int>(std::nearbyint(g.FreqToX(BandFreqHz(rig.Gv().Scales, band))));
  const int y = static_cast<int>(std::nearbyint(g.GainCodeToY(band.Value)));
  return w.Picture1->mapTo(&w, QPoint(x, y));
}

// Every second Command5 shows how many frames the curve composed in it,
// whatever composed them: the link tick's blink, a drag, the fade after it.
// The frames are counted here apart from the window's own count: each one
// is handed to the picture once.
TEST(FrameCounter, Command5ShowsEachSecondsFramesAndZeroOnceNothingIsDrawn) {
  auto rig = std::make_unique<ConsoleRig>();
  FrmEQ& w = rig->W();
  EXPECT_EQ(w.Command5->text(), "0Hz");
  // Right of the start width: only a widened window shows it.
  EXPECT_EQ(w.Command5->x(), 1072);
  EXPECT_GE(w.Command5->x(), w.width());

  CurveWidget* picture = w.Picture1;
  int frames = 0;
  picture->Renderer().SetPresent([&](const QRect&) {
    ++frames;
    picture->update();
  });
  // Once the start's fade is over only the blink draws: the first frame
  // then lies on the link tick's 50 ms grid.
  rig->pump->RunFor(3000);
  frames = 0;
  while (frames == 0) rig->pump->PumpOnce();
  const std::int64_t grid = rig->clock.NowMs();
  // Timer1 ticks 25 ms off that grid, and the drag below moves 3 ms off
  // it, so no frame is composed in the millisecond of a tick.
  rig->pump->RunFor(25);
  const Scheduler::TimerId timer1 = w.TimerId("Timer1");
  rig->ctx->Sched().SetEnabled(timer1, false);
  rig->ctx->Sched().SetEnabled(timer1, true);
  // The first tick after that shows what was counted before it as well.
  rig->pump->RunFor(1000);
  std::int64_t tick = rig->clock.NowMs();
  ASSERT_EQ((tick - grid) % 50, 25);

  struct Second {
    const char* what;
    std::function<void()> during;
  };
  const Second seconds[] = {
      {"the blink alone", {}},
      {"a drag of the selected marker",
       [&] {
         rig->pump->RunFor(8);
         QPoint at = SelectedMarker(w, *rig);
         Mouse(w, QEvent::MouseButtonPress, at, Qt::LeftButton);
         for (int i = 0; i < 30; ++i) {
           rig->pump->RunFor(10);
           at += QPoint(2, i % 2 ? 1 : -1);
           Mouse(w, QEvent::MouseMove, at, Qt::LeftButton);
         }
         Mouse(w, QEvent::MouseButtonRelease, at, Qt::NoButton);
       }},
      {"the fade after the drag", {}},
      {"the link tick stopped, as when closing", [&] { rig->ctx->Supervision().Stop(); }},
      {"nothing drawn", {}},
  };
  std::vector<int> counted;
  for (const Second& s : seconds) {
    frames = 0;
    if (s.during) s.during();
    rig->pump->RunFor(tick + 1000 - rig->clock.NowMs());
    tick += 1000;
    counted.push_back(frames);
    EXPECT_EQ(w.Command5->text(), QString("%1Hz").arg(frames)) << s.what;
  }
  EXPECT_GT(counted[0], 0);
  EXPECT_GT(counted[1], counted[0] + 20) << "every frame of the drag counts";
  EXPECT_EQ(w.Command5->text(), "0Hz");

  // A window widened past it shows the figure, on top of the strip behind.
  w.resize(1200, w.height());
  QCoreApplication::processEvents();
  EXPECT_EQ(w.childAt(w.Command5->geometry().center()), w.Command5);
  // It wears the skin's dark colours, not the platform's light button face.
  const QImage face = w.grab(w.Command5->geometry()).toImage();
  int light = 0;
  for (int y = 0; y < face.height(); ++y)
    for (int x = 0; x < face.width(); ++x) light += face.pixelColor(x, y).lightness() > 160;
  EXPECT_LT(light, face.width() * face.height() / 8) << "light pixels of the frame-rate button";
  const QString folder = QCoreApplication::applicationDirPath() + "/screenshots";
  QDir().mkpath(folder);
  EXPECT_TRUE(w.grab().toImage().save(folder + "/console_widened_frame_rate.png"));
}

// The console outlives its main window (a test builds several windows on
// one context). The device settings dialog goes while the window is whole,
// and afterwards the curve, the undo history and the link tick run on
// without reaching into the window that is gone.
TEST(WindowLifetime, ConsoleRunsOnAfterItsWindowsGoAndTheirDialogsGoFirst) {
  auto rig = std::make_unique<ConsoleRig>();
  for (int round = 0; round < 3; ++round) {
    FrmEQ& w = rig->W();
    w.InstallDialogs();
    w.cmdOption->trigger();
    FrmSet* dialog = w.DeviceSettingDialog();
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(w.DeviceSettingOpen);
    bool windowWhole = false;
    QObject* main = &w;
    QObject::connect(dialog, &QObject::destroyed,
                     [&windowWhole, main] { windowWhole = qobject_cast<FrmEQ*>(main) != nullptr; });
    rig->pump->RunFor(300);
    rig->w.reset();
    EXPECT_TRUE(windowWhole) << "the dialog went after the main window had begun to go";

    CurveModule& curve = rig->ctx->Curve();
    curve.DrawPageWave(false);
    EXPECT_TRUE(curve.Editor.ResetPageBands());
    rig->ctx->History().UndoEdit();
    rig->pump->RunFor(1500);

    rig->w = std::make_unique<FrmEQ>(*rig->ctx, 1080);
    rig->w->show();
    rig->pump->RunFor(300);
  }
}

}  // namespace
}  // namespace brelix::test
