/*
 * Checks the control-test form FrmTestControls, built straight from a fresh model, skin images,
 * GDI drawing and a scheduler on a virtual clock. Its two sliders stay unbound until the first
 * activation, which showing the form triggers. That activation binds both to address 0 with fixed
 * positions, type and maxima, and a later Form_Activate leaves a rebound slider alone. Last, the
 * form's grab has a known colour at one pixel and is saved as test_controls.png.
 */
#include "ui/FrmTestControls.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>

#include "model/GlobalValue.h"
#include "skin/GdiDraw.h"
#include "skin/GlobalValueSkinView.h"
#include "skin/SkinImages.h"
#include "tests/support/VirtualClock.h"
#include "tests/support/qt/QtTestApp.h"

namespace brelix {
namespace {

TEST(FrmTestControls, FirstActivationBindsBothSlidersToAddressZero) {
  // The Qt application must exist before any widget is made.
  test::EnsureQtApp();
  auto model = std::make_unique<GlobalValue>();
  model->InitParamTable();
  GlobalValueSkinView view(*model, [] { return false; });
  SkinImages images(SkinImages::ResourceSource);
  images.LoadSkinImages();
  GdiDraw gdi(images, view);
  VirtualClock clock;
  Scheduler scheduler(clock);
  FrmTestControls w({gdi, view, model->Scales, scheduler});

  EXPECT_EQ(w.windowTitle(), QStringLiteral("控件测试"));
  EXPECT_EQ(w.size(), QSize(503, 350));
  EXPECT_EQ(w.MScrollBar1()->Addr(), -1);
  EXPECT_FALSE(w.Activated());

  // Showing the form triggers its first activation.
  w.show();
  EXPECT_TRUE(w.Activated());
  EXPECT_EQ(w.MScrollBar1()->Addr(), 0);
  EXPECT_EQ(w.MScrollBar2()->Addr(), 0);
  EXPECT_EQ(w.MScrollBar1()->pos(), QPoint(328, 56));
  EXPECT_EQ(w.MScrollBar2()->pos(), QPoint(0, 7));
  EXPECT_EQ(w.MScrollBar1()->ScrollBarType(), 1);
  EXPECT_EQ(w.MScrollBar1()->MaxValue(), 360);
  EXPECT_EQ(w.MScrollBar2()->MaxValue(), 80);

  // A second activation changes nothing: a slider moved meanwhile keeps its
  // place and its address.
  w.MScrollBar2()->SetAddr(7);
  w.Form_Activate();
  EXPECT_EQ(w.MScrollBar2()->Addr(), 7);

  const QImage shot = w.grab().toImage();
  EXPECT_EQ(shot.pixelColor(300, 340), QColor(255, 192, 192));
  EXPECT_TRUE(
      shot.save(QDir(QCoreApplication::applicationDirPath()).filePath("test_controls.png"), "PNG"));
}

}  // namespace
}  // namespace brelix
