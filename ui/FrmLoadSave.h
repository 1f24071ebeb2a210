#pragma once

#include <QDialog>
#include <cstdint>

class QPushButton;

namespace brelix {

// An empty load dialog: two buttons without handlers. Nothing in the
// console opens it.
class FrmLoadSave : public QDialog {
  Q_OBJECT

 public:
  explicit FrmLoadSave(QWidget* parent = nullptr);

  std::uint8_t RetSelect = 0;
  QPushButton* Command1() const { return command1_; }
  QPushButton* Command2() const { return command2_; }

 private:
  QPushButton* command1_;
  QPushButton* command2_;
};

}  // namespace brelix
