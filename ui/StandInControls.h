#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>

#include "skin/SkinnedControl.h"

namespace brelix {

// Plain forms of the skinned slider, button and drop-down list with the
// members the main window uses (same names), so the window is built and
// tested before the skinned forms are wired in. They draw from the skin
// images and take simple mouse input; none of them raises an event when a
// property is written.
class StandInSlider : public SkinnedControl {
  Q_OBJECT

 public:
  StandInSlider(GdiDraw& gdi, const SkinModelView& model, QWidget* parent = nullptr);

  void SetScrollBarType(int type);
  void SetHScrollSize(int size);
  void SetValueType(int type) { valueType_ = type; }
  void SetMaxValue(int max);
  void SetEQNormalStyle(int style);
  int ScrollBarType() const { return type_; }
  int ValueType() const { return valueType_; }
  int MaxValue() const { return max_; }

  float Value() const;
  void SetValue(float v);
  int Position() const { return position_; }

  // Band fields (equaliser strips); they do not redraw.
  void SetQType(int v) { qType_ = v; }
  void SetFreq(int v) { freq_ = v; }
  void Setq(int v) { q_ = v; }
  void SetsQ(int v) { sQ_ = v; }
  void SetEQdisabled(bool v) { eqDisabled_ = v; }
  void SetForceShowFocus(bool v);
  int QType() const { return qType_; }
  int Freq() const { return freq_; }
  int q() const { return q_; }
  int sQ() const { return sQ_; }
  bool EQdisabled() const { return eqDisabled_; }
  bool ForceShowFocus() const { return focus_; }

 signals:
  void Scroll();

 protected:
  void DrawFace(QPainter& g) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;

 private:
  void Resize();
  void MoveTo(QMouseEvent* event);

  int type_ = 0;
  int hScrollSize_ = 0;
  int valueType_ = 0;
  int max_ = 80;
  int style_ = 0;
  int position_ = 40;
  int qType_ = 0;
  int freq_ = 0;
  int q_ = 0;
  int sQ_ = 0;
  bool eqDisabled_ = false;
  bool focus_ = false;
};

class StandInButton : public SkinnedControl {
  Q_OBJECT

 public:
  StandInButton(GdiDraw& gdi, const SkinModelView& model, QWidget* parent = nullptr);

  void SetPNGIndexStr(const QString& list);
  QString PNGIndexStr() const { return images_.join(','); }
  void SetActionType(int type) { actionType_ = type; }
  int ActionType() const { return actionType_; }
  std::int32_t Value() const { return actionType_ == 4 ? 1 - stored_ : stored_; }
  void SetValue(std::int32_t v);
  void SetEnabled(bool enabled) override;

 signals:
  void Click();

 protected:
  void DrawFace(QPainter& g) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  QStringList images_;
  int actionType_ = 3;
  std::int32_t stored_ = 0;
};

class StandInList : public SkinnedControl {
  Q_OBJECT

 public:
  StandInList(GdiDraw& gdi, const SkinModelView& model, QWidget* parent = nullptr);

  void SetShowType(int type);
  int ShowType() const { return showType_; }
  std::int32_t Value() const { return value_; }
  void SetValue(std::int32_t v);
  static QStringList Items(int showType);

 signals:
  void Click(std::int32_t E_Index);

 protected:
  void DrawFace(QPainter& g) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  int showType_ = 0;
  std::int32_t value_ = 0;
};

}  // namespace brelix
