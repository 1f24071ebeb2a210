/*
 * Moves a group box's direct children clear of the style's frame title, then makes each label end
 * just before the first text field in its row. FitFrameContents polishes the frame before running
 * the two passes, so contentsRect reflects the style's margins.
 */
#include "ui/FrameFit.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <algorithm>

namespace brelix {
namespace {

constexpr int kClear = 1;     // pixels between the frame's inside and a child
constexpr int kLabelGap = 4;  // pixels between a label's text and its field

void ClearTheTitle(QGroupBox& frame, const QList<QWidget*>& children) {
  QRect block;
  for (QWidget* c : children) block |= c->geometry();
  const QRect inside = frame.contentsRect().adjusted(kClear, kClear, -kClear, -kClear);
  // Nothing moves when there are no children or when the block already starts inside the frame's
  // inner top.
  if (block.isEmpty() || block.top() >= inside.top()) return;
  int shift = inside.top() - block.top();
  // When the block fits, half the spare height is added, which centres it. For example, inside top
  // 20 and height 60, block top 10 and height 40: shift = 10 + 10 = 20.
  if (block.height() <= inside.height()) shift += (inside.height() - block.height()) / 2;
  for (QWidget* c : children) c->move(c->x(), c->y() + shift);
}

void ClearTheFields(const QList<QWidget*>& children) {
  for (QWidget* w : children) {
    auto* label = qobject_cast<QLabel*>(w);
    if (!label) continue;
    const QRect r = label->geometry();
    for (QWidget* f : children) {
      if (!qobject_cast<QLineEdit*>(f)) continue;
      const QRect field = f->geometry();
      const bool sameRow = field.top() <= r.bottom() && field.bottom() >= r.top();
      // Only text fields that overlap the label's row vertically and start at or right of the
      // label's left edge count. The first such field in child order wins.
      if (!sameRow || field.left() < r.left()) continue;
      const int right = field.left() - kLabelGap;
      const int text = label->fontMetrics().horizontalAdvance(label->text());
      // The label keeps its left edge unless its text needs more room, in which case it grows to
      // the left. Its right edge is always kLabelGap pixels before the field.
      const int left = std::min(r.left(), right - text);
      label->setGeometry(left, r.top(), right - left, r.height());
      label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
      break;
    }
  }
}

}  // namespace

void FitFrameContents(QGroupBox& frame) {
  frame.ensurePolished();
  const QList<QWidget*> children = frame.findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
  ClearTheTitle(frame, children);
  ClearTheFields(children);
}

}  // namespace brelix
