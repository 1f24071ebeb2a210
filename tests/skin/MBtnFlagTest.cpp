/*
 * Drives MBtnFlag buttons through mouse, wheel and leave events sent to them, and checks Value,
 * StoredValue, the Click count and the colour the frame shows. Make builds each button from a Row
 * at (10, 10) with an image list and an action type, counts its Click signals in clicks, and calls
 * BkGround_Init so a frame exists before any pixel is read. QApplication::sendEvent delivers each
 * event synchronously, so the result can be checked on the very next line. Expected pixels are
 * ColourOf an image identifier, or FlatParent::kColour where the button draws its background only.
 */
#include "skin/MBtnFlag.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QMouseEvent>
#include <QWheelEvent>
#include <optional>

#include "tests/skin/SkinControlFixture.h"

namespace brelix {
namespace {

using test::ColourOf;
using test::FlatParent;

class MBtnFlagTest : public ::testing::Test, public test::SkinControlFixture {
 protected:
  // stored goes into Row::value, so a case can start from a stored value without a write. The
  // Click connection is made before BkGround_Init, so presses made during setup are counted too.
  MBtnFlag* Make(std::string_view list, std::int32_t actionType, std::int32_t stored = 0) {
    MBtnFlag::Row row;
    row.x = 10;
    row.y = 10;
    row.pngIndexStr = list;
    row.actionType = actionType;
    row.value = stored;
    auto* b = MBtnFlag::Create(row, gdi, model, &parent);
    QObject::connect(b, &MBtnFlag::Click, [this] { ++clicks; });
    b->BkGround_Init();
    return b;
  }

  // y defaults to 5, inside the 20-row buttons used here. A release reports no held buttons
  // because the left button has just gone up; every other event reports it held.
  static void Mouse(QWidget* w, QEvent::Type type, double x, double y = 5,
                    Qt::KeyboardModifiers mods = Qt::NoModifier) {
    const Qt::MouseButtons held =
        type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(Qt::LeftButton);
    // The global point is mapped from the widget, so both positions the event carries name the
    // same spot.
    QMouseEvent e(type, QPointF(x, y), w->mapToGlobal(QPointF(x, y)), Qt::LeftButton, held, mods);
    QApplication::sendEvent(w, &e);
  }
  static void Press(QWidget* w, double x) { Mouse(w, QEvent::MouseButtonPress, x); }
  static void Release(QWidget* w, double x) { Mouse(w, QEvent::MouseButtonRelease, x); }

  // What the frame shows at a pixel inside the first image.
  static QRgb Shown(const MBtnFlag* b) { return b->Frame().pixel(1, 1) | 0xFF000000; }

  // Shared by every button a test makes; tests that loop reset it for each case.
  int clicks = 0;
};

// A test case: write is passed to SetValue only when set. pressX sends a press only when set, and
// release only takes effect after a press. value, stored and image are what Value, StoredValue and
// ShownImageId must report afterwards.
struct ButtonCase {
  const char* name;
  std::int32_t actionType;
  std::optional<std::int32_t> write;
  // Its middle is x = 12: a switch pressed at 12.0 turns on, but at 11.99 it turns off.
  std::optional<double> pressX;  // 24 px wide button
  bool release;
  std::int32_t value;
  std::int32_t stored;
  int clicks;
  std::optional<int> image;  // nothing: the background only
};

TEST_F(MBtnFlagTest, ActionTypesActOnPressReleaseAndWrites) {
  // Examples traced from the rows: the inverted type 4 written 1 reads 1, stores 0 and shows the
  // first image (142). Type 3 written 7 reads and stores 1. Click-only type 2 keeps 7, which names
  // no image, so only the background shows. Momentary type 1 shows 143 while held and clicks only
  // on release. Type 9 ignores the press entirely.
  const ButtonCase cases[] = {
      {"switch_press_at_the_middle", 3, {}, 12.0, true, 1, 1, 1, 143},
      {"switch_press_just_left_of_the_middle", 3, {}, 11.99, true, 0, 0, 1, 142},
      {"switch_write_7_becomes_1", 3, 7, {}, false, 1, 1, 0, 143},
      {"inverted_write_1_shows_the_first_image", 4, 1, {}, false, 1, 0, 0, 142},
      {"inverted_press_on_the_right_half", 4, 1, 18.0, true, 0, 1, 1, 143},
      {"inverted_press_on_the_left_half", 4, 0, 3.0, true, 1, 0, 1, 142},
      {"toggle_write_7_stores_1", 0, 7, {}, false, 1, 1, 0, 143},
      {"toggle_press_after_7_stores_0", 0, 7, 5.0, true, 0, 0, 1, 142},
      {"toggle_press_from_0_stores_1", 0, 0, 5.0, true, 1, 1, 1, 143},
      {"click_only_write_7_shows_background", 2, 7, {}, false, 7, 7, 0, std::nullopt},
      {"click_only_press_leaves_the_value", 2, 1, 5.0, true, 1, 1, 1, 143},
      {"momentary_held_shows_pressed_without_click", 1, {}, 5.0, false, 1, 1, 0, 143},
      {"momentary_release_clicks_once", 1, {}, 5.0, true, 0, 0, 1, 142},
      {"unknown_type_press_does_nothing", 9, 1, 5.0, true, 1, 1, 0, 143},
  };
  for (const ButtonCase& c : cases) {
    SCOPED_TRACE(c.name);
    clicks = 0;
    MBtnFlag* b = Make("142,143", c.actionType);
    // The press positions above assume this width, which comes from the first image.
    ASSERT_EQ(b->width(), 24);
    if (c.write) b->SetValue(*c.write);
    if (c.pressX) Press(b, *c.pressX);
    if (c.pressX && c.release) Release(b, *c.pressX);
    EXPECT_EQ(b->Value(), c.value);
    EXPECT_EQ(b->StoredValue(), c.stored);
    EXPECT_EQ(clicks, c.clicks);
    EXPECT_EQ(b->ShownImageId(), c.image);
    // The pixel must agree with ShownImageId: the image's colour, or the parent's flat colour
    // where the button shows no image.
    EXPECT_EQ(Shown(b), c.image ? ColourOf(*c.image) : FlatParent::kColour);
    delete b;
  }
}

// Click fires after the value changes, so a handler reads the new value. A momentary button keeps
// its pressed image (189) until the handler returns, and only then goes back to 188.
TEST_F(MBtnFlagTest, ClickSeesTheNewValueAndMomentaryShowsItsImageAfterTheHandler) {
  MBtnFlag* toggle = Make("142,143", MBtnFlag::kToggle);
  std::int32_t seen = -1;
  QObject::connect(toggle, &MBtnFlag::Click, [&] { seen = toggle->Value(); });
  Press(toggle, 3);
  EXPECT_EQ(seen, 1);

  MBtnFlag* momentary = Make("188,189", MBtnFlag::kMomentary);
  QRgb during = 0;
  QObject::connect(momentary, &MBtnFlag::Click, [&] { during = Shown(momentary); });
  Press(momentary, 3);
  Release(momentary, 3);
  EXPECT_EQ(during, ColourOf(189));  // still pressed while the owner handles it
  EXPECT_EQ(Shown(momentary), ColourOf(188));
}

// A value that names no image draws the background only, never an image
// from outside the list.
TEST_F(MBtnFlagTest, AValueThatNamesNoImageShowsTheBackground) {
  struct Case {
    const char* name;
    std::string_view list;
    std::int32_t stored;
  };
  // Covers values outside the list, an empty list, entries that do not parse in full, and an
  // identifier with no image.
  const Case cases[] = {{"negative", "142,143", -1},          {"past_the_list", "142,143", 2},
                        {"far_negative", "142,143", -100000}, {"empty_list", "", 0},
                        {"not_a_number", "abc,143", 0},       {"number_with_tail", "142x,143", 0},
                        {"unknown_id", "999,143", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MBtnFlag* b = Make("142,143", MBtnFlag::kClickOnly);
    // The string_view is not null-terminated, so its length is passed explicitly.
    b->SetPNGIndexStr(QString::fromUtf8(c.list.data(), static_cast<qsizetype>(c.list.size())));
    // Without this, an unusable first image sizes the button to 0 x 0, as
    // SizeFollowsTheFirstImageAtOnce shows, and there would be no pixel (1, 1) to read.
    b->setFixedSize(24, 20);  // keep a frame to look at when the first image is missing
    b->BkGround_Init();
    b->SetValue(c.stored);
    // An unknown identifier is named but has no image to draw.
    if (c.list != "999,143") {
      EXPECT_FALSE(b->ShownImageId().has_value());
    }
    EXPECT_EQ(Shown(b), FlatParent::kColour);
    delete b;
  }
}

// The first image fixes the size straight away: 24 x 20 for 142, 71 x 22 for 284. A later resize
// is undone, and a list that does not parse gives 0 x 0.
TEST_F(MBtnFlagTest, SizeFollowsTheFirstImageAtOnce) {
  MBtnFlag* b = Make("142,143", MBtnFlag::kMomentary);
  EXPECT_EQ(b->size(), QSize(24, 20));
  b->SetPNGIndexStr("284,285");
  EXPECT_EQ(b->size(), QSize(71, 22));
  b->resize(200, 200);
  EXPECT_EQ(b->size(), QSize(71, 22));
  b->SetPNGIndexStr("nothing");
  EXPECT_EQ(b->size(), QSize(0, 0));
}

// The third image (385) replaces only the value-0 image while disabled; value 1 still shows 163. A
// two-image list keeps 218. The disabled tab raises no Click, so clicks stays at 0 from both Make
// calls.
TEST_F(MBtnFlagTest, DisabledTabShowsItsPadlockOnlyForTheNormalImage) {
  MBtnFlag* tab = Make("162,163,385", MBtnFlag::kClickOnly);
  tab->SetEnabled(false);
  tab->SetValue(0);
  EXPECT_EQ(Shown(tab), ColourOf(385));
  tab->SetValue(1);
  EXPECT_EQ(Shown(tab), ColourOf(163));
  // A disabled indicator without a third image keeps its normal image.
  MBtnFlag* lamp = Make("218,219", MBtnFlag::kClickOnly);
  lamp->SetEnabled(false);
  lamp->SetValue(0);
  EXPECT_EQ(Shown(lamp), ColourOf(218));
  // Disabled, nothing reacts.
  Press(tab, 3);
  EXPECT_EQ(clicks, 0);
}

// With the special feature "DisabledRefresh", SetEnabled(false) repaints at once and shows 317.
// Without it the frame keeps 312 until the next Refresh.
TEST_F(MBtnFlagTest, DisabledRefreshGreysTheAdvancedButtonAtOnce) {
  MBtnFlag* plain = Make("312,313", MBtnFlag::kMomentary);
  MBtnFlag* eager = Make("312,313", MBtnFlag::kMomentary);
  eager->SetSpecialFeature("DisabledRefresh");
  plain->Refresh();
  eager->Refresh();
  plain->SetEnabled(false);
  eager->SetEnabled(false);
  EXPECT_EQ(Shown(eager), ColourOf(317));
  EXPECT_EQ(Shown(plain), ColourOf(312));
  plain->Refresh();
  EXPECT_EQ(Shown(plain), ColourOf(317));
}

// Every hide entry is 1, yet a button with no SetAddr stays unlocked and still clicks. Each bound
// case shows an image chosen by its list and value, and presses neither click nor change the
// stored value.
TEST_F(MBtnFlagTest, ParamHideLocksBoundButtonsOnly) {
  model.hide.fill(1);
  MBtnFlag* unbound = Make("142,143", MBtnFlag::kToggle);
  unbound->Refresh();
  EXPECT_FALSE(unbound->Locked());
  EXPECT_EQ(Shown(unbound), ColourOf(142));
  Press(unbound, 3);
  EXPECT_EQ(clicks, 1);

  struct Case {
    std::string_view list;
    std::int32_t value;
    int shown;
  };
  for (const Case c : {Case{"142,143", 0, 304}, Case{"142,143", 1, 305}, Case{"380,381", 0, 196},
                       Case{"380,381", 1, 197}, Case{"379,378", 0, 199}, Case{"379,378", 1, 198}}) {
    MBtnFlag* bound = Make(c.list, MBtnFlag::kToggle, c.value);
    bound->SetAddr(1813);
    bound->Refresh();
    EXPECT_TRUE(bound->Locked());
    EXPECT_EQ(Shown(bound), ColourOf(c.shown)) << c.list << " " << c.value;
    clicks = 0;
    Press(bound, 3);
    Release(bound, 3);
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(bound->StoredValue(), c.value);
  }
}

// Scroll fires only for a delta of exactly +120 or -120 with no modifier held; true means a
// positive delta. Deltas of 240 and 60 and any held modifier are ignored, and so is the wheel once
// the button is locked through hide[7].
TEST_F(MBtnFlagTest, WheelRaisesScrollOnlyForABareNotch) {
  MBtnFlag* b = Make("142,143", MBtnFlag::kToggle);
  std::vector<bool> scrolls;
  QObject::connect(b, &MBtnFlag::Scroll, [&](bool away) { scrolls.push_back(away); });
  const auto wheel = [&](int delta, Qt::KeyboardModifiers mods) {
    QWheelEvent e(QPointF(3, 3), b->mapToGlobal(QPointF(3, 3)), QPoint(), QPoint(0, delta),
                  Qt::NoButton, mods, Qt::NoScrollPhase, false);
    QApplication::sendEvent(b, &e);
  };
  wheel(120, Qt::ControlModifier);
  wheel(-120, Qt::ShiftModifier);
  wheel(240, Qt::NoModifier);
  wheel(60, Qt::NoModifier);
  EXPECT_TRUE(scrolls.empty());
  wheel(120, Qt::NoModifier);
  wheel(-120, Qt::NoModifier);
  EXPECT_EQ(scrolls, (std::vector<bool>{true, false}));
  // A locked button ignores the wheel.
  model.hide[7] = 1;
  b->SetAddr(7);
  b->Refresh();
  wheel(120, Qt::NoModifier);
  EXPECT_EQ(scrolls.size(), 2u);
}

// Three moves give a single MouseIn, and a repeated Leave gives a single MouseLeave.
TEST_F(MBtnFlagTest, PointerEntersOnceAndLeavesOnce) {
  MBtnFlag* b = Make("142,143", MBtnFlag::kToggle);
  int in = 0;
  int out = 0;
  QObject::connect(b, &MBtnFlag::MouseIn, [&] { ++in; });
  QObject::connect(b, &MBtnFlag::MouseLeave, [&] { ++out; });
  for (int x : {2, 5, 9}) {
    QMouseEvent move(QEvent::MouseMove, QPointF(x, 3), b->mapToGlobal(QPointF(x, 3)), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(b, &move);
  }
  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(b, &leave);
  QApplication::sendEvent(b, &leave);
  EXPECT_EQ(in, 1);
  EXPECT_EQ(out, 1);
}

// A fast second press reaches the control as a double click; for every
// ActionType it counts as a press, so two quick presses act twice.
TEST_F(MBtnFlagTest, AFastSecondPressCountsAsAPressForEveryActionType) {
  // Expected values after two presses: a toggle goes 0, 1, 0. A switch pressed at x = 20, on the
  // right half, stays on (1). An inverted switch there reads 0. Every type clicks twice.
  struct Case {
    std::int32_t actionType;
    double x;
    std::int32_t value;
    int clicks;
  };
  for (const Case c : {Case{0, 3, 0, 2}, Case{1, 3, 0, 2}, Case{2, 3, 0, 2}, Case{3, 20, 1, 2},
                       Case{4, 20, 0, 2}}) {
    SCOPED_TRACE(c.actionType);
    clicks = 0;
    MBtnFlag* b = Make("142,143", c.actionType);
    Press(b, c.x);
    Release(b, c.x);
    Mouse(b, QEvent::MouseButtonDblClick, c.x);
    Release(b, c.x);
    EXPECT_EQ(b->Value(), c.value);
    EXPECT_EQ(clicks, c.clicks);
    delete b;
  }
}

// Left button is reported as 1 and Control as 2, with the unrounded point. MouseDown comes before
// Click.
TEST_F(MBtnFlagTest, MouseDownReportsButtonShiftAndPoint) {
  MBtnFlag* b = Make("142,143", MBtnFlag::kClickOnly);
  std::vector<std::string> order;
  QObject::connect(b, &MBtnFlag::MouseDown,
                   [&](std::int16_t button, std::int16_t shift, float x, float y) {
                     EXPECT_EQ(button, 1);
                     EXPECT_EQ(shift, 2);
                     EXPECT_FLOAT_EQ(x, 7.5f);
                     EXPECT_FLOAT_EQ(y, 4.0f);
                     order.push_back("down");
                   });
  QObject::connect(b, &MBtnFlag::Click, [&] { order.push_back("click"); });
  Mouse(b, QEvent::MouseButtonPress, 7.5, 4.0, Qt::ControlModifier);
  EXPECT_EQ(order, (std::vector<std::string>{"down", "click"}));
}

// The Row aggregate is filled in the order x, y, image list, stored value, action type, enabled,
// special feature. The size, 104 x 33, comes from the first image, 162. Addr defaults to -1, like
// the unbound button in ParamHideLocksBoundButtonsOnly.
TEST_F(MBtnFlagTest, RowsConfigureInTheSavedOrder) {
  // The saved value is the stored one: an inverted switch saved as 1 reads 0.
  MBtnFlag::Row row{5, 6, "162,163,385", 1, MBtnFlag::kInvertedSwitch, false, "DisabledRefresh"};
  std::unique_ptr<MBtnFlag> b(MBtnFlag::Create(row, gdi, model, nullptr));
  EXPECT_EQ(b->pos(), QPoint(5, 6));
  EXPECT_EQ(b->size(), QSize(104, 33));
  EXPECT_EQ(b->StoredValue(), 1);
  EXPECT_EQ(b->Value(), 0);
  EXPECT_FALSE(b->Enabled());
  EXPECT_EQ(b->SpecialFeature(), "DisabledRefresh");
  EXPECT_EQ(b->Addr(), -1);
}

}  // namespace
}  // namespace brelix
