#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>

namespace brelix {

// The console's skin image set: 400 slots, slot i holding the image whose
// identifier is 101 + i. Loaded once per console; images are then only read.
class SkinImages {
 public:
  static constexpr int kSlotCount = 400;
  static constexpr int kFirstId = 101;

  // Bytes of image id, or nothing when the program holds no such image.
  using Source = std::function<std::optional<QByteArray>(int id)>;
  // Where a load failure is reported (one line per failed image).
  using Reporter = std::function<void(const QString&)>;

  // Without arguments the images come from the embedded resources and
  // failures go to the error output.
  explicit SkinImages(Source source = {}, Reporter report = {});

  // Decodes every slot once. Later calls do nothing, also after a failure.
  void LoadSkinImages();
  bool SkinImagesLoaded() const { return loaded_; }

  // By identifier; an unknown identifier or an empty slot gives nullptr / 0.
  const QImage* Image(int id) const;
  std::int32_t Width(int id) const;
  std::int32_t Height(int id) const;

  // By slot, as the table holds them (0 for a slot outside 0..399).
  std::int32_t SkinImageWidth(int slot) const;
  std::int32_t SkinImageHeight(int slot) const;

  // Reads ":/skin/<id>.png" from the embedded resources.
  static std::optional<QByteArray> ResourceSource(int id);

 private:
  static bool IsSlot(int slot) { return slot >= 0 && slot < kSlotCount; }
  void LoadPngResource(int slot);

  Source source_;
  Reporter report_;
  bool loaded_ = false;
  std::array<QImage, kSlotCount> SkinImage_{};
  std::array<std::int32_t, kSlotCount> SkinImageWidth_{};
  std::array<std::int32_t, kSlotCount> SkinImageHeight_{};
};

}  // namespace brelix
