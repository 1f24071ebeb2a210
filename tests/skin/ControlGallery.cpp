/*
 * Renders one image of skinned MBtnFlag buttons and MComboBox lists. Each entry of the two tables
 * becomes a control on a dark panel backed by a FakeSkinModel, laid out left to right in wrapping
 * rows. After the panel is shown, the controls initialise their backgrounds and refresh, pressed
 * lists get a press without a release, and the list captioned "open" is opened so its popup can be
 * grabbed. The panel grab, the popup image and a caption above each control are then painted into
 * the returned strip.
 */
#include "tests/skin/ControlGallery.h"

#include <QApplication>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <string_view>
#include <vector>

#include "skin/GdiDraw.h"
#include "skin/MBtnFlag.h"
#include "skin/MComboBox.h"
#include "tests/support/qt/FakeSkinModel.h"

namespace brelix::test {
namespace {

// Entries marked locked are bound to this address, which the model flags in its hide map.
constexpr int kLockedAddr = 1813;

// list is the comma-separated index string given to the button as pngIndexStr; value and enabled
// go into its row unchanged.
struct ButtonShot {
  const char* caption;
  std::string_view list;
  std::int32_t value;
  bool enabled;
  bool locked;
};

// value goes to SetValue after creation, and pressed lists receive a press without a release.
struct ListShot {
  const char* caption;
  std::int32_t showType;
  std::int32_t value;
  bool enabled;
  bool pressed;
};

// clang-format off
constexpr ButtonShot kButtons[] = {
  {"tab", "158,159", 0, true, false},        {"tab selected", "158,159", 1, true, false},
  {"Mic 3 tab", "162,163,385", 0, true, false}, {"Mic 3 disabled", "162,163,385", 0, false, false},
  {"Rec disabled", "174,175,387", 0, false, false},
  {"mute", "142,143", 0, true, false},       {"muted", "142,143", 1, true, false},
  {"mute locked", "142,143", 0, true, true}, {"Echo EQ", "289,288", 0, true, false},
  {"Echo EQ selected", "289,288", 1, true, false}, {"Advanced", "312,313", 0, true, false},
  {"Advanced off", "312,313", 0, false, false}, {"Recall", "389,390", 0, true, false},
  {"Recall held", "389,390", 1, true, false}, {"Save", "391,392", 0, true, false},
  {"Positive", "380,381", 0, true, false},   {"Reverse locked", "380,381", 1, true, true},
  {"lamp", "379,378", 1, true, false},       {"lamp locked", "379,378", 1, true, true},
  {"radio", "218,219,388", 1, true, false},  {"radio off", "218,219,388", 1, false, false},
  {"SING", "280,281", 1, true, false},       {"DISCO", "282,283", 0, true, false},
  {"online", "361,362,359", 1, true, false}, {"key", "253,254,255,256,257,258,259", 3, true, false},
};

constexpr ListShot kLists[] = {
  {"Sub filter", 0, 0, true, false},         {"Main filter", 1, 1, true, false},
  {"reverb", 3, 2, true, false},             {"preset", 7, 3, true, false},
  {"start mode", 2, 4, true, false},         {"speaker", 9, 4, true, false},
  {"speaker 2", 10, 9, true, false},         {"impedance", 11, 1, true, false},
  {"type 8 none", 8, 0, true, false},        {"trim", 6, 0, true, false},
  {"auto/manual", 4, 1, true, false},        {"count", 5, 0, true, false},
  {"pressed", 1, 0, true, true},             {"locked", 0, 2, true, false},
  {"disabled", 2, 1, false, false},          {"open", 9, 2, true, false},
};
// clang-format on

struct Placed {
  QWidget* control;
  const char* caption;
};

}  // namespace

QImage RenderButtonsAndLists(SkinImages& images, int width) {
  FakeSkinModel model;
  model.hide[kLockedAddr] = 1;
  GdiDraw gdi(images, model);
  QWidget panel;
  panel.setAutoFillBackground(true);
  QPalette palette = panel.palette();
  palette.setColor(QPalette::Window, QColor(0x1d, 0x20, 0x25));
  panel.setPalette(palette);

  constexpr int kGap = 14;
  constexpr int kCaption = 14;
  std::vector<Placed> placed;
  int x = kGap;
  // y starts below a caption band, so each caption, drawn 4 px above its control, stays inside the
  // panel.
  int y = kGap + kCaption;
  int rowHeight = 0;
  // Each control takes a cell at least 92 px wide and wraps to a new row when the cell and its gap
  // would pass width. With width 400, 92 px cells start at x 14, 120 and 226; one at 332 would end
  // at 438, so it wraps to x 14, and y grows by the row's tallest control plus the gap and caption
  // band.
  const auto place = [&](QWidget* w, const char* caption) {
    const int cell = std::max(w->width(), 92);
    if (x + cell + kGap > width) {
      x = kGap;
      y += rowHeight + kGap + kCaption;
      rowHeight = 0;
    }
    w->move(x, y);
    x += cell + kGap;
    rowHeight = std::max(rowHeight, w->height());
    placed.push_back({w, caption});
  };

  std::vector<MBtnFlag*> buttons;
  for (const ButtonShot& b : kButtons) {
    MBtnFlag::Row row;
    row.pngIndexStr = b.list;
    row.value = b.value;
    row.actionType = MBtnFlag::kClickOnly;
    row.enabled = b.enabled;
    auto* button = MBtnFlag::Create(row, gdi, model, &panel);
    if (b.locked) button->SetAddr(kLockedAddr);
    buttons.push_back(button);
    place(button, b.caption);
  }
  // Lists start on a row of their own, with room below for the open one.
  x = width;
  std::vector<MComboBox*> lists;
  MComboBox* open = nullptr;
  for (const ListShot& l : kLists) {
    MComboBox::Row row;
    row.showType = l.showType;
    row.enabled = l.enabled;
    auto* list = MComboBox::Create(row, gdi, model, &panel);
    if (std::string_view(l.caption) == "locked") list->SetAddr(kLockedAddr);
    list->SetValue(l.value);
    if (std::string_view(l.caption) == "open") open = list;
    lists.push_back(list);
    place(list, l.caption);
  }
  // The panel ends below the last row and gap, plus ListHeight(9) and 4 px when a list is open, so
  // its popup has room.
  panel.resize(width, y + rowHeight + kGap + (open ? MComboBox::ListHeight(9) + 4 : 0));
  panel.show();
  for (MBtnFlag* b : buttons) {
    b->BkGround_Init();
    b->Refresh();
  }
  for (MComboBox* l : lists) {
    l->BkGround_Init();
    l->Refresh();
  }
  // A pressed face: the press without its release.
  for (std::size_t i = 0; i < lists.size(); ++i) {
    if (!kLists[i].pressed) continue;
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), lists[i]->mapToGlobal(QPointF(5, 5)),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    // The second press closes the list the first opened; the arrow stays down.
    QApplication::sendEvent(lists[i], &press);
    QApplication::sendEvent(lists[i], &press);
  }
  QImage popupShot;
  QPoint popupAt;
  if (open) {
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), open->mapToGlobal(QPointF(5, 5)),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(open, &press);
    QListWidget* view = open->List1();
    view->setCurrentRow(3);  // the row under the pointer
    // The popup has a global position of its own, so panel.grab leaves it out; it is grabbed
    // alone, and its position is mapped into panel coordinates for drawing over the strip.
    popupShot = open->ListPopup()->grab().toImage();
    popupAt = panel.mapFromGlobal(open->ListPopup()->pos());
  }

  QImage strip = panel.grab().toImage();
  QPainter p(&strip);
  if (!popupShot.isNull()) p.drawImage(popupAt, popupShot);
  QFont font;
  font.setPixelSize(10);
  p.setFont(font);
  p.setPen(QColor(0x9a, 0xa0, 0xa8));
  // Each caption sits 4 px above its control's top-left corner, inside the caption band.
  for (const Placed& c : placed) p.drawText(c.control->pos() + QPoint(0, -4), c.caption);
  p.end();
  // The open list is told it lost focus only after both grabs have been taken.
  if (open) open->UserControl_LostFocus();
  return strip;
}

}  // namespace brelix::test
