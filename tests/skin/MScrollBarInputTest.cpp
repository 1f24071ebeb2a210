/*
 * Drives MScrollBar with synthetic Qt mouse, wheel and key events sent straight through
 * QApplication::sendEvent. The fixture's pump advances a virtual clock so auto-repeat timers fire
 * without real waiting, and Watch logs each Scroll signal at its virtual time. Press and Release
 * also set the fixture's buttons field, which the tests change by hand to stand for a release the
 * slider never saw. The tests cover wheel steps, hold-to-repeat and how it stops, drags, double
 * clicks, keys while hovering, the band strip's value editors, and ranges up to the 32-bit
 * maximum.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>
#include <limits>
#include <optional>

#include "tests/skin/SliderTestSupport.h"

namespace brelix {
namespace {

class SliderInputTest : public test::SliderTest {
 protected:
  // Counts Scroll and notes the virtual time of each.
  void Watch(MScrollBar* s) {
    // The lambda logs clock.NowMs(), so later checks can compare against virtual milliseconds such
    // as 250 and 1000.
    QObject::connect(s, &MScrollBar::Scroll, [this] { scrollTimes.push_back(clock.NowMs()); });
  }
  int Scrolls() const { return static_cast<int>(scrollTimes.size()); }

  static void Mouse(MScrollBar* s, QEvent::Type type, double x, double y,
                    Qt::MouseButton button = Qt::LeftButton) {
    // A release reports no button still held, while a press or double click reports its own button
    // as held. A move gets NoButton as its triggering button, as Qt expects for move events.
    const Qt::MouseButtons held =
        type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
    QMouseEvent e(type, QPointF(x, y), s->mapToGlobal(QPointF(x, y)),
                  type == QEvent::MouseMove ? Qt::NoButton : button, held, Qt::NoModifier);
    QApplication::sendEvent(s, &e);
  }
  void Press(MScrollBar* s, double x, double y) {
    buttons = Qt::LeftButton;
    Mouse(s, QEvent::MouseButtonPress, x, y);
  }
  void Release(MScrollBar* s, double x, double y) {
    buttons = Qt::NoButton;
    Mouse(s, QEvent::MouseButtonRelease, x, y);
  }
  static void Hover(MScrollBar* s, double x, double y) {
    QMouseEvent e(QEvent::MouseMove, QPointF(x, y), s->mapToGlobal(QPointF(x, y)), Qt::NoButton,
                  Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(s, &e);
  }
  static void Wheel(MScrollBar* s, int delta, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    // The vertical angle delta carries the steps: 120 is one notch in Qt's convention, and the
    // pixel delta stays empty.
    QWheelEvent e(QPointF(5, 5), s->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, delta),
                  Qt::NoButton, mods, Qt::NoScrollPhase, false);
    QApplication::sendEvent(s, &e);
  }
  static bool Key(QWidget* target, int qtKey, const QString& text = {}) {
    QKeyEvent e(QEvent::KeyPress, qtKey, Qt::NoModifier, text);
    QApplication::sendEvent(target, &e);
    // The accepted flag after dispatch tells keys the slider handled apart from keys it left for
    // its window.
    return e.isAccepted();
  }
  // Builds a band strip (type 1) whose selected look is forced on or off, already watched for
  // Scroll.
  MScrollBar* Strip(bool selected = true) {
    ScrollBarRow row;
    row.scrollBarType = 1;
    MScrollBar* s = Make(row);
    s->SetForceShowFocus(selected);
    Watch(s);
    return s;
  }

  std::vector<std::int64_t> scrollTimes;
};

// The wheel does nothing until the pointer hovers. Then only an unmodified single notch steps, one
// position each: 40 to 41, back to 40, then 39. Control, Shift and double notches leave 39 alone,
// for 3 Scrolls in all.
TEST_F(SliderInputTest, OneWheelNotchStepsOnceAndOthersNever) {
  MScrollBar* s = Make(2, 2);
  Watch(s);
  Wheel(s, 120);
  EXPECT_EQ(s->Position(), 40);  // not hovering yet
  Hover(s, 100, 25);
  struct Case {
    int delta;
    Qt::KeyboardModifiers mods;
    int position;
  };
  for (const Case c : {Case{120, Qt::NoModifier, 41}, Case{-120, Qt::NoModifier, 40},
                       Case{-120, Qt::NoModifier, 39}, Case{120, Qt::ControlModifier, 39},
                       Case{240, Qt::NoModifier, 39}, Case{-240, Qt::NoModifier, 39},
                       Case{120, Qt::ShiftModifier, 39}}) {
    Wheel(s, c.delta, c.mods);
    EXPECT_EQ(s->Position(), c.position) << c.delta << " " << c.mods;
  }
  EXPECT_EQ(Scrolls(), 3);
}

// Repeats start at 250 ms and then come every 50 ms: 250, 300 up to 1000 gives 16 ticks. Each tick
// moves one step, so 40 + 16 = 56.
TEST_F(SliderInputTest, HoldingOnTheTrackRepeatsAfterAQuarterSecond) {
  MScrollBar* s = Make(2, 2);  // thumb centre at x 68
  Watch(s);
  Press(s, 120, 12);  // target (120 - 7) * 80 / 122 = 74
  pump.RunFor(1000);
  ASSERT_EQ(Scrolls(), 16);
  EXPECT_EQ(scrollTimes.front(), 250);
  EXPECT_EQ(scrollTimes.back(), 1000);
  EXPECT_EQ(s->Position(), 56);  // one step per tick, still short of the target
  Release(s, 120, 12);
  const int before = Scrolls();
  pump.RunFor(500);
  EXPECT_EQ(Scrolls(), before);
}

// The target is reached after eight ticks, yet all 16 ticks still raise Scroll while the position
// stays at 48.
TEST_F(SliderInputTest, RepeatKeepsRaisingScrollAtTheTarget) {
  MScrollBar* s = Make(2, 2);
  Watch(s);
  Press(s, 80, 12);  // target (80 - 7) * 80 / 122 = 47.9 -> 48, eight steps away
  pump.RunFor(1000);
  EXPECT_EQ(s->Position(), 48);
  EXPECT_EQ(Scrolls(), 16);
}

// The owner disables the slider while it sends, and the send waits for the
// reply with the event loop (and the scheduler) running.
TEST_F(SliderInputTest, NoScrollInsideTheOwnersWaitWhileDisabled) {
  MScrollBar* s = Make(2, 2);
  Watch(s);
  int depth = 0;
  int nested = 0;
  QObject::connect(s, &MScrollBar::Scroll, [&] {
    if (depth > 0) {
      ++nested;
      return;
    }
    ++depth;
    s->SetEnabled(false);
    pump.RunFor(300);  // the reply wait
    s->SetEnabled(true);
    --depth;
  });
  Press(s, 10, 12);
  pump.RunFor(2000);
  EXPECT_EQ(nested, 0);
  EXPECT_GT(Scrolls(), 3);  // the held press goes on after each send
  Release(s, 10, 12);
}

// Each lock is applied just after the press. For 1000 ms, past the 250 ms repeat start, no Scroll
// may fire and the position must stay 40.
TEST_F(SliderInputTest, NoRepeatWhileDisabledGreyedOrBypassed) {
  model.hide[9] = 1;
  struct Case {
    const char* name;
    std::function<void(MScrollBar*)> lock;
  };
  const Case cases[] = {
      {"own_enabled", [](MScrollBar* s) { s->SetEnabled(false); }},
      {"window_disabled", [this](MScrollBar*) { parent.setEnabled(false); }},
      {"greyed",
       [](MScrollBar* s) {
         s->SetAddr(9);
         s->Refresh();
       }},
      {"bypassed", [](MScrollBar* s) { s->SetEQdisabled(true); }},
      {"tvisible", [](MScrollBar* s) { s->SetTVisible(false); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The window is re-enabled for every case because the window_disabled case leaves it off.
    parent.setEnabled(true);
    scrollTimes.clear();
    MScrollBar* s = Make(2, 2);
    Watch(s);
    Press(s, 10, 12);
    c.lock(s);
    pump.RunFor(1000);
    EXPECT_EQ(Scrolls(), 0);
    EXPECT_EQ(s->Position(), 40);
    Release(s, 10, 12);
    delete s;
  }
  parent.setEnabled(true);
}

// The first 300 ms yields the ticks at 250 and 300 ms. After the hide and show, or after clearing
// buttons, no tick may follow, even once buttons reads held again.
TEST_F(SliderInputTest, RepeatEndsOnHideAndOnASwallowedRelease) {
  parent.show();
  for (const bool hide : {true, false}) {
    SCOPED_TRACE(hide ? "hidden" : "release lost");
    scrollTimes.clear();
    MScrollBar* s = Make(2, 2);
    s->show();
    Watch(s);
    Press(s, 10, 12);
    pump.RunFor(300);
    EXPECT_EQ(Scrolls(), 2);
    if (hide) {
      s->hide();
      s->show();
    } else {
      buttons = Qt::NoButton;  // the release went elsewhere
    }
    pump.RunFor(1000);
    EXPECT_EQ(Scrolls(), 2);
    EXPECT_FALSE(s->Repeating());
    buttons = Qt::LeftButton;
    pump.RunFor(300);
    EXPECT_EQ(Scrolls(), 2);
    delete s;
  }
}

TEST_F(SliderInputTest, DragEndsOnHide) {
  parent.show();
  // Pressing at row 88 lands on the thumb, so a drag starts; hiding the slider must end it.
  MScrollBar* s = Make(0);  // position 75: thumb centre at 87.5
  s->show();
  Watch(s);
  Press(s, 30, 88);
  ASSERT_TRUE(s->Dragging());
  s->hide();
  EXPECT_FALSE(s->Dragging());
  s->show();
  // The move after show must not resume the ended drag, so no Scroll is raised.
  Mouse(s, QEvent::MouseMove, 30, 40);
  EXPECT_EQ(Scrolls(), 0);
}

// The release of a press went elsewhere (a modal box opened meanwhile took
// it): the next move, which comes with no button held, ends the press and
// moves nothing.
TEST_F(SliderInputTest, AMoveWithNoButtonHeldEndsADragOrARepeat) {
  for (const bool onThumb : {true, false}) {
    SCOPED_TRACE(onThumb ? "drag" : "repeat");
    scrollTimes.clear();
    MScrollBar* s = Make(2, 2);  // 40: thumb centre 68
    Watch(s);
    // Hovering at the thumb centre first makes the slider hover before the press.
    Hover(s, 68, 12);
    Press(s, onThumb ? 68 : 120, 12);
    ASSERT_EQ(onThumb ? s->Dragging() : s->Repeating(), true);
    // These moves carry no held button. The first one must end the drag or repeat without moving
    // the value.
    Hover(s, 100, 12);
    Hover(s, 110, 13);
    EXPECT_FALSE(s->Dragging());
    EXPECT_FALSE(s->Repeating());
    pump.RunFor(1000);  // the repeat would step from 250 ms on
    EXPECT_EQ(Scrolls(), 0);
    EXPECT_EQ(s->Position(), 40);
    buttons = Qt::NoButton;
    delete s;
  }
}

// The click lands about one row off the thumb centre. It steps the value away and then back, which
// raises two Scrolls and ends at 96.
TEST_F(SliderInputTest, QuickClickNearTheThumbStepsAwayAndBack) {
  MScrollBar* s = Make(0);
  s->SetValue(96);
  EXPECT_NEAR(s->ThumbCoordinate(), 70.28, 0.01);
  Watch(s);
  Hover(s, 10, 71);
  Press(s, 10, 71);
  Release(s, 10, 71);
  EXPECT_EQ(s->Position(), 96);
  EXPECT_EQ(Scrolls(), 2);
}

TEST_F(SliderInputTest, VerticalDragRaisesScrollOnEveryChange) {
  MScrollBar* s = Make(0);  // 75: centre 87.5
  Watch(s);
  Press(s, 30, 90);  // grab offset 2.5 -> 2
  EXPECT_TRUE(s->Dragging());
  Mouse(s, QEvent::MouseMove, 30, 91);
  EXPECT_EQ(s->Position(), 73);  // 150 - ((91 - 2) - 26) * 150 / 123 = 73.2
  Mouse(s, QEvent::MouseMove, 30, 28);
  // Row 28 less the grab offset of 2 is 26, the top of the track, which gives the maximum 150.
  EXPECT_EQ(s->Position(), 150);
  // Row 10 is past the top and cannot raise the value further, so no third Scroll fires.
  Mouse(s, QEvent::MouseMove, 30, 10);
  EXPECT_EQ(Scrolls(), 2);
  Release(s, 30, 10);
  EXPECT_FALSE(s->Dragging());
}

// Clicking the box at (20, 170) bypasses the strip. The double click that follows must not toggle
// it back.
TEST_F(SliderInputTest, ADoubleClickRunsOnlyTheClickStep) {
  MScrollBar* s = Strip();
  Hover(s, 20, 170);
  Press(s, 20, 170);
  Release(s, 20, 170);
  EXPECT_TRUE(s->EQdisabled());
  Mouse(s, QEvent::MouseButtonDblClick, 20, 170);
  Release(s, 20, 170);
  EXPECT_TRUE(s->EQdisabled());  // no second toggle
  EXPECT_EQ(Scrolls(), 1);

  MScrollBar* h = Make(2, 2);
  Watch(h);
  // The log is cleared so that the second half counts only the horizontal slider's Scrolls.
  scrollTimes.clear();
  Hover(h, 120, 12);
  Press(h, 120, 12);
  Release(h, 120, 12);  // click step: 41
  Mouse(h, QEvent::MouseButtonDblClick, 120, 12);
  // The button reads as held through the whole second, so only the double click's own handling can
  // keep the repeat from starting.
  buttons = Qt::LeftButton;
  pump.RunFor(1000);
  EXPECT_FALSE(h->Repeating());
  Release(h, 120, 12);
  EXPECT_EQ(h->Position(), 42);  // two click steps, no repeat
  EXPECT_EQ(Scrolls(), 2);
}

TEST_F(SliderInputTest, GreyedOrDisabledSliderSwallowsKeysAndIgnoresTheMouse) {
  model.hide[9] = 1;
  for (const bool greyed : {true, false}) {
    MScrollBar* s = Make(2, 2);
    Watch(s);
    Hover(s, 100, 12);
    if (greyed) {
      s->SetAddr(9);
      s->Refresh();
    } else {
      s->SetEnabled(false);
    }
    int key = MScrollBar::kKeyUp;
    // A swallowed key is reported by zeroing the key code passed in.
    s->UserControl_KeyDown(key, Qt::NoModifier);
    EXPECT_EQ(key, 0);
    Press(s, 120, 12);
    pump.RunFor(500);
    Release(s, 120, 12);
    EXPECT_EQ(s->Position(), 40);
    EXPECT_EQ(Scrolls(), 0);
  }
}

// Keys are ignored until the pointer hovers. Then Up and Right each add one and Down takes one
// away, 40 to 42 and back to 41. After Leave nothing steps, for 3 Scrolls.
TEST_F(SliderInputTest, KeysStepOnlyWhileHovering) {
  MScrollBar* s = Make(2, 2);
  Watch(s);
  Key(s, Qt::Key_Up);
  EXPECT_EQ(s->Position(), 40);
  Hover(s, 100, 12);
  Key(s, Qt::Key_Up);
  Key(s, Qt::Key_Right);
  Key(s, Qt::Key_Down);
  EXPECT_EQ(s->Position(), 41);
  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(s, &leave);
  Key(s, Qt::Key_Up);
  EXPECT_EQ(s->Position(), 41);
  EXPECT_EQ(Scrolls(), 3);
}

// The slider takes the keys it has a rule for and passes the others on to
// its window (where the fader letters are shortcuts); a locked slider
// swallows every key but Escape, which closes its dialog.
TEST_F(SliderInputTest, KeysWithoutARuleGoOnToTheWindow) {
  MScrollBar* s = Make(2, 2);
  Hover(s, 100, 12);
  EXPECT_TRUE(Key(s, Qt::Key_Up));
  EXPECT_TRUE(Key(s, Qt::Key_Left));
  EXPECT_FALSE(Key(s, Qt::Key_Q, "q"));
  EXPECT_FALSE(Key(s, Qt::Key_Return));
  MScrollBar* strip = Strip();
  Hover(strip, 20, 100);
  EXPECT_FALSE(Key(strip, Qt::Key_E, "e"));
  // Unlike the track area at row 100, the frequency row accepts a plain letter.
  Hover(strip, 20, 145);  // the frequency row takes any key
  EXPECT_TRUE(Key(strip, Qt::Key_E, "e"));
  EXPECT_FALSE(Key(s, Qt::Key_Escape));
  // Once disabled, the slider accepts a letter or an arrow it would otherwise handle or pass on,
  // and leaves only Escape unaccepted.
  s->SetEnabled(false);
  EXPECT_TRUE(Key(s, Qt::Key_Q, "q"));
  EXPECT_TRUE(Key(s, Qt::Key_Up));
  EXPECT_FALSE(Key(s, Qt::Key_Escape));
}

struct EditorCase {
  const char* name;
  const char* text;
  int position;
};

// The table fits a position of 240 plus 10 per dB, kept within 0 to 360. So "5" gives 290 and "
// 2.5 " gives 265, while "20" stops at 360 and "-30" at 0. Text that reads as no finite number
// falls back to 240.
TEST_F(SliderInputTest, GainEditorTextsGiveDefinedPositions) {
  const EditorCase cases[] = {
      {"five", "5", 290},       {"past_the_top", "20", 360}, {"word", "abc", 240},
      {"huge", "1e20", 360},    {"huge_cut", "-1e20", 0},    {"deep_cut", "-30", 0},
      {"blanks", " 2.5 ", 265}, {"empty", "", 240},          {"inf", "inf", 240},
  };
  for (const EditorCase& c : cases) {
    SCOPED_TRACE(c.name);
    scrollTimes.clear();
    MScrollBar* s = Strip(false);  // the editor opens also on a band not selected
    Press(s, 20, 130);
    Release(s, 20, 130);
    ASSERT_TRUE(s->EditorShown());
    EXPECT_EQ(s->Editor().text(), "0.0");
    s->Editor().setText(QString::fromLatin1(c.text));
    Key(&s->Editor(), Qt::Key_Return);
    EXPECT_FALSE(s->EditorShown());
    EXPECT_EQ(s->Position(), c.position);
    EXPECT_GE(Scrolls(), 1);
    delete s;
  }
}

TEST_F(SliderInputTest, FrequencyAndQEditorsClampAndDefault) {
  MScrollBar* s = Strip();
  // Bad frequency text falls back to the index of 100 from scales. Out-of-range text clamps to 1
  // or 361, and bad Q text gives the index of 0.7.
  const EditorCase freq[] = {{"word", "abc", scales.FreqToIndex(100)},
                             {"too_high", "30000", 361},
                             {"huge", "1e300", 361},
                             {"too_low", "3", 1}};
  for (const EditorCase& c : freq) {
    Press(s, 20, 145);
    Release(s, 20, 145);
    s->Editor().setText(QString::fromLatin1(c.text));
    Key(&s->Editor(), Qt::Key_Return);
    EXPECT_EQ(s->Freq(), c.position) << c.name;
  }
  const EditorCase q[] = {{"word", "abc", scales.QToIndex(0.7f)}, {"huge", "1e300", 100}};
  for (const EditorCase& c : q) {
    Press(s, 20, 158);
    Release(s, 20, 158);
    s->Editor().setText(QString::fromLatin1(c.text));
    Key(&s->Editor(), Qt::Key_Return);
    EXPECT_EQ(s->q(), c.position) << c.name;
  }
}

TEST_F(SliderInputTest, GainEditorArrowsStopAtTheLimits) {
  MScrollBar* s = Strip();
  Press(s, 20, 130);
  Release(s, 20, 130);
  // One Up step moves one position, 240 to 241, and the text shows 0.1 dB.
  Key(&s->Editor(), Qt::Key_Up);
  EXPECT_EQ(s->Position(), 241);
  EXPECT_EQ(s->Editor().text(), "0.1");
  s->SetValue(370);
  Key(&s->Editor(), Qt::Key_Up);
  EXPECT_EQ(s->Position(), 360);
  s->SetValue(10);
  Key(&s->Editor(), Qt::Key_Down);
  EXPECT_EQ(s->Position(), 0);
  // Typing after the arrows keeps the digits already shown at position 0 and only appends, so
  // "-24.0" becomes "-24.05".
  Key(&s->Editor(), Qt::Key_5, "5");  // typing keeps the text
  EXPECT_EQ(s->Editor().text(), "-24.05");
}

// MaxValue may be any positive 32-bit number. At the last position of the
// largest range every look shows its text, steps, drags and edits without
// passing the top (run in the sanitizer build: nothing may overflow).
TEST_F(SliderInputTest, TheLargestRangeWorksAtItsLastPosition) {
  constexpr std::int32_t kTop = std::numeric_limits<std::int32_t>::max();
  struct Case {
    const char* name;
    int type;
    int hScrollSize;
    int valueType;
    const char* text;
  };
  const Case cases[] = {
      {"vertical", 8, 0, 0, "2147483647"},     {"horizontal", 2, 2, 5, "21474836480"},
      {"frequency", 2, 4, 1, nullptr},         {"damping", 2, 2, 6, nullptr},
      {"level", 6, 0, 7, "2147483648"},        {"knob", 5, 0, 9, "2147483672"},
      {"band_strip", 1, 0, 15, "214748340.7"},
  };
  // Every look gets kTop as its maximum and value, and each check must land exactly on the top
  // without wrapping.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    scrollTimes.clear();
    MScrollBar* s = Make(c.type, c.hScrollSize, c.valueType, kTop);
    // Three looks force their range when read; the property still takes any.
    s->SetMaxValue(kTop);
    s->SetValueType(c.valueType);
    Watch(s);
    // 1e10 is above kTop, so the value must stop at kTop.
    s->SetValue(1e10f);
    ASSERT_EQ(s->Position(), kTop);
    EXPECT_EQ(s->ValueText(), c.text ? std::optional<QString>(QString::fromLatin1(c.text))
                                     : std::optional<QString>());
    const ScrollBarGeometry& g = s->Geometry();
    if (g.knob) {
      EXPECT_DOUBLE_EQ(s->KnobAngle(), 133);
    } else {
      // At the top a vertical thumb sits at the track's first row and a horizontal thumb at the
      // track's right end.
      EXPECT_DOUBLE_EQ(s->ThumbCoordinate(), g.vertical ? g.trackY : g.trackX + g.trackLength);
    }

    // Keys: nothing past the top; one step down and back.
    Hover(s, g.trackX + 2, 60);
    Key(s, Qt::Key_Up);
    EXPECT_EQ(s->Position(), kTop);
    EXPECT_EQ(Scrolls(), 0);
    Key(s, Qt::Key_Down);
    EXPECT_EQ(s->Position(), kTop - 1);
    Key(s, Qt::Key_Right);
    EXPECT_EQ(s->Position(), kTop);
    ASSERT_EQ(Scrolls(), 2);

    // A drag from the thumb far past the end of the track stops at the top.
    Key(s, Qt::Key_Down);
    // These defaults serve the knob: it is pressed at (60, 60) and dragged 60 pixels straight up.
    QPointF from(60, 60);
    QPointF to(60, 0);
    if (!g.knob && g.vertical) {
      from = QPointF(g.trackX + g.thumbW / 2.0, s->ThumbCoordinate());
      to = QPointF(from.x(), -500);
    } else if (!g.knob) {
      from = QPointF(s->ThumbCoordinate(), g.trackY + g.thumbH / 2.0);
      // The horizontal drag goes 500 pixels past the right edge with a one-row change, so it is
      // not a release without vertical movement.
      to = QPointF(s->width() + 500, from.y() + 1);
    }
    Press(s, from.x(), from.y());
    ASSERT_TRUE(s->Dragging());
    Mouse(s, QEvent::MouseMove, to.x(), to.y());
    Release(s, to.x(), to.y());
    EXPECT_EQ(s->Position(), kTop);
    EXPECT_EQ(Scrolls(), 4);
    s->Refresh();
  }

  // The band strip's gain editor opens at the top and steps into the gain
  // codes' own range.
  MScrollBar* strip = Strip();
  // At kTop the editor reads (2147483647 - 240) / 10 = 214748340.7 by the same 240-plus-10-per-dB
  // rule.
  strip->SetMaxValue(kTop);
  strip->SetValue(1e10f);
  Press(strip, 20, 130);
  Release(strip, 20, 130);
  ASSERT_TRUE(strip->EditorShown());
  EXPECT_EQ(strip->Editor().text(), "214748340.7");
  Key(&strip->Editor(), Qt::Key_Up);
  EXPECT_EQ(strip->Position(), kGainCodeMax - 10);
  EXPECT_EQ(strip->Editor().text(), "12.0");
}

// A strip that is not selected takes a track click as a Scroll only and leaves 240 unchanged. The
// low shelf button raises Scroll even when pressed again with no change. A bypassed strip ignores
// its buttons, but the box still clears the bypass, for 5 Scrolls in all.
TEST_F(SliderInputTest, BandStripAreas) {
  MScrollBar* s = Strip(false);
  Hover(s, 20, 100);
  Press(s, 20, 100);  // track, not selected: only Scroll
  Release(s, 20, 100);
  EXPECT_EQ(s->Position(), 240);
  EXPECT_EQ(Scrolls(), 1);
  Press(s, 5, 85);  // low shelf button
  Release(s, 5, 85);
  EXPECT_EQ(s->QType(), 1);
  Press(s, 5, 85);  // again: Scroll although nothing changes
  Release(s, 5, 85);
  EXPECT_EQ(Scrolls(), 3);
  Press(s, 20, 170);  // bypass
  Release(s, 20, 170);
  EXPECT_TRUE(s->EQdisabled());
  Press(s, 5, 66);  // bypassed: the buttons take nothing
  Release(s, 5, 66);
  EXPECT_EQ(s->QType(), 1);
  Press(s, 20, 170);  // but the box clears again
  Release(s, 20, 170);
  EXPECT_FALSE(s->EQdisabled());
  EXPECT_EQ(Scrolls(), 5);
}

// Arrows apply to the row under the last hover position. Up and Right each raise the frequency
// index by one, and any key on that row raises Scroll, 3 in all.
TEST_F(SliderInputTest, FrequencyRowTakesArrowKeysByTheLastPointer) {
  MScrollBar* s = Strip();
  const int start = s->Freq();
  Hover(s, 20, 145);
  Key(s, Qt::Key_Up);
  Key(s, Qt::Key_Right);
  EXPECT_EQ(s->Freq(), start + 2);
  Key(s, Qt::Key_A, "a");  // any key raises Scroll there
  EXPECT_EQ(Scrolls(), 3);
  Hover(s, 20, 158);  // Q row
  Key(s, Qt::Key_Down);
  EXPECT_EQ(s->q(), 69);
}

TEST_F(SliderInputTest, PolarityIconTogglesAtTheRelease) {
  MScrollBar* s = Make(0);
  Watch(s);
  s->SetValue(100);
  // Nothing changes at the press on the icon; the toggle and its single Scroll wait for the
  // release.
  Press(s, 18, 165);
  EXPECT_EQ(s->Polarity(), 0);
  Release(s, 60, 20);  // wherever it is released
  EXPECT_EQ(s->Polarity(), 1);
  EXPECT_EQ(s->Value(), 350);
  EXPECT_EQ(Scrolls(), 1);
}

// MouseIn fires once on entry, not again on the second move inside the slider.
TEST_F(SliderInputTest, MouseInAndClickSignals) {
  MScrollBar* s = Make(2, 2);
  int in = 0;
  int clicks = 0;
  QObject::connect(s, &MScrollBar::MouseIn, [&] { ++in; });
  QObject::connect(s, &MScrollBar::Click, [&] { ++clicks; });
  Hover(s, 10, 10);
  Hover(s, 11, 10);
  EXPECT_EQ(in, 1);
  Press(s, 68, 12);
  Release(s, 68, 12);
  EXPECT_EQ(clicks, 1);
}

// The drag to x 99 gives 60. Because the release has no vertical movement, a click step then runs
// toward the press at x 68, giving 59, with one Scroll for the drag and one for the step.
TEST_F(SliderInputTest, SidewaysDragEndsWithAClickStepBackTowardThePress) {
  MScrollBar* s = Make(2, 2);  // 40: thumb centre 68
  Watch(s);
  Hover(s, 68, 12);
  Press(s, 68, 12);
  ASSERT_TRUE(s->Dragging());
  Mouse(s, QEvent::MouseMove, 99, 12);  // (99 - 7) * 80 / 122 = 60.3
  EXPECT_EQ(s->Position(), 60);
  Release(s, 99, 12);  // no vertical move: the click step runs toward x 68
  EXPECT_EQ(s->Position(), 59);
  EXPECT_EQ(Scrolls(), 2);
}

// 20 pixels at 15 twips each is 300 twips, or three steps of 100, so the value goes from 50 to 53.
// A repeated identical move still raises Scroll.
TEST_F(SliderInputTest, KnobDragTakesOneStepPerHundredTwips) {
  MScrollBar* s = Make(5, 0, 0, 100);  // 50
  Watch(s);
  Press(s, 60, 60);
  ASSERT_TRUE(s->Dragging());
  Mouse(s, QEvent::MouseMove, 60, 40);  // 20 pixels up: 300 twips
  EXPECT_EQ(s->Position(), 53);
  Mouse(s, QEvent::MouseMove, 60, 40);  // every move raises Scroll
  EXPECT_EQ(Scrolls(), 2);
}

// With tVisible false, hover, wheel, box and editor clicks, and a held track press must all leave
// no trace: no hover, bypass, editor, value change, MouseIn or Scroll.
TEST_F(SliderInputTest, AHiddenLookIgnoresEverything) {
  ScrollBarRow row;
  row.scrollBarType = 1;
  row.tVisible = false;
  MScrollBar* s = Make(row);
  s->SetForceShowFocus(true);
  Watch(s);
  int in = 0;
  QObject::connect(s, &MScrollBar::MouseIn, [&] { ++in; });
  Hover(s, 20, 100);
  Wheel(s, 120);
  Press(s, 20, 170);
  Release(s, 20, 170);
  Press(s, 20, 130);
  Release(s, 20, 130);
  Press(s, 20, 100);
  pump.RunFor(500);
  Release(s, 20, 100);
  EXPECT_FALSE(s->Hovering());
  EXPECT_FALSE(s->EQdisabled());
  EXPECT_FALSE(s->EditorShown());
  EXPECT_EQ(s->Position(), 240);
  EXPECT_EQ(in, 0);
  EXPECT_EQ(Scrolls(), 0);
}

}  // namespace
}  // namespace brelix
