// Renders every skin image, then the skinned buttons and lists in their
// states, into one picture beside the test program (skin_gallery.png in the
// build folder), so a person can judge the whole skin at a glance.

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QDir>
#include <QFont>
#include <QImage>
#include <QPainter>

#include "resources/SkinCatalog.h"
#include "skin/SkinImages.h"
#include "tests/skin/ControlGallery.h"
#include "tests/support/qt/QtTestApp.h"

namespace brelix {
namespace {

constexpr int kCaption = 11;
const QColor kPage(0x2b, 0x2e, 0x33);

struct Place {
  int id;
  QPoint at;
};

QImage RenderGallery(const SkinImages& images, std::vector<Place>& places) {
  constexpr int kPageWidth = 1400;
  constexpr int kGap = 6;
  // Lay the images out in rows, left to right, wrapping at the page width.
  int x = kGap;
  int y = kGap;
  int rowHeight = 0;
  for (int id = kSkinFirstId; id <= kSkinLastId; ++id) {
    const int w = std::max(images.Width(id), 24);
    const int h = images.Height(id) + kCaption;
    if (x + w + kGap > kPageWidth) {
      x = kGap;
      y += rowHeight + kGap;
      rowHeight = 0;
    }
    places.push_back({id, QPoint(x, y)});
    x += w + kGap;
    rowHeight = std::max(rowHeight, h);
  }
  QImage page(kPageWidth, y + rowHeight + kGap, QImage::Format_RGB32);
  page.fill(kPage);
  QPainter p(&page);
  QFont font;
  font.setPixelSize(9);
  p.setFont(font);
  for (const Place& place : places) {
    p.setPen(QColor(0x9a, 0xa0, 0xa8));
    p.drawText(place.at + QPoint(0, 9), QString::number(place.id));
    if (const QImage* img = images.Image(place.id))
      p.drawImage(place.at + QPoint(0, kCaption), *img);
  }
  return page;
}

TEST(SkinGallery, EveryImageIsRenderedIntoOnePicture) {
  test::EnsureQtApp();
  SkinImages images;
  images.LoadSkinImages();
  std::vector<Place> places;
  const QImage imagesPage = RenderGallery(images, places);
  const QImage controls = test::RenderButtonsAndLists(images, imagesPage.width());
  QImage page(imagesPage.width(), imagesPage.height() + controls.height(), QImage::Format_RGB32);
  {
    QPainter p(&page);
    p.drawImage(0, 0, imagesPage);
    p.drawImage(0, imagesPage.height(), controls);
  }
  const QString path = QDir(QCoreApplication::applicationDirPath()).filePath("skin_gallery.png");
  ASSERT_TRUE(page.save(path, "PNG"));
  const QImage back = QImage(path).convertToFormat(QImage::Format_RGB32);
  ASSERT_EQ(back.size(), page.size());
  ASSERT_EQ(places.size(), static_cast<std::size_t>(kSkinImageCount));
  // Each image is on the saved page at its place, pixel for pixel as it
  // looks over the page colour, and shows something there.
  for (const Place& place : places) {
    const QImage* img = images.Image(place.id);
    ASSERT_NE(img, nullptr) << place.id;
    QImage alone(img->size(), QImage::Format_RGB32);
    alone.fill(kPage);
    QPainter(&alone).drawImage(0, 0, *img);
    const QImage shown = back.copy(QRect(place.at + QPoint(0, kCaption), img->size()));
    EXPECT_EQ(shown, alone) << place.id;
    int drawn = 0;
    for (int y = 0; y < alone.height(); ++y)
      for (int x = 0; x < alone.width(); ++x) drawn += alone.pixel(x, y) != kPage.rgb();
    EXPECT_GE(drawn, 8) << place.id;
  }
}

}  // namespace
}  // namespace brelix
