#pragma once

#include <QColor>
#include <QImage>
#include <QString>
#include <QWidget>
#include <cstdint>

namespace brelix {

// The small "please wait" bar shown while the console talks to the
// processor: a yellow frame, a red-to-blue level and a text, drawn on a
// canvas that keeps its pixels between redraws.
class C_ProgressBar : public QWidget {
  Q_OBJECT

 public:
  explicit C_ProgressBar(QWidget* parent = nullptr);

  std::int16_t Value() const { return value_; }
  // Above MaxValue becomes MaxValue (no lower limit); redraws.
  void SetValue(std::int16_t value);
  // At least 1; redraws. Write only, as the owners use it.
  void SetMaxValue(std::int16_t maxValue);
  // 0 shows the waiting text, anything else the counting text. No redraw.
  std::uint8_t ShowContent() const { return showContent_; }
  void SetShowContent(std::uint8_t showContent) { showContent_ = showContent; }

  // The text the next redraw writes.
  QString Text() const;
  const QImage& Canvas() const { return canvas_; }

  static const QColor kBackground;
  static const QColor kTextColour;  // over the gradient
  static const QColor kTextOnGrey;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void Redraw();
  void DrawBar();
  void GradientRun(QPainter& p, QColor from, QColor to, int x0, int y0, int steps, int y1,
                   int fill);
  void ResizeCanvas();
  void DrawText(QPainter& p, int fill);
  // Chooses the text size and top for a bar H pixels high.
  void FitText(int H);

  std::int16_t value_ = 0;
  std::int16_t maxValue_ = 100;
  std::uint8_t showContent_ = 0;
  QImage canvas_;
  int textFitHeight_ = -1;
  int textPixels_ = 19;
  int textTop_ = 3;
};

}  // namespace brelix
