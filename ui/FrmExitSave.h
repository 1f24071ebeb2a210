#pragma once

#include <QString>
#include <map>
#include <string>

#include "ui/ConsoleDialog.h"
#include "ui/DialogContext.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace brelix {

class C_ProgressBar;
class PresetFiles;

// Offered while the console closes: store the current setting into one of
// the processor's user modes and/or save the parameter table as
// "<name>.BRELIX" in the preset folder. Shown modally; whatever happens
// here, the console closes afterwards.
class FrmExitSave : public ConsoleDialog {
  Q_OBJECT

 public:
  static constexpr int kClientWidth = 371;
  static constexpr int kClientHeight = 233;
  static constexpr std::int32_t kUserLevelAddr = 2592;
  static constexpr std::int32_t kStoreCommand = 3;
  static constexpr std::int32_t kFirstUserMode = 3;
  static constexpr const char* kFileExtension = ".BRELIX";
  static constexpr const char* kCompleted = "Operation completed!";

  // presetFolder: where preset files go (empty when no folder is usable).
  FrmExitSave(const DialogContext& ctx, PresetFiles& presets, QString presetFolder,
              QWidget* parent = nullptr);

  void Check1_Click();
  void Check2_Click();
  void Command1_Click();  // "Save"
  void Command2_Click();  // "Cancel"

  // A name the preset folder can take as it stands: no folder, drive or
  // extension parts, no NUL.
  static bool PlainFileName(const QString& name);
  // The message when the store was skipped because the link was down.
  static std::string OfflineStoreMessage(int userMode);

  QCheckBox* Check1() const { return check1_; }
  QCheckBox* Check2() const { return check2_; }
  QComboBox* Combo1() const { return combo1_; }
  QLineEdit* Text1() const { return text1_; }
  QPushButton* Command1() const { return command1_; }
  QPushButton* Command2() const { return command2_; }
  C_ProgressBar* ProgressBar() const { return bar_; }
  QWidget* Widget(const std::string& name) const { return widgets_.at(name); }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  enum class Store { None, Done, SkippedOffline, Failed };
  void Build();
  // Step 2: the user-mode store. False when the press must stop here.
  bool StoreToUserMode(Store& result);
  void Message(const std::string& text);

  DialogContext ctx_;
  PresetFiles& presets_;
  QString folder_;
  bool centred_ = false;
  std::map<std::string, QWidget*> widgets_;
  QCheckBox* check1_ = nullptr;
  QCheckBox* check2_ = nullptr;
  QComboBox* combo1_ = nullptr;
  QLineEdit* text1_ = nullptr;
  QPushButton* command1_ = nullptr;
  QPushButton* command2_ = nullptr;
  C_ProgressBar* bar_ = nullptr;
};

}  // namespace brelix
