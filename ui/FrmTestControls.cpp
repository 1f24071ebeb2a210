/*
 * A test window that places a drawn caption picture and two skinned sliders made from a fixed row
 * table. The sliders are created unbound. The first show or activation binds them to the address
 * parsed from each row's tag and initialises their backgrounds, and an activated flag keeps this
 * from running twice.
 */
#include "ui/FrmTestControls.h"

#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QPixmap>

#include "skin/ScrollBarRow.h"

namespace brelix {
namespace {
// At 15 twips per pixel, 7545 by 5250 twips gives a window of 503 by 350 pixels.
constexpr int kTwips = 15;

// The two sliders as the window lays them out (twips).
constexpr std::array<ScrollBarRow, 2> kRows = {{
    {.index = 0,
     .tag = "EQ,0,0",
     .left = 4920,
     .top = 840,
     .scrollBarType = 1,
     .valueType = 15,
     .maxValue = 360,
     .labelId = 114},
    {.index = 1,
     .tag = "EQ,0,0",
     .left = 0,
     .top = 105,
     .scrollBarType = 2,
     .valueType = 0,
     .maxValue = 80,
     .labelId = 105},
}};

// The caption picture: a level name over its unit.
QPixmap CaptionPicture() {
  // 145 by 46 pixels, split into two 23-pixel rows: the name on top and the unit below.
  QPixmap pixmap(145, 46);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setPen(Qt::black);
  p.drawText(QRect(0, 0, 145, 23), Qt::AlignCenter, QStringLiteral("启动电平"));
  p.drawText(QRect(0, 23, 145, 23), Qt::AlignCenter, QStringLiteral("dBu"));
  return pixmap;
}
}  // namespace

FrmTestControls::FrmTestControls(const MScrollBar::Services& services, QWidget* parent)
    : QWidget(parent, Qt::Window), picture1_(new QLabel(this)) {
  setWindowTitle(QStringLiteral("控件测试"));
  resize(7545 / kTwips, 5250 / kTwips);
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, QColor(255, 192, 192));
  setPalette(pal);
  picture1_->setGeometry(0, 0, 145, 46);
  picture1_->setPixmap(CaptionPicture());
  for (std::size_t i = 0; i < kRows.size(); ++i) {
    // Created unbound; the first activation reads the tags.
    ScrollBarRow row = kRows[i];
    // The tag is blanked so that FromRow binds nothing; Form_Activate parses the tag from kRows
    // itself.
    row.tag = "";
    sliders_[i] = MScrollBar::FromRow(row, services, this);
  }
}

bool FrmTestControls::event(QEvent* event) {
  // Both events reach Form_Activate, and activated_ limits the binding to the first of them.
  if (event->type() == QEvent::WindowActivate || event->type() == QEvent::Show) Form_Activate();
  return QWidget::event(event);
}

void FrmTestControls::Form_Activate() {
  if (activated_) return;
  activated_ = true;
  for (std::size_t i = 0; i < kRows.size(); ++i) {
    const auto addr = ValueScales::ParseTagAddr(kRows[i].tag);
    // A tag that fails to parse leaves the slider at address -1.
    sliders_[i]->SetAddr(addr ? *addr : -1);
    sliders_[i]->BkGround_Init(false);
  }
}

}  // namespace brelix
