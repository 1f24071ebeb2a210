/*
 * A Notifier that shows its messages as Qt message boxes over a parent widget, which may be null
 * and can be replaced later.
 */
#pragma once

#include "platform/Notifier.h"

class QWidget;

namespace brelix {

// Modal message boxes on QMessageBox.
class QtNotifier : public Notifier {
 public:
  explicit QtNotifier(QWidget* parent = nullptr) : parent_(parent) {}
  void SetParent(QWidget* parent) { parent_ = parent; }

 protected:
  MsgAnswer Ask(const MessageRequest& request) override;

 private:
  QWidget* parent_;
};

}  // namespace brelix
