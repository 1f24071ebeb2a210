/*
 * Returns the program icon from the embedded skin resources, registering them first.
 */
#include "ui/ProgramIcon.h"

#include "resources/SkinResources.h"

namespace brelix {

QIcon ProgramIcon() {
  InitSkinResources();
  return QIcon(QStringLiteral(":/icon/brelix-series.png"));
}

}  // namespace brelix
