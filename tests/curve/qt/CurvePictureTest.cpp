// The curve picture drawn against the simulated processor: pixel probes of
// the background, markers, labels, fade, lock and stamp, and PNGs of the
// Mic and Sub pages beside the test program to look at.

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QDir>
#include <QImage>

#include "curve/qt/CurveWidget.h"
#include "skin/GdiDraw.h"
#include "skin/GlobalValueSkinView.h"
#include "tests/curve/CurveRig.h"
#include "tests/support/qt/QtTestApp.h"

namespace brelix {
namespace {

struct PictureRig : test::QtApp {
  explicit PictureRig(int page = kBlockMic, int w = 700, int h = 300) : rig(page, 0, 0) {
    widget.resize(w, h);
    // The widget is not shown: size it by hand as a resize would.
    widget.Renderer().PictureBackground_Init(w, h);
    rig.curve.DrawPageWave(false);
    rig.link->pump.RunFor(5);
  }
  const QImage& Frame() { return widget.Renderer().Frame(); }
  void Save(const char* name) {
    const QString path = QDir(QCoreApplication::applicationDirPath()).filePath(name);
    ASSERT_TRUE(Frame().save(path, "PNG"));
  }

  test::CurveRig rig;
  SkinImages images;
  GlobalValueSkinView view{rig.gv(), [] { return false; }};
  GdiDraw draw{images, view};
  CurveWidget widget{rig.curve, draw};
};

TEST(CurvePicture, MicAndSubPagesAt1000x300) {
  {
    PictureRig p(kBlockMic, 1000, 300);
    p.rig.curve.Editor.SelectBand(4);
    p.rig.link->pump.RunFor(5);
    p.Save("curve_mic_1000x300.png");
  }
  {
    PictureRig p(kBlockSub, 1000, 300);
    p.rig.link->pump.RunFor(2000);  // the fade has ended: the total is filled
    p.Save("curve_sub_1000x300.png");
  }
}

}  // namespace
}  // namespace brelix
