/*
 * Password dialog that proves and changes the processor's keyboard-lock and administrator
 * passwords over the link, and writes two option parameters. Build creates every widget from a
 * table and registers each one under its name. It files fields, buttons and options into fixed
 * arrays by the number in their name, connects the handlers, and disables everything a proof
 * unlocks. Verify and Change share one path: check the field text, copy the digits into the
 * model's digit buffer through PutField, send command 8 through Exchange, and act on the reply
 * byte. Option handlers write only after the constructor sets loaded_, and Form_Unload sends the
 * re-lock commands.
 */
#include "ui/FrmProgramManager.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <algorithm>

#include "link/CommandFrame.h"
#include "link/Communications.h"
#include "link/ParamEdit.h"
#include "model/GlobalValue.h"
#include "platform/Notifier.h"
#include "skin/SkinFont.h"
#include "ui/CentreOnScreen.h"
#include "ui/DialogTables.h"
#include "ui/FrameFit.h"

namespace brelix {
namespace {

// Sent by Exchange and Form_Unload, with one of the three operation codes below as its operation
// argument.
constexpr std::int32_t kPasswordCommand = 8;
constexpr std::int32_t kVerify = 0;
constexpr std::int32_t kChange = 1;
constexpr std::int32_t kLockAgain = 2;
// Exchange counts a reply as accepted only when its second byte equals this.
constexpr std::uint8_t kAccepted = 'S';
constexpr const char* kOffline = "未联机时，不可执行此操作！";
constexpr const char* kNotDigits = "密码只能输入数字0~9";

// Rounds to the nearest pixel: 100 twips is 6.67 and gives 7, and 6735 gives exactly 449.
int Px(std::int32_t twips) { return RoundHalfEven(twips / 15.0); }

// Only ASCII 0..9 count: a full-width or other script's digit is refused.
bool AsciiDigitsOnly(const QString& text) {
  // all_of is true for an empty string, so CheckField tests for emptiness before calling this.
  return std::all_of(text.begin(), text.end(),
                     [](QChar c) { return c.unicode() >= u'0' && c.unicode() <= u'9'; });
}

QFont SongTi() {
  QFont f(SkinFont::Family());
  f.setPointSizeF(10.5);
  return f;
}

}  // namespace

FrmProgramManager::FrmProgramManager(const DialogContext& ctx, QWidget* parent)
    : ConsoleDialog(ctx, parent), ctx_(ctx) {
  setWindowTitle(QStringLiteral("密码管理"));
  setWindowIcon(ctx.icon);
  setFixedSize(kClientWidth, kClientHeight);
  setModal(false);
  Build();

  // Form_Load: the options show the processor's state; their handlers do
  // nothing until the load flag is set.
  const GlobalValue& m = ctx_.model;
  // Checking an option emits toggled and so reaches StoreOption, which does nothing yet because
  // loaded_ is still false. Index 1 is checked when the parameter is non-zero, and index 0 when it
  // is zero.
  const bool lockOn = m.ParamTable.At(kSlotSing, kKeyLockAddr).Value != 0;
  option1_[lockOn ? 1 : 0]->setChecked(true);
  const bool admin = m.ParamTable.At(kSlotSing, kUserLevelAddr).Value != 0;
  option2_[admin ? 1 : 0]->setChecked(true);
  loaded_ = true;
}

FrmProgramManager::~FrmProgramManager() {
  // Zeroes the model's shared digit buffer when the dialog is destroyed, whichever way it closed.
  std::fill(ctx_.model.PwdDigits.begin(), ctx_.model.PwdDigits.end(), 0);
}

void FrmProgramManager::Build() {
  for (const WidgetRow& row : DialogTables::ProgramManagerWidgets()) {
    // An empty container name puts the widget on the dialog. Otherwise the container must already
    // be in widgets_, so the table must list a frame before its contents, or at() throws.
    QWidget* host = *row.container ? widgets_.at(row.container) : this;
    const QString caption = QString::fromUtf8(row.caption);
    QWidget* w = nullptr;
    switch (row.kind) {
      case WidgetKind::Frame: {
        auto* f = new QGroupBox(caption, host);
        f->setFont(SongTi());
        w = f;
        break;
      }
      case WidgetKind::Label: {
        auto* l = new QLabel(caption, host);
        l->setFont(SongTi());
        w = l;
        break;
      }
      case WidgetKind::Text: {
        auto* t = new QLineEdit(host);
        t->setEchoMode(QLineEdit::Password);
        t->setMaxLength(row.maxLength);
        // No input method: composed or full-width text never reaches a field.
        t->setAttribute(Qt::WA_InputMethodEnabled, false);
        t->setInputMethodHints(Qt::ImhHiddenText | Qt::ImhSensitiveData | Qt::ImhNoPredictiveText |
                               Qt::ImhDigitsOnly);
        t->setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: 42; }"));
        // The number after the four-character prefix picks the slot, so "Text9" goes to texts_[9];
        // a number past 9 throws in at().
        const int n = QString::fromUtf8(row.name).mid(4).toInt();
        texts_.at(static_cast<std::size_t>(n)) = t;
        w = t;
        break;
      }
      case WidgetKind::Button: {
        auto* b = new QPushButton(caption, host);
        // No button is the dialog's default: Enter in a field presses
        // nothing, Enter on a focused button presses that button.
        b->setAutoDefault(false);
        if (caption == QStringLiteral("修改")) b->setFont(SongTi());
        // Same with the seven-character prefix: "Command6" lands in commands_[6].
        const int n = QString::fromUtf8(row.name).mid(7).toInt();
        commands_.at(static_cast<std::size_t>(n)) = b;
        w = b;
        break;
      }
      case WidgetKind::Option: {
        auto* o = new QRadioButton(caption, host);
        o->setFont(SongTi());
        // Any option row not named Option1 goes into option2_, at the index given by its member.
        auto& group =
            QString::fromUtf8(row.name) == QStringLiteral("Option1") ? option1_ : option2_;
        group.at(static_cast<std::size_t>(row.member)) = o;
        w = o;
        break;
      }
      // Other kinds are skipped entirely: they get no geometry, no name and no entry in widgets_.
      default:
        continue;
    }
    w->setGeometry(Px(row.left), Px(row.top), Px(row.width), Px(row.height));
    std::string key = row.name;
    // Array members get their index in the key, e.g. "Option1(0)", and the key is also the object
    // name.
    if (row.member >= 0) key += "(" + std::to_string(row.member) + ")";
    w->setObjectName(QString::fromStdString(key));
    widgets_[key] = w;
  }
  // Runs after the loop, so every frame already holds all of its children.
  for (QGroupBox* frame : findChildren<QGroupBox*>()) FitFrameContents(*frame);

  On(commands_[4], &QPushButton::clicked, [this] { Command4_Click(); });
  On(commands_[5], &QPushButton::clicked, [this] { Command5_Click(); });
  On(commands_[6], &QPushButton::clicked, [this] { Command6_Click(); });
  On(commands_[7], &QPushButton::clicked, [this] { Command7_Click(); });
  // Only the option that turns on calls its handler, so one click reports one index and not the
  // unchecked one as well.
  for (int i = 0; i < 2; ++i) {
    On(option1_[i], &QRadioButton::toggled, [this, i](bool on) {
      if (on) Option1_Click(i);
    });
    On(option2_[i], &QRadioButton::toggled, [this, i](bool on) {
      if (on) Option2_Click(i);
    });
    // Options, change fields and change buttons stay disabled until Verify accepts a password; the
    // two verify fields and their buttons start enabled.
    option1_[i]->setEnabled(false);
    option2_[i]->setEnabled(false);
  }
  for (int n = 2; n <= 7; ++n) texts_[n]->setEnabled(false);
  commands_[6]->setEnabled(false);
  commands_[7]->setEnabled(false);
}

QGroupBox* FrmProgramManager::Frame(int n) const {
  return qobject_cast<QGroupBox*>(widgets_.at("Frame" + std::to_string(n)));
}

QLabel* FrmProgramManager::Label(int n) const {
  return qobject_cast<QLabel*>(widgets_.at("Label" + std::to_string(n)));
}

void FrmProgramManager::Refuse(QLineEdit* field, const char* message) {
  if (message) ctx_.notifier.Show(message, MsgIcon::Exclamation, MsgButtons::Ok);
  field->setFocus();
}

bool FrmProgramManager::Offline() {
  if (ctx_.link.DeviceOnline) return false;
  ctx_.notifier.Show(kOffline, MsgIcon::Exclamation, MsgButtons::Ok);
  return true;
}

bool FrmProgramManager::CheckField(QLineEdit* field, int digits, const Messages& m) {
  const QString text = field->text();
  const char* why = nullptr;
  // An empty field is refused before the digit and length checks, using m.empty, which may be null
  // so that focus only moves.
  if (text.isEmpty()) {
    Refuse(field, m.empty);
    return false;
  }
  if (!AsciiDigitsOnly(text)) {
    why = m.notDigits;
  } else if (text.size() != digits) {
    why = m.length;
  }
  if (!why) return true;
  Refuse(field, why);
  return false;
}

bool FrmProgramManager::PutField(QLineEdit* field, std::int32_t first, const char* notDigits) {
  // Checked to hold ASCII digits only, so Latin-1 keeps every character.
  if (ctx_.model.PutDigits(field->text().toLatin1().toStdString(), first)) return true;
  Refuse(field, notDigits);
  return false;
}

// ok reports whether SendCommand succeeded. The result is true only for a reply of at least two
// bytes whose second byte is 'S'.
bool FrmProgramManager::Exchange(std::int32_t level, std::int32_t operation, bool& ok) {
  // The link clears the digits as soon as it has built the frame.
  ok = ctx_.link.SendCommand(kPasswordCommand, level, operation);
  if (!ok) return false;
  const auto reply = ctx_.link.ReplyData();
  return reply.size() > 1 && reply[1] == kAccepted;
}

void FrmProgramManager::Verify(QLineEdit* field, std::int32_t level, int digits,
                               const char* lengthMessage) {
  if (Unloading() || Offline()) return;
  // No empty message is given, so an empty field just receives focus.
  if (!CheckField(field, digits, {nullptr, kNotDigits, lengthMessage})) return;
  if (!PutField(field, 0, kNotDigits)) return;
  // The exchange may run other events. self becomes null if the dialog is deleted meanwhile, and
  // then nothing further touches it.
  QPointer<FrmProgramManager> self(this);
  bool ok = false;
  const bool accepted = Exchange(level, kVerify, ok);
  // A failed exchange returns here without any message.
  if (!self || Unloading() || !ok) return;
  if (!accepted) return Refuse(field, "密码错误！");
  // The keyboard-lock proof unlocks only the Option1 pair. The administrator proof unlocks the
  // Option2 pair and both change groups, including the keyboard-lock change.
  if (level == kKeyLockLevel) {
    option1_[0]->setEnabled(true);
    option1_[1]->setEnabled(true);
    return;
  }
  for (QWidget* w :
       std::initializer_list<QWidget*>{option2_[0], option2_[1], texts_[2], texts_[3], texts_[4],
                                       commands_[6], texts_[5], texts_[6], texts_[7], commands_[7]})
    w->setEnabled(true);
}

void FrmProgramManager::Change(std::int32_t level, int digits, QLineEdit* old, QLineEdit* neu,
                               QLineEdit* confirm, const char* oldLength, const char* newLength,
                               const char* confirmLength) {
  if (Unloading() || Offline()) return;
  // Old, new and confirm are checked in that order; the first failure stops the change with focus
  // in that field.
  if (!CheckField(old, digits, {"原始密码请输入!", "原始密码只能输入数字0~9", oldLength})) return;
  if (!CheckField(neu, digits, {"新密码请输入!", "新密码只能输入数字0~9", newLength})) return;
  if (!CheckField(confirm, digits, {"确认密码请输入!", "确认密码只能输入数字0~9", confirmLength}))
    return;
  if (neu->text() != confirm->text()) return Refuse(neu, "新密码和确认密码不一致！");
  if (!PutField(old, 0, "原始密码只能输入数字0~9")) return;
  // New digits start at index digits, e.g. 6 for the administrator password. If they are refused,
  // the old digits already placed are cleared.
  if (!PutField(neu, digits, "新密码只能输入数字0~9")) {
    std::fill(ctx_.model.PwdDigits.begin(), ctx_.model.PwdDigits.end(), 0);
    return;
  }
  QPointer<FrmProgramManager> self(this);
  bool ok = false;
  const bool accepted = Exchange(level, kChange, ok);
  if (!self || Unloading() || !ok) return;
  // A message is shown on both acceptance and refusal; only a failed exchange or a deleted dialog
  // shows nothing.
  ctx_.notifier.Show(accepted ? "密码修改成功！" : "密码修改失败！", MsgIcon::Exclamation,
                     MsgButtons::Ok);
}

// Command4 checks Text8 and Command5 checks Text9; the change commands use Text2..Text4 and
// Text5..Text7.
void FrmProgramManager::Command4_Click() {
  Verify(texts_[8], kKeyLockLevel, kKeyLockDigits, "密码请输入4位!");
}

void FrmProgramManager::Command5_Click() {
  Verify(texts_[9], kAdminLevel, kAdminDigits, "密码请输入6位!");
}

void FrmProgramManager::Command6_Click() {
  Change(kAdminLevel, kAdminDigits, texts_[2], texts_[3], texts_[4], "原始密码请输入6位!",
         "新密码请输入6位!", "确认密码请输入6位!");
}

void FrmProgramManager::Command7_Click() {
  Change(kKeyLockLevel, kKeyLockDigits, texts_[5], texts_[6], texts_[7], "原始密码请输入4位!",
         "新密码请输入4位!", "确认密码请输入4位!");
}

void FrmProgramManager::StoreOption(std::int32_t addr, int index) {
  if (!loaded_ || Unloading()) return;
  // The option's index, 0 or 1, becomes the parameter's value, with no undo step.
  ctx_.edit.EditValue(addr, index, ParamEdit::Undo::kNone);
}

void FrmProgramManager::Option1_Click(int index) { StoreOption(kKeyLockAddr, index); }
void FrmProgramManager::Option2_Click(int index) { StoreOption(kUserLevelAddr, index); }

void FrmProgramManager::Form_Unload() {
  Communications& link = ctx_.link;
  // From here on no password is proved or changed, whatever path the close
  // took and whatever waits: a proof or change still queued is dropped, one
  // on the wire is not tried again, and the locks come after it.
  const Communications::Withholding noProofs = link.Withhold(&CommandFrame::OpensPasswordLevel);
  // When the device is offline now and was also offline when closing began, no lock is sent.
  if (!link.DeviceOnline && !link.OnlineWhenClosingBegan()) return;
  // Each lock goes out once, the second whatever became of the first, also
  // when the link is lost meanwhile or the program closes.
  for (std::int32_t level : {kKeyLockLevel, kAdminLevel})
    link.SendCommand(kPasswordCommand, level, kLockAgain, std::nullopt,
                     Communications::Delivery::Once);
}

void FrmProgramManager::showEvent(QShowEvent* event) {
  ConsoleDialog::showEvent(event);
  // Centres the dialog on its first show only; later shows keep its current position.
  if (centred_) return;
  centred_ = true;
  CentreOnScreen(*this);
}

}  // namespace brelix
