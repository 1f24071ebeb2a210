/*
 * Tests the device-setting dialog FrmSet on the dialog rig: its layout, the open flag it keeps in
 * step with its lifetime, and how its six sliders and five lists store values in slot 0 of the
 * parameter table and send them when connected. Each test writes table entries first and then
 * calls Open(), because the dialog shows those values as soon as it is opened. SliderFaderCaps
 * plays the main window's three faders, so a test can read the cap the dialog puts on each. The
 * maximum sliders are covered by a parameterized table of cases, and a bulk read checks that the
 * open dialog is refreshed without sending anything.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QListWidget>
#include <QPainter>
#include <QPointer>
#include <QTest>
#include <memory>

#include "link/BulkTransfers.h"
#include "skin/MComboBox.h"
#include "skin/MScrollBar.h"
#include "tests/support/RecordingTransferUi.h"
#include "tests/ui/DialogRig.h"
#include "ui/FaderCaps.h"
#include "ui/FrmSet.h"

namespace brelix {
namespace {

// The main window's three common faders, as real sliders.
class SliderFaderCaps : public FaderCaps {
 public:
  // Builds three real sliders of scroll bar type 8 on the local host widget, so their maxima can
  // be read back after the dialog sets them.
  explicit SliderFaderCaps(const MScrollBar::Services& services) {
    for (int k = 0; k < 3; ++k) {
      ScrollBarRow row;
      row.scrollBarType = 8;
      faders[k] = MScrollBar::FromRow(row, services, &host);
    }
  }
  // Applies a cap by setting that fader's maximum; at() throws for a fader index outside 0..2, and
  // calls counts every cap applied.
  void SetFaderCap(int fader, int maxValue) override {
    faders.at(fader)->SetMaxValue(maxValue);
    ++calls;
  }
  QWidget host;
  std::array<MScrollBar*, 3> faders{};
  int calls = 0;
};

class FrmSetTest : public ::testing::Test, public test::DialogRig {
 protected:
  // The dialog sets open to true while it exists and back to false once it is closed or destroyed,
  // as the first test shows.
  std::unique_ptr<FrmSet> Open() { return std::make_unique<FrmSet>(Context(), caps, open); }
  // Both overloads work on slot 0 of the parameter table, the slot the dialog stores into.
  void Table(std::int32_t addr, std::int32_t v) { h->model.ParamTable.At(0, addr).Value = v; }
  std::int32_t Table(std::int32_t addr) const { return h->model.ParamTable.At(0, addr).Value; }

  // h comes from the DialogRig base, which is constructed before this member, so the rig's model
  // and scheduler are ready here.
  SliderFaderCaps caps{MScrollBar::Services{gdi, view, h->model.Scales, h->scheduler}};
  bool open = false;
};

TEST_F(FrmSetTest, WindowControlsAndTheOpenFlag) {
  auto w = Open();
  EXPECT_TRUE(open);
  EXPECT_EQ(w->windowTitle(), QStringLiteral("Device Setting"));
  EXPECT_EQ(w->size(), QSize(714, 201));
  // The three maxima 2568..2570 come first and the start-up levels 2565..2567 follow, so
  // MyScrollBar[k + 3] is the level capped by MyScrollBar[k].
  const std::int32_t sliders[] = {2568, 2569, 2570, 2565, 2566, 2567};
  for (int k = 0; k < 6; ++k) {
    EXPECT_EQ(w->MyScrollBar[k]->Addr(), sliders[k]) << k;
    EXPECT_EQ(w->MyScrollBar[k]->MaxValue(), 80);
    EXPECT_EQ(w->MyScrollBar[k]->HScrollSize(), 2);
  }
  // Lists 2 and 4 share address 2600; the lists keep Addr -1 and the dialog keeps their addresses
  // itself, read through ListAddr.
  const std::int32_t lists[] = {2564, 2599, 2600, 2601, 2600};
  const std::int32_t showTypes[] = {2, 8, 9, 11, 10};
  for (int k = 0; k < 5; ++k) {
    EXPECT_EQ(w->ListAddr(k), lists[k]) << k;
    EXPECT_EQ(w->MComboBox1[k]->Addr(), -1) << k;
    EXPECT_EQ(w->MComboBox1[k]->ShowType(), showTypes[k]) << k;
  }
  // Closing clears the flag, and a later dialog sets it again; destroying that one without closing
  // clears it too.
  w->close();
  EXPECT_FALSE(open);
  auto again = Open();
  EXPECT_TRUE(open);
  again.reset();
  EXPECT_FALSE(open);
}

// The device variant decides which of the two lists for 2600 sits at y 124; the other is pushed to
// or below the dialog's bottom edge.
TEST_F(FrmSetTest, TheDeviceVariantChoosesTheLoudspeakerList) {
  Table(2600, 7);
  for (bool variant : {false, true}) {
    SCOPED_TRACE(variant);
    h->link.DeviceVariant = variant;
    auto w = Open();
    MComboBox* shown = w->MComboBox1[variant ? 4 : 2];
    MComboBox* away = w->MComboBox1[variant ? 2 : 4];
    EXPECT_EQ(shown->y(), 124);
    EXPECT_GE(away->y(), w->height());
    EXPECT_EQ(shown->ItemCount(), variant ? 11 : 6);
    // Both show the table's value; the five-model list can only show its last.
    EXPECT_EQ(w->MComboBox1[4]->Value(), 7);
    // The six-item list holds indexes 0..5, so the table's 7 shows as 5 while the eleven-item list
    // shows 7.
    EXPECT_EQ(w->MComboBox1[2]->Value(), 5);
  }
}

// A start-up level of 60 dragged above its maximum of 40 goes back to 40; only the level's address
// is sent, and the music fader ends with a cap of 40.
TEST_F(FrmSetTest, AStartUpLevelSnapsBackToItsMaximum) {
  h->Connect();
  Table(2568, 40);
  Table(2565, 20);
  auto w = Open();
  MScrollBar* level = w->MyScrollBar[3];
  level->SetValue(60);
  level->RaiseEventScroll();
  EXPECT_FLOAT_EQ(level->Value(), 40.0f);
  EXPECT_EQ(Table(2565), 40);
  EXPECT_EQ(SentAddresses(), std::vector<std::int32_t>{2565});
  EXPECT_EQ(SentValues(2565), std::vector<std::int32_t>{40});
  EXPECT_EQ(caps.faders[0]->MaxValue(), 40);
}

// member picks maximum slider 0..2; from and level are the table's maximum and start-up level
// before the drag, to is the new maximum, and levelAfter and cap are the expected level and
// main-window fader cap.
struct MaxCase {
  const char* name;
  int member;
  std::int32_t from, to, level;
  std::vector<std::int32_t> sent;  // addresses in order
  std::int32_t levelAfter;
  std::int32_t cap;
};
// Gives gtest the case's name when it prints a failing parameter.
void PrintTo(const MaxCase& c, std::ostream* os) { *os << c.name; }

class FrmSetMaxima : public FrmSetTest, public ::testing::WithParamInterface<MaxCase> {};

// For MicMaxBelowItsLevel the maximum at 2569 drops from 80 to 30 under its level of 50 at 2566,
// so the level is lowered to 30 and sent before the maximum; in MusicMaxStaysAbove the level of 50
// stays under 60 and only 2568 is sent.
TEST_P(FrmSetMaxima, LoweredLevelsGoFirstAndTheFaderFollows) {
  const MaxCase& c = GetParam();
  h->Connect();
  const std::int32_t maxAddr = 2568 + c.member;
  const std::int32_t levelAddr = 2565 + c.member;
  Table(maxAddr, c.from);
  Table(levelAddr, c.level);
  auto w = Open();
  w->MyScrollBar[c.member]->SetValue(static_cast<float>(c.to));
  w->MyScrollBar[c.member]->RaiseEventScroll();
  EXPECT_EQ(SentAddresses(), c.sent);
  EXPECT_EQ(Table(maxAddr), c.to);
  EXPECT_EQ(Table(levelAddr), c.levelAfter);
  EXPECT_FLOAT_EQ(w->MyScrollBar[c.member + 3]->Value(), static_cast<float>(c.levelAfter));
  EXPECT_EQ(SentValues(maxAddr), std::vector<std::int32_t>{c.to});
  // The cap follows the new maximum, except that a maximum of 0 gives a cap of 1, as in
  // EffectMaxToZero.
  EXPECT_EQ(caps.faders[c.member]->MaxValue(), c.cap);
  // The maximum slider is enabled again once its send is over.
  EXPECT_TRUE(w->MyScrollBar[c.member]->Enabled());
}

INSTANTIATE_TEST_SUITE_P(
    Levels, FrmSetMaxima,
    ::testing::Values(MaxCase{"MicMaxBelowItsLevel", 1, 80, 30, 50, {2566, 2569}, 30, 30},
                      MaxCase{"MusicMaxStaysAbove", 0, 80, 60, 50, {2568}, 50, 60},
                      MaxCase{"EffectMaxToZero", 2, 80, 0, 10, {2567, 2570}, 0, 1}),
    [](const auto& info) { return std::string(info.param.name); });

// Emitting Click directly stands in for picking an item; each list stores the item index at its
// own address and sends it, in the order of the clicks.
TEST_F(FrmSetTest, ListsStoreAndSendTheirValue) {
  h->Connect();
  auto w = Open();
  MComboBox* brightness = w->MComboBox1[1];
  std::int32_t e = 2;
  emit brightness->Click(e);
  EXPECT_EQ(Table(2599), 2);
  std::int32_t ohms = 1;
  emit w->MComboBox1[3]->Click(ohms);
  EXPECT_EQ(Table(2601), 1);
  EXPECT_EQ(SentAddresses(), (std::vector<std::int32_t>{2599, 2601}));
  EXPECT_EQ(SentValues(2599), std::vector<std::int32_t>{2});
  EXPECT_EQ(SentValues(2601), std::vector<std::int32_t>{1});
}

// Without a connection the table takes the value, but no parameter write reaches the processor.
TEST_F(FrmSetTest, OfflineEditsAreStoredOnly) {
  auto w = Open();
  w->MyScrollBar[4]->SetValue(10);
  w->MyScrollBar[4]->RaiseEventScroll();
  EXPECT_EQ(Table(2566), 10);
  EXPECT_TRUE(h->processor.ParamWrites().empty());
}

// The main window's refresh after a bulk read calls LoadValues while the
// dialog is open.
class RefreshingTransferUi : public RecordingTransferUi {
 public:
  // QPointer becomes null once the dialog is deleted, so a refresh after that skips LoadValues.
  QPointer<FrmSet> dialog;
  const bool* open = nullptr;
  // open is dereferenced on every refresh, so it must be set before any bulk read.
  void RefreshControlsFromTable() override {
    RecordingTransferUi::RefreshControlsFromTable();
    if (*open && dialog) dialog->LoadValues();
  }
};

// A bulk read that changes 2566 and 2568 must show the new values in the open dialog while writing
// nothing back to the device.
TEST_F(FrmSetTest, ABulkReadRefreshesTheOpenDialogWithoutSending) {
  h->Connect();
  auto w = Open();
  RefreshingTransferUi ui;
  ui.dialog = w.get();
  ui.open = &open;
  CountingUndoHistory history;
  BulkTransfers transfers(h->model, h->link, h->pump, h->notifier, busy, ui, history);
  auto& page = h->processor.PageData(0, 10);
  // Zeroing the whole page makes every other address read as zero.
  page.assign(page.size(), 0);
  // Each address from 2560 takes two bytes with its value in the second, so 2566 lands at index 13
  // and 2568 at index 17.
  page[2 * (2566 - 2560) + 1] = 33;  // microphone start-up level
  page[2 * (2568 - 2560) + 1] = 70;  // music maximum
  ASSERT_TRUE(transfers.ReadAllParams(0, true, BulkTransfers::kReadPage));
  EXPECT_FLOAT_EQ(w->MyScrollBar[4]->Value(), 33.0f);
  EXPECT_FLOAT_EQ(w->MyScrollBar[0]->Value(), 70.0f);
  EXPECT_TRUE(h->processor.ParamWrites().empty());
}

// Fixed table values make the screenshot repeatable; Shot saves it as frm_set.png, and every
// list's background must be ready before any is drawn.
TEST_F(FrmSetTest, Screenshot) {
  Table(2564, 4);
  Table(2599, 2);
  Table(2568, 70);
  Table(2565, 45);
  auto w = Open();
  const QImage img = Shot(*w, "frm_set.png");
  ASSERT_FALSE(img.isNull());
  EXPECT_EQ(img.size(), QSize(714, 201));
  for (MComboBox* l : w->MComboBox1) EXPECT_TRUE(l->BackgroundReady());

  // The loudspeaker list open below its face, as the user sees the two.
  MComboBox* list = w->MComboBox1[2];
  // A left click at (10, 8) on the list's face opens its floating list.
  QTest::mouseClick(list, Qt::LeftButton, {}, QPoint(10, 8));
  ASSERT_TRUE(list->ListPopup()->isVisible());
  QWidget* popup = list->ListPopup();
  // The popup is placed in global coordinates, so it is mapped into the dialog's, and the union of
  // both rectangles frames the composite image.
  const QPoint at = w->mapFromGlobal(popup->pos());
  const QRect area = w->rect() | QRect(at, popup->size());
  QImage open(area.size(), QImage::Format_RGB32);
  open.fill(Qt::black);
  QPainter p(&open);
  // Both grabs are shifted by the area's top-left corner, because the popup may reach beyond the
  // dialog's edges.
  p.drawImage(-area.topLeft(), w->grab().toImage());
  p.drawImage(at - area.topLeft(), popup->grab().toImage());
  p.end();
  EXPECT_TRUE(open.save(ShotPath("frm_set_open_list.png"), "PNG"));
}

}  // namespace
}  // namespace brelix
