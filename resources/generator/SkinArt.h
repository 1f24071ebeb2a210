#pragma once

#include <QImage>

#include "resources/SkinCatalog.h"

namespace brelix::skingen {

// Draws one skin image of the catalogue at its listed size.
QImage DrawSkinImage(const SkinImageEntry& entry);

}  // namespace brelix::skingen
