/*
 * Checks the effect settings dialog: its nine sliders bind to fixed addresses that both settings
 * share, an edit lands in both slots of the parameter table and goes to the processor as one
 * write, slider limits and inverted polarity map positions to stored values, unit captions keep
 * their distance from the next column, and the window renders. Each test opens its own dialog
 * through Open on the rig's context, so a dialog opened a second time reads whatever the table
 * then holds.
 */
#include <gtest/gtest.h>

#include <memory>
#include <span>
#include <string>

#include "skin/MScrollBar.h"
#include "tests/ui/DialogRig.h"
#include "ui/DialogTables.h"
#include "ui/FrmEffect.h"

namespace brelix {
namespace {

// Open builds a new dialog on each call; the caller owns it, and resetting the pointer closes it.
class FrmEffectTest : public ::testing::Test, public test::DialogRig {
 protected:
  std::unique_ptr<FrmEffect> Open() { return std::make_unique<FrmEffect>(Context()); }
};

TEST_F(FrmEffectTest, WindowAndSlidersFollowTheTable) {
  auto w = Open();
  EXPECT_EQ(w->windowTitle(), QStringLiteral("Advanced Settings"));
  EXPECT_EQ(w->size(), QSize(738, 194));
  ASSERT_EQ(w->MyScrollBar.size(), 9u);
  // Addresses in slider order rather than ascending: slider k binds to addrs[k].
  const std::int32_t addrs[] = {783, 786, 789, 792, 793, 790, 785, 787, 791};
  for (int k = 0; k < 9; ++k) {
    SCOPED_TRACE(k);
    const MScrollBar* s = w->MyScrollBar[k];
    EXPECT_EQ(s->Addr(), addrs[k]);
    EXPECT_EQ(s->ScrollBarType(), 2);
    // Every address here is shared by both settings.
    EXPECT_FALSE(h->model.IsPerMode(s->Addr()));
    // Sliders 6 and 7 are placed at or below the window's bottom edge, out of view; every other
    // slider lies wholly inside the window.
    const bool delay = k == 6 || k == 7;
    if (delay) {
      EXPECT_GE(s->y(), w->height());
    } else {
      EXPECT_TRUE(w->rect().contains(s->geometry()));
    }
  }
  EXPECT_EQ(w->MyScrollBar[1]->MaxValue(), 63);
  EXPECT_EQ(w->MyScrollBar[8]->ValueType(), 7);
  EXPECT_EQ(w->MyScrollBar[5]->ValueType(), 9);
}

// With BassMode 1, the value 60 sits at position 35; one write with selector 1 goes out, yet both
// table slots take the value.
TEST_F(FrmEffectTest, DiscoEditStoresBothSlotsAndSendsOnce) {
  h->Connect();
  h->model.BassMode = 1;
  auto w = Open();
  MScrollBar* space = w->MyScrollBar[5];
  space->SetValue(60);
  EXPECT_EQ(space->Position(), 35);
  space->RaiseEventScroll();
  EXPECT_EQ(h->model.ParamTable.At(1, 790).Value, 60);
  EXPECT_EQ(h->model.ParamTable.At(0, 790).Value, 60);
  ASSERT_EQ(h->processor.ParamWrites().size(), 1u);
  EXPECT_EQ(h->processor.ParamWrites()[0].address, 790);
  EXPECT_EQ(h->processor.ParamWrites()[0].selector, 1);
  EXPECT_EQ(SentValues(790), std::vector<std::int32_t>{60});
  EXPECT_TRUE(space->Enabled());
}

// This slider is inverted (polarity 1): the value 290 sits at position 40, and the value itself,
// not the position, is stored in both slots and sent.
TEST_F(FrmEffectTest, InvertedEarlyReflectionVolumeStoresAndSends290) {
  h->Connect();
  auto w = Open();
  MScrollBar* vol = w->MyScrollBar[3];
  vol->SetValue(290);
  EXPECT_EQ(vol->Position(), 40);
  EXPECT_EQ(vol->Polarity(), 1);
  vol->RaiseEventScroll();
  EXPECT_EQ(h->model.ParamTable.At(0, 792).Value, 290);
  EXPECT_EQ(h->model.ParamTable.At(1, 792).Value, 290);
  EXPECT_EQ(SentValues(792), std::vector<std::int32_t>{290});
}

// 362 lies past the last position, so the slider clamps to position 63, which stores 361 and never
// shows OFF; offline, nothing is sent, and a dialog opened again reads 361 back from the table.
TEST_F(FrmEffectTest, DampingEndsAtIndex361AndReopeningShowsTheEdit) {
  auto w = Open();
  MScrollBar* damping = w->MyScrollBar[1];
  damping->SetValue(362);  // off is out of reach
  EXPECT_EQ(damping->Position(), 63);
  damping->RaiseEventScroll();
  EXPECT_EQ(h->model.ParamTable.At(0, 786).Value, 361);
  EXPECT_NE(damping->ValueText(), QStringLiteral("OFF"));
  EXPECT_TRUE(h->processor.ParamWrites().empty());  // offline
  w.reset();
  auto again = Open();
  EXPECT_FLOAT_EQ(again->MyScrollBar[1]->Value(), 361.0f);
}

// Each unit ("Hz", "%") reads with its own slider: a clear gap of at least
// 12 pixels to the next column's caption on the same row.
TEST_F(FrmEffectTest, UnitsStandApartFromTheNextColumnsCaptions) {
  auto w = Open();
  // Each caption alone on the dialog's plate, against the bare plate.
  const QImage bare = SkinDialog::PaintBackdrop(w->BackdropPicture().size(), {});
  // Bounding box of the pixels where the caption changes the green channel by more than 40 against
  // the bare plate; empty when the caption draws nothing.
  const auto ink = [&](const CaptionRow& c) {
    const QImage one = SkinDialog::PaintBackdrop(bare.size(), std::span(&c, 1));
    QRect r;
    for (int y = 0; y < one.height(); ++y)
      for (int x = 0; x < one.width(); ++x)
        if (std::abs(qGreen(one.pixel(x, y)) - qGreen(bare.pixel(x, y))) > 40)
          r |= QRect(x, y, 1, 1);
    return r;
  };
  int units = 0;
  for (const CaptionRow& unit : DialogTables::EffectCaptions()) {
    const std::string text = unit.text;
    if (text != "Hz" && text != "%") continue;
    ++units;
    const QRect u = ink(unit);
    ASSERT_FALSE(u.isEmpty()) << text;
    for (const CaptionRow& other : DialogTables::EffectCaptions()) {
      const QRect o = ink(other);
      // Only captions that start right of the unit's last column and share at least one row with
      // it are compared.
      if (o.isEmpty() || o.left() <= u.right() || o.bottom() < u.top() || o.top() > u.bottom())
        continue;
      // The gap counts the columns strictly between the two: a unit ending at x 100 and a caption
      // starting at x 113 leave 12.
      EXPECT_GE(o.left() - u.right() - 1, 12) << text << " at " << unit.x << " and " << other.text;
    }
  }
  // Exactly four "Hz" or "%" captions are expected, so a missing or extra unit fails too.
  EXPECT_EQ(units, 4);
}

TEST_F(FrmEffectTest, Screenshot) {
  auto w = Open();
  const QImage img = Shot(*w, "frm_effect.png");
  ASSERT_FALSE(img.isNull());
  EXPECT_EQ(img.size(), QSize(738, 194));
  // Sliders 6 and 7 are left out: they lie below the window.
  for (int k : {0, 1, 2, 3, 4, 5, 8}) EXPECT_TRUE(w->MyScrollBar[k]->BackgroundReady()) << k;
}

}  // namespace
}  // namespace brelix
