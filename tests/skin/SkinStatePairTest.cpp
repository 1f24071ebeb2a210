// Every two-state image pair the windows use, in the order they list it:
// first the normal form, then the pressed or selected one. The catalogue
// must say the same, and the drawn images must look it.

#include <gtest/gtest.h>
#include <QImage>

#include "resources/SkinCatalog.h"
#include "skin/SkinImages.h"
#include "tests/support/qt/QtTestApp.h"

namespace brelix {
namespace {

struct StatePair {
  const char* what;
  int normal;
  int selected;
};

constexpr StatePair kPairs[] = {
    {"tab_music", 158, 159},
    {"tab_mic", 160, 161},
    {"tab_mic3", 162, 163},
    {"tab_effect", 164, 165},
    {"tab_main", 166, 167},
    {"tab_center", 168, 169},
    {"tab_surr", 170, 171},
    {"tab_sub", 172, 173},
    {"tab_rec", 174, 175},
    {"recall", 389, 390},
    {"save", 391, 392},
    {"mode_copy", 284, 285},
    {"undo", 194, 195},
    {"redo", 192, 193},
    {"reset", 188, 189},
    {"advanced", 312, 313},
    {"minimise", 216, 217},
    {"echo_eq_group", 289, 288},
    {"rev_eq_group", 287, 286},
    {"eff_eq_group", 291, 290},
    {"peaking", 130, 129},
    {"low_shelf", 132, 131},
    {"high_shelf", 134, 133},
    {"bypass_check_box", 294, 295},
    {"loudspeaker_muted", 142, 143},
    {"indicator_lit", 218, 219},
};

TEST(SkinStatePairs, CatalogueHoldsEveryPairInTheOrderTheWindowsUse) {
  for (const StatePair& p : kPairs) {
    SCOPED_TRACE(p.what);
    const SkinImageEntry normal = FindSkinEntry(p.normal);
    const SkinImageEntry selected = FindSkinEntry(p.selected);
    EXPECT_FALSE(IsSelectedForm(normal));
    EXPECT_TRUE(IsSelectedForm(selected));
    EXPECT_EQ(normal.role, selected.role);
    EXPECT_EQ(normal.label, selected.label);
  }
}

// Mean of a channel over the opaque pixels of an image.
double MeanBlueMinusRed(const QImage& img) {
  double sum = 0;
  int n = 0;
  for (int y = 0; y < img.height(); ++y) {
    for (int x = 0; x < img.width(); ++x) {
      const QRgb c = img.pixel(x, y);
      if (qAlpha(c) < 200) continue;
      sum += qBlue(c) - qRed(c);
      ++n;
    }
  }
  return n ? sum / n : 0;
}

// The selected form of a labelled button or tab is the blue one.
TEST(SkinStatePairs, TheSelectedFormOfAButtonIsTheBlueOne) {
  test::EnsureQtApp();
  SkinImages images;
  images.LoadSkinImages();
  for (const StatePair& p : kPairs) {
    const SkinRole role = FindSkinEntry(p.normal).role;
    if (role != SkinRole::PushButton && role != SkinRole::PageTab) continue;
    SCOPED_TRACE(p.what);
    ASSERT_NE(images.Image(p.normal), nullptr);
    ASSERT_NE(images.Image(p.selected), nullptr);
    EXPECT_GT(MeanBlueMinusRed(*images.Image(p.selected)),
              MeanBlueMinusRed(*images.Image(p.normal)) + 20);
  }
}

}  // namespace
}  // namespace brelix
