/*
 * Shows the communication log live and files it to a text file in the given folder. Construction
 * turns logging on, notes how much the log had already dropped, deletes the old file and starts
 * the refresh timer. Each tick reports any new loss. When the text has changed, the tick refreshes
 * the view, first filing and clearing the log once it passes kFlushChars characters. A
 * double-click files and clears the log. Unload runs once, on close or destruction, and stops the
 * timer and the logging.
 */
#include "ui/CommIndicator.h"

#include <QCloseEvent>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFontDatabase>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>

#include "link/CommLog.h"
#include "platform/Notifier.h"
#include "ui/LogFile.h"

namespace brelix {
namespace {
// The window measures its margins in twips: 15 to a logical pixel.
constexpr int kRightMarginPx = 100 / 15 + 1;
// Integer division rounds down, so one pixel is added: 350 twips give 23 + 1 = 24 pixels, and 100
// give 6 + 1 = 7.
constexpr int kBottomMarginPx = 350 / 15 + 1;

// Characters, not bytes: the log holds Chinese texts in UTF-8.
std::size_t CharCount(const std::string& text) {
  std::size_t n = 0;
  // Only bytes that are not UTF-8 continuation bytes (10xxxxxx) are counted: a three-byte Chinese
  // character adds 1, as does each ASCII byte.
  for (unsigned char c : text) n += (c & 0xC0) != 0x80;
  return n;
}
}  // namespace

CommIndicator::CommIndicator(CommLog& log, Scheduler& scheduler, Notifier& notifier,
                             const QString& logFolder, QWidget* parent)
    : QWidget(parent, Qt::Window),
      log_(log),
      scheduler_(scheduler),
      notifier_(notifier),
      logPath_(QDir(logFolder).filePath(kLogFileName)),
      text1_(new QPlainTextEdit(this)),
      command1_(new QPushButton(QStringLiteral("联机命令显示开关"), this)) {
  setWindowTitle(QStringLiteral("通信指示器  双击清空显示并保存到文件"));
  text1_->setReadOnly(true);
  text1_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  text1_->setLineWrapMode(QPlainTextEdit::NoWrap);
  text1_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  text1_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  // Mouse events reach the edit's viewport, not the edit itself, so the filter watches the
  // viewport.
  text1_->viewport()->installEventFilter(this);
  connect(command1_, &QPushButton::clicked, this, [this] { Command1_Click(); });

  // Opening starts the log and a fresh log file.
  log_.SetCommLogOn(true);
  // This baseline means only text dropped after opening is reported.
  droppedAtOpen_ = log_.DroppedBytes();
  // SaveLog appends, so the file is removed first and then holds only this window's session.
  QFile::remove(logPath_);
  resize(700, 500);
  timer1_ = scheduler_.AddTimer(
      kRefreshMs, [this] { Timer1_Timer(); }, true);
}

CommIndicator::~CommIndicator() { Unload(); }

void CommIndicator::Unload() {
  // Both closeEvent and the destructor call this, and the flag turns the second call into a no-op.
  if (unloaded_) return;
  unloaded_ = true;
  scheduler_.RemoveTimer(timer1_);
  log_.SetCommLogOn(false);
}

void CommIndicator::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // The size is clamped at 0 for a window smaller than its margins.
  const int w = std::max(0, width() - kRightMarginPx);
  const int h = std::max(0, height() - kBottomMarginPx);
  text1_->setGeometry(0, 0, w, h);
  // The button fills the bottom margin less 2 pixels. It starts one pixel below the edit and is at
  // most 160 wide.
  const int buttonH = std::max(0, kBottomMarginPx - 2);
  command1_->setGeometry(0, h + 1, std::min(w, 160), buttonH);
}

void CommIndicator::closeEvent(QCloseEvent* event) {
  Unload();
  QWidget::closeEvent(event);
}

bool CommIndicator::eventFilter(QObject* watched, QEvent* event) {
  if (watched == text1_->viewport() && event->type() == QEvent::MouseButtonDblClick) {
    Text1_DblClick();
    // Consuming the event keeps the edit's own double-click selection from running.
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

void CommIndicator::Timer1_Timer() {
  ReportDroppedText();
  const std::string& text = log_.CommLogText();
  // Only the length is compared, so a tick with an unchanged length skips the refresh.
  if (text.size() == shownLength_) return;
  // A log that could not be filed stays in memory (the log caps its size).
  if (CharCount(text) > kFlushChars && SaveLog()) {
    text1_->clear();
    log_.ClearText();
  }
  // The log is read again because a flush may have just emptied it.
  const std::string& now = log_.CommLogText();
  text1_->setPlainText(QString::fromUtf8(now.data(), static_cast<qsizetype>(now.size())));
  text1_->moveCursor(QTextCursor::End);
  shownLength_ = now.size();
}

void CommIndicator::Text1_DblClick() {
  // After a failed save the text stays, to be filed on a later attempt.
  if (SaveLog()) log_.ClearText();
}

void CommIndicator::Command1_Click() { log_.SetCommLogSync(!log_.CommLogSync()); }

bool CommIndicator::SaveLog() {
  QString error;
  if (AppendLogFile(logPath_, log_.CommLogText(), &error)) return true;
  // Only the first failure shows a message. Later failures return false silently.
  if (failureReported_) return false;
  failureReported_ = true;
  notifier_.Show(QStringLiteral("The log could not be saved to %1: %2. The log stays in memory "
                                "and is saved again at the next attempt.")
                     .arg(QDir::toNativeSeparators(logPath_), error)
                     .toStdString(),
                 MsgIcon::Exclamation);
  return false;
}

void CommIndicator::ReportDroppedText() {
  // Loss is reported at most once per window.
  if (lossReported_ || log_.DroppedBytes() == droppedAtOpen_) return;
  lossReported_ = true;
  notifier_.Show(QStringLiteral("The log outgrew its limit before it could be saved to %1: its "
                                "oldest lines are lost.")
                     .arg(QDir::toNativeSeparators(logPath_))
                     .toStdString(),
                 MsgIcon::Exclamation);
}

}  // namespace brelix
