/*
 * Builds a frame window whose menu bar loads and unloads one FrmEQ main window and forwards two
 * commands to that window's dialog hooks. The constructor creates the actions, sizes the frame and
 * loads the main window at once, so the device action starts checked. The device action toggles:
 * it unloads a loaded window, or else drops any leftover window and loads a fresh one. The frame
 * centres itself once, on its first show.
 */
#include "ui/MdiMain.h"

#include <QAction>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>

#include "platform/Notifier.h"
#include "ui/CentreOnScreen.h"
#include "ui/ConsoleContext.h"
#include "ui/FrmEQ.h"
#include "ui/ProgramIcon.h"

namespace brelix {
namespace {
// Divisor turning the design's sizes into pixels: 13245 / 15 = 883.
constexpr int kTwips = 15;
}  // namespace

MdiMain::MdiMain(ConsoleContext& ctx, Notifier& notifier, QWidget* parent)
    : QMainWindow(parent), ctx_(ctx), notifier_(notifier), area_(new QMdiArea(this)) {
  setWindowTitle(QStringLiteral("Brelix_Series"));
  setWindowIcon(ProgramIcon());
  setCentralWidget(area_);
  QMenu* device = menuBar()->addMenu(QStringLiteral("设备"));
  Cmd_tq4700 = device->addAction(QStringLiteral("ZEM4700"));
  Cmd_tq4700->setCheckable(true);
  CmdProgramSetup = menuBar()->addAction(QStringLiteral("程序管理"));
  CmdStartupSettings = menuBar()->addAction(QStringLiteral("开机设置"));
  CmdAbout = menuBar()->addAction(QStringLiteral("关于"));
  connect(Cmd_tq4700, &QAction::triggered, this, [this] { Cmd_tq4700_Click(); });
  connect(CmdProgramSetup, &QAction::triggered, this, [this] { CmdProgramSetup_Click(); });
  connect(CmdStartupSettings, &QAction::triggered, this, [this] { CmdStartupSettings_Click(); });
  connect(CmdAbout, &QAction::triggered, this, [this] { CmdAbout_Click(); });
  // That is 883 x 466 pixels plus the menu bar's height, so the bar does not eat into the area
  // below it.
  resize(13245 / kTwips, 6990 / kTwips + menuBar()->sizeHint().height());
  MDIForm_Load();
}

MdiMain::~MdiMain() = default;

void MdiMain::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  // Once its frame is known, so the frame is what sits in the middle.
  if (centred_) return;
  centred_ = true;
  CentreOnScreen(*this);
}

bool MdiMain::MainFormLoaded() const { return frmEQ_ && frmEQ_->MainFormLoaded; }

void MdiMain::MDIForm_Load() { LoadMainWindow(); }

void MdiMain::LoadMainWindow() {
  frmEQ_ = std::make_unique<FrmEQ>(ctx_);
  frmEQ_->InstallDialogs();
  frmEQ_->show();
  Cmd_tq4700->setChecked(true);
}

void MdiMain::UnloadMainWindow() {
  frmEQ_->close();
  // A close refused (or deferred until a reply wait ends) keeps it loaded.
  if (frmEQ_->isVisible()) {
    Cmd_tq4700->setChecked(true);
    return;
  }
  // The window is destroyed only after the close has taken effect; the device action then shows it
  // unloaded.
  frmEQ_.reset();
  Cmd_tq4700->setChecked(false);
}

void MdiMain::Cmd_tq4700_Click() {
  if (MainFormLoaded()) {
    UnloadMainWindow();
    return;
  }
  // A window that exists but does not report itself loaded is dropped first, and AppClosing is
  // reset before the new window is built.
  frmEQ_.reset();
  ctx_.Link().AppClosing = false;
  LoadMainWindow();
}

void MdiMain::CmdProgramSetup_Click() {
  // Each dialog hook may be empty; both commands do nothing until the main window has loaded and
  // installed its dialogs.
  if (MainFormLoaded() && frmEQ_->Dialogs.ShowInstallerPassword)
    frmEQ_->Dialogs.ShowInstallerPassword();
}

void MdiMain::CmdStartupSettings_Click() {
  if (MainFormLoaded() && frmEQ_->Dialogs.ShowDeviceSetting) frmEQ_->Dialogs.ShowDeviceSetting();
}

void MdiMain::CmdAbout_Click() {
  notifier_.Show("Brelix_Series Version 1.0.0\r\nConsole for Brelix USB digital audio processors.",
                 MsgIcon::Exclamation, MsgButtons::Ok, "About Brelix_Series");
}

}  // namespace brelix
