/*
 * Tests SkinImages and the skin catalogue. The catalogue rows must cover kSkinFirstId to
 * kSkinLastId without gaps, and each embedded image must load at its listed size. Unknown
 * identifiers and slots read as null or zero, shared drawings must be byte-identical resources,
 * and fills and caps must have transparent areas where the drawing code expects them. Loading
 * happens once per SkinImages object: a second LoadSkinImages makes no source calls, and each
 * failure is reported once through the report callback.
 */
#include "skin/SkinImages.h"

#include <gtest/gtest.h>
#include <QFile>

#include <set>

#include "resources/SkinCatalog.h"
#include "tests/support/qt/QtTestApp.h"
#include "tests/support/qt/TestImageSource.h"

namespace brelix {
namespace {

class SkinImagesTest : public ::testing::Test {
 protected:
  void SetUp() override { test::EnsureQtApp(); }
};

// Rows must be ascending and contiguous: each row starts one past the previous row's last
// identifier, beginning at kSkinFirstId and ending at kSkinLastId.
TEST_F(SkinImagesTest, CatalogueCoversEveryIdentifierOnce) {
  int expected = kSkinFirstId;
  for (const SkinImageRow& row : kSkinRows) {
    EXPECT_EQ(row.first, expected) << "gap or overlap before " << row.first;
    EXPECT_LE(row.first, row.last);
    expected = row.last + 1;
  }
  EXPECT_EQ(expected, kSkinLastId + 1);
}

TEST_F(SkinImagesTest, SizesOfTheListMatchTheCatalogue) {
  // A sample across the list, written out independently of the catalogue.
  struct Size {
    int id, w, h;
  };
  const Size sizes[] = {
      {101, 22, 14},  {103, 59, 177}, {129, 12, 12}, {155, 104, 8}, {158, 104, 33}, {182, 98, 96},
      {226, 252, 45}, {240, 52, 19},  {253, 41, 17}, {269, 31, 13}, {286, 72, 31},  {303, 969, 316},
      {316, 143, 27}, {325, 33, 33},  {341, 33, 33}, {342, 17, 17}, {359, 102, 27}, {374, 40, 216},
      {377, 40, 216}, {383, 17, 20},  {384, 72, 20}, {389, 37, 21}, {393, 52, 19},  {394, 16, 19}};
  for (const Size& s : sizes) {
    const SkinImageEntry entry = FindSkinEntry(s.id);
    EXPECT_EQ(entry.width, s.w) << s.id;
    EXPECT_EQ(entry.height, s.h) << s.id;
  }
}

// With an empty source, the embedded images are loaded and no report may be made.
TEST_F(SkinImagesTest, EveryEmbeddedImageLoadsWithItsListedSize) {
  std::vector<QString> reports;
  SkinImages images({}, [&](const QString& m) { reports.push_back(m); });
  images.LoadSkinImages();
  EXPECT_TRUE(reports.empty());
  for (int id = kSkinFirstId; id <= kSkinLastId; ++id) {
    const SkinImageEntry entry = FindSkinEntry(id);
    ASSERT_NE(images.Image(id), nullptr) << id;
    EXPECT_EQ(images.Width(id), entry.width) << id;
    EXPECT_EQ(images.Height(id), entry.height) << id;
  }
  // Identifiers 395 to 500 have slots but no images. A slot index is the identifier minus 101, so
  // these slots read a size of 0.
  for (int id = 395; id <= 500; ++id) {
    EXPECT_EQ(images.Image(id), nullptr) << id;
    EXPECT_EQ(images.SkinImageWidth(id - 101), 0);
    EXPECT_EQ(images.SkinImageHeight(id - 101), 0);
  }
}

// Identifiers below the first or above 500, and slots outside the slot range such as -1 and 400,
// read as null and size 0.
TEST_F(SkinImagesTest, UnknownIdentifiersAndSlotsReadEmpty) {
  SkinImages images;
  images.LoadSkinImages();
  for (int id : {-5, 0, 100, 501, 100000}) {
    EXPECT_EQ(images.Image(id), nullptr) << id;
    EXPECT_EQ(images.Width(id), 0) << id;
  }
  EXPECT_EQ(images.SkinImageWidth(-1), 0);
  EXPECT_EQ(images.SkinImageHeight(400), 0);
}

// Returns the raw bytes of a compiled-in resource, or an empty array if it is absent, so drawings
// can be compared byte for byte.
QByteArray Resource(int id) {
  QFile f(QStringLiteral(":/skin/%1.png").arg(id));
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST_F(SkinImagesTest, SharedImagesAreByteIdenticalAndOthersDiffer) {
  SkinImages images;
  images.LoadSkinImages();  // registers the resources
  // Each group lists identifiers that must share one drawing.
  const std::vector<std::vector<int>> groups = {
      {102, 107},           {137, 383}, {142, 292}, {143, 293},
      {151, 152, 227, 228}, {155, 224}, {308, 309}, {310, 311}};
  for (const auto& group : groups) {
    for (int id : group) EXPECT_EQ(Resource(id), Resource(group.front())) << id;
  }
  // Every placeholder entry must equal resource 109, and there must be exactly 64 of them.
  int placeholders = 0;
  for (int id = kSkinFirstId; id <= kSkinLastId; ++id) {
    if (FindSkinEntry(id).role != SkinRole::Placeholder) continue;
    ++placeholders;
    EXPECT_EQ(Resource(id), Resource(109)) << id;
  }
  EXPECT_EQ(placeholders, 64);
  // Distinct roles must not collapse into one drawing.
  EXPECT_NE(Resource(102), Resource(270));  // normal and selected cap
  EXPECT_NE(Resource(112), Resource(276));  // blue and orange fill
  EXPECT_NE(Resource(308), Resource(310));  // minus and plus
  EXPECT_NE(Resource(158), Resource(159));  // tab and selected tab
}

TEST_F(SkinImagesTest, FillsAreTransparentOutsideTheirTrackAndCapsSitOnTheThumb) {
  SkinImages images;
  images.LoadSkinImages();
  // The alpha helper dereferences the image without a check, so each identifier used here must
  // have loaded.
  const auto alpha = [&](int id, int x, int y) { return qAlpha(images.Image(id)->pixel(x, y)); };
  // Vertical fader fill: lit in the groove (x 30..32, rows 26..149) only.
  EXPECT_EQ(alpha(103, 31, 90), 255);
  EXPECT_EQ(alpha(103, 5, 90), 0);
  EXPECT_EQ(alpha(103, 31, 10), 0);
  // Band strip fills, both heights.
  for (int id : {112, 272, 276}) {
    EXPECT_EQ(alpha(id, 23, 60), 255) << id;
    EXPECT_EQ(alpha(id, 5, 60), 0) << id;
  }
  EXPECT_EQ(alpha(375, 23, 130), 255);
  // Horizontal fills: groove rows only.
  EXPECT_EQ(alpha(136, 60, 26), 255);
  EXPECT_EQ(alpha(136, 60, 5), 0);
  EXPECT_EQ(alpha(141, 60, 12), 255);
  EXPECT_EQ(alpha(141, 60, 22), 0);
  EXPECT_EQ(alpha(221, 60, 12), 255);
  // Fader cap: its body is in the top rows that the thumb formulas cover.
  EXPECT_EQ(alpha(102, 7, 9), 255);
  EXPECT_EQ(alpha(102, 7, 28), 0);
}

// A source that fails every slot is still asked once per slot. Loading is then marked done, so a
// second call makes no calls at all.
TEST_F(SkinImagesTest, SecondLoadDoesNothing) {
  int calls = 0;
  SkinImages images(
      [&](int) -> std::optional<QByteArray> {
        ++calls;
        return std::nullopt;
      },
      [](const QString&) {});
  images.LoadSkinImages();
  EXPECT_EQ(calls, SkinImages::kSlotCount);
  EXPECT_TRUE(images.SkinImagesLoaded());
  images.LoadSkinImages();  // also after every load failed
  EXPECT_EQ(calls, SkinImages::kSlotCount);
}

// Only 101 and 395 decode, and 150 holds bytes that are not an image. After two loads there must
// be exactly one distinct report for each listed identifier except 101. Identifier 395 is present
// in the source but not listed, and it still loads.
TEST_F(SkinImagesTest, AFailingImageIsReportedOnceAndLeavesItsSlotEmpty) {
  test::TestImageSource source;
  source.Add(101, test::TestImageSource::Coordinates(3, 2));
  source.AddBytes(150, QByteArray("not a picture"));
  source.Add(395, test::TestImageSource::Coordinates(2, 2));  // present, not listed
  std::vector<QString> reports;
  SkinImages images(source.Source(), [&](const QString& m) { reports.push_back(m); });
  images.LoadSkinImages();
  images.LoadSkinImages();
  // Every other listed identifier is missing, each reported once; 150 is broken.
  ASSERT_EQ(reports.size(), static_cast<std::size_t>(kSkinImageCount - 1));
  std::set<QString> unique(reports.begin(), reports.end());
  EXPECT_EQ(unique.size(), reports.size());
  EXPECT_EQ(std::count(reports.begin(), reports.end(),
                       QStringLiteral("skin image 150 cannot be decoded")),
            1);
  EXPECT_EQ(images.Image(150), nullptr);
  EXPECT_EQ(images.Width(150), 0);
  EXPECT_EQ(images.Height(150), 0);
  EXPECT_EQ(images.Width(101), 3);
  EXPECT_EQ(images.Width(395), 2);
}

}  // namespace
}  // namespace brelix
