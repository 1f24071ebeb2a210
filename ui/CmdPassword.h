#pragma once

#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;

namespace brelix {

class Communications;
class GlobalValue;
class Notifier;

// Asks for the six-digit management password and has the processor verify
// it; the window itself holds no password. Nothing in the console opens it.
class CmdPassword : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kDigits = 6;

  CmdPassword(GlobalValue& model, Communications& link, Notifier& notifier,
              QWidget* parent = nullptr);

  bool OK = false;
  QLineEdit* Text1() const { return text1_; }
  QPushButton* Command1() const { return command1_; }

  void Command1_Click();

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void Refuse(const char* message);

  GlobalValue& model_;
  Communications& link_;
  Notifier& notifier_;
  QLabel* label1_;
  QLineEdit* text1_;
  QPushButton* command1_;
};

}  // namespace brelix
