/*
 * Builds and runs the dialog offered at close, which can store the current setting into a user
 * mode, save a preset file, or both. Build creates every widget from a row table, keyed by its
 * name, and then looks up the four working controls by name. A Save press runs in a fixed order:
 * check the file name, store to the user mode, write the file, show one closing message, then
 * accept. QPointer guards let the press stop quietly if the dialog is deleted while the store's
 * waits run events. Cancel only rejects.
 */
#include "ui/FrmExitSave.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

#include "link/BusyScope.h"
#include "link/Communications.h"
#include "link/PresetFiles.h"
#include "model/GlobalValue.h"
#include "platform/EventPump.h"
#include "platform/Notifier.h"
#include "skin/C_ProgressBar.h"
#include "ui/CentreOnScreen.h"
#include "ui/DialogTables.h"

namespace brelix {
namespace {

// Table sizes are in twips, at 15 per pixel: 1500 twips gives 100 px, and 100 twips gives 6.67,
// which rounds to 7 px.
int Px(std::int32_t twips) { return RoundHalfEven(twips / 15.0); }

}  // namespace

FrmExitSave::FrmExitSave(const DialogContext& ctx, PresetFiles& presets, QString presetFolder,
                         QWidget* parent)
    : ConsoleDialog(ctx, parent), ctx_(ctx), presets_(presets), folder_(std::move(presetFolder)) {
  setWindowTitle(QStringLiteral("Brelix Series"));
  setWindowIcon(ctx.icon);
  setFixedSize(kClientWidth, kClientHeight);
  setModal(true);
  Build();
}

void FrmExitSave::Build() {
  QWidget* previous = nullptr;
  for (const WidgetRow& row : DialogTables::ExitSaveWidgets()) {
    // An empty container name places the widget on the dialog itself. A named container must come
    // earlier in the table, or at() throws.
    QWidget* host = *row.container ? widgets_.at(row.container) : this;
    const QString caption = QString::fromUtf8(row.caption);
    QWidget* w = nullptr;
    switch (row.kind) {
      case WidgetKind::Frame:
        w = new QGroupBox(caption, host);
        break;
      case WidgetKind::Label:
        w = new QLabel(caption, host);
        break;
      case WidgetKind::Check:
        w = new QCheckBox(caption, host);
        break;
      case WidgetKind::Combo: {
        combo1_ = new QComboBox(host);
        combo1_->setEditable(false);
        // The combo's index i stands for user mode i + kFirstUserMode, so USER1 is mode 3 and
        // USER5 is mode 7.
        for (int i = 1; i <= 5; ++i) combo1_->addItem(QStringLiteral("USER%1").arg(i));
        combo1_->setCurrentIndex(0);
        w = combo1_;
        break;
      }
      case WidgetKind::Text:
        text1_ = new QLineEdit(host);
        w = text1_;
        break;
      case WidgetKind::Button:
        w = new QPushButton(caption, host);
        break;
      case WidgetKind::Progress:
        bar_ = new C_ProgressBar(host);
        w = bar_;
        break;
      // Rows of any other kind are skipped entirely: they get no geometry, no name entry and no
      // tab order.
      default:
        continue;
    }
    w->setGeometry(Px(row.left), Px(row.top), Px(row.width), Px(row.height));
    w->setObjectName(QString::fromUtf8(row.name));
    widgets_[row.name] = w;
    // Tab order follows the table order of the focusable widgets.
    if (previous && w->focusPolicy() != Qt::NoFocus) setTabOrder(previous, w);
    if (w->focusPolicy() != Qt::NoFocus) previous = w;
  }
  // All four names must be in the table, or at() throws. qobject_cast yields null if a row under
  // that name has another kind.
  check1_ = qobject_cast<QCheckBox*>(widgets_.at("Check1"));
  check2_ = qobject_cast<QCheckBox*>(widgets_.at("Check2"));
  command1_ = qobject_cast<QPushButton*>(widgets_.at("Command1"));
  command2_ = qobject_cast<QPushButton*>(widgets_.at("Command2"));
  // The check boxes' captions run past their design height in any font
  // larger than the design's; give them the height their text needs.
  for (QCheckBox* c : {check1_, check2_}) c->resize(c->width(), c->sizeHint().height());

  // The starting state has the user-mode store on, the file save off with its name field disabled,
  // and the progress bar hidden.
  check1_->setChecked(true);
  check2_->setChecked(false);
  text1_->setEnabled(false);
  bar_->hide();
  On(check1_, &QCheckBox::clicked, [this] { Check1_Click(); });
  On(check2_, &QCheckBox::clicked, [this] { Check2_Click(); });
  On(command1_, &QPushButton::clicked, [this] { Command1_Click(); });
  On(command2_, &QPushButton::clicked, [this] { Command2_Click(); });
  // No default button: Enter in the name field saves nothing, Enter on a
  // focused button presses it.
  command1_->setAutoDefault(false);
  command2_->setAutoDefault(false);
}

void FrmExitSave::Check1_Click() { combo1_->setEnabled(check1_->isChecked()); }
void FrmExitSave::Check2_Click() { text1_->setEnabled(check2_->isChecked()); }

// "Live Set" passes, while "a.b", "C:x" and "x/y" fail. An empty name also passes here, but
// Command1_Click refuses it first.
bool FrmExitSave::PlainFileName(const QString& name) {
  for (QChar c : name)
    if (c == u'\\' || c == u':' || c == u'.' || c == u'/' || c.unicode() == 0) return false;
  return true;
}

std::string FrmExitSave::OfflineStoreMessage(int userMode) {
  // userMode 3 reads as USER1 and 7 as USER5.
  return "The device is offline: the current setting was not stored to USER" +
         std::to_string(userMode - kFirstUserMode + 1) + ".";
}

void FrmExitSave::Message(const std::string& text) {
  ctx_.notifier.Show(text, MsgIcon::Exclamation, MsgButtons::Ok);
}

bool FrmExitSave::StoreToUserMode(Store& result) {
  // At user level 0 the whole press stops, and the file save is skipped too.
  if (ctx_.model.ParamTable.At(kSlotSing, kUserLevelAddr).Value == 0) {
    Message("Guest users have no permissions to save files.");
    return false;
  }
  // Offline is not a refusal: the press goes on to the file save, and the skip is reported at the
  // end.
  if (!ctx_.link.DeviceOnline) {
    result = Store::SkippedOffline;
    return true;
  }
  const int mode = combo1_->currentIndex() + kFirstUserMode;
  // PumpOnce and SendCommand can run events, so the dialog may be deleted during them. The guard
  // is checked before each use of this.
  QPointer<FrmExitSave> self(this);
  setEnabled(false);
  bar_->show();
  bool ok = false;
  {
    // A whole operation: the link tick starts no full read inside its wait.
    BusyScope busy(ctx_.busy);
    ctx_.pump.PumpOnce();
    // If the pump deleted the dialog, no command is sent.
    ok = self && ctx_.link.SendCommand(kStoreCommand, mode, 0);
  }
  // The dialog is gone, so no member is touched and the press reports a stop.
  if (!self) return false;
  setEnabled(true);
  bar_->hide();
  result = ok ? Store::Done : Store::Failed;
  return true;
}

void FrmExitSave::Command1_Click() {
  const bool toMode = check1_->isChecked();
  const bool toFile = check2_->isChecked();
  const QString name = text1_->text();
  // Both name checks run before any store, so a bad name stores nothing to the processor.
  if (toFile && name.isEmpty()) return Message("Please enter file name.");
  if (toFile && !PlainFileName(name)) return Message("Please enter file name only!");

  Store store = Store::None;
  QPointer<FrmExitSave> self(this);
  // The store runs before the file save. A stop in the store, for a guest or a deleted dialog,
  // means no file is written.
  if (toMode && !StoreToUserMode(store)) return;
  if (!self) return;

  if (toFile) {
    if (folder_.isEmpty()) return Message("There is no preset folder to save the file in.");
    // The name "Live" becomes "<folder>/Live.BRELIX".
    const QString path = QDir(folder_).filePath(name + QString::fromLatin1(kFileExtension));
    // A folder of that name counts too: the write would fail on it.
    if (QFileInfo::exists(path) &&
        ctx_.notifier.Show("The file already exists. Do you want to replace?", MsgIcon::None,
                           MsgButtons::YesNo) != MsgAnswer::Yes)
      return;
    // A failed write has shown why; the dialog stays for another try.
    if (!presets_.SavePresetFile(path.toStdString()).ok) return;
  }

  // Exactly one closing message is shown. A failed store adds nothing, an offline skip names the
  // user mode, and Done or None reports completion.
  switch (store) {
    case Store::Failed:
      break;  // the link has said why
    case Store::SkippedOffline:
      Message(OfflineStoreMessage(combo1_->currentIndex() + kFirstUserMode));
      break;
    default:
      Message(kCompleted);
  }
  // The dialog is accepted only if it still exists after the messages.
  if (self) done(QDialog::Accepted);
}

void FrmExitSave::Command2_Click() { done(QDialog::Rejected); }

void FrmExitSave::showEvent(QShowEvent* event) {
  ConsoleDialog::showEvent(event);
  // The dialog is centred only the first time it is shown. Later shows keep wherever the user
  // moved it.
  if (centred_) return;
  centred_ = true;
  CentreOnScreen(*this);
}

}  // namespace brelix
