#pragma once

namespace brelix {

// Registers the embedded skin images (":/skin/<id>.png") with Qt's resource
// system. Safe to call more than once. Needed because the images live in a
// static library, whose resource initialiser the linker would otherwise drop.
void InitSkinResources();

}  // namespace brelix
