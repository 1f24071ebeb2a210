#pragma once

#include <QFont>
#include <QHash>
#include <QPainter>
#include <QRect>
#include <QString>
#include <QWidget>
#include <cstdint>

#include "skin/SkinImages.h"
#include "skin/SkinModelView.h"
#include "skin/SkinSurfaces.h"

namespace brelix {

// The drawing primitives every skinned surface is built from: skin images
// by identifier (whole, scaled, rotated, or their lower or left part), skin
// texts, work surfaces and background captures. One per console.
class GdiDraw {
 public:
  // twipsPerPixel: the screen's twips per pixel (15 at 96 dots per inch),
  // which sizes the text layout box.
  GdiDraw(SkinImages& images, const SkinModelView& model, int twipsPerPixelX = 15,
          int twipsPerPixelY = 15);

  SkinImages& Images() { return images_; }
  const SkinImages& Images() const { return images_; }
  const SkinModelView& Model() const { return model_; }

  // Image id (decimal text) at (x, y). angle 0 draws unrotated, at the natural
  // size when H is 0, else W x H; exactly 360 resets the transform and
  // becomes 0; any other angle turns the image about its own centre inside
  // (0, 0, w, h), whatever x, y, H and W say, and leaves the transform reset.
  void DrawPNG(const QString& id, QPainter& graphics, float x, float y, float& angle,
               std::int16_t H = 0, std::int16_t W = 0);
  // The rows from c down (or the columns left of c) at their own place.
  void DrawPNGLowerPart(const QString& id, QPainter& graphics, float c);
  void DrawPNGLeftPart(const QString& id, QPainter& graphics, float c);
  // Text at the position "x,y"; n > 0 centres it in a field of n six-pixel
  // characters. colour is 0xAARRGGBB; size in pixels.
  void DrawSkinText(QPainter& graphics, const QString& text, std::uint32_t colour,
                    const QString& position, std::int32_t n, std::int32_t size);
  // Text inside a framed box (one-pixel border) in the value font: its ink
  // keeps a clear pixel inside the border on every side, at the largest
  // size up to size pixels where it fits with its letters as they are or,
  // before a smaller size is tried, a pixel closer; centred on centreX as
  // far as the box allows, and vertically centred on the digits' height so
  // every value sits on one baseline.
  void DrawSkinTextInBox(QPainter& graphics, const QString& text, std::uint32_t colour,
                         const QRect& box, double centreX, std::int32_t size);
  // The same in another font, from its own pixel size down.
  void DrawSkinTextInBox(QPainter& graphics, const QString& text, std::uint32_t colour,
                         const QRect& box, double centreX, const QFont& font);
  // The pixels a text covers (alpha above 16) when drawn with its layout
  // box's top left at (0, 0): in the value font size pixels high, or in font.
  QRect TextInk(const QString& text, std::int32_t size);
  QRect TextInk(const QString& text, const QFont& font);
  // Border plus the clear pixel inside it.
  static constexpr int kBoxClearance = 2;

  // Replaces surface by one of rect's size (the previous one is released).
  static void CreateMemGraphics(WorkSurface& surface, const ClientRect& rect);
  static void DeleteMemGraphics(WorkSurface& surface);
  // Fills capture with the parent's drawing under control, control itself
  // left out, and rect with the control's client rectangle. While the
  // console is closing nothing happens and false is returned.
  bool CaptureBackground(QWidget& control, BackgroundCapture& capture, ClientRect& rect,
                         bool showHide);
  static void DeleteMemDC(BackgroundCapture& capture);

 private:
  const QImage* ImageOf(const QString& id) const;
  void DrawTextAt(QPainter& graphics, const QString& text, std::uint32_t colour, QPointF at,
                  double layoutWidth, const QFont& font) const;

  SkinImages& images_;
  const SkinModelView& model_;
  int twipsPerPixelX_;
  int twipsPerPixelY_;
  QHash<QString, QRect> inks_;
};

}  // namespace brelix
