#pragma once

#include <QString>
#include <array>
#include <cstdint>
#include <map>
#include <string>

#include "ui/ConsoleDialog.h"
#include "ui/DialogContext.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QWidget;

namespace brelix {

// "密码管理": the installer proves a password to the processor (which keeps
// and checks them) and then uses what it unlocks: the keyboard-lock
// password the automatic panel keyboard lock (2574), the administrator
// password the user level (2592) and the changes of both passwords.
// Modeless; closing it locks both levels in the processor again.
class FrmProgramManager : public ConsoleDialog {
  Q_OBJECT

 public:
  static constexpr int kClientWidth = 465;
  static constexpr int kClientHeight = 369;
  static constexpr std::int32_t kKeyLockAddr = 2574;
  static constexpr std::int32_t kUserLevelAddr = 2592;
  static constexpr std::int32_t kKeyLockLevel = 0;
  static constexpr std::int32_t kAdminLevel = 2;
  static constexpr int kKeyLockDigits = 4;
  static constexpr int kAdminDigits = 6;

  explicit FrmProgramManager(const DialogContext& ctx, QWidget* parent = nullptr);
  ~FrmProgramManager() override;

  void Command4_Click();  // verify the keyboard-lock password
  void Command5_Click();  // verify the administrator password
  void Command6_Click();  // change the administrator password
  void Command7_Click();  // change the keyboard-lock password
  void Option1_Click(int index);
  void Option2_Click(int index);

  QLineEdit* Text(int n) const { return texts_.at(static_cast<std::size_t>(n)); }
  QPushButton* Command(int n) const { return commands_.at(static_cast<std::size_t>(n)); }
  QRadioButton* Option1(int index) const { return option1_.at(static_cast<std::size_t>(index)); }
  QRadioButton* Option2(int index) const { return option2_.at(static_cast<std::size_t>(index)); }
  QGroupBox* Frame(int n) const;
  QLabel* Label(int n) const;

 protected:
  // Locks both levels again while online (or online when the program
  // began to close), after every proof or change sent before.
  void Form_Unload() override;
  void showEvent(QShowEvent* event) override;

 private:
  struct Messages {
    const char* empty;  // nullptr: focus only
    const char* notDigits;
    const char* length;
  };
  // The field's text is digits of the given count; otherwise its message
  // (if any) is shown, focus goes into the field and false comes back.
  bool CheckField(QLineEdit* field, int digits, const Messages& m);
  // PutDigits of the field; a refusal counts as not digits.
  bool PutField(QLineEdit* field, std::int32_t first, const char* notDigits);
  // Command 8; true when the processor answered "S". ok false when the
  // exchange itself failed.
  bool Exchange(std::int32_t level, std::int32_t operation, bool& ok);
  void Verify(QLineEdit* field, std::int32_t level, int digits, const char* lengthMessage);
  void Change(std::int32_t level, int digits, QLineEdit* old, QLineEdit* neu, QLineEdit* confirm,
              const char* oldLength, const char* newLength, const char* confirmLength);
  void Refuse(QLineEdit* field, const char* message);
  void StoreOption(std::int32_t addr, int index);
  bool Offline();
  void Build();

  DialogContext ctx_;
  bool loaded_ = false;
  bool centred_ = false;
  std::map<std::string, QWidget*> widgets_;
  std::array<QLineEdit*, 10> texts_{};      // Text2..Text9 at their numbers
  std::array<QPushButton*, 8> commands_{};  // Command4..Command7 at their numbers
  std::array<QRadioButton*, 2> option1_{};
  std::array<QRadioButton*, 2> option2_{};
};

}  // namespace brelix
