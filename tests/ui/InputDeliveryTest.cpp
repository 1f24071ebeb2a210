// Keys and the pointer as Qt delivers them to the whole console: a key goes
// to the focus widget (or the open floating list), a press to the control
// under the pointer, and a release may never come.

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeySequence>
#include <QMenu>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "curve/ResponseRows.h"
#include "tests/ui/ConsoleRig.h"

namespace brelix::test {
namespace {

constexpr int kFaderAddr = 2560;

class InputDeliveryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    rig = std::make_unique<ConsoleRig>();
    ASSERT_TRUE(rig->ConnectAndRead());
    W().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&W()));
    Settle();
  }

  FrmEQ& W() { return rig->W(); }
  void Settle(int ms = 1000) { rig->pump->RunFor(ms); }
  std::size_t Writes() const { return rig->processor.ParamWrites().size(); }

  // Where Qt delivers a key: the open floating list, else the focus
  // widget, else the active window.
  static QWidget* KeyTarget() {
    if (QWidget* popup = QApplication::activePopupWidget())
      return popup->focusWidget() ? popup->focusWidget() : popup;
    if (QWidget* focus = QApplication::focusWidget()) return focus;
    return QApplication::activeWindow();
  }

  // The pointer comes over a point of the control, then clicks there.
  static void ClickOn(QWidget* w, QPoint at) {
    QTest::mouseMove(w, at);
    QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, at);
  }

  void ShowPage(int page) {
    if (W().CurrentPage == page) return;
    ClickOn(W().cmdPage[static_cast<std::size_t>(page)], QPoint(20, 10));
    ASSERT_EQ(W().CurrentPage, page);
  }

  // The first slider of a page that the predicate takes, searching the
  // pages from page 0 and showing the page it is on.
  MScrollBar* FindSlider(const std::function<bool(MScrollBar*)>& take) {
    for (int page = 0; page < 8; ++page) {
      ShowPage(page);
      for (std::size_t i = 3; i < W().MyScrollBar.size(); ++i) {
        MScrollBar* s = W().MyScrollBar[i];
        if (s->isVisibleTo(&W()) && s->TVisible() && s->Enabled() && take(s)) return s;
      }
    }
    return nullptr;
  }

  template <typename T>
  T* FindVisible(const std::vector<T*>& from) {
    for (int page = 0; page < 8; ++page) {
      ShowPage(page);
      for (T* c : from)
        if (c && c->isVisibleTo(&W()) && c->Enabled()) return c;
    }
    return nullptr;
  }

  std::unique_ptr<ConsoleRig> rig;
};

struct FocusTarget {
  const char* name;
  // Clicks the target as a user does; false when the click did not take.
  std::function<bool()> click;
};

// Each fader key steps its fader by one and sends it once, whatever was
// clicked before; upper-case letters do nothing.
TEST_F(InputDeliveryTest, FaderKeysStepTheirFaderWhateverHasTheFocus) {
  MScrollBar* strip = FindSlider([](MScrollBar* s) { return s->ScrollBarType() == 1; });
  ASSERT_NE(strip, nullptr);
  const int stripPage = W().CurrentPage;
  MScrollBar* horizontal =
      FindSlider([](MScrollBar* s) { return !s->Geometry().vertical && !s->Geometry().knob; });
  ASSERT_NE(horizontal, nullptr);
  const int horizontalPage = W().CurrentPage;
  ButtonCtl* option = FindVisible(W().OptionInput);
  if (!option) option = FindVisible(W().OptionFBX);
  ASSERT_NE(option, nullptr);
  const int optionPage = W().CurrentPage;
  ListCtl* list = FindVisible(W().MyComboBox);
  ASSERT_NE(list, nullptr);
  const int listPage = W().CurrentPage;
  ShowPage(0);
  Settle();

  const std::vector<FocusTarget> targets = {
      {"nothing clicked", [] { return true; }},
      {"band slider",
       [&] {
         ShowPage(stripPage);
         ClickOn(strip, QPoint(20, 100));
         return true;
       }},
      {"band-type button",
       [&] {
         ShowPage(stripPage);
         ClickOn(strip, QPoint(8, 86));
         return true;
       }},
      {"band bypass box",
       [&] {
         ShowPage(stripPage);
         ClickOn(strip, QPoint(20, strip->EQNormalStyle() == 1 ? 213 : 171));
         return true;
       }},
      {"title-strip fader",
       [&] {
         ClickOn(W().MyScrollBar[1], QPoint(W().MyScrollBar[1]->width() - 4, 10));
         return true;
       }},
      {"horizontal slider",
       [&] {
         ShowPage(horizontalPage);
         ClickOn(horizontal, QPoint(horizontal->width() - 10, horizontal->Geometry().trackY + 4));
         return true;
       }},
      {"drop-down list",
       [&] {
         ShowPage(listPage);
         ClickOn(list, QPoint(10, 8));
         return QApplication::activePopupWidget() != nullptr;
       }},
      {"option button",
       [&] {
         ShowPage(optionPage);
         ClickOn(option, QPoint(option->width() / 2, option->height() / 2));
         return true;
       }},
      {"curve picture",
       [&] {
         ClickOn(W().Picture1, QPoint(3, 3));
         return true;
       }},
      {"page tab",
       [&] {
         ClickOn(W().cmdPage[W().CurrentPage == 1 ? 2 : 1], QPoint(20, 10));
         return true;
       }},
  };

  struct Key {
    char key;
    int fader;
    int step;
  };
  const Key keys[] = {{'q', 0, 1},  {'a', 0, -1}, {'w', 1, 1},
                      {'s', 1, -1}, {'e', 2, 1},  {'d', 2, -1}};
  for (const FocusTarget& target : targets) {
    SCOPED_TRACE(target.name);
    ASSERT_TRUE(target.click());
    Settle();
    ASSERT_NE(KeyTarget(), nullptr);
    for (int f = 0; f < 3; ++f) W().MyScrollBar[f]->SetValue(40.0f);
    for (const Key& k : keys) {
      SCOPED_TRACE(std::string(1, k.key));
      const std::size_t before = Writes();
      QTest::keyClick(KeyTarget(), k.key);
      Settle(50);
      EXPECT_FLOAT_EQ(W().MyScrollBar[k.fader]->Value(), 40.0f + k.step);
      ASSERT_EQ(Writes(), before + 1);
      EXPECT_EQ(rig->processor.ParamWrites().back().address, kFaderAddr + k.fader);
      EXPECT_EQ(rig->Gv().ParamTable.At(0, kFaderAddr + k.fader).Value, 40 + k.step);
      W().MyScrollBar[k.fader]->SetValue(40.0f);
    }
    const std::size_t before = Writes();
    for (char upper : {'Q', 'A', 'W', 'S', 'E', 'D'}) QTest::keyClick(KeyTarget(), upper);
    Settle(50);
    EXPECT_EQ(Writes(), before);
    for (int f = 0; f < 3; ++f) EXPECT_FLOAT_EQ(W().MyScrollBar[f]->Value(), 40.0f);
    if (QWidget* popup = QApplication::activePopupWidget()) {
      QTest::keyClick(popup, Qt::Key_Escape);
      EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
      // The offscreen platform leaves a closed pop-up the active window.
      W().activateWindow();
      ASSERT_TRUE(QTest::qWaitForWindowActive(&W()));
    }
  }
}

// The focused slider keeps its own keys: the arrows step it while the
// pointer is over it, and the fader letters still reach the faders.
TEST_F(InputDeliveryTest, ArrowKeysStillMoveTheFocusedSlider) {
  MScrollBar* s =
      FindSlider([](MScrollBar* c) { return !c->Geometry().vertical && !c->Geometry().knob; });
  ASSERT_NE(s, nullptr);
  const QPoint track(s->width() - 10, s->Geometry().trackY + 4);
  ClickOn(s, track);
  Settle();
  ASSERT_EQ(QApplication::focusWidget(), s);
  ASSERT_TRUE(s->Hovering());
  W().MyScrollBar[2]->SetValue(40.0f);
  struct Step {
    Qt::Key key;
    int delta;
  };
  for (const Step st : {Step{Qt::Key_Right, 1}, Step{Qt::Key_Up, 1}, Step{Qt::Key_Left, -1},
                        Step{Qt::Key_Down, -1}, Step{Qt::Key_Down, -1}}) {
    const int position = s->Position();
    const std::size_t before = Writes();
    QTest::keyClick(KeyTarget(), st.key);
    Settle(50);
    EXPECT_EQ(s->Position(), position + st.delta);
    ASSERT_EQ(Writes(), before + 1);
    EXPECT_EQ(rig->processor.ParamWrites().back().address, s->Addr());
  }
  const int position = s->Position();
  QTest::keyClick(KeyTarget(), 'e');
  Settle(50);
  EXPECT_EQ(s->Position(), position);
  EXPECT_FLOAT_EQ(W().MyScrollBar[2]->Value(), 41.0f);
  EXPECT_EQ(rig->processor.ParamWrites().back().address, kFaderAddr + 2);
}

// The focus moves while the fader key's send waits for its reply (a page
// tab clicked then hides the focused slider): the key still steps once.
TEST_F(InputDeliveryTest, AFaderKeyStepsOnceWhenTheFocusMovesDuringItsSend) {
  MScrollBar* s = FindSlider([](MScrollBar* c) { return c->ScrollBarType() == 1; });
  ASSERT_NE(s, nullptr);
  const int page = W().CurrentPage;
  ClickOn(s, QPoint(20, 100));
  Settle();
  ASSERT_EQ(QApplication::focusWidget(), s);
  W().MyScrollBar[0]->SetValue(40.0f);
  const std::size_t before = Writes();
  rig->When([&] { return rig->Link().ReplyWaitActive(); },
            [&] { ClickOn(W().cmdPage[page == 1 ? 2 : 1], QPoint(20, 10)); });
  QTest::keyClick(KeyTarget(), 'q');
  Settle();
  ASSERT_NE(W().CurrentPage, page);
  EXPECT_NE(QApplication::focusWidget(), s);
  EXPECT_FLOAT_EQ(W().MyScrollBar[0]->Value(), 41.0f);
  int faderWrites = 0;
  for (std::size_t i = before; i < Writes(); ++i)
    faderWrites += rig->processor.ParamWrites()[i].address == kFaderAddr ? 1 : 0;
  EXPECT_EQ(faderWrites, 1);
}

// The Music fader values the processor received from write index on.
std::vector<int> MusicValuesFrom(const SimulatedProcessor& processor, std::size_t index) {
  std::vector<int> out;
  const auto& writes = processor.ParamWrites();
  for (std::size_t i = index; i < writes.size(); ++i) {
    if (writes[i].address == kFaderAddr && writes[i].data.size() == 2)
      out.push_back(writes[i].data[0] * 250 + writes[i].data[1]);
  }
  return out;
}

// A fader key's send waits for a slow processor, and meanwhile the key
// comes up, more keys go down (auto-repeat sends presses without
// releases) and a page tab is clicked, which hides the focused slider so
// that the unused presses climb to the window: each press is one step.
TEST_F(InputDeliveryTest, EachFaderKeyPressStepsOnceWhateverHappensDuringItsSend) {
  MScrollBar* s = FindSlider([](MScrollBar* c) { return c->ScrollBarType() == 1; });
  ASSERT_NE(s, nullptr);
  const int page = W().CurrentPage;
  const auto tab = [&] { ClickOn(W().cmdPage[page == 1 ? 0 : 1], QPoint(20, 10)); };
  const auto press = [](char key, bool autoRepeat) {
    QTest::simulateEvent(KeyTarget(), true, QTest::asciiToKey(key), Qt::NoModifier,
                         QString(QChar::fromLatin1(key)), autoRepeat);
  };
  const auto release = [](char key) { QTest::keyRelease(KeyTarget(), key); };
  const auto inNextWait = [&](std::function<void()> fn) {
    const std::size_t sent = Writes();
    rig->When([this, sent] { return rig->Link().ReplyWaitActive() && Writes() > sent; },
              std::move(fn));
  };
  struct Case {
    const char* name;
    std::function<void()> duringSend;  // runs inside the wait of the first q
    std::vector<int> music;            // values sent for Music, from 40
    int micSteps;
  };
  const std::vector<Case> cases = {
      {"release, then a page tab", [&] { release('q'), tab(); }, {41}, 0},
      {"a page tab, then the release", [&] { tab(), release('q'); }, {41}, 0},
      {"two repeats without releases, a page tab, the release",
       [&] {
         press('q', true), press('q', true);
         tab(), release('q');
       },
       {41, 42, 43},
       0},
      {"the release, other keys typed, a second q, a page tab",
       [&] {
         release('q');
         QTest::keyClick(KeyTarget(), 'w');
         press('q', false);
         release('q');
         tab();
       },
       {41, 42},
       1},
      {"the release, a second q whose own send sees the page tab",
       [&] {
         release('q');
         inNextWait([&] { tab(); });
         press('q', false);
         release('q');
       },
       {41, 42},
       0},
  };
  rig->processor.SetLatencyMs(150);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ShowPage(page);
    ClickOn(s, QPoint(20, 100));
    Settle();
    ASSERT_EQ(QApplication::focusWidget(), s);
    W().MyScrollBar[0]->SetValue(40.0f);
    const float mic = W().MyScrollBar[1]->Value();
    const std::size_t before = Writes();
    inNextWait(c.duringSend);
    press('q', false);
    Settle();
    ASSERT_NE(W().CurrentPage, page);
    EXPECT_NE(QApplication::focusWidget(), s);
    EXPECT_EQ(MusicValuesFrom(rig->processor, before), c.music);
    EXPECT_FLOAT_EQ(W().MyScrollBar[0]->Value(), static_cast<float>(c.music.back()));
    EXPECT_FLOAT_EQ(W().MyScrollBar[1]->Value(), mic + static_cast<float>(c.micSteps));
    // Later keys, wherever the focus went, step once each too.
    for (char key : {'q', 'q'}) QTest::keyClick(KeyTarget(), key);
    Settle();
    EXPECT_FLOAT_EQ(W().MyScrollBar[0]->Value(), static_cast<float>(c.music.back() + 2));
  }
}

// Only typed characters are fader keys: a chord with Ctrl, Alt or the
// Super key is a shortcut, and upper-case letters do nothing.
TEST_F(InputDeliveryTest, OnlyPlainLowerCaseLettersStepTheFaders) {
  ClickOn(W().Picture1, QPoint(3, 3));
  Settle();
  struct Chord {
    char key;
    Qt::KeyboardModifiers modifiers;
    int fader;
    int step;  // 0: nothing happens
  };
  const Chord chords[] = {
      {'q', Qt::NoModifier, 0, 1},
      {'a', Qt::NoModifier, 0, -1},
      {'w', Qt::NoModifier, 1, 1},
      {'s', Qt::NoModifier, 1, -1},
      {'e', Qt::NoModifier, 2, 1},
      {'d', Qt::NoModifier, 2, -1},
      {'q', Qt::AltModifier, 0, 0},
      {'a', Qt::AltModifier, 0, 0},
      {'w', Qt::MetaModifier, 1, 0},
      {'d', Qt::MetaModifier, 2, 0},
      {'e', Qt::ControlModifier, 2, 0},
      {'s', Qt::ControlModifier, 1, 0},
      {'q', Qt::AltModifier | Qt::ShiftModifier, 0, 0},
      {'Q', Qt::ShiftModifier, 0, 0},
      {'E', Qt::ShiftModifier, 2, 0},
      {'W', Qt::NoModifier, 1, 0},
  };
  for (const Chord& c : chords) {
    SCOPED_TRACE(
        QKeySequence(QKeyCombination(c.modifiers, static_cast<Qt::Key>(QTest::asciiToKey(c.key))))
            .toString()
            .toStdString() +
        " (" + c.key + ")");
    for (int f = 0; f < 3; ++f) W().MyScrollBar[f]->SetValue(40.0f);
    const std::size_t before = Writes();
    QTest::keyClick(KeyTarget(), c.key, c.modifiers);
    Settle(50);
    for (int f = 0; f < 3; ++f)
      EXPECT_FLOAT_EQ(W().MyScrollBar[f]->Value(), 40.0f + (f == c.fader ? c.step : 0)) << f;
    EXPECT_EQ(Writes(), before + (c.step != 0 ? 1 : 0));
  }
}

// While a whole operation holds the console, its window takes no keys.
TEST_F(InputDeliveryTest, FaderKeysDoNothingWhileTheConsoleIsBusy) {
  ClickOn(W().Picture1, QPoint(3, 3));
  Settle();
  W().MyScrollBar[0]->SetValue(40.0f);
  const std::size_t before = Writes();
  {
    BusyScope busy(rig->ctx->Busy());
    ASSERT_FALSE(W().isEnabled());
    QTest::keyClick(KeyTarget(), 'q');
    QTest::keyClick(&W(), 'q');
  }
  EXPECT_FLOAT_EQ(W().MyScrollBar[0]->Value(), 40.0f);
  EXPECT_EQ(Writes(), before);
  QTest::keyClick(KeyTarget(), 'q');
  EXPECT_FLOAT_EQ(W().MyScrollBar[0]->Value(), 41.0f);
}

// A menu the window popped up holds the keyboard while it is open, as
// the desktop's menus do: the fader letters are not shortcuts there.
TEST_F(InputDeliveryTest, FaderKeysDoNothingInAnOpenMenu) {
  ClickOn(W().cmdLoad, QPoint(10, 10));
  ASSERT_TRUE(W().cmdLoadMenu->isVisible());
  ASSERT_EQ(KeyTarget(), static_cast<QWidget*>(W().cmdLoadMenu));
  W().MyScrollBar[0]->SetValue(40.0f);
  const std::size_t before = Writes();
  QTest::keyClick(KeyTarget(), 'q');
  Settle();
  EXPECT_FLOAT_EQ(W().MyScrollBar[0]->Value(), 40.0f);
  EXPECT_EQ(Writes(), before);
  QTest::keyClick(KeyTarget(), Qt::Key_Escape);
  EXPECT_FALSE(W().cmdLoadMenu->isVisible());
}

// What is typed into a band's value editor is its text: the fader letters
// are no shortcuts there ("1e1" is a number).
TEST_F(InputDeliveryTest, LettersTypedIntoABandValueEditorStayText) {
  MScrollBar* strip = FindSlider([](MScrollBar* c) { return c->ScrollBarType() == 1; });
  ASSERT_NE(strip, nullptr);
  const int tall = strip->EQNormalStyle() == 1 ? 1 : 0;
  ClickOn(strip, QPoint(20, 132 + 33 * tall));
  ASSERT_TRUE(strip->EditorShown());
  ASSERT_EQ(QApplication::focusWidget(), &strip->Editor());
  for (int f = 0; f < 3; ++f) W().MyScrollBar[f]->SetValue(40.0f);
  strip->Editor().clear();
  QTest::keyClicks(KeyTarget(), QStringLiteral("1e1qawsd"));
  EXPECT_EQ(strip->Editor().text(), QStringLiteral("1e1qawsd"));
  for (int f = 0; f < 3; ++f) EXPECT_FLOAT_EQ(W().MyScrollBar[f]->Value(), 40.0f);
  strip->Editor().setText(QStringLiteral("1e1"));
  QTest::keyClick(KeyTarget(), Qt::Key_Return);
  Settle();
  EXPECT_FALSE(strip->EditorShown());
  EXPECT_FLOAT_EQ(strip->Value(), 350.0f);  // gain code of +10.0 dB
  for (const auto& w : rig->processor.ParamWrites()) {
    EXPECT_NE(w.address, kFaderAddr);
    EXPECT_NE(w.address, kFaderAddr + 1);
    EXPECT_NE(w.address, kFaderAddr + 2);
  }
  EXPECT_TRUE(rig->Differences().empty());
}

// A press on a slider's track or thumb, with the pointer brought there.
void PressOn(QWidget* w, QPoint at, Qt::MouseButton button = Qt::LeftButton) {
  QTest::mouseMove(w, at);
  QTest::mousePress(w, button, Qt::NoModifier, at);
}

// A modal box opened from a timer while the button is held: the user lets
// the button go over the box, then closes it. The release never reaches
// the control that took the press.
void SwallowReleaseInModalBox(Qt::MouseButton button) {
  QMessageBox box(QMessageBox::Warning, QStringLiteral("Brelix_Series"), QStringLiteral("box"),
                  QMessageBox::Ok);
  QTimer::singleShot(0, &box, [&box, button] {
    QTest::mouseRelease(&box, button, Qt::NoModifier, QPoint(5, 5));
    box.accept();
  });
  box.exec();
}

TEST_F(InputDeliveryTest, ASliderDragWhoseReleaseABoxTookEndsAtTheNextMoveWithoutAButton) {
  MScrollBar* s =
      FindSlider([](MScrollBar* c) { return !c->Geometry().vertical && !c->Geometry().knob; });
  ASSERT_NE(s, nullptr);
  Settle();
  int scrolls = 0;
  QObject::connect(s, &MScrollBar::Scroll, [&] { ++scrolls; });
  const ScrollBarGeometry& g = s->Geometry();
  const QPoint thumb(static_cast<int>(s->ThumbCoordinate()), g.trackY + g.thumbH / 2);
  // The box opens inside the wait of the drag's first send.
  rig->When([&] { return rig->Link().ReplyWaitActive() && s->Dragging(); },
            [] { SwallowReleaseInModalBox(Qt::LeftButton); });
  PressOn(s, thumb);
  ASSERT_TRUE(s->Dragging());
  QTest::mouseMove(s, thumb + QPoint(12, 0));
  Settle();
  ASSERT_EQ(scrolls, 1);
  const float value = s->Value();
  const std::size_t before = Writes();

  // The user moves on over the slider with no button held.
  for (int dx : {-30, -20, 20, 30}) {
    QTest::mouseMove(s, thumb + QPoint(dx, 1));
    Settle(100);
  }
  EXPECT_FALSE(s->Dragging());
  EXPECT_EQ(scrolls, 1);
  EXPECT_FLOAT_EQ(s->Value(), value);
  EXPECT_EQ(Writes(), before);
}

// Where the selected band's marker lies on the curve picture.
QPoint SelectedMarker(FrmEQ& w, const GlobalValue& gv) {
  const CurveModule& curve = w.Picture1->Curve();
  const BandList& bands = curve.Waves.Bands;
  const BandInfo& b = bands.sInfo.Bands[bands.SelBand];
  const CurveGeometry& g = curve.Waves.Geometry;
  const float hz = BandFreqHz(gv.Scales, b);
  const int y = b.Kind == kKindEqBand ? static_cast<int>(std::nearbyint(g.GainCodeToY(b.Value)))
                                      : static_cast<int>(g.WaveZeroDbY);
  return QPoint(static_cast<int>(std::nearbyint(g.FreqToX(hz))), y);
}

TEST_F(InputDeliveryTest, ACurveDragWhoseReleaseABoxTookSendsNothingMore) {
  const QPoint marker = SelectedMarker(W(), rig->Gv());
  const BandInfo band = W().Picture1->Curve().Waves.Bands.sInfo.Bands[0];
  rig->When([&] { return rig->Link().ReplyWaitActive(); },
            [] { SwallowReleaseInModalBox(Qt::LeftButton); });
  PressOn(W().Picture1, marker);
  QTest::mouseMove(W().Picture1, marker + QPoint(30, -20));
  Settle();
  const BandInfo dragged = W().Picture1->Curve().Waves.Bands.sInfo.Bands[0];
  ASSERT_NE(dragged.Freq, band.Freq);
  const std::size_t before = Writes();

  // Moves with no button held, then a press and a drag away from every marker.
  QTest::mouseMove(W().Picture1, marker + QPoint(60, 10));
  Settle(100);
  const QPoint empty(W().Picture1->width() - 5, 5);
  PressOn(W().Picture1, empty);
  QTest::mouseMove(W().Picture1, empty - QPoint(40, -40));
  QTest::mouseRelease(W().Picture1, Qt::LeftButton, Qt::NoModifier, empty - QPoint(40, -40));
  Settle();
  const BandInfo after = W().Picture1->Curve().Waves.Bands.sInfo.Bands[0];
  EXPECT_EQ(after.Freq, dragged.Freq);
  EXPECT_EQ(after.Value, dragged.Value);
  EXPECT_EQ(Writes(), before);
}

TEST_F(InputDeliveryTest, TheMiddleButtonDragsABandLikeTheLeft) {
  const QPoint marker = SelectedMarker(W(), rig->Gv());
  const int addr = W().Picture1->Curve().Waves.Bands.sInfo.Bands[0].Addr;
  const ParamSlot before = rig->Gv().ParamTable.At(0, addr);
  const std::size_t writes = Writes();
  PressOn(W().Picture1, marker, Qt::MiddleButton);
  QTest::mouseMove(W().Picture1, marker + QPoint(40, -20));
  QTest::mouseRelease(W().Picture1, Qt::MiddleButton, Qt::NoModifier, marker + QPoint(40, -20));
  Settle();
  const ParamSlot after = rig->Gv().ParamTable.At(0, addr);
  EXPECT_GT(after.Freq, before.Freq);
  EXPECT_GT(after.Gain, before.Gain);
  ASSERT_GT(Writes(), writes);
  EXPECT_EQ(rig->processor.ParamWrites().back().address, addr);
  EXPECT_TRUE(rig->Differences().empty());
}

// Several curve edits, then the window is resized before the redraw tick:
// the last state of the band still reaches the processor.
TEST_F(InputDeliveryTest, CurveEditsBeforeAResizeAreStillSent) {
  ClickOn(W().Picture1, QPoint(3, 3));
  ASSERT_EQ(QApplication::focusWidget(), W().Picture1);
  Settle();
  const int addr = W().Picture1->Curve().Waves.Bands.sInfo.Bands[0].Addr;
  const std::int32_t gain = rig->Gv().ParamTable.At(0, addr).Gain;
  for (int i = 0; i < 3; ++i) QTest::keyClick(W().Picture1, Qt::Key_Up);
  ASSERT_EQ(rig->Gv().ParamTable.At(0, addr).Gain, gain + 3);
  const QSize curve = W().Picture1->size();
  W().resize(W().width() + 60, W().height() + 40);
  QCoreApplication::processEvents();
  ASSERT_NE(W().Picture1->size(), curve);
  Settle();
  EXPECT_TRUE(rig->Differences().empty());
  ASSERT_FALSE(rig->processor.ParamWrites().empty());
  EXPECT_EQ(rig->processor.ParamWrites().back().address, addr);
}

}  // namespace
}  // namespace brelix::test
