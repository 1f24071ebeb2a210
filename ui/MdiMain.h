#pragma once

#include <QMainWindow>
#include <memory>

class QAction;
class QMdiArea;

namespace brelix {

class ConsoleContext;
class FrmEQ;
class Notifier;

// A frame with its own menu bar that loads and unloads the main window and
// opens the password and device settings dialogs through it. Nothing in the
// console opens it.
class MdiMain : public QMainWindow {
  Q_OBJECT

 public:
  MdiMain(ConsoleContext& ctx, Notifier& notifier, QWidget* parent = nullptr);
  ~MdiMain() override;

  QAction* Cmd_tq4700 = nullptr;
  QAction* CmdProgramSetup = nullptr;
  QAction* CmdStartupSettings = nullptr;
  QAction* CmdAbout = nullptr;

  // The main window while it is loaded.
  FrmEQ* MainWindow() const { return frmEQ_.get(); }
  bool MainFormLoaded() const;

  void MDIForm_Load();
  void Cmd_tq4700_Click();
  void CmdProgramSetup_Click();
  void CmdStartupSettings_Click();
  void CmdAbout_Click();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void LoadMainWindow();
  void UnloadMainWindow();

  ConsoleContext& ctx_;
  Notifier& notifier_;
  QMdiArea* area_;
  std::unique_ptr<FrmEQ> frmEQ_;
  bool centred_ = false;
};

}  // namespace brelix
