#pragma once

#include <gtest/gtest.h>
#include <QImage>
#include <QWidget>
#include <memory>
#include <vector>

#include "model/ValueScales.h"
#include "platform/Scheduler.h"
#include "resources/SkinCatalog.h"
#include "skin/GdiDraw.h"
#include "skin/MScrollBar.h"
#include "skin/SkinImages.h"
#include "tests/support/VirtualClock.h"
#include "tests/support/VirtualPump.h"
#include "tests/support/qt/FakeSkinModel.h"
#include "tests/support/qt/QtTestApp.h"
#include "tests/support/qt/TestImageSource.h"

namespace brelix::test {

// Every skin image of the catalogue at its own size, filled with one opaque
// colour of its own, so a pixel tells which image was drawn there.
inline QRgb IdColour(int id) { return qRgb(id & 0xFF, 40 + 70 * (id >> 8), 90); }

inline SkinImages::Source ColourSource() {
  TestImageSource source;
  for (int id = kSkinFirstId; id <= kSkinLastId; ++id) {
    const SkinImageEntry e = FindSkinEntry(id);
    QImage img(e.width, e.height, QImage::Format_ARGB32);
    img.fill(IdColour(id));
    source.Add(id, img);
  }
  return source.Source();
}

// Sliders on a plain parent, with the console's scheduler on a virtual
// clock. Images are the id colours unless the fixture is told otherwise.
class SliderTest : public ::testing::Test {
 protected:
  static constexpr QRgb kParentColour = 0xFF102030;

  explicit SliderTest(SkinImages::Source source = ColourSource())
      : images(std::move(source), [](const QString&) {}) {
    parent.resize(400, 300);
    parent.setAutoFillBackground(true);
    QPalette pal = parent.palette();
    pal.setColor(QPalette::Window, QColor::fromRgb(kParentColour));
    parent.setPalette(pal);
  }

  MScrollBar* Make(const ScrollBarRow& row) {
    MScrollBar* s = MScrollBar::FromRow(row, services, &parent);
    s->SetButtonSource([this] { return buttons; });
    s->BkGround_Init(false);
    return s;
  }

  // A slider of a look with the saved values of a row.
  MScrollBar* Make(int type, int hScrollSize = 0, int valueType = 0, int maxValue = 80) {
    ScrollBarRow row;
    row.scrollBarType = type;
    row.hScrollSize = hScrollSize;
    row.valueType = valueType;
    row.maxValue = maxValue;
    return Make(row);
  }

  QtApp app;
  FakeSkinModel model;
  ValueScales scales;
  VirtualClock clock;
  Scheduler scheduler{clock};
  VirtualPump pump{clock, scheduler};
  SkinImages images;
  GdiDraw gdi{images, model};
  QWidget parent;
  MScrollBar::Services services{gdi, model, scales, scheduler};
  Qt::MouseButtons buttons = Qt::NoButton;  // what the repeat sees as held
};

}  // namespace brelix::test
