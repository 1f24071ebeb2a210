#include "resources/SkinResources.h"

#include <QtCore/qresource.h>

// Q_INIT_RESOURCE must be used outside any namespace.
static void InitBrelixSkin() { Q_INIT_RESOURCE(brelix_skin); }

namespace brelix {

void InitSkinResources() {
  static const bool done = (InitBrelixSkin(), true);
  (void)done;
}

}  // namespace brelix
