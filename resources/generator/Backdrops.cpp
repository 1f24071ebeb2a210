/*
 * Paints the main window's fixed artwork with QPainter and writes it to PNG files: the window
 * plate, the title strip, one panel backdrop per page and the program icon. The panel backdrops
 * are built from the main control inventory, which supplies each control's rectangle and caption.
 * WriteBackdrops calls each painter, saves each image through Write, and collects the matching
 * resource entries as qrc text. Any failed write makes the whole result empty.
 */
#include "resources/generator/Backdrops.h"

#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QImageWriter>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QSaveFile>

#include "resources/ControlInventory.h"

namespace brelix::skingen {
namespace {

// The caption grey is used by the title strip and the panel captions, the heading blue by the
// group headings, and the frame colour by every outline.
const QColor kCaption(0xa9, 0xb0, 0xba);
const QColor kHeading(0x6c, 0xb4, 0xff);
const QColor kFrame(0x34, 0x39, 0x41);

// Passes the view's explicit length, so the text needs no terminating null.
QString Text(std::string_view s) {
  return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

// Antialiased caption font at an exact pixel size, used by the title strip and the panels.
QFont CaptionFont(int pixels, bool bold = false) {
  QFont f("WenQuanYi Zen Hei");
  f.setPixelSize(pixels);
  f.setBold(bold);
  f.setStyleStrategy(QFont::PreferAntialias);
  return f;
}

// Dark brushed plate: a vertical gradient with fine horizontal grain drawn
// from a fixed pattern, so every build draws the same picture.
void Brushed(QPainter& p, const QRect& r, const QColor& top, const QColor& bottom) {
  QLinearGradient g(r.topLeft(), r.bottomLeft());
  g.setColorAt(0, top);
  g.setColorAt(1, bottom);
  p.fillRect(r, g);
  // The seed is reset on every call, so every plate gets the same grain and repeated builds
  // produce identical pixels.
  std::uint32_t seed = 0x2545F491u;
  for (int y = r.top(); y <= r.bottom(); ++y) {
    // One linear congruential step per row. The top byte modulo 9 gives each row a white line of
    // alpha 0 to 8, a barely visible streak.
    seed = seed * 1664525u + 1013904223u;
    const int a = static_cast<int>((seed >> 24) % 9);
    p.setPen(QColor(255, 255, 255, a));
    p.drawLine(r.left(), y, r.right(), y);
  }
}

QImage WindowBackdrop() {
  // An opaque plate covering the whole window, with no frame or text.
  QImage img(1000, 1500, QImage::Format_ARGB32_Premultiplied);
  QPainter p(&img);
  Brushed(p, img.rect(), QColor(0x22, 0x25, 0x2b), QColor(0x16, 0x18, 0x1c));
  return img;
}

QImage TitleBackdrop() {
  // The rounded frame covers rows 0 to 29 at half-pixel offsets, so its 1-pixel outline lands on
  // whole pixels. Rows 30 to 32 stay transparent.
  QImage img(976, 33, QImage::Format_ARGB32_Premultiplied);
  img.fill(Qt::transparent);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  QLinearGradient g(0, 0, 0, 33);
  g.setColorAt(0, QColor(0x2b, 0x2f, 0x36));
  g.setColorAt(1, QColor(0x1a, 0x1c, 0x21));
  p.setPen(QPen(kFrame, 1));
  p.setBrush(g);
  p.drawRoundedRect(QRectF(0.5, 0.5, 975, 29), 4, 4);
  const QFont font = CaptionFont(12, true);
  const QFontMetricsF metrics(font);
  p.setFont(font);
  p.setPen(kCaption);
  // Each caption stands left of what it names, its letters ending on the
  // strip's row 20 like the words of the mode display and of the recall
  // and store buttons.
  constexpr qreal kBaseline = 21;
  const struct {
    const char* text;
    int right;
  } kLabels[] = {{"Preset", 64}, {"Music", 258}, {"Mic", 508}, {"Eff", 760}};
  for (const auto& l : kLabels) {
    const QString text = QString::fromLatin1(l.text);
    // Right-aligned by advance: "Preset" ends at column 64, because its pen starts at 64 minus the
    // text's horizontal advance.
    p.drawText(QPointF(l.right - metrics.horizontalAdvance(text), kBaseline), text);
  }
  return img;
}

// Copies the inventory's pixel rectangle into a QRect for the painter.
QRect PixelRectOf(const ControlRow& row) {
  const PixelRect r = RowRect(row);
  return QRect(r.left, r.top, r.width, r.height);
}

// Headings over groups of controls that have no caption of their own.
struct Heading {
  int page;
  int x, y;
  const char* text;
};
constexpr Heading kHeadings[] = {
    {0, 806, 58, "输入"},      {0, 806, 208, "KEY"}, {1, 806, 128, "反馈抑制"},
    {2, 806, 128, "反馈抑制"}, {3, 310, 0, ""},
};

QImage PanelBackdrop(int page) {
  QImage img(kPanelWidthPx, kPanelHeightPx, QImage::Format_ARGB32_Premultiplied);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);
  Brushed(p, img.rect(), QColor(0x25, 0x29, 0x2f), QColor(0x1b, 0x1e, 0x23));
  p.setPen(QPen(kFrame, 1));
  p.setBrush(Qt::NoBrush);
  p.drawRoundedRect(QRectF(0.5, 0.5, kPanelWidthPx - 1, kPanelHeightPx - 1), 5, 5);

  // A recessed field behind each control column, so the groups read as
  // blocks: bands, filters and dynamics, levels.
  QRect bands;
  // Unites the rectangles of this page's on-panel rows whose scrollBarType is 1, skipping indices
  // 162 to 171. Uniting with a null rectangle returns the other one, so the first row starts the
  // union. If no row qualifies, no field is drawn.
  for (const ControlRow& row : MainControlInventory()) {
    if (PanelOf(row.host) != page || !row.onPanel) continue;
    if (row.scrollBarType != 1) continue;
    if (row.index >= 162 && row.index <= 171) continue;
    bands = bands.united(PixelRectOf(row));
  }
  if (!bands.isNull()) {
    p.setPen(QPen(QColor(0x30, 0x35, 0x3d), 1));
    p.setBrush(QColor(0x14, 0x16, 0x1a, 150));
    // The field extends 6 columns and 5 rows beyond the united controls on each side.
    p.drawRoundedRect(QRectF(bands.adjusted(-6, -5, 6, 5)), 4, 4);
  }

  p.setFont(CaptionFont(11));
  for (const ControlRow& row : MainControlInventory()) {
    // Only on-panel rows of this page with a non-empty label get a caption.
    if (PanelOf(row.host) != page || !row.onPanel || row.label.empty()) continue;
    const QRect r = PixelRectOf(row);
    const QString text = Text(row.label);
    p.setPen(kCaption);
    if (row.kind == CtlKind::Button) {
      // Indicators: caption to the right.
      p.drawText(QRect(r.right() + 6, r.top() - 2, 120, r.height() + 4),
                 Qt::AlignLeft | Qt::AlignVCenter, text);
    } else {
      // A wide slider's value box sits on its top edge: its caption keeps a
      // few rows above the box.
      const bool boxOnTop = row.kind == CtlKind::Slider && row.scrollBarType == 2 &&
                            (row.hScrollSize == 0 || row.hScrollSize == 1);
      // For example, with a control top of 100 the caption box covers rows 87 to 99,
      // bottom-aligned. When the value box sits on top, it covers rows 84 to 96.
      const int bottom = r.top() - (boxOnTop ? 4 : 1);
      p.drawText(QRect(r.left() + 4, bottom - 12, r.width(), 13), Qt::AlignLeft | Qt::AlignBottom,
                 text);
    }
  }
  p.setFont(CaptionFont(11, true));
  p.setPen(kHeading);
  for (const Heading& h : kHeadings) {
    // The baseline sits 11 rows below y, so the 11-pixel bold heading starts near y. Entries with
    // empty text draw nothing.
    if (h.page == page && *h.text) p.drawText(h.x, h.y + 11, QString::fromUtf8(h.text));
  }
  return img;
}

QImage Icon() {
  // A 256-pixel square with a rounded plate inset 8 pixels, on a transparent background.
  QImage img(256, 256, QImage::Format_ARGB32_Premultiplied);
  img.fill(Qt::transparent);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  QLinearGradient g(0, 0, 0, 256);
  g.setColorAt(0, QColor(0x2b, 0x30, 0x38));
  g.setColorAt(1, QColor(0x12, 0x14, 0x18));
  p.setPen(QPen(QColor(0x45, 0x4b, 0x55), 4));
  p.setBrush(g);
  p.drawRoundedRect(QRectF(8, 8, 240, 240), 44, 44);
  // Three fader caps on their grooves, like the console's title strip.
  const int levels[3] = {150, 96, 128};
  for (int k = 0; k < 3; ++k) {
    // The three columns stand at x 64, 128 and 192. Each groove runs from row 52 to 204.
    const int x = 64 + 64 * k;
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x07, 0x08, 0x0a));
    p.drawRoundedRect(QRectF(x - 6, 52, 12, 152), 5, 5);
    p.setBrush(QColor(0x2d, 0x8c, 0xf0));
    // The lit fill runs from the cap's level down to row 202. For example, level 150 gives 52
    // rows. The 24-row cap is centred on the level.
    p.drawRoundedRect(QRectF(x - 4, levels[k], 8, 202 - levels[k]), 3, 3);
    QLinearGradient cap(0, levels[k] - 14, 0, levels[k] + 14);
    cap.setColorAt(0, QColor(0xf0, 0xf2, 0xf5));
    cap.setColorAt(1, QColor(0x9a, 0xa0, 0xa8));
    p.setBrush(cap);
    p.drawRoundedRect(QRectF(x - 20, levels[k] - 12, 40, 24), 5, 5);
  }
  return img;
}

bool Write(const QDir& dir, const QString& name, const QImage& img) {
  // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed write
  // leaves no partial PNG behind.
  QSaveFile file(dir.filePath(name));
  if (!file.open(QIODevice::WriteOnly)) return false;
  QImageWriter writer(&file, "png");
  return writer.write(img) && file.commit();
}

}  // namespace

QByteArray WriteBackdrops(const QDir& dir) {
  QByteArray qrc = "<qresource prefix=\"/backdrop\">\n";
  // Appends a qrc entry only after its PNG has been written, aliased to the file's own name.
  auto add = [&](const QString& name, const QImage& img) {
    if (!Write(dir, name + ".png", img)) return false;
    qrc += "  <file alias=\"" + name.toUtf8() + ".png\">" + name.toUtf8() + ".png</file>\n";
    return true;
  };
  // Short-circuiting stops at the first failure. The page loop then adds no more pages, and the
  // icon is not written.
  bool ok = add("window", WindowBackdrop()) && add("title", TitleBackdrop());
  for (int page = 0; ok && page < 8; ++page)
    ok = add(QString("page%1").arg(page), PanelBackdrop(page));
  qrc += "</qresource>\n<qresource prefix=\"/icon\">\n";
  ok = ok && Write(dir, "brelix-series.png", Icon());
  qrc += "  <file>brelix-series.png</file>\n</qresource>\n";
  // The closing tags are appended even after a failure, but any failure discards the text and
  // returns an empty array.
  return ok ? qrc : QByteArray();
}

}  // namespace brelix::skingen
