// Every value text of every slider the windows show, drawn by the window
// that hosts it, keeps a clear pixel inside its box's border on every
// side. The sliders are found in the windows, not listed here; sliders of
// one look and value range draw alike, so one of each is swept through
// every text its value type can show.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "skin/C_ProgressBar.h"
#include "skin/MScrollBar.h"
#include "tests/skin/ProgressBarInk.h"
#include "tests/skin/ValueBoxJudge.h"
#include "tests/ui/ConsoleRig.h"
#include "tests/ui/DialogRig.h"
#include "tests/ui/UserInput.h"
#include "ui/FaderCaps.h"
#include "ui/FrmEffect.h"
#include "ui/FrmRec.h"
#include "ui/FrmSet.h"

namespace brelix {
namespace {

class ValueBoxFitTest : public ::testing::Test {
 protected:
  // The sliders the user sees in a window, one per look.
  void Collect(QWidget& window, const std::string& name) {
    for (MScrollBar* s : window.findChildren<MScrollBar*>()) {
      if (!s->isVisible() || !s->TVisible() || !s->BackgroundReady()) continue;
      if (!window.rect().intersects(QRect(s->mapTo(&window, QPoint(0, 0)), s->size()))) continue;
      looks_.try_emplace(test::LookOf(*s), Seen{s, name, s->objectName().toStdString()});
    }
  }
  // The main window at its default size, shown on each page in turn.
  static void OnEveryPage(test::ConsoleRig& r, const std::function<void(FrmEQ&, int)>& look) {
    FrmEQ& w = r.W();
    w.resize(980, 800);
    QCoreApplication::processEvents();
    for (int page = 0; page < 8; ++page) {
      test::ShowAnyPage(r, page);
      QCoreApplication::processEvents();
      look(w, page);
    }
  }
  // Sweeps each look and reports the texts that leave their box.
  void ExpectEveryTextFits(const ValueScales& scales) {
    ASSERT_FALSE(looks_.empty());
    for (auto& [key, seen] : looks_) {
      const std::vector<test::Misfit> misfits = test::MisfitTexts(*seen.slider, scales);
      EXPECT_TRUE(misfits.empty())
          << seen.window << " slider type " << seen.slider->ScrollBarType() << " HScrollSize "
          << seen.slider->HScrollSize() << " ValueType " << seen.slider->ValueType() << ": "
          << misfits.size() << " texts leave their box, first " << test::Describe(misfits.front());
    }
  }

  struct Seen {
    MScrollBar* slider;
    std::string window;
    std::string name;
  };
  std::map<test::LookKey, Seen> looks_;
};

TEST_F(ValueBoxFitTest, MainWindowOnEveryPage) {
  auto rig = std::make_unique<test::ConsoleRig>();
  OnEveryPage(*rig,
              [&](FrmEQ& w, int page) { Collect(w, "main window page " + std::to_string(page)); });
  // The title strip's three level faders and the page sliders: faders,
  // strips, every horizontal variant the pages use.
  EXPECT_GE(looks_.size(), 10u);
  ExpectEveryTextFits(rig->Gv().Scales);
}

// The captions on the page backdrops keep clear of every value box: nothing
// caption-coloured within three pixels outside a box, as the window draws
// it.
TEST_F(ValueBoxFitTest, PageCaptionsKeepClearOfTheValueBoxes) {
  auto rig = std::make_unique<test::ConsoleRig>();
  OnEveryPage(*rig, [&](FrmEQ& w, int page) {
    const QImage shot = w.grab().toImage();
    for (MScrollBar* s : w.findChildren<MScrollBar*>()) {
      if (!s->isVisible() || !s->TVisible() || s->ScrollBarType() != 2) continue;
      const QPoint at = s->mapTo(&w, QPoint(0, 0));
      const QRect box = test::DrawnValueBox(*s).translated(at);
      std::vector<QRect> art = test::NonTextArt(*s);
      for (QRect& r : art) r.translate(at);
      int caption = 0;
      for (int y = box.top() - 3; y <= box.bottom() + 3; ++y) {
        for (int x = box.left() - 3; x <= box.right() + 3; ++x) {
          if (box.contains(x, y) || !shot.rect().contains(x, y)) continue;
          if (std::any_of(art.begin(), art.end(), [&](const QRect& r) { return r.contains(x, y); }))
            continue;
          const QRgb c = shot.pixel(x, y);
          caption += std::min({qRed(c), qGreen(c), qBlue(c)}) > 0x60;
        }
      }
      EXPECT_EQ(caption, 0) << "page " << page << " slider at " << at.x() << "," << at.y();
    }
  });
}

// The bar the main window shows while it talks to the processor: its text
// between the frame lines with a clear row above and below.
TEST_F(ValueBoxFitTest, MainWindowProgressBarTextStaysInsideItsFrame) {
  auto rig = std::make_unique<test::ConsoleRig>();
  C_ProgressBar* bar = rig->W().ProgressBar1;
  ASSERT_EQ(bar->size(), QSize(300, 21));
  bar->SetValue(0);
  const QRect ink = test::ProgressTextInk(bar->Canvas());
  ASSERT_FALSE(ink.isEmpty());
  EXPECT_GE(ink.top(), 2);
  EXPECT_LE(ink.bottom(), bar->height() - 3);
}

class DialogValueBoxFitTest : public ValueBoxFitTest, public test::DialogRig {};

TEST_F(DialogValueBoxFitTest, RecordingMixDeviceSettingsAndAdvancedReverb) {
  NullFaderCaps caps;
  bool open = false;
  FrmRec rec(Context());
  FrmSet set(Context(), caps, open);
  FrmEffect effect(Context());
  for (auto [window, name] : {std::pair<QWidget*, const char*>{&rec, "recording mix"},
                              {&set, "device settings"},
                              {&effect, "advanced reverb"}}) {
    window->show();
    QCoreApplication::processEvents();
    Collect(*window, name);
  }
  ExpectEveryTextFits(h->model.Scales);
}

}  // namespace
}  // namespace brelix
