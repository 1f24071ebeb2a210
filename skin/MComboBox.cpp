#include "skin/MComboBox.h"

#include <QEvent>
#include <QHideEvent>
#include <QListWidget>
#include <QMouseEvent>
#include <QScreen>
#include <array>
#include <cmath>

#include "skin/SkinFont.h"

namespace brelix {
namespace {

// The list is placed by rules written in twips; logical pixels are 15 twips
// (Qt's own scaling handles other screens).
constexpr int kTwips = 15;
constexpr int kRowHeight = 13;  // a 10-point list font's row

int ToPixels(double twips) { return static_cast<int>(std::nearbyint(twips / kTwips)); }

struct ListDef {
  std::array<const char*, 11> items;
  double height;  // pixels
};

// clang-format off
constexpr std::array<ListDef, MComboBox::kShowTypeCount> kLists = {{
  {{"LinkWitz 48dB", "LinkWitz 24dB", "ButterWorth 12dB", "Bessel 24dB", "Bessel 12dB"}, 67.5},
  {{"ButterWorth 12dB", "ButterWorth 24dB"}, 33.75},
  {{"AUTO", "KTV", "PRO", "SPCH", "USER1", "USER2", "USER3", "USER4", "USER5"}, 123.3},
  {{"Custom", "Room", "Small Hall", "Large Hall", "Voice"}, 68.5},
  {{"Auto", "Manual"}, 33.75},
  {{"OFF", "1", "2", "3"}, 54.0},
  {{"-6dB", "-3dB", "0dB", "+3dB"}, 54.0},
  {{"POP", "PRO", "STE", "P01", "P02", "P03", "P04", "P05", "P06", "P07"}, 137.0},
  {{"1", "2", "3"}, 47.25},
  {{"None", "RL08", "RL10", "ORBEL6", "ORBEL6F", "ORBEL8"}, 87.75},
  {{"None", "RL10", "RL12", "KWD10", "KWD12", "Zu510", "Zu512", "YP08", "ORBEL8", "ORBEL10",
    "ORBEL12"}, 150.7},
  {{"4 Ohms", "8 Ohms"}, 33.75},
}};
// clang-format on

bool InRange(std::int32_t showType) {
  return showType >= 0 && showType < MComboBox::kShowTypeCount;
}

}  // namespace

// The floating item list: a pop-up window child of its control, so that it
// can extend past the owning window and is placed relative to it (which
// also works where windows cannot be put at screen coordinates). It never
// takes the focus; the control decides what each press means.
class ComboPopup : public QFrame {
 public:
  explicit ComboPopup(MComboBox& owner) : QFrame(&owner, Qt::Popup), owner_(owner) {
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    setFrameShape(QFrame::Box);
    setLineWidth(1);
    setStyleSheet(QStringLiteral("ComboPopup { background: #15181c; border: 1px solid #4a9aff; }"));
    list_ = new QListWidget(this);
    list_->setObjectName(QStringLiteral("List1"));
    list_->setFocusPolicy(Qt::NoFocus);
    list_->setFrameShape(QFrame::NoFrame);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->setUniformItemSizes(true);
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list_->setFont(MComboBox::ItemFont());
    list_->setStyleSheet(QStringLiteral(
        "QListWidget { background: #15181c; color: #dddddd; border: none; outline: none; }"
        "QListWidget::item { padding-left: 3px; border: none; }"
        "QListWidget::item:selected { background: #2d8cf0; color: #ffffff; }"));
    list_->viewport()->setMouseTracking(true);
    list_->viewport()->installEventFilter(this);
  }

  QListWidget& List() { return *list_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched != list_->viewport()) return false;
    switch (event->type()) {
      case QEvent::MouseMove: {
        // Hot tracking: the item under the pointer, by the view's own hit test.
        if (owner_.Blocked()) return true;
        const auto* move = static_cast<QMouseEvent*>(event);
        const QModelIndex at = list_->indexAt(move->position().toPoint());
        if (at.isValid()) list_->setCurrentRow(at.row());
        return true;
      }
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonDblClick: {
        const auto* press = static_cast<QMouseEvent*>(event);
        const QModelIndex at = list_->indexAt(press->position().toPoint());
        owner_.ChooseRow(at.isValid() ? at.row() : -1);
        return true;
      }
      case QEvent::MouseButtonRelease:
        return true;
      default:
        return false;
    }
  }

  void mousePressEvent(QMouseEvent* event) override {
    const QPoint global = event->globalPosition().toPoint();
    if (rect().contains(event->position().toPoint())) {
      owner_.ChooseRow(-1);  // on the frame, not on an item
      return;
    }
    // A press outside closes the list; on the face it must not reopen it.
    const bool onFace = owner_.rect().contains(owner_.mapFromGlobal(global));
    setAttribute(Qt::WA_NoMouseReplay, onFace);
    close();
  }

  void mouseReleaseEvent(QMouseEvent*) override { owner_.FaceReleased(); }

  // The list fills the pop-up inside its one-pixel border; no layout, so
  // the pop-up keeps exactly the size the control gives it.
  void resizeEvent(QResizeEvent* event) override {
    QFrame::resizeEvent(event);
    list_->setGeometry(rect().adjusted(1, 1, -1, -1));
  }

  void hideEvent(QHideEvent* event) override {
    QFrame::hideEvent(event);
    owner_.ListClosed();
  }

 private:
  MComboBox& owner_;
  QListWidget* list_ = nullptr;
};

MComboBox::MComboBox(GdiDraw& gdi, const SkinModelView& model, QWidget* parent)
    : SkinnedControl(gdi, model, parent) {
  popup_ = new ComboPopup(*this);
  popup_->hide();
  setFocusPolicy(Qt::NoFocus);
}

MComboBox::~MComboBox() = default;

MComboBox* MComboBox::Create(const Row& row, GdiDraw& gdi, const SkinModelView& model,
                             QWidget* parent) {
  auto* combo = new MComboBox(gdi, model, parent);
  combo->move(row.x, row.y);
  combo->showType_ = row.showType;
  combo->SkinnedControl::SetEnabled(row.enabled);
  combo->Fill();
  combo->SetSpecialFeature(QString::fromUtf8(row.specialFeature.data(),
                                             static_cast<qsizetype>(row.specialFeature.size())));
  const QSize size = FaceOf(row.showType).size;
  combo->setFixedSize(size);
  combo->popup_->resize(std::max(1, size.width() - ToPixels(50)), ListHeight(row.showType));
  return combo;
}

QStringList MComboBox::Items(std::int32_t showType) {
  QStringList items;
  if (!InRange(showType)) return items;
  for (const char* item : kLists[static_cast<std::size_t>(showType)].items) {
    if (item) items.append(QString::fromUtf8(item));
  }
  return items;
}

int MComboBox::ListHeight(std::int32_t showType) {
  if (!InRange(showType)) return kRowHeight;
  return static_cast<int>(std::nearbyint(kLists[static_cast<std::size_t>(showType)].height));
}

MComboBox::Face MComboBox::FaceOf(std::int32_t showType) {
  switch (showType) {
    case 0:
    case 1:
      return {
          QSize(138, 21),       150,         QPoint(3, 0), 151, 152, QPoint(117, 5), QPoint(117, 7),
          showType ? 224 : 153, QPoint(6, 6)};
    case 7:
      return {QSize(70, 21), 393,           QPoint(0, 0), 394,         394,
              QPoint(54, 2), QPoint(54, 3), 229,          QPoint(0, 0)};
    default:
      break;
  }
  Face face{QSize(87, 20), 384, QPoint(0, 0), 227, 228, QPoint(74, 6),
            QPoint(74, 8), 0,   QPoint(0, 0)};
  if (showType == 3) {
    face.firstItemImage = 318;
    face.itemAt = QPoint(6, 4);
  } else if (showType == 4) {
    face.firstItemImage = 363;
  } else if (showType == 5) {
    face.firstItemImage = 365;
  } else if (showType == 6) {
    face.firstItemImage = 369;
  }
  return face;
}

QFont MComboBox::ItemFont() { return SkinFont::AtPixelSize(12); }

QWidget* MComboBox::ListPopup() const { return popup_; }
QListWidget* MComboBox::List1() const { return &popup_->List(); }

void MComboBox::Fill() {
  items_ = Items(showType_);
  QListWidget& list = popup_->List();
  list.clear();
  for (const QString& item : items_) {
    auto* row = new QListWidgetItem(item, &list);
    row->setSizeHint(QSize(0, kRowHeight));
  }
  listIndex_ = items_.isEmpty() ? -1 : 0;
}

std::int32_t MComboBox::Value() const { return listIndex_ + (showType_ == 8 ? 1 : 0); }

void MComboBox::SetValue(std::int32_t value) {
  if (showType_ == 8) value -= 1;
  if (value >= ItemCount()) value = ItemCount() - 1;
  if (value < -1) value = -1;  // anything below the first item is no selection
  listIndex_ = value;
  Refresh();
}

void MComboBox::SetEnabled(bool enabled) {
  SkinnedControl::SetEnabled(enabled);
  if (!enabled) CloseList();
}

void MComboBox::UserControl_LostFocus() {
  if (dropped_) CloseList();
}

void MComboBox::UpdateLocks() {
  locked_ = Addr() != -1 && IsParamHidden();
  if (Blocked()) dropped_ = false;
}

namespace {
// Frame 384 less a clear strip at its left, so that the text starts four
// pixels inside the frame's edge.
constexpr QRect kTextFaceBox(3, 0, 69, 20);
}  // namespace

void MComboBox::DrawFace(QPainter& g) {
  const Face face = FaceOf(showType_);
  float angle = 0;
  Gdi().DrawPNG(QString::number(face.frameId), g, static_cast<float>(face.frameAt.x()),
                static_cast<float>(face.frameAt.y()), angle);
  if (listIndex_ >= 0 && listIndex_ < ItemCount()) {
    if (face.firstItemImage != 0) {
      Gdi().DrawPNG(QString::number(face.firstItemImage + listIndex_), g,
                    static_cast<float>(face.itemAt.x()), static_cast<float>(face.itemAt.y()),
                    angle);
    } else {
      // Left-aligned with the same clear room the label images keep.
      Gdi().DrawSkinTextInBox(g, items_[listIndex_], 0xFFFFFFFF, kTextFaceBox, 0, ItemFont());
    }
  }
  const QPoint arrowAt = pressed_ ? face.pressedArrowAt : face.arrowAt;
  Gdi().DrawPNG(QString::number(pressed_ ? face.pressedArrowId : face.arrowId), g,
                static_cast<float>(arrowAt.x()), static_cast<float>(arrowAt.y()), angle);
  if (Blocked()) Gdi().DrawPNG(QStringLiteral("316"), g, 0, 0, angle);
}

void MComboBox::OnRefreshed() { PlaceList(); }

void MComboBox::PlaceList() {
  if (!dropped_ || !isVisible()) {
    dropped_ = false;
    if (popup_->isVisible()) popup_->hide();
    return;
  }
  // Below unless the list would come within about 80 twips of the bottom
  // of the control's own screen.
  const QPoint origin = mapToGlobal(QPoint(0, 0));
  const double top = origin.y() * kTwips;
  const double left = origin.x() * kTwips;
  const double H = height() * kTwips;
  const double L = popup_->height() * kTwips;
  const QScreen* s = screen();
  const bool below = OpensBelow(origin.y(), height(), popup_->height(),
                                s ? s->geometry().y() + s->geometry().height() : 1 << 20);
  const double y = below ? top + H - 19 : top - L - 1;
  popup_->move(ToPixels(left + 30), ToPixels(y));
  QListWidget& list = popup_->List();
  if (listIndex_ >= 0 && listIndex_ < list.count()) {
    list.setCurrentRow(listIndex_);
  } else {
    list.setCurrentRow(-1);
    list.clearSelection();
  }
  if (!popup_->isVisible()) popup_->show();
  popup_->raise();
}

bool MComboBox::OpensBelow(int top, int height, int listHeight, int screenBottom) {
  // In twips: 99 for the fit test (the list itself overlaps by 19).
  const double b = std::nearbyint(static_cast<double>(top + height) * kTwips - 99);
  return b + static_cast<double>(listHeight) * kTwips < static_cast<double>(screenBottom) * kTwips;
}

void MComboBox::CloseList() {
  dropped_ = false;
  pressed_ = false;
  if (popup_->isVisible()) popup_->hide();
  Refresh();
}

void MComboBox::ChooseRow(int row) {
  UpdateLocks();
  const bool counts = !Blocked() && isVisible() && isEnabled();
  if (!counts || row < 0 || row >= ItemCount()) {
    // Blocked, gone, or below the last item: the list closes, nothing chosen.
    CloseList();
    return;
  }
  listIndex_ = row;
  CloseList();
  emit Click(listIndex_ + (showType_ == 8 ? 1 : 0));
}

void MComboBox::ListClosed() {
  if (!dropped_) return;  // closed by the control itself
  dropped_ = false;
  Refresh();
}

void MComboBox::FaceReleased() {
  if (!pressed_) return;
  pressed_ = false;
  Refresh();
}

void MComboBox::mousePressEvent(QMouseEvent*) {
  if (Blocked()) return;
  pressed_ = true;
  dropped_ = !dropped_;
  Refresh();
}

// A fast second press on the face opens or closes the list like any press.
void MComboBox::mouseDoubleClickEvent(QMouseEvent* event) { mousePressEvent(event); }

void MComboBox::mouseReleaseEvent(QMouseEvent*) {
  if (Blocked()) return;
  pressed_ = false;
  Refresh();
}

void MComboBox::hideEvent(QHideEvent* event) {
  SkinnedControl::hideEvent(event);
  if (dropped_ || popup_->isVisible()) CloseList();
}

void MComboBox::changeEvent(QEvent* event) {
  SkinnedControl::changeEvent(event);
  if (event->type() == QEvent::EnabledChange && !isEnabled() && dropped_) CloseList();
}

}  // namespace brelix
