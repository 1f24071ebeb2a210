#pragma once

class QGroupBox;

namespace brelix {

// Fits a frame's children, placed in design units of a face whose frame
// title sits on the frame's top line, to the style's frame, whose title
// takes room of its own above the line: the children move down (as one
// block, centred in the frame's inside when they no longer fit at their
// design place), and a label followed by a field on its row ends a few
// pixels before that field (right-aligned, growing to the left as its
// text needs).
void FitFrameContents(QGroupBox& frame);

}  // namespace brelix
