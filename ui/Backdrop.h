#pragma once

#include <QImage>
#include <QWidget>

namespace brelix {

// A container that shows a fixed backdrop picture from its top-left corner
// (the title strip, the page panels, the bottom bar, the curve stand-in).
class Backdrop : public QWidget {
  Q_OBJECT

 public:
  explicit Backdrop(QWidget* parent = nullptr);
  void SetPicture(const QImage& picture);
  // Stretches the picture over the whole widget instead.
  void SetStretch(bool stretch) { stretch_ = stretch; }
  const QImage& Picture() const { return picture_; }

  // The embedded backdrop of that name, or a plain dark picture of the
  // given size when the build holds none.
  static QImage Load(const QString& name, int width, int height);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QImage picture_;
  bool stretch_ = false;
};

}  // namespace brelix
