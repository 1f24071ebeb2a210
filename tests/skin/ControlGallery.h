#pragma once

#include <QImage>

#include "skin/SkinImages.h"

namespace brelix::test {

// The skinned buttons and drop-down lists in the states the windows show
// them (normal, selected, disabled, locked, pressed, open), drawn with the
// real skin on a dark panel, each with a caption above it.
QImage RenderButtonsAndLists(SkinImages& images, int width);

}  // namespace brelix::test
