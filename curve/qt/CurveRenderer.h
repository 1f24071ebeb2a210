#pragma once

#include <QHash>
#include <QImage>
#include <QPoint>
#include <QPolygonF>
#include <QRect>
#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "curve/CurveDrawing.h"
#include "curve/CurveModule.h"
#include "curve/qt/CurveSurfaces.h"
#include "skin/GdiDraw.h"

class QPainter;

namespace brelix {

// Draws the curve of the page shown onto its three surfaces: background,
// grid and labels; one thin curve per band; the selected band's and the
// total's curves and fills; the markers with the selected band's labels;
// the bypass stamp. The frame is handed to the picture by the present
// callback.
class CurveRenderer : public CurveDrawing {
 public:
  static constexpr std::uint32_t kGridPen = 0x40808080;
  static constexpr std::uint32_t kAxisText = 0xFFAAAAAA;
  static constexpr std::uint32_t kTotalPen = 0xFFFFC800;
  static constexpr std::uint32_t kLockedPen = 0xFF828282;
  static constexpr std::uint32_t kLabelText = 0xB0FFFFFF;
  // The dark rim around every letter of a label.
  static constexpr std::uint32_t kLabelRim = 0xFF000000;
  static constexpr std::uint32_t kBandAlpha = 0x70;
  static constexpr int kBackgroundImage = 303;
  static constexpr int kSelectedMarker = 325;
  static constexpr int kMarker = 342;
  static constexpr int kGreyMarker = 279;
  static constexpr int kBypassStamp = 226;

  CurveRenderer(CurveModule& curve, GdiDraw& draw);

  CurveSurfaces& Surfaces() { return surfaces_; }
  const QImage& Frame() const { return surfaces_.FrameDC; }
  // Hands a new frame to the picture: the rectangle that changed, or a null
  // rectangle for the whole of it.
  using Present = std::function<void(const QRect& changed)>;
  void SetPresent(Present present) { present_ = std::move(present); }

  // Geometry, rows and surfaces for a picture of w x h, then the
  // background. False, and nothing done, when the (bounded) size is the one
  // already set.
  bool PictureBackground_Init(int w, int h);
  void ReleaseWaveDCs();

  void PictureBackground_Draw();
  void DrawOtherBandCurves() override;
  void DrawWaveFrame() override;

  // The colour table index of a band's curve, fill and marker: its list
  // position for an equaliser band, the marker images' own colours for the
  // filters (16 high-pass, 15 low-pass).
  static int ColourIndex(const BandInfo& band);
  // The marker image offset k of a band.
  static int MarkerOffset(const BandInfo& band) { return ColourIndex(band); }

  // False leaves the selected band's labels out of the frames: the picture
  // under them, to hold one with labels against.
  bool LabelsShown = true;
  std::array<std::uint32_t, kMaxBands> BandColors{};
  std::int32_t FrameCount = 0;
  // Times the selected band's and the total's lines were drawn anew: a
  // frame that only blinks the markers reuses them.
  std::int64_t LineLayers = 0;
  // Frames that only blinked the selected marker and were drawn around it.
  std::int64_t BlinkFrames = 0;
  // Of those, the ones that showed a square kept from an earlier blink.
  std::int64_t BlinkRepeats = 0;

 private:
  // What the lines layer was drawn from; the layer is reused while every
  // part of it is the same.
  struct LinesKey {
    std::uint64_t curves = 0;
    std::int32_t sel = -1;
    bool locked = false;
    bool rising = false;
    std::int32_t level = 0;
    std::uint32_t colour = 0;
    std::vector<float> selRow;
    std::vector<float> total;
    bool operator==(const LinesKey&) const = default;
  };

  // What the markers, labels and stamp were drawn from, beside the lines.
  struct MarksKey {
    std::int64_t lines = 0;
    BandInfoList bands;
    bool locked = false;
    bool stamp = false;
    bool labels = true;
    bool phase = false;
    bool SameButPhase(const MarksKey& o) const;
  };

  LinesKey CurrentLinesKey() const;
  MarksKey CurrentMarksKey() const;
  bool StampShown() const;
  // Where the selected marker is drawn in either blink phase, with a pixel
  // of smoothing around it: the part in the picture, and the whole square.
  QRect SelectedMarkerArea() const;
  QRect SelectedMarkerSquare() const;
  void DrawLines();
  QPolygonF RowPoints(std::span<const float> row) const;
  // Where a band's marker is drawn, and which image at which size (0:
  // the image's own).
  struct MarkerArt {
    int image = 0;
    float x = 0;
    float y = 0;
    int size = 0;
    QPoint centre;  // the band's point, in whole pixels
  };
  MarkerArt MarkerOf(std::int32_t b) const;
  void DrawMarkers(QPainter& g, int& selX, int& selY);
  void DrawLabels(QPainter& g, int x, int y);
  void DrawStamp(QPainter& g);
  void Text(QPainter& g, const QString& text, std::uint32_t colour, float x, float y);
  // A label of the selected band, legible over lines, fills and its own
  // marker: its text drawn at `at`, and the dark rim around its letters.
  struct LabelArt {
    QImage rim;
    QImage letters;
    QPoint origin;  // the images' top left, from the point the text is drawn at
  };
  const LabelArt& LabelOf(const QString& text);
  QRect LabelArea(const QString& text, QPoint at);
  // Labels that keep together, inside the picture, clear of the axis texts
  // and, where the picture has room near the selected marker at `marker`,
  // clear of the other bands' markers.
  void Labels(QPainter& g, std::span<const std::pair<QString, QPoint>> labels, QPoint marker);
  static QRect KeptClear(const QRect& r);
  QPoint KeptInside(const QRect& area, QPoint shift) const;
  std::vector<QRect> OtherMarkerZones() const;
  // The markers over `area` of the frame: the other bands' alone, or every
  // band's over the lines.
  QImage MarkersOver(const QRect& area, bool othersAlone);
  // The labels' plates where no other band's marker shows, then their
  // letters.
  void DrawLabelGroup(QPainter& g, std::span<const std::pair<QString, QPoint>> labels, QPoint shift,
                      const QRect& area);
  void Image(QPainter& g, int id, float x, float y, int w = 0, int h = 0);
  // The frequency and gain axes' texts and where they are drawn.
  struct AxisText {
    QString text;
    float x = 0;
    float y = 0;
    bool frequency = false;  // under the grid, else left of it
    QRect ink;               // every pixel the text touches
  };
  std::vector<AxisText> AxisTexts() const;
  // Every pixel a text drawn at (x, y) touches.
  QRect TextArea(const QString& text, float x, float y);

  CurveModule& curve_;
  GdiDraw& draw_;
  CurveSurfaces surfaces_;
  Present present_;
  // Bumped whenever CurvesDC (or the surfaces) change.
  std::uint64_t curvesGeneration_ = 1;
  std::optional<LinesKey> linesKey_;
  std::optional<MarksKey> marksKey_;
  // The selected marker's square as each blink phase showed it, while
  // nothing but the phase has changed since: the blink alternates two
  // pictures, and a repeat is a copy.
  struct BlinkSquare {
    QRect area;
    QImage pixels;
  };
  std::array<BlinkSquare, 2> blinkSquares_;
  QHash<QString, LabelArt> labels_;
  // The axis texts of the picture's size.
  std::vector<AxisText> axisTexts_;
};

}  // namespace brelix
