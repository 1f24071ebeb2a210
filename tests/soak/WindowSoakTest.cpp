// A long run of random input through the main window's own controls, as a
// user gives it: slider drags, track presses, wheel notches and keys, the
// band strips' value editor, list choices through the floating list, button
// presses, curve drags, keys and wheel, page changes, undo and redo, the
// setting switch and copy, modes stored and recalled through their menus.
// The whole console runs offscreen on virtual time against the simulated
// processor behind the fake HID bus; one reply in twenty is lost, corrupted
// or delayed, some input lands while a send waits for its reply, and the
// processor is unplugged once in the middle of a mode recall's read.
//
// Size and seed: BRELIX_WINDOW_SOAK_EDITS (default kDefaultEdits) and
// BRELIX_SOAK_SEED (default kDefaultSeed). The figures of a run are printed
// at its end.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QTest>
#include <QWheelEvent>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

#include "link/CommandFrame.h"
#include "tests/soak/SoakSupport.h"
#include "tests/ui/ConsoleRig.h"

namespace brelix::test {
namespace {

using namespace soak;

constexpr int kDefaultEdits = 400;
// How often the user stops long enough for the console to settle.
constexpr int kGesturesBetweenRests = 80;
// How long a user waits for the console to come back before giving up.
constexpr std::int64_t kReconnectBudgetMs = 60'000;

// The offscreen platform says at every pop-up that it cannot raise it or
// grab the keyboard; thousands of those would bury the run's own output.
class QuietPopups {
 public:
  QuietPopups() { previous_ = qInstallMessageHandler(&Filter); }
  ~QuietPopups() { qInstallMessageHandler(previous_); }

 private:
  static void Filter(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type == QtWarningMsg && text.startsWith(QStringLiteral("This plugin does not support")))
      return;
    if (previous_) previous_(type, context, text);
  }
  static inline QtMessageHandler previous_ = nullptr;
};

struct Figures {
  int edits = 0;
  std::map<std::string, int> editsByKind;
  int duringWait = 0;
  int unplugs = 0;
  int connects = 0;
  int storesReported = 0;
  int boxes = 0;
  int restChecks = 0;
};

// The user: picks what is on the screen and works it with the mouse and
// the keys.
class WindowSoak {
 public:
  explicit WindowSoak(std::uint32_t seed) : rng_(seed), faults_(rng_()) {
    rig = std::make_unique<ConsoleRig>(&ledger);
    ledger.Bind(rig->Link(), rig->Gv());
    // Where the processor keeps each parameter, so a recall switches its
    // mode and a store copies one.
    layout_.InitParamTable();
    rig->processor.SetParamLayout(&layout_);
    Scheduler& s = rig->ctx->Sched();
    unplugTimer_ = s.AddTimer(1, [this] { Unplug(); });
    plugTimer_ = s.AddTimer(kUnpluggedMs, [this] { PlugBack(); });
    watchTimer_ = s.AddTimer(
        50, [this] { Watch(); }, true);
    nestedTimer_ = s.AddTimer(
        50, [this] { InputDuringWait(); }, true);
    // A message box stays open while the user reads it; the console's timers
    // run on meanwhile, as they do inside a modal box's event loop.
    rig->notifier.onShow = [this](const MessageRequest&) {
      ++boxOpen_;
      ++figures.boxes;
      Pump().RunFor(Random(20, 1500));
      --boxOpen_;
    };
    // The user works in the console's window: it is the active one.
    W().activateWindow();
    if (!QTest::qWaitForWindowActive(&W())) ADD_FAILURE() << "the window did not become active";
    // The auto-repeat asks the pointer's buttons: those this user holds.
    for (MScrollBar* slider : W().MyScrollBar) slider->SetButtonSource([this] { return held_; });
  }
  // The console goes first: its processor keeps a pointer to the layout.
  ~WindowSoak() { rig.reset(); }
  WindowSoak(const WindowSoak&) = delete;
  WindowSoak& operator=(const WindowSoak&) = delete;

  FrmEQ& W() { return rig->W(); }
  Communications& Link() { return rig->Link(); }
  VirtualPump& Pump() { return *rig->pump; }

  int Random(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
  bool Chance(int percent) { return Random(0, 99) < percent; }

  void StartFaults() {
    rig->processor.SetReplyFaults([this](std::uint8_t command) { return NextFault(command); });
  }
  void StopFaults() { rig->processor.SetReplyFaults({}); }

  // Online, read, nothing busy or waiting: what the user waits for after the
  // console showed it lost the processor. False when it does not come.
  bool WaitForConsole() {
    const std::int64_t end = rig->clock.NowMs() + kReconnectBudgetMs;
    while (rig->clock.NowMs() < end) {
      const Communications& link = Link();
      if (link.DeviceOnline && !link.FullReadPending && !rig->ctx->Busy().Busy() &&
          !link.ReplyPending() && W().isEnabled())
        return true;
      Pump().PumpOnce();
    }
    return false;
  }

  // One gesture of the user, of a kind picked at random. Inside a reply
  // wait with a mouse button held (a drag under way) only the keys are
  // free; with none held, the commands that change much at once (undo,
  // redo, the setting switch and copy, store, recall, reset) come more
  // often there, where they cross the edits still on their way.
  void OneEdit() {
    const char* kind = nullptr;
    int pick = Random(0, 999);
    if (nested_ && held_ != Qt::NoButton) pick = 780;
    if (nested_ && held_ == Qt::NoButton && Chance(30)) pick = Random(850, 999);
    if (pick < 200) {
      kind = "slider drag";
      SliderDrag();
    } else if (pick < 250) {
      kind = "slider track";
      SliderTrack();
    } else if (pick < 330) {
      kind = "slider wheel";
      SliderWheel();
    } else if (pick < 380) {
      kind = "slider keys";
      SliderKeys();
    } else if (pick < 410) {
      kind = "strip editor";
      StripEditor();
    } else if (pick < 430) {
      kind = "strip fields";
      StripFields();
    } else if (pick < 500) {
      kind = "list";
      ListChoice();
    } else if (pick < 600) {
      kind = "button";
      ParamButton();
    } else if (pick < 710) {
      kind = "curve drag";
      CurveDrag();
    } else if (pick < 750) {
      kind = "curve keys";
      CurveKeys();
    } else if (pick < 770) {
      kind = "curve wheel";
      CurveWheel();
    } else if (pick < 790) {
      kind = "fader keys";
      FaderKeys();
    } else if (pick < 850) {
      kind = "page";
      PageChange();
    } else if (pick < 910) {
      kind = "undo";
      Click(W().cmdUndo);
    } else if (pick < 955) {
      kind = "redo";
      Click(W().cmdRedo);
    } else if (pick < 970) {
      kind = "setting switch";
      SettingSwitch();
    } else if (pick < 975) {
      kind = "setting copy";
      SettingCopy();
    } else if (pick < 983) {
      kind = "mode store";
      ModeStore();
    } else if (pick < 995) {
      kind = "mode recall";
      ModeRecall(Random(0, BulkTransfers::kModeCount - 1));
    } else {
      kind = "reset";
      Click(W().cmdReset);
    }
    ++figures.editsByKind[kind];
    ++figures.edits;
    if (nested_) ++figures.duringWait;
  }

  // The recall whose read the unplug cuts.
  void RecallCutByUnplug() {
    unplugArmed_ = true;
    pagesSinceArmed_ = 0;
    ++figures.editsByKind["mode recall"];
    ++figures.edits;
    ModeRecall(Random(0, BulkTransfers::kModeCount - 1));
  }

  // The user stops a while; once the console has settled, the processor
  // holds what the console shows, slot for slot (unless a send failed,
  // which leaves the processor's value unknown).
  void CheckAgreementAtRest() {
    Pump().RunFor(1500);
    ASSERT_TRUE(WaitForConsole()) << "the console did not settle after " << figures.edits
                                  << " edits";
    ++figures.restChecks;
    if (ledger.failed > 0) return;
    const std::vector<std::string> diff = rig->Differences();
    if (!diff.empty() && ++disagreements_ <= 3)
      ADD_FAILURE() << diff.size() << " address/setting pairs differ at rest after "
                    << figures.edits << " edits, first " << diff.front();
  }

  // --- input as Qt delivers it --------------------------------------------

  void Press(QWidget* w, QPoint at, Qt::MouseButton button = Qt::LeftButton) {
    held_ |= button;
    QTest::mousePress(w, button, Qt::NoModifier, at);
  }
  void Move(QWidget* w, QPoint at) { QTest::mouseMove(w, at); }
  void Release(QWidget* w, QPoint at, Qt::MouseButton button = Qt::LeftButton) {
    held_ &= ~Qt::MouseButtons(button);
    QTest::mouseRelease(w, button, Qt::NoModifier, at);
  }
  void ClickAt(QWidget* w, QPoint at) {
    Press(w, at);
    Release(w, at);
  }
  // A press and release at a random point of a button.
  // Now and then a double click: Qt delivers its second press as a
  // double-click event.
  void Click(QWidget* w) {
    if (!Reachable(w)) return;
    const QPoint at(Random(0, w->width() - 1), Random(0, w->height() - 1));
    ClickAt(w, at);
    if (!Chance(8) || !Reachable(w)) return;
    held_ |= Qt::LeftButton;
    QTest::mouseDClick(w, Qt::LeftButton, Qt::NoModifier, at);
    Release(w, at);
  }
  // The pointer comes over the control (no button held) or leaves it.
  static void Hover(QWidget* w, QPoint at) {
    QMouseEvent e(QEvent::MouseMove, QPointF(at), w->mapToGlobal(QPointF(at)), Qt::NoButton,
                  Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
  }
  static void Leave(QWidget* w) {
    QEvent e(QEvent::Leave);
    QApplication::sendEvent(w, &e);
  }
  // Where the keyboard delivers a key: the open floating list, else the
  // focus widget of the active window.
  QWidget* KeyTarget() {
    if (QWidget* popup = QApplication::activePopupWidget())
      return popup->focusWidget() ? popup->focusWidget() : popup;
    // The offscreen platform leaves a closed pop-up the active window; on
    // a desktop the console's window is active again.
    if (QApplication::activeWindow() != &W()) {
      W().activateWindow();
      QCoreApplication::processEvents();
    }
    QWidget* focus = QApplication::focusWidget();
    return focus ? focus : &W();
  }
  void KeyClick(Qt::Key key) { QTest::keyClick(KeyTarget(), key); }
  static void Wheel(QWidget* w, QPoint at, int delta) {
    QWheelEvent e(QPointF(at), w->mapToGlobal(QPointF(at)), QPoint(), QPoint(0, delta),
                  Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(w, &e);
  }
  // Time passes between the moves of one gesture and between gestures;
  // inside a reply wait the wait itself is that time.
  void Pause(int lo, int hi) {
    const int ms = Random(lo, hi);
    if (!nested_) Pump().RunFor(ms);
  }
  void Think() { Pause(1, 60); }

  // The control is on the screen and the window would hand it a press in
  // its middle (nothing lies over it there, the window takes input).
  bool Reachable(QWidget* w) {
    if (!w || !w->isVisible() || !W().isEnabled()) return false;
    const QPoint middle(w->width() / 2, w->height() / 2);
    QWidget* hit = W().childAt(w->mapTo(&W(), middle));
    return hit == w || (hit && w->isAncestorOf(hit));
  }

  template <typename T>
  T* Pick(const std::vector<T*>& from) {
    std::vector<T*> usable;
    for (T* c : from)
      if (Reachable(c)) usable.push_back(c);
    if (usable.empty()) return nullptr;
    return usable[static_cast<std::size_t>(Random(0, static_cast<int>(usable.size()) - 1))];
  }

  MScrollBar* PickSlider(bool stripsOnly = false) {
    std::vector<MScrollBar*> from;
    for (MScrollBar* s : W().MyScrollBar)
      if (s->TVisible() && (!stripsOnly || s->ScrollBarType() == 1)) from.push_back(s);
    return Pick(from);
  }

  // Where the thumb of a slider is grabbed.
  static QPoint Thumb(MScrollBar* s) {
    const ScrollBarGeometry& g = s->Geometry();
    const int along = static_cast<int>(std::nearbyint(s->ThumbCoordinate()));
    if (g.knob) return QPoint(s->width() / 2, s->width() / 2);
    if (g.vertical) return QPoint(g.trackX + g.thumbW / 2, along);
    return QPoint(along, g.trackY + g.thumbH / 2);
  }

  // --- the edits ---------------------------------------------------------------

  void SliderDrag() {
    MScrollBar* s = PickSlider();
    if (!s) return;
    const QPoint from = Thumb(s);
    const bool vertical = s->Geometry().vertical || s->Geometry().knob;
    Press(s, from);
    QPoint at = from;
    for (int i = Random(1, 6); i > 0; --i) {
      const int step = Random(-40, 40);
      at += vertical ? QPoint(Random(-3, 3), step) : QPoint(step, Random(-3, 3));
      Move(s, at);
      Pause(1, 30);
    }
    Release(s, at);
    Think();
  }

  // A press on the track beside the thumb: one step, or held, repeated steps.
  void SliderTrack() {
    MScrollBar* s = PickSlider();
    if (!s || s->Geometry().knob) return;
    const ScrollBarGeometry& g = s->Geometry();
    const QPoint thumb = Thumb(s);
    const int offset = (Random(0, 1) ? 1 : -1) * Random(g.vertical ? g.thumbH : g.thumbW, 60);
    const QPoint at = g.vertical
                          ? QPoint(thumb.x(), std::clamp(thumb.y() + offset, 0, s->height() - 1))
                          : QPoint(std::clamp(thumb.x() + offset, 0, s->width() - 1), thumb.y());
    Press(s, at);
    if (Chance(50)) Pause(100, 900);
    Release(s, at);
    Think();
  }

  void SliderWheel() {
    MScrollBar* s = PickSlider();
    if (!s) return;
    const QPoint at(s->width() / 2, s->height() / 2);
    Hover(s, at);
    for (int i = Random(1, 4); i > 0; --i) {
      Wheel(s, at, Random(0, 1) ? 120 : -120);
      Pause(1, 40);
    }
    Leave(s);
    Think();
  }

  // The slider clicked on its thumb (which gives it the focus), then the
  // arrow keys with the pointer over it.
  void SliderKeys() {
    MScrollBar* s = PickSlider();
    if (!s) return;
    ClickAt(s, Thumb(s));
    // Over a strip's frequency or Q row the keys step that field.
    const QPoint at(s->width() / 2, Random(2, s->height() - 2));
    Hover(s, at);
    static constexpr Qt::Key kKeys[] = {Qt::Key_Up, Qt::Key_Down, Qt::Key_Left, Qt::Key_Right};
    for (int i = Random(1, 4); i > 0; --i) {
      KeyClick(kKeys[Random(0, 3)]);
      Pause(1, 40);
    }
    Leave(s);
    Think();
  }

  // A band strip's value, frequency or Q typed into its editor.
  void StripEditor() {
    MScrollBar* s = PickSlider(true);
    if (!s) return;
    const int tall = s->EQNormalStyle() == 1 ? 1 : 0;
    const int row = Random(0, 2);
    const int y = row == 0 ? 132 + 33 * tall : row == 1 ? 145 + 36 * tall : 158 + 39 * tall;
    ClickAt(s, QPoint(s->width() / 2, y));
    if (!s->EditorShown()) return;
    static constexpr const char* kGains[] = {"0", "-6.5", "3", "12", "-30", "abc", ""};
    static constexpr const char* kFreqs[] = {"100", "1k", "2500", "20000", "5", "x"};
    static constexpr const char* kQs[] = {"0.7", "2", "10", "0.1", "q"};
    QLineEdit& editor = s->Editor();
    editor.clear();
    const char* text = row == 0   ? kGains[Random(0, 6)]
                       : row == 1 ? kFreqs[Random(0, 5)]
                                  : kQs[Random(0, 4)];
    QTest::keyClicks(KeyTarget(), QString::fromLatin1(text));
    KeyClick(Qt::Key_Return);
    Think();
  }

  // A strip's filter shape or its bypass mark.
  void StripFields() {
    MScrollBar* s = PickSlider(true);
    if (!s) return;
    const int tall = s->EQNormalStyle() == 1 ? 1 : 0;
    const QPoint at = Chance(50) ? QPoint(8, 60 + 18 * Random(0, 2) + Random(2, 15))
                                 : QPoint(s->width() / 2, 171 + 42 * tall);
    ClickAt(s, at);
    Think();
  }

  void ListChoice() {
    ListCtl* list = Pick(W().MyComboBox);
    if (!list) return;
    ClickAt(list, QPoint(list->width() / 2, list->height() / 2));
    QWidget* popup = list->ListPopup();
    if (!popup->isVisible()) return;
    QListWidget* items = list->List1();
    if (Chance(10) || items->count() == 0) {
      ClickAt(list, QPoint(list->width() / 2, list->height() / 2));  // closes it
    } else {
      QListWidgetItem* item = items->item(Random(0, items->count() - 1));
      ClickAt(items->viewport(), items->visualItemRect(item).center());
    }
    Think();
  }

  void ParamButton() {
    std::vector<ButtonCtl*> from;
    for (const auto* group : {&W().MyBTN, &W().MyMute, &W().SingleMute, &W().OptionInput,
                              &W().OptionFBX, &W().OptionFBX2})
      from.insert(from.end(), group->begin(), group->end());
    from.push_back(W().cmdByPass);
    from.push_back(W().ToneAdd);
    from.push_back(W().ToneSub);
    // Automatic setting switching, now and then on, mostly off again.
    if (Chance(3)) from.push_back(W().cmdBassAutoControl2[1]);
    if (rig->Gv().BassAutoControl == 1 || Chance(10)) from.push_back(W().cmdBassAutoControl2[0]);
    Click(Pick(from));
    Think();
  }

  // A band's marker grabbed and moved (right button: its Q).
  void CurveDrag() {
    CurveWidget* picture = W().Picture1;
    if (!Reachable(picture)) return;
    const CurveModule& curve = rig->ctx->Curve();
    const BandInfoList& list = curve.Waves.Bands.sInfo;
    if (list.Count == 0) return;
    const BandInfo& band = list.Bands[static_cast<std::size_t>(Random(0, list.Count - 1))];
    const CurveGeometry& g = curve.Waves.Geometry;
    const float fx = g.FreqToX(BandFreqHz(rig->Gv().Scales, band));
    const float fy =
        band.Kind == kKindEqBand ? g.GainCodeToY(band.Value) : static_cast<float>(g.WaveZeroDbY);
    QPoint at(static_cast<int>(std::nearbyint(fx)), static_cast<int>(std::nearbyint(fy)));
    const Qt::MouseButton button = Chance(75) ? Qt::LeftButton : Qt::RightButton;
    Press(picture, at, button);
    for (int i = Random(1, 6); i > 0; --i) {
      at += QPoint(Random(-80, 80), Random(-60, 60));
      Move(picture, at);
      Pause(1, 20);
    }
    Release(picture, at, button);
    Think();
  }

  // A click on the picture (mostly on a band, which chooses it), then the
  // keys (a held Left or Right is a long press).
  void CurveKeys() {
    CurveWidget* picture = W().Picture1;
    if (!Reachable(picture)) return;
    const CurveModule& curve = rig->ctx->Curve();
    const BandInfoList& list = curve.Waves.Bands.sInfo;
    if (list.Count == 0 || Chance(30)) {
      ClickAt(picture, QPoint(2, picture->height() - 3));  // no marker there
    } else {
      const BandInfo& band = list.Bands[static_cast<std::size_t>(Random(0, list.Count - 1))];
      const CurveGeometry& g = curve.Waves.Geometry;
      const float fy =
          band.Kind == kKindEqBand ? g.GainCodeToY(band.Value) : static_cast<float>(g.WaveZeroDbY);
      const QPoint at(
          static_cast<int>(std::nearbyint(g.FreqToX(BandFreqHz(rig->Gv().Scales, band)))),
          static_cast<int>(std::nearbyint(fy)));
      ClickAt(picture, at);
    }
    static constexpr Qt::Key kKeys[] = {Qt::Key_Up,    Qt::Key_Down, Qt::Key_Left,
                                        Qt::Key_Right, Qt::Key_Home, Qt::Key_End};
    for (int i = Random(1, 3); i > 0; --i) {
      const Qt::Key key = kKeys[Random(0, 5)];
      QTest::keyPress(KeyTarget(), key);
      Pause(1, 400);
      QTest::keyRelease(KeyTarget(), key);
      Pause(1, 30);
    }
    Think();
  }

  void CurveWheel() {
    CurveWidget* picture = W().Picture1;
    if (!Reachable(picture)) return;
    const QPoint at(Random(0, picture->width() - 1), Random(0, picture->height() - 1));
    for (int i = Random(1, 3); i > 0; --i) {
      Wheel(picture, at, Random(0, 1) ? 120 : -120);
      Pause(11, 60);
    }
    Think();
  }

  // The keys that step the Music, Mic and Eff faders.
  void FaderKeys() {
    if (!W().isEnabled()) return;
    static constexpr char kKeys[] = {'q', 'a', 'w', 's', 'e', 'd'};
    for (int i = Random(1, 4); i > 0; --i) {
      QTest::keyClick(KeyTarget(), kKeys[Random(0, 5)]);
      Pause(1, 40);
    }
    Think();
  }

  void PageChange() {
    if (W().CurrentPage == 3 && Chance(40))
      Click(Pick(W().Command3));
    else
      Click(Pick(W().cmdPage));
    Think();
  }

  void SettingSwitch() {
    Click(Pick(W().cmdBassMode));
    Think();
  }

  void SettingCopy() {
    rig->notifier.QueueAnswer(Chance(80) ? MsgAnswer::Yes : MsgAnswer::No);
    Click(W().cmdModeCopy);
    Think();
  }

  // A menu the window pops up, and one of its entries chosen with the mouse.
  bool ChooseFromMenu(ButtonCtl* opener, QMenu* menu, QAction* entry) {
    if (!Reachable(opener)) return false;
    Click(opener);
    if (!menu->isVisible()) return false;
    ClickAt(menu, menu->actionGeometry(entry).center());
    return true;
  }

  void ModeStore() {
    const int index = Random(0, static_cast<int>(W().cmdModeSave.size()) - 1);
    const int from = Link().CurrentDeviceMode;
    const std::size_t shown = Completions();
    if (!ChooseFromMenu(W().cmdSaveDevice, W().cmdSaveMenu,
                        W().cmdModeSave[static_cast<std::size_t>(index)]))
      return;
    // Only a store that went out can have changed the processor.
    if (rig->processor.RequestCount(3) == storeRequests_) return;
    storeRequests_ = rig->processor.RequestCount(3);
    const bool reported = Completions() > shown;
    figures.storesReported += reported ? 1 : 0;
    ledger.ModeStored(from, index + 3, reported);
    Think();
  }

  void ModeRecall(int mode) {
    ChooseFromMenu(W().cmdLoad, W().cmdLoadMenu, W().cmdModeLoad[static_cast<std::size_t>(mode)]);
    Think();
  }

  std::size_t Completions() const {
    std::size_t n = 0;
    for (const MessageRequest& m : rig->notifier.Messages())
      if (m.text == FrmEQ::kWritingCompleted) ++n;
    return n;
  }

  // --- what runs on the console's own timers --------------------------------

  // Input that arrives while a send waits for its reply: the window takes
  // it then (only whole operations disable it), so any gesture may land
  // there, a mode recall or an undo included.
  void InputDuringWait() {
    rig->ctx->Sched().SetInterval(nestedTimer_, Random(5, 400));
    if (!Link().ReplyWaitActive() || rig->ctx->Busy().Busy() || nested_ || boxOpen_ > 0 ||
        !W().isEnabled() || figures.edits >= editsWanted)
      return;
    nested_ = true;
    OneEdit();
    nested_ = false;
  }

  void Watch() {
    const bool online = Link().DeviceOnline;
    if (online && !wasOnline_) ++figures.connects;
    wasOnline_ = online;
  }

  SimulatedProcessor::ReplyFault NextFault(std::uint8_t command) {
    if (command == BulkTransfers::kReadPage && unplugArmed_ &&
        ++pagesSinceArmed_ == kPagesBeforeUnplug) {
      unplugArmed_ = false;
      rig->ctx->Sched().SetEnabled(unplugTimer_, true);
    }
    return faults_.Next();
  }

  void Unplug() {
    rig->ctx->Sched().SetEnabled(unplugTimer_, false);
    rig->bus.Unplug(rig->hid.device());
    ++figures.unplugs;
    rig->ctx->Sched().SetEnabled(plugTimer_, true);
  }
  void PlugBack() {
    rig->ctx->Sched().SetEnabled(plugTimer_, false);
    rig->bus.Plug(rig->hid.device());
  }

  const FaultDice& Faults() const { return faults_; }

  Figures figures;
  SendLedger ledger;
  std::unique_ptr<ConsoleRig> rig;
  int editsWanted = 0;

 private:
  std::mt19937 rng_;
  FaultDice faults_;
  GlobalValue layout_;
  Qt::MouseButtons held_ = Qt::NoButton;
  bool nested_ = false;
  int boxOpen_ = 0;
  int disagreements_ = 0;
  bool wasOnline_ = false;
  bool unplugArmed_ = false;
  int pagesSinceArmed_ = 0;
  int storeRequests_ = 0;
  Scheduler::TimerId unplugTimer_ = 0;
  Scheduler::TimerId plugTimer_ = 0;
  Scheduler::TimerId watchTimer_ = 0;
  Scheduler::TimerId nestedTimer_ = 0;
};

TEST(WindowSoak, RandomInputThroughTheWindowWithFaultsAndAnUnplugEndsInAgreement) {
  const int edits = EnvInt("BRELIX_WINDOW_SOAK_EDITS", kDefaultEdits);
  const auto seed = static_cast<std::uint32_t>(EnvInt("BRELIX_SOAK_SEED", kDefaultSeed));
  const auto started = std::chrono::steady_clock::now();
  const QuietPopups quiet;
  auto soak = std::make_unique<WindowSoak>(seed);
  WindowSoak& s = *soak;
  // Generous for the edits, the faults' time-outs and the reconnects; a wait
  // that never ends passes one of them and throws.
  s.Pump().SetLimitMs(600'000 + 2'000LL * edits);
  s.Pump().SetPumpLimit(2'000'000 + 5'000LL * edits);

  ASSERT_TRUE(s.rig->ConnectAndRead());
  s.StartFaults();
  s.editsWanted = edits;
  bool unplugged = false;
  int gestures = 0;
  while (s.figures.edits < edits) {
    // The console shows it lost the processor: the user waits for it.
    ASSERT_TRUE(s.WaitForConsole())
        << "the console did not come back after " << s.figures.edits << " edits";
    if (!unplugged && s.figures.edits >= edits / 2) {
      unplugged = true;
      s.RecallCutByUnplug();
      continue;
    }
    s.OneEdit();
    if (++gestures % kGesturesBetweenRests == 0) s.CheckAgreementAtRest();
  }
  EXPECT_EQ(s.figures.unplugs, 1) << "the unplug never came";

  // No more faults: the console finds the processor again if it must and
  // reads it.
  s.StopFaults();
  ASSERT_TRUE(s.WaitForConsole());
  const auto differ = [&](const char* when) {
    const std::vector<std::string> diff = s.rig->Differences();
    EXPECT_TRUE(diff.empty()) << diff.size() << " address/setting pairs differ " << when
                              << ", first " << (diff.empty() ? "" : diff.front());
  };
  // What the console shows before it reads again must be what the processor
  // holds: nothing sent went missing, nothing arrived twice out of order.
  differ("before the last read");
  // The user recalls the mode the console shows: it reads it again.
  s.ModeRecall(s.Link().CurrentDeviceMode);
  ASSERT_TRUE(s.WaitForConsole());
  differ("after the last read");

  EXPECT_EQ(s.ledger.MissingFrom(s.rig->processor), 0);
  EXPECT_GT(s.ledger.reported, 0);
  EXPECT_GT(s.figures.duringWait, 0) << "no input landed inside a reply wait";
  EXPECT_FALSE(s.rig->ctx->Busy().Busy());
  EXPECT_FALSE(s.Link().ReplyPending());
  EXPECT_TRUE(s.W().isEnabled());
  EXPECT_FALSE(s.W().ProgressBar1->isVisible());

  // The boxes the console showed: the link's loss once (the unplug), the
  // store's and the copy's reports and questions; never a page that came
  // short or a write that failed.
  std::map<std::string, int> boxes;
  for (const MessageRequest& m : s.rig->notifier.Messages()) ++boxes[m.text];
  const auto shown = [&](std::string_view text) {
    const auto it = boxes.find(std::string(text));
    return it == boxes.end() ? 0 : it->second;
  };
  EXPECT_EQ(shown(Communications::kTimeoutMessage), 1);
  for (const std::string_view refused :
       {BulkTransfers::kCountMessage, BulkTransfers::kCommonCountMessage,
        BulkTransfers::kWriteErrorMessage})
    EXPECT_EQ(shown(refused), 0) << refused;
  for (const auto& [text, n] : boxes) std::printf("  %dx \"%s\"\n", n, text.c_str());

  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  std::string kinds;
  for (const auto& [kind, n] : s.figures.editsByKind)
    kinds += ", " + kind + " " + std::to_string(n);
  std::printf(
      "window soak seed %u: %d edits (%s), %d during a reply wait; %d sends reported, %d failed, "
      "%d stores reported, %d message boxes, %d rests checked; faults: %d lost, %d corrupted, "
      "%d delayed; %lld resends; %d unplug, %d connects; %lld pumps; %.1f s virtual, %.2f s "
      "real\n",
      seed, s.figures.edits, kinds.c_str() + 2, s.figures.duringWait, s.ledger.reported,
      s.ledger.failed, s.figures.storesReported, s.figures.boxes, s.figures.restChecks,
      s.Faults().lost, s.Faults().corrupted, s.Faults().delayed,
      static_cast<long long>(s.Link().Resends()), s.figures.unplugs, s.figures.connects,
      static_cast<long long>(s.Pump().PumpCount()),
      static_cast<double>(s.rig->clock.NowMs()) / 1000.0, seconds);
}

}  // namespace
}  // namespace brelix::test
