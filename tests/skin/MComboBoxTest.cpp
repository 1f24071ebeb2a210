/*
 * Drives MComboBox drop-down lists through mouse events sent to the face and to the open list, and
 * checks Value, ListIndex, the Click events, the face's pixels and the pop-up list's geometry and
 * visibility. Make shows the parent and then the control, so screen positions are real and the
 * pop-up can open. It also records every Click argument in chosen and draws the face with
 * BkGround_Init and Refresh before any pixel is read. Presses on items go to the list's viewport
 * at the item's visual centre, so the view's own hit test picks the row. Two parameterised suites
 * load the real skin images and compare each item's drawn text with the frame and with the list's
 * font.
 */
#include "skin/MComboBox.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

#include "resources/SkinCatalog.h"
#include "tests/skin/SkinControlFixture.h"
#include "tests/support/qt/FakeSkinModel.h"

namespace brelix {
namespace {

using test::ColourOf;

class MComboBoxTest : public ::testing::Test, public test::SkinControlFixture {
 protected:
  MComboBox* Make(std::int32_t showType, int x = 20, int y = 20) {
    // The parent must be on screen before the control; otherwise mapToGlobal and the pop-up's
    // placement have no real window to work from.
    parent.show();
    MComboBox::Row row;
    row.x = x;
    row.y = y;
    row.showType = showType;
    auto* c = MComboBox::Create(row, gdi, model, &parent);
    // The argument is the event value of the chosen item, which is also what Value reads back
    // afterwards.
    QObject::connect(c, &MComboBox::Click, [this](std::int32_t e) { chosen.push_back(e); });
    c->show();
    c->BkGround_Init();
    c->Refresh();
    return c;
  }

  // Same construction as the button tests: a release carries no held buttons.
  static void Send(QWidget* w, QEvent::Type type, QPointF at) {
    const Qt::MouseButtons held =
        type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(Qt::LeftButton);
    QMouseEvent e(type, at, w->mapToGlobal(at), Qt::LeftButton, held, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
  }
  // (10, 8) lies on the face of every show type tested here.
  static void ClickFace(MComboBox* c) {
    Send(c, QEvent::MouseButtonPress, QPointF(10, 8));
    Send(c, QEvent::MouseButtonRelease, QPointF(10, 8));
  }
  // visualItemRect is in viewport coordinates, which is why item presses are sent to the viewport
  // and not to the list widget.
  static QPointF RowCentre(MComboBox* c, int row) {
    return QRectF(c->List1()->visualItemRect(c->List1()->item(row))).center();
  }
  static void PressItem(MComboBox* c, int row) {
    Send(c->List1()->viewport(), QEvent::MouseButtonPress, RowCentre(c, row));
  }
  // Alpha is forced to full so pixels compare with opaque ColourOf values.
  static QRgb At(const MComboBox* c, int x, int y) { return c->Frame().pixel(x, y) | 0xFF000000; }

  // Every Click argument, in order; tests that expect no choice check that this stays empty.
  std::vector<std::int32_t> chosen;
};

struct ListCase {
  const char* name;
  std::int32_t showType;
  std::int32_t write;
  std::int32_t index;  // the list's current index afterwards
  std::int32_t value;  // Value read back
};

// Traced from the rows: in type 8 the value is the item index plus one, 0 selects nothing, and 7
// falls back to the last item (index 2, value 3). In type 0 the value is the index itself: 9
// selects the last item, index 4, and any negative value reads back as -1. Writing a value never
// raises Click.
TEST_F(MComboBoxTest, WritingValueSelectsWithoutClick) {
  const ListCase cases[] = {
      {"type8_1_selects_the_first_item", 8, 1, 0, 1},
      {"type8_3_selects_the_last_item", 8, 3, 2, 3},
      {"type8_0_selects_nothing", 8, 0, -1, 0},
      {"type8_past_the_end_selects_the_last", 8, 7, 2, 3},
      {"type0_9_selects_the_last", 0, 9, 4, 4},
      {"type0_2", 0, 2, 2, 2},
      {"type0_minus_1_selects_nothing", 0, -1, -1, -1},
      {"type0_far_below_selects_nothing", 0, -50, -1, -1},
      {"type10_10_is_the_last", 10, 10, 10, 10},
  };
  for (const ListCase& c : cases) {
    SCOPED_TRACE(c.name);
    MComboBox* combo = Make(c.showType);
    combo->SetValue(c.write);
    EXPECT_EQ(combo->ListIndex(), c.index);
    EXPECT_EQ(combo->Value(), c.value);
    delete combo;
  }
  EXPECT_TRUE(chosen.empty());
}

TEST_F(MComboBoxTest, ItemsAndFacesFollowTheShowType) {
  EXPECT_EQ(MComboBox::Items(0), (QStringList{"LinkWitz 48dB", "LinkWitz 24dB", "ButterWorth 12dB",
                                              "Bessel 24dB", "Bessel 12dB"}));
  EXPECT_EQ(MComboBox::Items(11), (QStringList{"4 Ohms", "8 Ohms"}));
  EXPECT_EQ(MComboBox::Items(10).size(), 11);
  EXPECT_TRUE(MComboBox::Items(12).isEmpty());
  struct Case {
    std::int32_t showType;
    QSize size;
    int listHeight;
  };
  // Size and list height per show type. The pop-up is always 3 pixels narrower than the control.
  // Once filled, the first item is selected, which reads 1 in type 8 and 0 elsewhere.
  for (const Case c : {Case{0, {138, 21}, 68}, Case{1, {138, 21}, 34}, Case{2, {87, 20}, 123},
                       Case{7, {70, 21}, 137}, Case{10, {87, 20}, 151}, Case{8, {87, 20}, 47}}) {
    MComboBox* combo = Make(c.showType);
    EXPECT_EQ(combo->size(), c.size) << c.showType;
    EXPECT_EQ(combo->ListPopup()->height(), c.listHeight) << c.showType;
    EXPECT_EQ(combo->ListPopup()->width(), c.size.width() - 3) << c.showType;
    EXPECT_EQ(combo->Value(), c.showType == 8 ? 1 : 0);  // the first item once filled
    // Every item fits the list without scrolling.
    const QListWidget* list = combo->List1();
    // The last item's bottom must lie inside the viewport, so the list never needs a scroll bar.
    EXPECT_LE(list->visualItemRect(list->item(list->count() - 1)).bottom(),
              list->viewport()->height())
        << c.showType;
    delete combo;
  }
}

// Type 0 face: the frame image 150 starts a few pixels in from the left, the item image is 153
// plus the index, and the released arrow is 151. Below the arrow and left of the frame the parent
// shows through. With no selection the frame alone fills the item's place.
TEST_F(MComboBoxTest, ImageFacesShowFrameItemAndArrow) {
  MComboBox* combo = Make(0);
  combo->SetValue(2);
  EXPECT_EQ(At(combo, 4, 1), ColourOf(150));                 // frame
  EXPECT_EQ(At(combo, 7, 7), ColourOf(155));                 // 153 + index 2
  EXPECT_EQ(At(combo, 118, 6), ColourOf(151));               // released arrow
  EXPECT_EQ(At(combo, 118, 15), test::FlatParent::kColour);  // below the arrow, right of the frame
  EXPECT_EQ(At(combo, 1, 1), test::FlatParent::kColour);     // left of the frame
  combo->SetValue(-1);                                       // frame only
  EXPECT_EQ(At(combo, 7, 7), ColourOf(150));

  MComboBox* reverb = Make(3);
  reverb->SetValue(4);
  EXPECT_EQ(At(reverb, 7, 5), ColourOf(322));
  MComboBox* preset = Make(7);
  preset->SetValue(9);
  EXPECT_EQ(At(preset, 1, 1), ColourOf(238));
  EXPECT_EQ(At(preset, 55, 3), ColourOf(394));
}

// Counts light pixels in the text area. Type 8 starts with its first item selected, so it shows
// text; value 0 leaves the frame image 384 alone.
TEST_F(MComboBoxTest, TextFacesShowTheItemInWhite) {
  const auto whiteIn = [](const MComboBox* c) {
    int n = 0;
    for (int y = 2; y < 18; ++y)
      for (int x = 2; x < 70; ++x) n += qRed(c->Frame().pixel(x, y)) > 200 ? 1 : 0;
    return n;
  };
  MComboBox* combo = Make(8);
  EXPECT_GT(whiteIn(combo), 5);
  combo->SetValue(0);  // nothing selected: the frame alone
  EXPECT_EQ(whiteIn(combo), 0);
  EXPECT_EQ(At(combo, 40, 10), ColourOf(384));
}

// The press alone opens the list and shows the pressed arrow (152). The release leaves the list
// open, and the next full click closes it. Opening and closing raise no Click.
TEST_F(MComboBoxTest, TwoPressesOnTheFaceOpenAndCloseWithoutEvent) {
  MComboBox* combo = Make(0);
  Send(combo, QEvent::MouseButtonPress, QPointF(10, 8));
  EXPECT_TRUE(combo->Pressed());
  EXPECT_EQ(At(combo, 118, 15), ColourOf(152));  // the arrow moves down while pressed
  EXPECT_TRUE(combo->Dropped());
  EXPECT_TRUE(combo->ListPopup()->isVisible());
  Send(combo, QEvent::MouseButtonRelease, QPointF(10, 8));
  EXPECT_FALSE(combo->Pressed());
  ClickFace(combo);
  EXPECT_FALSE(combo->Dropped());
  EXPECT_FALSE(combo->ListPopup()->isVisible());
  EXPECT_TRUE(chosen.empty());
}

// While the pop-up is open, Qt sends presses to it even outside its area. A press over the face
// closes the list and sets WA_NoMouseReplay so that press is not replayed onto the face, where it
// would reopen the list. A press anywhere else leaves the attribute clear so the press may reach
// the widget there.
TEST_F(MComboBoxTest, APressOnTheFaceWhileOpenClosesWithoutReopening) {
  MComboBox* combo = Make(0);
  ClickFace(combo);
  ASSERT_TRUE(combo->ListPopup()->isVisible());
  // With the list open the press reaches the pop-up, outside its own area.
  QWidget* popup = combo->ListPopup();
  const QPointF onFace = popup->mapFromGlobal(combo->mapToGlobal(QPointF(10, 8)));
  Send(popup, QEvent::MouseButtonPress, onFace);
  EXPECT_FALSE(popup->isVisible());
  EXPECT_FALSE(combo->Dropped());
  EXPECT_TRUE(popup->testAttribute(Qt::WA_NoMouseReplay));
  // A press elsewhere closes it too, and may reach what lies there.
  ClickFace(combo);
  Send(popup, QEvent::MouseButtonPress,
       popup->mapFromGlobal(parent.mapToGlobal(QPointF(300, 250))));
  EXPECT_FALSE(popup->isVisible());
  EXPECT_FALSE(popup->testAttribute(Qt::WA_NoMouseReplay));
  EXPECT_TRUE(chosen.empty());
}

TEST_F(MComboBoxTest, ChoosingAnItemClosesTheListAndClicksOnce) {
  struct Case {
    std::int32_t showType;
    int row;
    std::int32_t event;
  };
  // The event follows the value rules: type 8 row 2 gives 3, type 0 row 4 gives 4, and type 9 row
  // 0 gives 0.
  for (const Case c : {Case{8, 2, 3}, Case{0, 4, 4}, Case{9, 0, 0}}) {
    chosen.clear();
    MComboBox* combo = Make(c.showType);
    ClickFace(combo);
    PressItem(combo, c.row);
    EXPECT_FALSE(combo->Dropped());
    EXPECT_FALSE(combo->ListPopup()->isVisible());
    EXPECT_EQ(chosen, std::vector<std::int32_t>{c.event});
    EXPECT_EQ(combo->Value(), c.event);
    delete combo;
  }
}

// Moving the pointer over a row makes it current, which is only the highlight. Value stays 0 and
// closing from the face raises no Click.
TEST_F(MComboBoxTest, HotTrackingFollowsThePointerByTheViewsHitTest) {
  MComboBox* combo = Make(9);
  ClickFace(combo);
  QWidget* viewport = combo->List1()->viewport();
  EXPECT_EQ(combo->List1()->currentRow(), 0);
  Send(viewport, QEvent::MouseMove, RowCentre(combo, 3));
  EXPECT_EQ(combo->List1()->currentRow(), 3);
  // Below the last item nothing changes.
  const int below = combo->List1()->visualItemRect(combo->List1()->item(5)).bottom() + 3;
  ASSERT_LT(below, viewport->height());
  Send(viewport, QEvent::MouseMove, QPointF(10, below));
  EXPECT_EQ(combo->List1()->currentRow(), 3);
  // Highlighting is not choosing: the selection stays until a press.
  EXPECT_EQ(combo->Value(), 0);
  ClickFace(combo);
  EXPECT_EQ(combo->Value(), 0);
  EXPECT_TRUE(chosen.empty());
}

TEST_F(MComboBoxTest, APressBelowTheLastItemClosesWithoutClick) {
  MComboBox* combo = Make(9);
  ClickFace(combo);
  QWidget* viewport = combo->List1()->viewport();
  const int below = combo->List1()->visualItemRect(combo->List1()->item(5)).bottom() + 3;
  Send(viewport, QEvent::MouseButtonPress, QPointF(10, below));
  EXPECT_FALSE(combo->ListPopup()->isVisible());
  EXPECT_TRUE(chosen.empty());
  EXPECT_EQ(combo->Value(), 0);
}

// OpensBelow is checked directly first, then on the real screen with a type 0 list, which is 68
// high. Its top at bottom - 83 opens below, at bottom - 82 above. The list's x is the control's x
// plus 2. Below, its top is the control's top + 20; above, it is the control's top - 68.
TEST_F(MComboBoxTest, OpensBelowOrAboveByTheRoomOnTheScreen) {
  // A 315-twip control at 700 pixels on a 768-pixel screen: below while the
  // list is less than 804 twips (53.6 pixels) high.
  EXPECT_TRUE(MComboBox::OpensBelow(700, 21, 53, 768));
  EXPECT_FALSE(MComboBox::OpensBelow(700, 21, 54, 768));

  // A throwaway control, used only to find the screen's geometry.
  MComboBox* probe = Make(0);
  const QRect screen = probe->screen()->geometry();
  const int bottom = screen.y() + screen.height();
  delete probe;
  struct Case {
    const char* name;
    int top;  // control's top on the screen
    bool below;
  };
  // ShowType 0: 21 high, list 68 high.
  for (const Case c : {Case{"room_left", bottom - 83, true},
                       Case{"just_too_low", bottom - 82, false}, Case{"high_up", 50, true}}) {
    SCOPED_TRACE(c.name);
    MComboBox* combo = Make(0, 20, 20);
    // Moves the whole parent so the control lands exactly on screen row c.top; the ASSERT confirms
    // the move took effect.
    const QPoint shift = QPoint(100, c.top) - combo->mapToGlobal(QPoint(0, 0));
    parent.move(parent.pos() + shift);
    ASSERT_EQ(combo->mapToGlobal(QPoint(0, 0)), QPoint(100, c.top));
    ClickFace(combo);
    const QRect list = combo->ListPopup()->geometry();
    EXPECT_EQ(list.x(), 102);
    EXPECT_EQ(list.y(), c.below ? c.top + 20 : c.top - 68);
    // Closes the list again before the control is deleted.
    ClickFace(combo);
    delete combo;
  }
}

// A locked control (hide set for its address) and a disabled one both show a veil, lighter in red
// and blue by more than 40 than an unveiled face at the same pixel. A click on the face opens
// nothing.
TEST_F(MComboBoxTest, LockedOrDisabledShowsTheVeilAndDoesNotOpen) {
  MComboBox* plain = Make(11);
  const QRgb unveiled = At(plain, 40, 3);
  for (int mode = 0; mode < 2; ++mode) {
    SCOPED_TRACE(mode == 0 ? "locked" : "disabled");
    MComboBox* combo = Make(11);
    if (mode == 0) {
      model.hide[1813] = 1;
      combo->SetAddr(1813);
    } else {
      combo->SetEnabled(false);
    }
    combo->Refresh();
    const QRgb veiled = At(combo, 40, 3);
    EXPECT_GT(qRed(veiled), qRed(unveiled) + 40);
    EXPECT_GT(qBlue(veiled), qBlue(unveiled) + 40);
    ClickFace(combo);
    EXPECT_FALSE(combo->Dropped());
    EXPECT_FALSE(combo->ListPopup()->isVisible());
    delete combo;
  }
  EXPECT_TRUE(chosen.empty());
}

// A list left open while its control goes away, is disabled or locked
// (a transfer started) must not send a choice afterwards.
TEST_F(MComboBoxTest, HiddenDisabledOrLockedWhileOpenClosesAndLaterPressesRaiseNothing) {
  // QtDisable disables the parent through Qt, not through SetEnabled. Each case restores the
  // shared parent and model at the end so the next case starts unlocked and enabled.
  enum class Way { Hide, Disable, QtDisable, Lock };
  for (const Way way : {Way::Hide, Way::Disable, Way::QtDisable, Way::Lock}) {
    SCOPED_TRACE(static_cast<int>(way));
    MComboBox* combo = Make(0);
    combo->SetAddr(1286);
    ClickFace(combo);
    ASSERT_TRUE(combo->ListPopup()->isVisible());
    switch (way) {
      case Way::Hide:
        combo->hide();
        break;
      case Way::Disable:
        combo->SetEnabled(false);
        break;
      case Way::QtDisable:
        parent.setEnabled(false);
        break;
      case Way::Lock:
        model.hide[1286] = 1;
        combo->Refresh();
        break;
    }
    EXPECT_FALSE(combo->ListPopup()->isVisible());
    EXPECT_FALSE(combo->Dropped());
    // A press on an item of the closed list must raise no Click and leave the value at its
    // starting 0.
    PressItem(combo, 3);
    EXPECT_TRUE(chosen.empty());
    EXPECT_EQ(combo->Value(), 0);
    parent.setEnabled(true);
    model.hide[1286] = 0;
    delete combo;
  }
}

// The lock is set without a Refresh, so the press itself must check it; it closes the list and
// chooses nothing.
TEST_F(MComboBoxTest, AnItemPressWhileBlockedClosesWithoutChoice) {
  MComboBox* combo = Make(0);
  combo->SetAddr(1286);
  ClickFace(combo);
  model.hide[1286] = 1;  // locked without a redraw yet
  PressItem(combo, 2);
  EXPECT_TRUE(chosen.empty());
  EXPECT_FALSE(combo->ListPopup()->isVisible());
}

TEST_F(MComboBoxTest, LostFocusClosesAnOpenList) {
  MComboBox* combo = Make(2);
  ClickFace(combo);
  combo->UserControl_LostFocus();
  EXPECT_FALSE(combo->Dropped());
  EXPECT_FALSE(combo->ListPopup()->isVisible());
}

// The pop-up is a Qt::Popup window parented to the control, and neither it nor the list takes
// focus.
TEST_F(MComboBoxTest, ThePopUpIsAChildWindowThatTakesNoFocus) {
  MComboBox* combo = Make(0);
  QWidget* popup = combo->ListPopup();
  EXPECT_EQ(popup->parentWidget(), combo);
  EXPECT_EQ(popup->windowType(), Qt::Popup);
  EXPECT_EQ(combo->List1()->objectName(), "List1");
  EXPECT_EQ(combo->List1()->focusPolicy(), Qt::NoFocus);
  EXPECT_EQ(popup->focusPolicy(), Qt::NoFocus);
}

// After SetShowType the five items of type 0 remain, but the item images follow the new type:
// value 1 shows 224 + 1.
TEST_F(MComboBoxTest, WritingShowTypeLaterKeepsTheItems) {
  MComboBox* combo = Make(0);
  combo->SetShowType(1);
  EXPECT_EQ(combo->ItemCount(), 5);
  combo->SetValue(1);
  EXPECT_EQ(At(combo, 7, 7), ColourOf(225));  // the new mapping: 224 + 1
}

TEST_F(MComboBoxTest, RowsConfigureInTheSavedOrder) {
  // The Row aggregate is filled in the order x, y, show type, enabled, special feature. Type 10
  // fills 11 items and starts at value 0, and Addr defaults to -1.
  const MComboBox::Row row{4, 9, 10, false, "2"};
  std::unique_ptr<MComboBox> combo(MComboBox::Create(row, gdi, model, nullptr));
  EXPECT_EQ(combo->pos(), QPoint(4, 9));
  EXPECT_EQ(combo->ShowType(), 10);
  EXPECT_FALSE(combo->Enabled());
  EXPECT_EQ(combo->SpecialFeature(), "2");
  EXPECT_EQ(combo->ItemCount(), 11);
  EXPECT_EQ(combo->Value(), 0);
  EXPECT_EQ(combo->Addr(), -1);
}

// The faces the windows show (filter types, reverb kinds, the device
// settings lists), with the skin's own images: every item's text keeps four
// clear pixels from the frame's left edge and one from its other edges.
class ListFaceTextTest : public ::testing::TestWithParam<std::int32_t> {
 protected:
  // 200 x 60 leaves room for the widest face, which is 138 x 21.
  ListFaceTextTest() { parent.resize(200, 60); }

  // Members are built in declaration order: the application first, then the model and images that
  // gdi takes, and the parent last. The parent is therefore destroyed first.
  test::QtApp app;
  test::FakeSkinModel model;
  // The real skin images, so text placement is checked against the frames the windows actually
  // draw.
  SkinImages images{SkinImages::ResourceSource, [](const QString&) {}};
  GdiDraw gdi{images, model};
  test::FlatParent parent;
};

TEST_P(ListFaceTextTest, ItemTextsKeepClearOfTheFrame) {
  const std::int32_t showType = GetParam();
  MComboBox::Row row;
  row.showType = showType;
  MComboBox* c = MComboBox::Create(row, gdi, model, &parent);
  c->BkGround_Init();
  // The frame as its image lies on the face; text is what is far lighter
  // than the blue frame.
  const int frameId = showType <= 1 ? 150 : 384;
  const SkinImageEntry e = FindSkinEntry(frameId);
  const QRect frame(showType <= 1 ? 3 : 0, 0, e.width, e.height);
  const QStringList items = MComboBox::Items(showType);
  for (int i = 0; i < items.size(); ++i) {
    // Type 8 counts its items from 1.
    c->SetValue(showType == 8 ? i + 1 : i);
    QRect ink;
    for (int y = 0; y < c->Frame().height(); ++y)
      for (int x = 0; x < c->Frame().width(); ++x)
        if (qRed(c->Frame().pixel(x, y)) > 0x90) ink |= QRect(x, y, 1, 1);
    SCOPED_TRACE(items[i].toStdString());
    ASSERT_FALSE(ink.isEmpty());
    // A gap of at least 5 leaves four clear pixels on the left; a gap of at least 2 leaves one
    // clear pixel on the other sides.
    EXPECT_GE(ink.left() - frame.left(), 5) << "left";
    EXPECT_GE(frame.right() - ink.right(), 2) << "right";
    EXPECT_GE(ink.top() - frame.top(), 2) << "top";
    EXPECT_GE(frame.bottom() - ink.bottom(), 2) << "bottom";
  }
}

// The lists that show their items as text show them in one face, on the
// face and in the open list alike: each item's text on the face is drawn
// exactly as the open list's font draws it, at some place on the face.
class ListFaceFontTest : public ListFaceTextTest {};

TEST_P(ListFaceFontTest, TheOpenListShowsItsItemsInTheFacesFont) {
  const std::int32_t showType = GetParam();
  // Only faces that draw items as text (no first item image) can be compared with a font.
  ASSERT_EQ(MComboBox::FaceOf(showType).firstItemImage, 0) << "a face of label images";
  MComboBox::Row row;
  row.showType = showType;
  MComboBox* c = MComboBox::Create(row, gdi, model, &parent);
  c->BkGround_Init();
  // The face with nothing selected: value 0 in type 8, -1 elsewhere. Each candidate placement is
  // drawn onto a copy of it.
  c->SetValue(showType == 8 ? 0 : -1);
  const QImage empty = c->Frame().convertToFormat(QImage::Format_RGB32);
  const QStringList items = MComboBox::Items(showType);
  for (int i = 0; i < items.size(); ++i) {
    SCOPED_TRACE(items[i].toStdString());
    c->SetValue(showType == 8 ? i + 1 : i);
    const QImage face = c->Frame().convertToFormat(QImage::Format_RGB32);
    const QListWidgetItem* item = c->List1()->item(i);
    ASSERT_NE(item, nullptr);
    // The item's own font when it sets one, otherwise the list's font.
    const QFont font = item->data(Qt::FontRole).isValid() ? item->font() : c->List1()->font();
    // The place where the list's font gives the face's pixels, if any.
    int best = 256;
    for (int y = 0; y < face.height() + 8 && best > 0; ++y) {
      // x starts at -4 and y runs 8 rows past the face, so text that starts left of the face or
      // sits on a low baseline is still tried.
      for (int x = -4; x < face.width() && best > 0; ++x) {
        QImage drawn = empty;
        QPainter p(&drawn);
        p.setFont(font);
        p.setPen(Qt::white);
        p.drawText(QPointF(x, y), items[i]);
        p.end();
        int worst = 0;
        // Stops comparing once this placement is already no better than the best found so far.
        for (int yy = 0; yy < face.height() && worst < best; ++yy)
          for (int xx = 0; xx < face.width() && worst < best; ++xx) {
            const QRgb a = face.pixel(xx, yy), b = drawn.pixel(xx, yy);
            worst = std::max({worst, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                              std::abs(qBlue(a) - qBlue(b))});
          }
        best = std::min(best, worst);
      }
    }
    // A tolerance of 8 per channel allows for small antialiasing differences between two draws of
    // the same text.
    EXPECT_LE(best, 8) << "the face's text is not the list's font: " << font.family().toStdString()
                       << " " << font.pixelSize() << " px";
  }
}

// The text check covers the image faces as well; the font check covers only the show types whose
// items are drawn as text.
INSTANTIATE_TEST_SUITE_P(ShownLists, ListFaceTextTest, ::testing::Values(0, 1, 2, 3, 8, 9, 10, 11));
INSTANTIATE_TEST_SUITE_P(TextLists, ListFaceFontTest, ::testing::Values(2, 8, 9, 10, 11));

}  // namespace
}  // namespace brelix
