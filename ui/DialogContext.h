#pragma once

#include <QIcon>

namespace brelix {

class BusyState;
class Communications;
class EventPump;
class GdiDraw;
class GlobalValue;
class Notifier;
class ParamEdit;
class Scheduler;

// What the console's dialogs use of the console: the model, the link, the
// one edit path, the timers and pump, message boxes, the busy state and the
// main window's drawing primitives (its skin images and skin view). The
// main window fills one and hands it to every dialog it opens.
struct DialogContext {
  GlobalValue& model;
  Communications& link;
  ParamEdit& edit;
  Scheduler& scheduler;
  EventPump& pump;
  Notifier& notifier;
  BusyState& busy;
  GdiDraw& gdi;
  // The main window's icon, which every dialog takes.
  QIcon icon;
};

}  // namespace brelix
