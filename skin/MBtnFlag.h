#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>
#include <string_view>

#include "skin/SkinnedControl.h"

namespace brelix {

// The console's one image button: push button, toggle, two-position
// switch, radio member, page tab or indicator. It shows one skin image of
// its list, chosen by the stored value; ActionType decides what a press does.
class MBtnFlag : public SkinnedControl {
  Q_OBJECT

 public:
  // One button as a window declares it: place in pixels, then the saved
  // properties in the order they are read.
  struct Row {
    int x = 0;
    int y = 0;
    std::string_view pngIndexStr = "142,143";
    std::int32_t value = 0;  // the stored value, as saved
    std::int32_t actionType = 3;
    bool enabled = true;
    std::string_view specialFeature = "0";
  };

  // What a press does to the stored value and when Click is raised.
  enum Action : std::int32_t {
    kToggle = 0,
    kMomentary = 1,
    kClickOnly = 2,
    kSwitch = 3,
    kInvertedSwitch = 4,
  };

  MBtnFlag(GdiDraw& gdi, const SkinModelView& model, QWidget* parent = nullptr);

  // Creates a button from its row: placed, then configured property by
  // property in the saved order.
  static MBtnFlag* Create(const Row& row, GdiDraw& gdi, const SkinModelView& model,
                          QWidget* parent);

  const QString& PNGIndexStr() const { return pngIndexStr_; }
  // Splits the list anew and sizes the control to its first image.
  void SetPNGIndexStr(const QString& list);
  std::int32_t Value() const;
  // Limits, inverts (ActionType 4), stores and redraws; raises nothing.
  void SetValue(std::int32_t value);
  std::int32_t ActionType() const { return actionType_; }
  void SetActionType(std::int32_t type) { actionType_ = type; }
  // Redraws at once only with SpecialFeature "DisabledRefresh".
  void SetEnabled(bool enabled) override;

  std::int32_t StoredValue() const { return stored_; }
  bool Locked() const { return locked_; }
  // The image the next redraw draws, substitutions applied; nothing when
  // the stored value names no image (background only).
  std::optional<int> ShownImageId() const;

 signals:
  void Click();
  // True for one wheel notch away from the user, false toward.
  void Scroll(bool bDir);
  void MouseIn();
  void MouseLeave();
  // Button and Shift as bit sets (left 1, right 2, middle 4; Shift 1,
  // Ctrl 2, Alt 4); x and y in pixels from the control's top-left corner.
  void MouseDown(std::int16_t button, std::int16_t shift, float x, float y);

 protected:
  void UpdateLocks() override;
  void DrawFace(QPainter& g) override;
  void zSubclass_Proc(std::uint32_t uMsg, std::uint32_t wParam, std::int32_t lParam) override;

  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  bool Blocked() const { return !Enabled() || locked_; }
  void Press(const QMouseEvent& event);
  // Identifier k of the list as a number; nothing for a missing or
  // non-numeric entry.
  std::optional<int> ListId(qsizetype k) const;

  QString pngIndexStr_;
  QStringList images_;
  std::int32_t stored_ = 0;
  std::int32_t actionType_ = kSwitch;
  bool locked_ = false;
  bool pointerInside_ = false;
};

}  // namespace brelix
