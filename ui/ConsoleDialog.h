#pragma once

#include <QDialog>
#include <QPointer>
#include <type_traits>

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
// Deletion: a dialog is never deleted while one of its handlers runs (its
// reply waits, message boxes and any other loop it opened included), while
// its modal loop runs, or while a press on one of its controls or pop-ups
// is held. A dialog that deletes itself on close (Qt::WA_DeleteOnClose,
// taken over here) or is asked to with deleteLater() is deleted once, as
// soon as it is free: nothing polls, the end of the last handler or of the
// press asks for it. A press ends when the buttons are up, wherever the
// release went; while a press outlives its dialog's window, a window of the
// console keeps the pointer so that the release comes back.
class ConsoleDialog : public QDialog {
  Q_OBJECT

 public:
  ~ConsoleDialog() override;

  // True from the moment the dialog starts to unload: handlers still on
  // the stack end without touching it.
  bool Unloading() const { return unloading_; }

  void done(int result) override;
  int exec() override;

 signals:
  // The unload has run; emitted once.
  void Unloaded();

 protected:
  // A fixed dialog with a title bar and a close box only.
  ConsoleDialog(const DialogContext& ctx, QWidget* parent);

  // Holds the dialog for as long as it lives on the stack.
  class Running {
   public:
    explicit Running(ConsoleDialog& dialog);
    ~Running();
    Running(const Running&) = delete;
    Running& operator=(const Running&) = delete;

   private:
    QPointer<ConsoleDialog> dialog_;
  };

  // Connects a handler of the dialog to a signal of one of its controls;
  // the handler runs as Running.
  template <class Sender, class Signal, class Handler>
  void On(Sender* sender, Signal signal, Handler handler) {
    connect(sender, signal, this, [this, handler](auto... args) {
      const Running running(*this);
      if constexpr (std::is_invocable_v<const Handler&, decltype(args)...>)
        handler(args...);
      else
        handler();
    });
  }

  // What the dialog does as it unloads.
  virtual void Form_Unload() {}
  // Runs the unload unless it has run or is running. False while it is
  // still running (or the dialog went away during it): the close that
  // asked must not go on.
  bool RunUnload();

  void closeEvent(QCloseEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  bool event(QEvent* event) override;

 private:
  bool Free() const { return handlers_ == 0 && !pressHeld_; }
  // Qt would delete the dialog on close at once: the deletion is ours.
  void TakeDeleteOnClose();
  void DeleteWhenFree();
  // w is the dialog, one of its controls, or a pop-up of one of them.
  bool Holds(const QWidget* w) const;
  void EndPress();
  void KeepThePointer();

  int handlers_ = 0;
  bool unloading_ = false;
  bool unloaded_ = false;
  bool pressHeld_ = false;
  bool deleteWanted_ = false;
  bool deletionAsked_ = false;
  // A deferred delete came while the dialog was not free: Qt delivers no
  // second one (nor posts it for deleteLater() from Qt 6.7 on).
  bool deferredDeleteKept_ = false;
  // The window that keeps the pointer while a press outlives the dialog.
  QPointer<QWidget> pointerKeeper_;
};

}  // namespace brelix
