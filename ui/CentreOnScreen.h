#pragma once

class QWidget;

namespace brelix {

// Moves a top-level window so that its outer frame sits in the middle of
// the free area of its screen (the primary screen before it has one).
void CentreOnScreen(QWidget& window);

}  // namespace brelix
