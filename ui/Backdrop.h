#pragma once

#include <QImage>
#include <QWidget>

class QPainter;

namespace brelix {

// A container that shows a fixed backdrop picture from its top-left corner
// (the title strip, the page panels, the bottom bar, the curve stand-in).
// A container larger than its picture extends it, so the platform's window
// colour never shows through.
class Backdrop : public QWidget {
  Q_OBJECT

 public:
  // How a picture covers an area larger than itself.
  enum class Extend {
    None,      // drawn once at its own size
    RightEnd,  // the right end moves to the area's right edge, the column
               // before it fills the gap (a plate with captions at its left)
    Mirror,    // mirrored copies side by side and below (a texture)
  };

  explicit Backdrop(QWidget* parent = nullptr);
  void SetPicture(const QImage& picture);
  void SetExtend(Extend extend);
  const QImage& Picture() const { return picture_; }

  // The embedded backdrop of that name, or a plain dark picture of the
  // given size when the build holds none.
  static QImage Load(const QString& name, int width, int height);

  // Draws picture over the area from (0, 0) of size area.
  static void Paint(QPainter& p, const QImage& picture, QSize area, Extend extend);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QImage picture_;
  Extend extend_ = Extend::None;
};

}  // namespace brelix
