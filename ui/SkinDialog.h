#pragma once

#include <QImage>
#include <QSize>
#include <cstdint>
#include <span>
#include <vector>

#include "ui/ConsoleDialog.h"
#include "ui/DialogContext.h"
#include "ui/DialogTables.h"

namespace brelix {

class MScrollBar;
class SkinnedControl;

// What the skinned dialogs (recording mix, device settings, advanced reverb)
// share: a fixed window of a given outer size with a backdrop picture that
// carries every caption, sliders made from table rows and bound to their
// tags' addresses, background capture of every skinned control at each
// activation, and a safe close from outside.
class SkinDialog : public ConsoleDialog {
  Q_OBJECT

 public:
  // The design's outer size holds a fixed single border (3 pixels a side)
  // and a caption bar (23 pixels); the window manager draws its own frame,
  // so the client area of that outer size is what is kept.
  static QSize ClientOf(QSize outer) { return {outer.width() - 6, outer.height() - 29}; }

  // Closes the dialog whoever asks and whenever, also while one of its own
  // sends waits: handlers still on the stack then end without touching it,
  // and deletion (when the owner asked for it on close) is left to the
  // event loop.
  void Unload();

  // Every slider shows slot 0 of its address; nothing is sent.
  virtual void LoadValues();
  // The sliders' Scroll event: the value stored through the edit path and
  // sent with the slider held.
  virtual void MyScrollBar_Scroll(int index);

  std::vector<MScrollBar*> MyScrollBar;
  const QImage& BackdropPicture() const { return backdrop_; }

  // The backdrop picture: a dark plate with its captions.
  static QImage PaintBackdrop(QSize size, std::span<const CaptionRow> captions);

 protected:
  SkinDialog(const DialogContext& ctx, const QString& caption, QSize outer,
             std::span<const CaptionRow> captions, QWidget* parent);

  // The sliders of the table, indexed by member, bound and placed.
  void CreateSliders(std::span<const ScrollBarRow> rows);
  // Every skinned control of the dialog, for the background capture.
  virtual std::vector<SkinnedControl*> SkinnedControls() const;
  // Captures each control's background and draws its static skin.
  void Form_Activate();
  // Stores v at addr through the edit path and sends it with the slider
  // held disabled. False when the dialog went away during the send.
  bool EditFromSlider(MScrollBar* slider, std::int32_t addr, std::int32_t v);
  // The same for a send of an already stored value.
  bool SendHeld(MScrollBar* slider, std::int32_t addr);
  // The slider's value as the table stores it.
  static std::int32_t Rounded(const MScrollBar& slider);

  // A vertical divider line on the backdrop.
  void DrawDivider(int x, int top, int bottom);

  void showEvent(QShowEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  bool event(QEvent* event) override;

  DialogContext ctx_;

 private:
  void Centre();

  QImage backdrop_;
  bool centred_ = false;
};

}  // namespace brelix
