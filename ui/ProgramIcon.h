#pragma once

#include <QIcon>

namespace brelix {

// The program's icon, drawn with the skin and embedded with it.
QIcon ProgramIcon();

}  // namespace brelix
