/*
 * Gives the skinned dialogs a fixed-size window painted from one backdrop image, sliders built
 * from table rows, and the path from a slider move to the processor. A slider's Scroll goes to
 * MyScrollBar_Scroll, which stores the rounded value through the edit path and sends it, and the
 * send's callback sets the slider's enabled state. Every show and every window activation
 * recaptures each skinned control's background.
 */
#include "ui/SkinDialog.h"

#include <QEvent>
#include <QLinearGradient>
#include <QPainter>
#include <QPointer>
#include <cmath>

#include "link/ParamEdit.h"
#include "model/GlobalValue.h"
#include "skin/GdiDraw.h"
#include "skin/MScrollBar.h"
#include "skin/SkinFont.h"
#include "ui/CentreOnScreen.h"

namespace brelix {
namespace {
const QColor kCaption(0xa9, 0xb0, 0xba);
const QColor kHeading(0x6c, 0xb4, 0xff);
const QColor kFrame(0x34, 0x39, 0x41);
}  // namespace

SkinDialog::SkinDialog(const DialogContext& ctx, const QString& caption, QSize outer,
                       std::span<const CaptionRow> captions, QWidget* parent)
    : ConsoleDialog(ctx, parent), ctx_(ctx) {
  setWindowTitle(caption);
  setWindowIcon(ctx.icon);
  // ClientOf trims the design's border and caption: an outer 400 x 300 gives a 394 x 271 client.
  setFixedSize(ClientOf(outer));
  // Painted once the size is fixed; DrawDivider later draws into this same image.
  backdrop_ = PaintBackdrop(size(), captions);
}

QImage SkinDialog::PaintBackdrop(QSize size, std::span<const CaptionRow> captions) {
  QImage img(size, QImage::Format_ARGB32_Premultiplied);
  QPainter p(&img);
  QLinearGradient g(0, 0, 0, size.height());
  g.setColorAt(0, QColor(0x25, 0x29, 0x2f));
  g.setColorAt(1, QColor(0x17, 0x19, 0x1d));
  p.fillRect(img.rect(), g);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);
  p.setPen(QPen(kFrame, 1));
  // The half-pixel offset puts the 1-pixel antialiased line on whole pixels.
  p.drawRoundedRect(QRectF(3.5, 3.5, size.width() - 7, size.height() - 7), 5, 5);
  for (const CaptionRow& c : captions) {
    QFont f(SkinFont::Family());
    f.setPixelSize(c.pixelSize);
    f.setBold(c.heading);
    p.setFont(f);
    p.setPen(c.heading ? kHeading : kCaption);
    p.drawText(QRect(c.x, c.y, c.width, c.height), c.align, QString::fromUtf8(c.text));
  }
  return img;
}

void SkinDialog::DrawDivider(int x, int top, int bottom) {
  QPainter p(&backdrop_);
  p.setPen(QPen(kFrame, 1));
  p.drawLine(x, top, x, bottom);
  p.setPen(QPen(QColor(255, 255, 255, 18), 1));
  p.drawLine(x + 1, top, x + 1, bottom);
}

void SkinDialog::CreateSliders(std::span<const ScrollBarRow> rows) {
  const MScrollBar::Services services{ctx_.gdi, ctx_.gdi.Model(), ctx_.model.Scales,
                                      ctx_.scheduler};
  // Sized by the row count and filled by each row's index, so the indexes must run 0 to count - 1;
  // at() throws for one outside that.
  MyScrollBar.assign(rows.size(), nullptr);
  for (const ScrollBarRow& row : rows) {
    MScrollBar* s = MScrollBar::FromRow(row, services, this);
    MyScrollBar.at(static_cast<std::size_t>(row.index)) = s;
    const int index = row.index;
    On(s, &MScrollBar::Scroll, [this, index] { MyScrollBar_Scroll(index); });
  }
}

std::vector<SkinnedControl*> SkinDialog::SkinnedControls() const {
  return {MyScrollBar.begin(), MyScrollBar.end()};
}

void SkinDialog::Form_Activate() {
  // Entries no row filled stay null and are skipped.
  for (SkinnedControl* c : SkinnedControls())
    if (c) c->BkGround_Init(false);
}

void SkinDialog::LoadValues() {
  // Only addresses with a slot in ParamTable under kSlotSing are shown; any other slider keeps its
  // value.
  for (MScrollBar* s : MyScrollBar)
    if (const ParamSlot* slot = ctx_.model.ParamTable.Find(kSlotSing, s->Addr()))
      s->SetValue(static_cast<float>(slot->Value));
}

void SkinDialog::MyScrollBar_Scroll(int index) {
  // Ignored while the dialog unloads, so nothing is stored or sent.
  if (Unloading()) return;
  MScrollBar* s = MyScrollBar.at(static_cast<std::size_t>(index));
  // The edit path's slot rule writes slot BassMode (and the other setting's
  // slot for an address both share; slot 0 only from block 8 on), and the
  // send takes the value just stored.
  EditFromSlider(s, s->Addr(), Rounded(*s));
}

std::int32_t SkinDialog::Rounded(const MScrollBar& slider) {
  // Halves round to even under the default rounding mode: 2.5 gives 2, 3.5 gives 4.
  return static_cast<std::int32_t>(std::nearbyint(slider.Value()));
}

bool SkinDialog::EditFromSlider(MScrollBar* slider, std::int32_t addr, std::int32_t v) {
  ctx_.edit.StoreValue(addr, v);
  return SendHeld(slider, addr);
}

bool SkinDialog::SendHeld(MScrollBar* slider, std::int32_t addr) {
  // Both guards are taken before the send, which can wait and let the dialog or the slider be
  // deleted; the callback then skips a slider already gone, and the return reports whether the
  // dialog survived.
  QPointer<SkinDialog> self(this);
  QPointer<MScrollBar> held(slider);
  ctx_.edit.Send(addr, [held](bool enabled) {
    if (held) held->SetEnabled(enabled);
  });
  return self && !self->Unloading();
}

// Ends the dialog with Rejected through done() instead of deleting it here.
void SkinDialog::Unload() { done(QDialog::Rejected); }

void SkinDialog::Centre() { CentreOnScreen(*this); }

void SkinDialog::showEvent(QShowEvent* event) {
  ConsoleDialog::showEvent(event);
  // Centres on the first show only, after the base class has shown it.
  if (!centred_) {
    centred_ = true;
    Centre();
  }
  Form_Activate();
}

bool SkinDialog::event(QEvent* event) {
  const bool handled = ConsoleDialog::event(event);
  // The base class handles the event first; an activation then recaptures backgrounds whatever it
  // returned.
  if (event->type() == QEvent::WindowActivate) Form_Activate();
  return handled;
}

void SkinDialog::paintEvent(QPaintEvent*) {
  QPainter p(this);
  // The backdrop already holds every caption, so painting is one image copy.
  p.drawImage(0, 0, backdrop_);
}

}  // namespace brelix
