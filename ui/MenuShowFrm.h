#pragma once

#include <QWidget>
#include <array>
#include <functional>

class QLabel;
class QListWidget;
class QPushButton;

namespace brelix {

class GlobalValue;

// Chooses which parameters of each block stay visible: the ticked items of a
// block's name list stay, the others are hidden (greyed and locked).
// Nothing in the console opens it.
class MenuShowFrm : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kTabs = 10;

  // hideChanged runs after the hide flags were applied, so the owner can
  // redraw the controls and the curve.
  explicit MenuShowFrm(GlobalValue& model, std::function<void()> hideChanged = {},
                       QWidget* parent = nullptr);

  bool OK = false;
  int CurrentList() const { return current_; }
  QListWidget* List1() const { return list1_; }
  QPushButton* Command4(int index) const { return command4_.at(index); }
  QPushButton* Command1() const { return command1_; }
  QPushButton* Command2() const { return command2_; }
  QPushButton* Command3() const { return command3_; }

  void Command4_Click(int index);
  void Command1_Click();
  void Command2_Click();
  void Command3_Click();

 private:
  void FillList();
  void StoreTicks();
  void MarkTab(int index);

  GlobalValue& model_;
  std::function<void()> hideChanged_;
  int current_ = 0;
  std::array<QPushButton*, kTabs> command4_{};
  QListWidget* list1_;
  QLabel* label1_;
  QPushButton* command1_;
  QPushButton* command2_;
  QPushButton* command3_;
};

}  // namespace brelix
