/*
 * Fills the skin image table from an exchangeable byte source, decoding each PNG into its slot and
 * reporting each image that fails. The constructor puts the embedded-resource reader and the
 * error-output reporter in place of empty functions. LoadSkinImages runs LoadPngResource over all
 * slots exactly once; afterwards the lookups map an identifier to slot id minus 101 and give
 * nullptr or 0 outside the table or for a slot left empty.
 */
#include "skin/SkinImages.h"

#include <QFile>
#include <cstdio>
#include <utility>

#include "resources/SkinCatalog.h"
#include "resources/SkinResources.h"

namespace brelix {
namespace {

void ReportToErrorOutput(const QString& message) {
  // The message is converted to the local 8-bit encoding and ends in a newline, one line per
  // report.
  std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
}

}  // namespace

SkinImages::SkinImages(Source source, Reporter report)
    : source_(source ? std::move(source) : Source(&SkinImages::ResourceSource)),
      report_(report ? std::move(report) : Reporter(&ReportToErrorOutput)) {}

std::optional<QByteArray> SkinImages::ResourceSource(int id) {
  // Called before every read, ahead of opening the resource path.
  InitSkinResources();
  QFile file(QStringLiteral(":/skin/%1.png").arg(id));
  if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
  return file.readAll();
}

void SkinImages::LoadSkinImages() {
  if (loaded_) return;
  loaded_ = true;  // before anything is loaded, so that a failure is never retried
  for (int slot = 0; slot < kSlotCount; ++slot) LoadPngResource(slot);
}

void SkinImages::LoadPngResource(int slot) {
  // Slot 0 reads identifier 101 and slot 399 identifier 500.
  const int id = kFirstId + slot;
  const std::optional<QByteArray> bytes = source_(id);
  // Identifiers past the catalogue do not exist; only a missing or broken
  // image of the catalogue is a fault worth reporting.
  const bool expected = id >= kSkinFirstId && id <= kSkinLastId;
  // An identifier outside the catalogue range that has no bytes leaves its slot empty without a
  // report.
  if (!bytes) {
    if (expected) report_(QStringLiteral("skin image %1 is missing").arg(id));
    return;
  }
  QImage img;
  // A decoding failure is reported for any identifier, whether in the catalogue range or not; the
  // slot stays null.
  if (!img.loadFromData(*bytes, "PNG")) {
    report_(QStringLiteral("skin image %1 cannot be decoded").arg(id));
    return;
  }
  // Stored as premultiplied ARGB; the conversion keeps the size, so the recorded width and height
  // match the stored image.
  SkinImage_[static_cast<std::size_t>(slot)] =
      img.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  SkinImageWidth_[static_cast<std::size_t>(slot)] = img.width();
  SkinImageHeight_[static_cast<std::size_t>(slot)] = img.height();
}

const QImage* SkinImages::Image(int id) const {
  const int slot = id - kFirstId;
  // Identifier 100 gives slot -1 and so nullptr, as does any slot whose image failed.
  if (!IsSlot(slot) || SkinImage_[static_cast<std::size_t>(slot)].isNull()) return nullptr;
  return &SkinImage_[static_cast<std::size_t>(slot)];
}

std::int32_t SkinImages::Width(int id) const { return SkinImageWidth(id - kFirstId); }

std::int32_t SkinImages::Height(int id) const { return SkinImageHeight(id - kFirstId); }

std::int32_t SkinImages::SkinImageWidth(int slot) const {
  return IsSlot(slot) ? SkinImageWidth_[static_cast<std::size_t>(slot)] : 0;
}

std::int32_t SkinImages::SkinImageHeight(int slot) const {
  return IsSlot(slot) ? SkinImageHeight_[static_cast<std::size_t>(slot)] : 0;
}

}  // namespace brelix
