// Draws one slider of every look and state side by side with the real skin
// into slider_gallery.png in the build folder, for a person to judge, and
// checks that what the page shows is what each slider composed.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <functional>

#include "skin/SkinFont.h"
#include "tests/skin/SliderTestSupport.h"

namespace brelix {
namespace {

// The page under the sliders: a dark panel with a caption over each cell.
class GalleryPage : public QWidget {
 public:
  // Each caption's baseline point and text, drawn by paintEvent over the panel.
  std::vector<std::pair<QPoint, QString>> captions;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    // The panel colour is the one the check at the end counts as bare page.
    p.fillRect(rect(), QColor(0x16, 0x18, 0x1c));
    p.setPen(QColor(0x9a, 0xa0, 0xa8));
    p.setFont(SkinFont::AtPixelSize(11));
    for (const auto& [at, text] : captions) p.drawText(at, text);
  }
};

// A gallery cell: its caption, the row the slider is built from, and a setter applied after it is
// built.
struct Cell {
  const char* caption;
  ScrollBarRow row;
  std::function<void(MScrollBar&)> set;
};

class SliderGalleryTest : public test::SliderTest {
 protected:
  // The gallery uses the real skin resources, not the id colours.
  SliderGalleryTest() : test::SliderTest(SkinImages::ResourceSource) {}
};

// Builds a row with look type, horizontal size, value type and maximum; other fields keep their
// defaults.
ScrollBarRow Row(int type, int hScrollSize = 0, int valueType = 0, int maxValue = 80) {
  ScrollBarRow r;
  r.scrollBarType = type;
  r.hScrollSize = hScrollSize;
  r.valueType = valueType;
  r.maxValue = maxValue;
  return r;
}

// A type 1 strip with eqNormalStyle 1.
ScrollBarRow Tall() {
  ScrollBarRow r = Row(1);
  r.eqNormalStyle = 1;
  return r;
}

TEST_F(SliderGalleryTest, EveryLookAndStateSideBySide) {
  constexpr int kPerSetting = 40;  // kept per setting: orange while DISCO
  constexpr int kHidden = 41;      // locked by its hide flag
  constexpr int kMute = 2593;
  model.perMode[kPerSetting] = true;
  model.hide[kHidden] = 1;
  model.bassMode = 1;
  model.value[kMute] = 1;
  // value sets only the value; bind sets the address first, so the model's hide and per-mode flags
  // for that address apply.
  const auto value = [](float v) { return [v](MScrollBar& s) { s.SetValue(v); }; };
  const auto bind = [](int addr, float v) {
    return [addr, v](MScrollBar& s) {
      s.SetAddr(addr);
      s.SetValue(v);
    };
  };
  const std::vector<Cell> upright = {
      {"0 fader 100%", Row(0), value(100)},
      {"0 inverted", Row(0), value(250 + 160)},
      {"0 greyed", Row(0), bind(kHidden, 60)},
      {"8 fader", Row(8), value(56)},
      {"1 band", Row(1), value(300)},
      {"1 selected", Row(1),
       [](MScrollBar& s) {
         s.SetForceShowFocus(true);
         s.SetValue(200);
       }},
      {"1 DISCO", Row(1), bind(kPerSetting, 330)},
      {"1 greyed", Row(1),
       [](MScrollBar& s) {
         s.SetQType(1);
         s.SetAddr(kHidden);
         s.SetValue(280);
       }},
      {"1 bypassed", Row(1),
       [](MScrollBar& s) {
         s.SetEQdisabled(true);
         s.SetForceShowFocus(true);
         s.SetValue(250);
       }},
      {"1 Q 128", Row(1),
       [](MScrollBar& s) {
         s.Setq(kQIndexMax);
         s.SetValue(250);
       }},
      {"1 tall", Tall(), value(370)},
      {"1 tall shelf", Tall(),
       [&](MScrollBar& s) {
         s.SetQType(2);
         s.SetFreq(361);
         s.SetForceShowFocus(true);
         s.SetValue(10);
       }},
      {"1 editing", Row(1),
       [](MScrollBar& s) {
         s.SetForceShowFocus(true);
         s.SetValue(300);
         // A left press at (20, 130) followed by setting the editor text to "5.0", for the editing
         // look.
         s.UserControl_MouseDown(Qt::LeftButton, Qt::NoModifier, 20, 130);
         s.Editor().setText("5.0");
       }},
      {"5 knob", Row(5, 0, 0, 100), value(70)},
  };
  const std::vector<Cell> flat = {
      {"2 size 0", Row(2, 0, 10, 150), value(120)},
      {"2 size 1", Row(2, 1, 2, 400), value(120)},
      {"2 size 2", Row(2, 2, 0, 80), value(20)},
      {"2 size 3 inverted", Row(2, 3, 0, 80), value(250 + 60)},
      {"2 size 4", Row(2, 4, 6, 63), value(361)},
      {"2 DISCO", Row(2, 2, 0, 80), bind(kPerSetting, 50)},
      {"2 greyed", Row(2, 2, 0, 80), bind(kHidden, 50)},
      {"6 level", Row(6, 0, 0, 80), value(64)},
      {"6 muted", Row(6, 0, 0, 80),
       [](MScrollBar& s) {
         s.SetMuteRAMindex(kMute);
         s.SetValue(64);
       }},
      {"7 hidden look", Row(7, 2, 13, 143), value(0)},
      {"3 look", Row(3, 2, 0, 80), value(30)},
      {"4 look", Row(4, 0, 0, 80), value(30)},
  };

  GalleryPage page;
  page.resize(1250, 500);
  std::vector<MScrollBar*> sliders;
  // Positions are given in twips, pixels times kTwipsPerPixel; the slider starts 14 pixels below
  // the cell's origin, below its caption at a baseline 10 pixels down.
  const auto place = [&](const Cell& c, QPoint at) {
    ScrollBarRow row = c.row;
    row.left = at.x() * MScrollBar::kTwipsPerPixel;
    row.top = (at.y() + 14) * MScrollBar::kTwipsPerPixel;
    MScrollBar* s = MScrollBar::FromRow(row, services, &page);
    page.captions.emplace_back(at + QPoint(0, 10), QString::fromLatin1(c.caption));
    c.set(*s);
    sliders.push_back(s);
    return s->size();
  };
  int x = 8;
  // Upright cells run along one line at y 6, each advancing by its width (at least 64) plus 16.
  for (const Cell& c : upright) x += std::max(place(c, {x, 6}).width(), 64) + 16;
  int y = 260;
  x = 8;
  // Flat cells take 190 x 60 slots from y 260, wrapping when a slot would pass the page's 1250: x
  // 8, 208, ... 1008 fit, 1208 wraps, so six per line and the twelve cells fill two lines, at y
  // 260 and 336.
  for (const Cell& c : flat) {
    const QSize size(190, 60);
    if (x + size.width() > page.width()) {
      x = 8;
      y += size.height() + 16;
    }
    place(c, {x, y});
    x += size.width() + 10;
  }
  // Every slider is placed before any background is captured, and all are captured before any is
  // refreshed, so each capture sees the page's final layout.
  for (MScrollBar* s : sliders) s->BkGround_Init(false);
  for (MScrollBar* s : sliders) s->Refresh();

  // RGB32, so comparisons leave alpha out.
  const QImage shot = page.grab().toImage().convertToFormat(QImage::Format_RGB32);
  const QString path = QDir(QCoreApplication::applicationDirPath()).filePath("slider_gallery.png");
  ASSERT_TRUE(shot.save(path, "PNG"));
  // A three-times copy without smoothing, to judge single pixels.
  ASSERT_TRUE(
      shot.scaled(shot.size() * 3)
          .save(QDir(QCoreApplication::applicationDirPath()).filePath("slider_gallery_x3.png"),
                "PNG"));
  // Reloads the saved file, so the check is of what the PNG holds.
  const QImage back = QImage(path).convertToFormat(QImage::Format_RGB32);
  ASSERT_EQ(back.size(), page.size());
  for (const MScrollBar* s : sliders) {
    SCOPED_TRACE(testing::Message() << "slider at " << s->x() << "," << s->y());
    const QImage frame = s->Frame().convertToFormat(QImage::Format_RGB32);
    const QImage under = s->Background().convertToFormat(QImage::Format_RGB32);
    QImage onPage = back.copy(s->geometry());
    QImage composed = frame;
    // Both images are blacked over the line edit's rectangle, so the comparison leaves out the
    // open editor.
    if (s->EditorShown()) {  // the open editor lies over the frame
      QPainter(&onPage).fillRect(s->findChild<QLineEdit*>()->geometry(), Qt::black);
      QPainter(&composed).fillRect(s->findChild<QLineEdit*>()->geometry(), Qt::black);
    }
    EXPECT_EQ(onPage, composed);  // the page shows the composed frame
    EXPECT_NE(frame, under);      // with the moving parts on the skin
    int skin = 0;                 // and the static skin differs from the bare page beneath
    // Counts pixels of the captured background that differ from the page colour.
    for (int yy = 0; yy < under.height(); ++yy)
      for (int xx = 0; xx < under.width(); ++xx)
        skin += under.pixel(xx, yy) != qRgb(0x16, 0x18, 0x1c);
    EXPECT_GE(skin, 400);
  }
}

}  // namespace
}  // namespace brelix
