/*
 * Checks the management password locally, then has the processor verify it. The button and the
 * Enter key both run Command1_Click. It rejects empty, non-digit or wrong-length input, stores the
 * digits in the model and sends the verify command. An accepted reply sets OK and closes the
 * window, and a refused entry shows a message and returns focus to the field.
 */
#include "ui/CmdPassword.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>
#include <string>

#include "link/Communications.h"
#include "model/GlobalValue.h"
#include "platform/Notifier.h"

namespace brelix {
namespace {
constexpr std::int32_t kPasswordCommand = 8;
constexpr std::int32_t kMenuHidingLevel = 1;
constexpr std::int32_t kVerify = 0;
constexpr std::uint8_t kAccepted = 'S';

// Only ASCII '0' to '9' pass, so full-width and other Unicode digits fail. Empty text would pass,
// but the caller rejects it first.
bool AsciiDigitsOnly(const QString& text) {
  return std::all_of(text.begin(), text.end(),
                     [](QChar c) { return c.unicode() >= u'0' && c.unicode() <= u'9'; });
}
}  // namespace

CmdPassword::CmdPassword(GlobalValue& model, Communications& link, Notifier& notifier,
                         QWidget* parent)
    : QWidget(parent, Qt::Window),
      model_(model),
      link_(link),
      notifier_(notifier),
      label1_(new QLabel(QStringLiteral("请输入管理密码："), this)),
      text1_(new QLineEdit(this)),
      command1_(new QPushButton(QStringLiteral("确定"), this)) {
  setWindowTitle(QStringLiteral("菜单隐藏属性设置："));
  text1_->setEchoMode(QLineEdit::Password);
  text1_->setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: 42; }"));
  text1_->setInputMethodHints(Qt::ImhHiddenText | Qt::ImhSensitiveData | Qt::ImhNoPredictiveText);
  // With the input method disabled, typed keys go straight to the field instead of through a
  // composition step.
  text1_->setAttribute(Qt::WA_InputMethodEnabled, false);
  auto* layout = new QGridLayout(this);
  layout->addWidget(label1_, 0, 0);
  layout->addWidget(text1_, 0, 1);
  layout->addWidget(command1_, 1, 1, Qt::AlignRight);
  connect(command1_, &QPushButton::clicked, this, [this] { Command1_Click(); });
  resize(300, 90);
}

// Enter anywhere in the window, the field included (it passes Enter on),
// runs the check once.
void CmdPassword::keyPressEvent(QKeyEvent* event) {
  // Return and keypad Enter both submit.
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    Command1_Click();
    return;
  }
  QWidget::keyPressEvent(event);
}

void CmdPassword::Refuse(const char* message) {
  notifier_.Show(message, MsgIcon::Exclamation);
  text1_->setFocus();
}

void CmdPassword::Command1_Click() {
  const QString text = text1_->text();
  // An empty field gets no message, only the focus back.
  if (text.isEmpty()) {
    text1_->setFocus();
    return;
  }
  if (!AsciiDigitsOnly(text)) return Refuse("密码只能输入数字0~9");
  // The digit check comes first, so "12a" draws the digits message rather than the length one.
  if (text.size() != kDigits) return Refuse("密码请输入6位!");
  // Only ASCII digits reach here, so the conversion keeps every character.
  if (!model_.PutDigits(text.toStdString(), 0)) return Refuse("密码只能输入数字0~9");
  // A failed send returns without a message and leaves the field as it is.
  if (!link_.SendCommand(kPasswordCommand, kMenuHidingLevel, kVerify)) return;
  const auto reply = link_.ReplyData();
  // Only a reply of more than one byte whose second byte is kAccepted counts as accepted. A
  // shorter reply or any other value is treated as a wrong password. OK is set before close, so it
  // is already true when the window closes.
  if (reply.size() > 1 && reply[1] == kAccepted) {
    OK = true;
    close();
    return;
  }
  Refuse("密码错误！");
}

}  // namespace brelix
