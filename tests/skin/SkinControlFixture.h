#pragma once

#include <QPainter>
#include <QWidget>

#include "resources/SkinCatalog.h"
#include "skin/GdiDraw.h"
#include "skin/SkinImages.h"
#include "tests/support/qt/FakeSkinModel.h"
#include "tests/support/qt/QtTestApp.h"
#include "tests/support/qt/TestImageSource.h"

namespace brelix::test {

// Every catalogue image as a solid block of a colour of its own, at its
// catalogue size, so a pixel of a frame tells which image lies there. The
// veil (316) is half-transparent white, as in the skin.
inline QRgb ColourOf(int id) { return qRgb(id & 0xFF, 0x40 | (id >> 8), 0x33); }

inline SkinImages::Source SolidCatalogue() {
  TestImageSource source;
  for (int id = kSkinFirstId; id <= kSkinLastId; ++id) {
    const SkinImageEntry e = FindSkinEntry(id);
    QImage img(e.width, e.height, QImage::Format_ARGB32);
    img.fill(id == 316 ? QColor(255, 255, 255, 128) : QColor(ColourOf(id)));
    source.Add(id, img);
  }
  return source.Source();
}

// A parent that paints one flat colour under its controls.
class FlatParent : public QWidget {
 public:
  static constexpr QRgb kColour = 0xFF0A141E;

 protected:
  void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), QColor(kColour)); }
};

// Shared by the button and list tests: solid images, a fake model and a
// parent window to place controls on.
class SkinControlFixture {
 protected:
  SkinControlFixture() { parent.resize(400, 300); }

  QtApp app;
  FakeSkinModel model;
  SkinImages images{SolidCatalogue(), [](const QString&) {}};
  GdiDraw gdi{images, model};
  FlatParent parent;
};

}  // namespace brelix::test
