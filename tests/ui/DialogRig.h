#pragma once

#include <QCoreApplication>
#include <QDir>
#include <QIcon>
#include <QImage>
#include <QWidget>
#include <functional>
#include <memory>

#include "link/BusyScope.h"
#include "link/CommParamSender.h"
#include "link/ParamEdit.h"
#include "model/UndoPoints.h"
#include "resources/SkinResources.h"
#include "skin/GdiDraw.h"
#include "skin/GlobalValueSkinView.h"
#include "skin/SkinImages.h"
#include "tests/support/LinkHarness.h"
#include "tests/support/qt/QtTestApp.h"
#include "ui/DialogContext.h"

namespace brelix::test {

// One console's dialog services on the simulated processor and virtual
// time: the production sender and edit path, the skin images of the build.
struct DialogRig {
  DialogRig() {
    EnsureQtApp();
    InitSkinResources();
    images.LoadSkinImages();
  }

  DialogContext Context() {
    return DialogContext{h->model,    h->link, edit, h->scheduler, h->pump,
                         h->notifier, busy,    gdi,  QIcon()};
  }

  // The values command 0 carried for an address, in order.
  std::vector<std::int32_t> SentValues(std::int32_t addr) const {
    std::vector<std::int32_t> out;
    for (const auto& w : h->processor.ParamWrites())
      if (w.address == addr && w.data.size() >= 2) out.push_back(w.data[0] * 250 + w.data[1]);
    return out;
  }
  // Addresses of command 0 in the order they went out.
  std::vector<std::int32_t> SentAddresses() const {
    std::vector<std::int32_t> out;
    for (const auto& w : h->processor.ParamWrites()) out.push_back(w.address);
    return out;
  }

  // Runs start, and input from a timer at its first tick inside a reply
  // wait that start runs; true when input ran.
  bool InsideAReplyWait(const std::function<void()>& start, const std::function<void()>& input) {
    bool ran = false;
    const Scheduler::TimerId probe = h->scheduler.AddTimer(
        10,
        [&] {
          if (ran || !h->link.ReplyWaitActive()) return;
          ran = true;
          input();
        },
        true);
    start();
    h->scheduler.RemoveTimer(probe);
    return ran;
  }

  static QString ShotPath(const char* name) {
    return QDir(QCoreApplication::applicationDirPath()).filePath(name);
  }
  // Shows the window, grabs it and writes the PNG into the build tree.
  static QImage Shot(QWidget& w, const char* name) {
    w.show();
    QCoreApplication::processEvents();
    const QImage img = w.grab().toImage();
    img.save(ShotPath(name), "PNG");
    return img;
  }

  std::unique_ptr<LinkHarness> h = std::make_unique<LinkHarness>();
  CommParamSender sender{h->link, h->model};
  NullUndoPoints undo;
  ParamEdit edit{h->model, undo, sender};
  NullBusyUi busyUi;
  BusyState busy{busyUi};
  GlobalValueSkinView view{h->model, [] { return false; }};
  SkinImages images;
  GdiDraw gdi{images, view};
};

}  // namespace brelix::test
