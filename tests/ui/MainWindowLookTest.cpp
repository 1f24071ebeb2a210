// The main window as a user first sees it and as it looks at any size:
// the backdrop behind every region, the first screen before any click.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QMenuBar>
#include <QPalette>
#include <QScreen>
#include <memory>
#include <ostream>

#include "tests/ui/ConsoleRig.h"
#include "tests/ui/UserInput.h"

namespace brelix::test {
namespace {

QString ShotPath(const QString& name) {
  const QString folder = QCoreApplication::applicationDirPath() + "/screenshots";
  QDir().mkpath(folder);
  return folder + "/" + name;
}

// Pixels of exactly that colour.
int CountPixels(const QImage& shot, QRgb colour) {
  const QImage img = shot.convertToFormat(QImage::Format_RGB32);
  int n = 0;
  for (int y = 0; y < img.height(); ++y) {
    const auto* row = reinterpret_cast<const QRgb*>(img.constScanLine(y));
    for (int x = 0; x < img.width(); ++x) n += (row[x] | 0xFF000000u) == (colour | 0xFF000000u);
  }
  return n;
}

struct SizeCase {
  const char* name;
  int width;
  int height;
  bool saveEveryPage;
};

void PrintTo(const SizeCase& c, std::ostream* os) { *os << c.name; }

// The biggest inner area a window gets on the screen the tests run on, but
// no less than a large desktop's, so the case stays big on a small
// virtual screen.
QSize LargestSize() {
  QSize s(3840, 2160);
  if (const QScreen* screen = QGuiApplication::primaryScreen())
    s = s.expandedTo(screen->availableGeometry().size());
  return s;
}

class WindowSizes : public ::testing::TestWithParam<SizeCase> {};

// Whatever no part of the window paints shows the window's palette colour.
// The test makes that colour one the skin never uses, so a single pixel
// left to the platform is found, on every page.
TEST_P(WindowSizes, NoPixelOfAnyPageShowsTheWindowColour) {
  const SizeCase& c = GetParam();
  const QSize size = c.width > 0 ? QSize(c.width, c.height) : LargestSize();
  auto rig = std::make_unique<ConsoleRig>();
  FrmEQ& w = rig->W();
  const QColor sentinel(0xFF, 0x00, 0xFF);
  QPalette pal = w.palette();
  pal.setColor(QPalette::Window, sentinel);
  w.setPalette(pal);
  w.resize(size);
  QCoreApplication::processEvents();
  for (int p = 0; p < 8; ++p) {
    ShowAnyPage(*rig, p);
    rig->pump->RunFor(20);
    QCoreApplication::processEvents();
    const QImage shot = w.grab().toImage();
    ASSERT_EQ(shot.size(), size);
    EXPECT_EQ(CountPixels(shot, sentinel.rgb()), 0) << "page " << p;
    if (c.saveEveryPage || p == 1) {
      EXPECT_TRUE(shot.save(
          ShotPath(QString("page%1_%2x%3.png").arg(p).arg(size.width()).arg(size.height()))));
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Sizes, WindowSizes,
                         ::testing::Values(SizeCase{"Default980x800", 980, 800, false},
                                           SizeCase{"Enlarged1400x950", 1400, 950, true},
                                           SizeCase{"Largest", 0, 0, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// The title plate follows the strip's width and ends in its own rounded
// rim at the strip's right edge, at the default size and enlarged.
TEST(TitleStrip, EndsInThePlatesRightEndAtEveryWidth) {
  auto rig = std::make_unique<ConsoleRig>();
  FrmEQ& w = rig->W();
  const QImage plate = w.Picture2->Picture().convertToFormat(QImage::Format_ARGB32);
  const int end = 12;
  const QImage plateEnd = plate.copy(plate.width() - end, 0, end, plate.height());
  for (int width : {980, 1400, 2600}) {
    w.resize(width, 800);
    QCoreApplication::processEvents();
    ASSERT_EQ(w.Picture2->width(), width - 13);
    QImage strip(w.Picture2->size(), QImage::Format_ARGB32);
    strip.fill(Qt::transparent);
    w.Picture2->render(&strip, QPoint(), QRegion(), QWidget::RenderFlags());
    const QImage stripEnd =
        strip.copy(strip.width() - end, 0, end, plate.height()).convertToFormat(plate.format());
    EXPECT_EQ(stripEnd, plateEnd) << "width " << width;
    // The body between the captions and the end is the plate, not a gap.
    EXPECT_EQ(qAlpha(strip.pixel(strip.width() - end - 1, 15)), 255) << "width " << width;
  }
}

// The first and last rows of a rectangle that hold a pixel for which
// marked(x, y) holds; -1 for none.
template <typename Marked>
std::pair<int, int> RowsWhere(const QRect& r, Marked marked) {
  int top = -1;
  int bottom = -1;
  for (int y = r.top(); y <= r.bottom(); ++y)
    for (int x = r.left(); x <= r.right(); ++x)
      if (marked(x, y)) {
        if (top < 0) top = y;
        bottom = y;
        break;
      }
  return {top, bottom};
}

// The rows of light ink (text) in a rectangle of a capture: first and last.
std::pair<int, int> InkRows(const QImage& shot, const QRect& r) {
  return RowsWhere(r, [&](int x, int y) {
    const QColor c = shot.pixelColor(x, y);
    return std::min({c.red(), c.green(), c.blue()}) > 128;
  });
}

// Rows in a rectangle of a capture with any pixel whose brightest channel
// exceeds v.
std::pair<int, int> LightRows(const QImage& shot, const QRect& r, int v) {
  return RowsWhere(r, [&](int x, int y) {
    const QColor c = shot.pixelColor(x, y);
    return std::max({c.red(), c.green(), c.blue()}) > v;
  });
}

// The main window shown at its default size, 980 x 800.
FrmEQ& ShownAtDefaultSize(ConsoleRig& rig) {
  FrmEQ& w = rig.W();
  w.resize(980, 800);
  w.show();
  QCoreApplication::processEvents();
  return w;
}

// Every word of the bottom bar stands on one baseline, the link state's
// (in each of its three states) among them, and the menu's words sit in
// the middle of their frame.
TEST(BottomBar, EveryLabelOnOneBaselineAndTheMenuWordsCentredInTheirFrame) {
  auto rig = std::make_unique<ConsoleRig>();
  FrmEQ& w = ShownAtDefaultSize(*rig);
  const auto inWindow = [&](const QWidget* c, QRect r) {
    return QRect(c->mapTo(&w, r.topLeft()), r.size());
  };
  // The words on the buttons, clear of their plates' rims.
  const auto words = [&](const QWidget* b) {
    return inWindow(b, b->rect().adjusted(3, 2, -3, -2));
  };
  for (const int state : {0, 1, 2}) {
    w.cmdConnectStatus->SetValue(state);
    QCoreApplication::processEvents();
    const QImage shot = w.grab().toImage();
    const int baseline = InkRows(shot, words(w.cmdByPass)).second;
    ASSERT_GT(baseline, 0);
    const struct {
      const char* name;
      QRect area;
    } labels[] = {
        {"RESET", words(w.cmdReset)},
        {"MODE COPY", words(w.cmdModeCopy)},
        {"SING", words(w.cmdBassMode[0])},
        {"DISCO", words(w.cmdBassMode[1])},
        {"MAN", words(w.cmdBassAutoControl2[0])},
        {"AUTO", words(w.cmdBassAutoControl2[1])},
        // The link state's words, right of its lamp.
        {"link state", inWindow(w.cmdConnectStatus, QRect(22, 2, w.cmdConnectStatus->width() - 25,
                                                          w.Picture4->height() - 2))},
        {"File", inWindow(w.MenuBar, w.MenuBar->actionGeometry(w.cmdFile->menuAction()))},
        {"Device", inWindow(w.MenuBar, w.MenuBar->actionGeometry(w.cmdDevice->menuAction()))},
        {"About", inWindow(w.MenuBar, w.MenuBar->actionGeometry(w.CmdAbout))},
    };
    for (const auto& l : labels)
      EXPECT_EQ(InkRows(shot, l.area).second, baseline) << l.name << ", link state " << state;

    // The menu's frame is its one-pixel rim; the words keep as many clear
    // rows above them as below, give or take one.
    const QRect frame = inWindow(w.MenuBar, w.MenuBar->rect());
    const auto [top, bottom] = InkRows(shot, frame.adjusted(1, 1, -1, -1));
    const int above = top - (frame.top() + 1);
    const int below = (frame.bottom() - 1) - bottom;
    EXPECT_LE(std::abs(above - below), 1) << above << " clear rows above, " << below << " below";
  }
  EXPECT_TRUE(w.grab().toImage().save(ShotPath("bottom_bar.png")));
}

// Rows a control paints in the window: those that change when it hides.
std::pair<int, int> PaintedRows(QWidget& window, QWidget& control) {
  const QImage with = window.grab().toImage();
  control.hide();
  QCoreApplication::processEvents();
  const QImage without = window.grab().toImage();
  control.show();
  QCoreApplication::processEvents();
  const QRect r = QRect(control.mapTo(&window, QPoint()), control.size()) & with.rect();
  return RowsWhere(r, [&](int x, int y) { return with.pixel(x, y) != without.pixel(x, y); });
}

// Rows of an image that hold any painted pixel.
std::pair<int, int> OpaqueRows(const QImage& image) {
  return RowsWhere(image.rect(), [&](int x, int y) { return qAlpha(image.pixel(x, y)) > 0; });
}

// The link state's badge stands in the bottom bar as high as the buttons
// beside it, its outline whole, its lamp and words in its middle, in each
// of its three states.
TEST(BottomBar, LinkBadgeAsHighAsTheButtonsItsOutlineWholeItsLampAndWordsCentred) {
  auto rig = std::make_unique<ConsoleRig>();
  FrmEQ& w = ShownAtDefaultSize(*rig);
  const auto button = PaintedRows(w, *w.cmdByPass);
  ASSERT_EQ(button, std::make_pair(769, 790));
  const int images[] = {361, 362, 359};
  for (const int state : {0, 1, 2}) {
    SCOPED_TRACE(testing::Message() << "link state " << state);
    w.cmdConnectStatus->SetValue(state);
    QCoreApplication::processEvents();
    const auto [top, bottom] = PaintedRows(w, *w.cmdConnectStatus);
    EXPECT_EQ(top, button.first);
    EXPECT_EQ(bottom, button.second);
    // Whole: every row the badge's picture paints shows in the window.
    const QImage* picture = w.Gdi().Images().Image(images[state]);
    ASSERT_NE(picture, nullptr);
    const auto [pictureTop, pictureBottom] = OpaqueRows(*picture);
    EXPECT_EQ(pictureBottom - pictureTop, bottom - top) << "rows cut off by the bar";
    const QImage shot = w.grab().toImage();
    const QPoint at = w.cmdConnectStatus->mapTo(&w, QPoint());
    const int middle = picture->width() / 2;
    EXPECT_EQ(shot.pixel(at.x() + middle, bottom) | 0xFF000000u,
              picture->pixel(middle, pictureBottom) | 0xFF000000u)
        << "the bottom outline";
    // Inside the outline: the lamp at the left, the words right of it.
    const QRect inside(at.x() + 1, top + 1, picture->width() - 2, bottom - top - 1);
    const auto lamp = LightRows(shot, QRect(at.x() + 6, inside.top(), 15, inside.height()), 80);
    const auto words =
        InkRows(shot, QRect(at.x() + 22, inside.top(), picture->width() - 25, inside.height()));
    ASSERT_GE(lamp.first, 0);
    ASSERT_GE(words.first, 0);
    EXPECT_LE(std::abs((lamp.first - inside.top()) - (inside.bottom() - lamp.second)), 1)
        << "lamp rows " << lamp.first << "-" << lamp.second;
    EXPECT_LE(std::abs((words.first - inside.top()) - (inside.bottom() - words.second)), 1)
        << "word rows " << words.first << "-" << words.second;
  }
  EXPECT_TRUE(w.grab()
                  .toImage()
                  .copy(0, 760, 420, 40)
                  .scaled(1680, 160)
                  .save(ShotPath("bottom_bar_link_badge_x4.png")));
}

// The title strip's words stand on one baseline: the captions Preset,
// Music, Mic and Eff, the mode shown and the words of the recall and
// store buttons, which are as large as the bottom bar's captions.
TEST(TitleStrip, EveryWordOnOneBaselineAndTheButtonWordsAsLargeAsTheBottomBars) {
  auto rig = std::make_unique<ConsoleRig>();
  FrmEQ& w = ShownAtDefaultSize(*rig);
  const QImage shot = w.grab().toImage();
  const auto strip = [&](int left, int right) {
    return QRect(w.Picture2->mapTo(&w, QPoint(left, 1)), QSize(right - left, 28));
  };
  const auto words = [&](const QWidget* b) {
    return QRect(b->mapTo(&w, QPoint(3, 2)), b->size() - QSize(6, 4));
  };
  const struct {
    const char* name;
    QRect area;
  } labels[] = {
      // The captions, between the controls left of them and what they name.
      {"Preset", strip(2, w.cmdPreShow->x())},
      {"Music", strip(w.cmdSaveDevice->geometry().right() + 1, w.MyScrollBar[0]->x())},
      {"Mic", strip(w.SingleMute[0]->geometry().right() + 1, w.MyScrollBar[1]->x())},
      {"Eff", strip(w.SingleMute[1]->geometry().right() + 1, w.MyScrollBar[2]->x())},
      {"the mode", words(w.cmdPreShow)},
      {"recall", words(w.cmdLoad)},
      {"store", words(w.cmdSaveDevice)},
  };
  const int baseline = LightRows(shot, labels[0].area, 128).second;
  ASSERT_GT(baseline, 0);
  for (const auto& l : labels) {
    const auto [top, bottom] = LightRows(shot, l.area, 128);
    ASSERT_GE(top, 0) << l.name;
    EXPECT_EQ(bottom, baseline) << l.name;
  }
  const auto bar =
      InkRows(shot, QRect(w.cmdReset->mapTo(&w, QPoint(3, 2)), w.cmdReset->size() - QSize(6, 4)));
  for (const QWidget* b : {w.cmdLoad, w.cmdSaveDevice}) {
    const auto [top, bottom] = LightRows(shot, words(b), 128);
    EXPECT_GE(bottom - top, bar.second - bar.first)
        << "rows " << top << "-" << bottom << " against the bottom bar's " << bar.first << "-"
        << bar.second;
  }
  EXPECT_TRUE(shot.copy(0, 0, 490, 34).scaled(1960, 136).save(ShotPath("title_strip_x4.png")));
}

// Offline, before any click: the key, the input, the fader mutes, the
// bypass and the SING/DISCO and MAN/AUTO pairs show the parameter table.
TEST(FirstScreen, ShowsTheTableBeforeAnyClickOffline) {
  auto rig = std::make_unique<ConsoleRig>();
  FrmEQ& w = rig->W();
  QCoreApplication::processEvents();
  ASSERT_FALSE(rig->Link().DeviceOnline);
  const GlobalValue& gv = rig->Gv();
  auto at = [&](int addr) { return gv.ParamTable.At(kSlotSing, addr).Value; };

  // The factory key is the neutral one, which the display reads as 0.
  EXPECT_EQ(at(Communications::kKeyAddr), Communications::kKeyNeutral);
  EXPECT_EQ(w.ToneLabel->Value(), Communications::kKeyNeutral);
  const int input = at(2563);
  ASSERT_GE(input, 0);
  ASSERT_LT(input, static_cast<int>(w.OptionInput.size()));
  for (int i = 0; i < static_cast<int>(w.OptionInput.size()); ++i)
    EXPECT_EQ(w.OptionInput[i]->Value(), i == input ? 1 : 0) << "input " << i;
  for (int k = 0; k < 3; ++k) EXPECT_EQ(w.SingleMute[k]->Value(), at(2593 + k)) << "mute " << k;
  EXPECT_EQ(w.cmdByPass->Value(), at(2582));

  // SING and MAN: the table's setting and switching flags.
  ASSERT_EQ(at(BulkTransfers::kBassModeAddr), 0);
  ASSERT_EQ(at(BulkTransfers::kBassAutoAddr), 0);
  EXPECT_EQ(w.cmdBassMode[0]->Value(), 1);
  EXPECT_EQ(w.cmdBassMode[1]->Value(), 0);
  EXPECT_EQ(w.cmdBassAutoControl2[0]->Value(), 1);
  EXPECT_EQ(w.cmdBassAutoControl2[1]->Value(), 0);
  EXPECT_EQ(w.cmdBassAutoControl->Value(), 0);

  EXPECT_TRUE(w.grab().toImage().save(ShotPath("startup.png")));
}

}  // namespace
}  // namespace brelix::test
