#pragma once

#include <QFont>
#include <QSize>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <string_view>

#include "skin/SkinnedControl.h"

class QListWidget;

namespace brelix {

class ComboPopup;

// The console's skinned drop-down list: one of twelve fixed item lists
// (ShowType), a skin face showing the current item as a label image or as
// text, and a floating item list that opens below or above the face.
class MComboBox : public SkinnedControl {
  Q_OBJECT

 public:
  // One list as a window declares it: place in pixels, then the saved
  // properties in the order they are read.
  struct Row {
    int x = 0;
    int y = 0;
    std::int32_t showType = 0;
    bool enabled = true;
    std::string_view specialFeature = "0";
  };

  // Face layout of a ShowType.
  struct Face {
    QSize size;
    int frameId;
    QPoint frameAt;
    int arrowId;
    int pressedArrowId;
    QPoint arrowAt;
    QPoint pressedArrowAt;
    int firstItemImage;  // 0: the item is drawn as text
    QPoint itemAt;
  };

  static constexpr std::int32_t kShowTypeCount = 12;

  MComboBox(GdiDraw& gdi, const SkinModelView& model, QWidget* parent = nullptr);
  ~MComboBox() override;

  // Creates a list from its row: placed, configured in the saved order,
  // filled, first item selected and sized by its ShowType.
  static MComboBox* Create(const Row& row, GdiDraw& gdi, const SkinModelView& model,
                           QWidget* parent);

  // The items of a ShowType, word for word; empty outside 0..11.
  static QStringList Items(std::int32_t showType);
  static Face FaceOf(std::int32_t showType);
  // Height of the open list in pixels.
  static int ListHeight(std::int32_t showType);
  // The one font of the items shown as text, on the face and in the open
  // list: the skin's sans at the size of a list row.
  static QFont ItemFont();
  // Whether a list of listHeight pixels opens below a control whose top
  // (screen pixels) and height are given, on a screen ending at screenBottom.
  static bool OpensBelow(int top, int height, int listHeight, int screenBottom);

  std::int32_t ShowType() const { return showType_; }
  // Changes the face mapping; the items stay as they were filled.
  void SetShowType(std::int32_t showType) { showType_ = showType; }
  // The selected item (from 1 for ShowType 8; 0 there means none).
  std::int32_t Value() const;
  // Selects an item (limited to the last, -1 for none) and redraws; no Click.
  void SetValue(std::int32_t value);
  // Disabling also closes an open list.
  void SetEnabled(bool enabled) override;

  // Closes an open list (the control lost the focus).
  void UserControl_LostFocus();

  std::int32_t ListIndex() const { return listIndex_; }
  int ItemCount() const { return static_cast<int>(items_.size()); }
  bool Dropped() const { return dropped_; }
  bool Pressed() const { return pressed_; }
  bool Locked() const { return locked_; }
  // The floating list: a pop-up window child of the control.
  QWidget* ListPopup() const;
  QListWidget* List1() const;

 signals:
  // A user's choice: the item's index, from 1 for ShowType 8.
  void Click(std::int32_t E_Index);

 protected:
  void UpdateLocks() override;
  void DrawFace(QPainter& g) override;
  void OnRefreshed() override;

  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  friend class ComboPopup;

  bool Blocked() const { return !Enabled() || locked_; }
  void Fill();
  // Shows the list at its place, or hides it, after the face is drawn.
  void PlaceList();
  void CloseList();
  // From the list: a press on row (or below the last row, -1).
  void ChooseRow(int row);
  // From the list: it closed itself (a press outside it).
  void ListClosed();
  void FaceReleased();

  std::int32_t showType_ = 0;
  QStringList items_;
  std::int32_t listIndex_ = -1;
  bool pressed_ = false;
  bool dropped_ = false;
  bool locked_ = false;
  ComboPopup* popup_ = nullptr;
};

}  // namespace brelix
