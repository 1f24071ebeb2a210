// Draws every skin image of the catalogue into a folder and writes the Qt
// resource file that embeds them as ":/skin/<id>.png".
//
// usage: brelix_skingen <output folder>

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImageWriter>
#include <QSaveFile>
#include <cstdio>

#include "resources/SkinCatalog.h"
#include "resources/generator/Backdrops.h"
#include "resources/generator/CaptionFont.h"
#include "resources/generator/SkinArt.h"

namespace {

// Draws the catalogue entry for id and saves it as "<id>.png". QSaveFile only replaces the target
// on commit(), so a failed encode leaves no half-written file; it returns false if open, encoding
// or commit fails.
bool WriteDrawing(const QDir& dir, int id) {
  const QImage img = brelix::skingen::DrawSkinImage(brelix::FindSkinEntry(id));
  QSaveFile file(dir.filePath(QString::number(id) + ".png"));
  if (!file.open(QIODevice::WriteOnly)) return false;
  QImageWriter writer(&file, "png");
  return writer.write(img) && file.commit();
}

// Each id gets the alias "<id>.png" pointing at the file of its shared drawing. For example, if
// SharedDrawingId(7) were 3, the entry would read alias "7.png" with file 3.png. The text in more
// goes after the skin block, inside RCC.
QByteArray ResourceList(const QByteArray& more) {
  QByteArray qrc = "<!DOCTYPE RCC>\n<RCC version=\"1.0\">\n<qresource prefix=\"/skin\">\n";
  for (int id = brelix::kSkinFirstId; id <= brelix::kSkinLastId; ++id) {
    qrc += "  <file alias=\"" + QByteArray::number(id) + ".png\">" +
           QByteArray::number(brelix::SharedDrawingId(id)) + ".png</file>\n";
  }
  qrc += "</qresource>\n" + more + "</RCC>\n";
  return qrc;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: brelix_skingen <output folder>\n");
    return 2;
  }
  // Text needs the font machinery; no display is needed to draw into images.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // With argc set to 1, Qt sees only the program name and not the output folder.
  int appArgc = 1;
  QGuiApplication app(appArgc, argv);
  QString error;
  // The font is loaded only after the application object exists.
  if (!brelix::skingen::CaptionFont::Load(error)) {
    std::fprintf(stderr, "brelix_skingen: %s\n", qPrintable(error));
    return 1;
  }
  QDir dir(QString::fromLocal8Bit(argv[1]));
  if (!dir.mkpath(".")) {
    std::fprintf(stderr, "brelix_skingen: cannot create %s\n", argv[1]);
    return 1;
  }
  for (int id = brelix::kSkinFirstId; id <= brelix::kSkinLastId; ++id) {
    // Only ids that own their drawing get a file; the others reuse it through the aliases in
    // skin.qrc.
    if (brelix::SharedDrawingId(id) != id) continue;
    if (!WriteDrawing(dir, id)) {
      std::fprintf(stderr, "brelix_skingen: cannot write image %d\n", id);
      return 1;
    }
  }
  const QByteArray backdrops = brelix::skingen::WriteBackdrops(dir);
  // An empty fragment from WriteBackdrops means it failed.
  if (backdrops.isEmpty()) {
    std::fprintf(stderr, "brelix_skingen: cannot write the backdrops\n");
    return 1;
  }
  // The resource list is written last, once every file it names exists.
  QSaveFile qrc(dir.filePath("skin.qrc"));
  if (!qrc.open(QIODevice::WriteOnly) || qrc.write(ResourceList(backdrops)) < 0 || !qrc.commit()) {
    std::fprintf(stderr, "brelix_skingen: cannot write skin.qrc\n");
    return 1;
  }
  return 0;
}
