#pragma once

#include <QDialog>

#include "platform/Scheduler.h"
#include "ui/DialogContext.h"

namespace brelix {

// What every dialog of the console shares about closing and the Enter key.
//
// Closing: whichever way the dialog goes (its close box, Escape, done(),
// accept() or reject() from code, the main window's unload), Form_Unload
// runs exactly once, before the dialog is hidden. Qt's done() hides a
// dialog without a close event, so the close event alone cannot carry it.
// A close asked for while the unload itself waits for the processor is
// left to the close already under way. From the moment the unload starts
// the dialog takes no input: clicks, keys and the wheel that reach it or
// its controls (while the unload waits, or before the dialog is deleted)
// do nothing.
//
// Enter: on a focused push button it presses that button; anywhere else it
// has no action. No button is a default or auto-default button, so Enter in
// a text field presses nothing.
//
// Deletion: a dialog is not deleted while a reply wait runs (one of its own
// handlers may be inside it, a slider's drag among them) or while a press
// on one of its controls is held; its deletion (on close, after exec(), or
// asked for with deleteLater()) waits until the wait has unwound and the
// press has ended (a release, or a move with no button held, anywhere).
class ConsoleDialog : public QDialog {
  Q_OBJECT

 public:
  ~ConsoleDialog() override;

  // True from the moment the dialog starts to unload: handlers still on
  // the stack end without touching it.
  bool Unloading() const { return unloading_; }

  void done(int result) override;
  // As QDialog's, but a dialog that deletes itself on close is deleted as
  // above, not at once when its loop ends.
  int exec() override;

 signals:
  // The unload has run; emitted once.
  void Unloaded();

 protected:
  // A fixed dialog with a title bar and a close box only.
  ConsoleDialog(const DialogContext& ctx, QWidget* parent);

  // What the dialog does as it unloads.
  virtual void Form_Unload() {}
  // Runs the unload unless it has run or is running. False while it is
  // still running (or the dialog went away during it): the close that
  // asked must not go on.
  bool RunUnload();

  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  bool event(QEvent* event) override;

 private:
  bool MayBeDeleted() const;
  void DeleteWhenFree();

  Scheduler& scheduler_;
  const Communications& link_;
  Scheduler::TimerId deleteTimer_ = 0;
  bool unloading_ = false;
  bool unloaded_ = false;
  bool pressHeld_ = false;
};

}  // namespace brelix
