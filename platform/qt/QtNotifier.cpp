/*
 * Shows a Notifier request as a modal QMessageBox, translating the icon and button set into Qt's
 * values and the pressed button back into an answer.
 */
#include "platform/qt/QtNotifier.h"

#include <QMessageBox>
#include <QString>

namespace brelix {
namespace {

QMessageBox::Icon ToQtIcon(MsgIcon icon) {
  switch (icon) {
    case MsgIcon::Critical:
      return QMessageBox::Critical;
    case MsgIcon::Question:
      return QMessageBox::Question;
    case MsgIcon::Exclamation:
      return QMessageBox::Warning;
    case MsgIcon::Information:
      return QMessageBox::Information;
    case MsgIcon::None:
      break;
  }
  // MsgIcon::None, and any value outside these cases, gets no icon.
  return QMessageBox::NoIcon;
}

QMessageBox::StandardButtons ToQtButtons(MsgButtons buttons) {
  switch (buttons) {
    case MsgButtons::OkCancel:
      return QMessageBox::Ok | QMessageBox::Cancel;
    case MsgButtons::AbortRetryIgnore:
      return QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore;
    case MsgButtons::YesNoCancel:
      return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    case MsgButtons::YesNo:
      return QMessageBox::Yes | QMessageBox::No;
    case MsgButtons::RetryCancel:
      return QMessageBox::Retry | QMessageBox::Cancel;
    case MsgButtons::Ok:
      break;
  }
  // MsgButtons::Ok, and any value outside these cases, gets a lone OK button.
  return QMessageBox::Ok;
}

MsgAnswer FromQt(int button) {
  switch (button) {
    case QMessageBox::Cancel:
      return MsgAnswer::Cancel;
    case QMessageBox::Abort:
      return MsgAnswer::Abort;
    case QMessageBox::Retry:
      return MsgAnswer::Retry;
    case QMessageBox::Ignore:
      return MsgAnswer::Ignore;
    case QMessageBox::Yes:
      return MsgAnswer::Yes;
    case QMessageBox::No:
      return MsgAnswer::No;
    default:
      break;
  }
  // QMessageBox::Ok, and any code not listed above, maps to Ok.
  return MsgAnswer::Ok;
}

}  // namespace

MsgAnswer QtNotifier::Ask(const MessageRequest& request) {
  QMessageBox box(ToQtIcon(request.icon), QString::fromStdString(request.title),
                  QString::fromStdString(request.text), ToQtButtons(request.buttons), parent_);
  // exec blocks in a nested event loop until the box closes, then returns the standard button that
  // ended it.
  const int answer = box.exec();
  // Closing the box with Escape or the title bar answers like its cancel
  // button; a box with only OK answers OK.
  return FromQt(answer);
}

}  // namespace brelix
