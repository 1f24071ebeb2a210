#pragma once

#include <QString>
#include <QWidget>
#include <cstddef>
#include <cstdint>

#include "platform/Scheduler.h"

class QPlainTextEdit;
class QPushButton;

namespace brelix {

class CommLog;
class Notifier;

// The communication log window: shows the traffic with the processor while
// it is open and files it in "CommIndicator.txt". A diagnostic window that
// nothing in the console opens.
class CommIndicator : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kRefreshMs = 200;
  static constexpr std::size_t kFlushChars = 60000;
  static constexpr const char* kLogFileName = "CommIndicator.txt";

  // logFolder: the folder that holds the log file.
  CommIndicator(CommLog& log, Scheduler& scheduler, Notifier& notifier, const QString& logFolder,
                QWidget* parent = nullptr);
  ~CommIndicator() override;

  QString LogFilePath() const { return logPath_; }
  QPlainTextEdit* Text1() const { return text1_; }
  QPushButton* Command1() const { return command1_; }

  // The handlers, also reachable from tests.
  void Timer1_Timer();
  void Text1_DblClick();
  void Command1_Click();

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Appends the whole log to the file; reports the first failure only.
  bool SaveLog();
  // Everything in the log is text not yet filed: when the log's cap drops
  // some, the user hears of it, once.
  void ReportDroppedText();
  void Unload();

  CommLog& log_;
  Scheduler& scheduler_;
  Notifier& notifier_;
  QString logPath_;
  QPlainTextEdit* text1_;
  QPushButton* command1_;
  Scheduler::TimerId timer1_ = 0;
  // Length of the log text at the last refresh.
  std::size_t shownLength_ = 0;
  bool failureReported_ = false;
  // What the log had dropped before the window opened.
  std::uint64_t droppedAtOpen_ = 0;
  bool lossReported_ = false;
  bool unloaded_ = false;
};

}  // namespace brelix
