// The main window's key preview on a window of plain widgets, keys
// delivered by Qt: what the preview counts as a fader key.

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QTest>
#include <QWidget>
#include <memory>
#include <string>

#include "tests/support/qt/QtTestApp.h"
#include "ui/KeyPreview.h"

namespace brelix::test {
namespace {

// A control that uses the left arrow and lets every other key go on to its
// parent.
class ArrowTaker : public QWidget {
 public:
  using QWidget::QWidget;
  int arrows = 0;

 protected:
  void keyPressEvent(QKeyEvent* e) override {
    if (e->key() != Qt::Key_Left) return QWidget::keyPressEvent(e);
    ++arrows;
    e->accept();
  }
};

// window > panel (takes the focus) > arrows (uses the left arrow) > field
// (takes the focus, uses no key).
struct PreviewWindow : QtApp {
  PreviewWindow() {
    panel->setFocusPolicy(Qt::StrongFocus);
    field->setFocusPolicy(Qt::StrongFocus);
    window->resize(200, 100);
    panel->setGeometry(0, 0, 200, 100);
    arrows->setGeometry(10, 10, 100, 50);
    field->setGeometry(5, 5, 50, 20);
    window->show();
    window->activateWindow();
  }
  std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
  QWidget* panel = new QWidget(window.get());
  ArrowTaker* arrows = new ArrowTaker(panel);
  QWidget* field = new QWidget(arrows);
  std::string previewed;
  KeyPreview preview{*window, [this](QChar c) { previewed += c.toLatin1(); }};
};

// A press that a control part-way up the chain uses ends its climb there:
// later, with the focus on that control's parent, each fader letter typed
// is a press of its own, previewed once.
TEST(KeyPreview, APressUsedPartWayUpEndsItsClimb) {
  PreviewWindow w;
  ASSERT_TRUE(QTest::qWaitForWindowActive(w.window.get()));
  for (const int arrowsBefore : {1, 2}) {
    SCOPED_TRACE(testing::Message() << arrowsBefore << " arrow presses used part-way up");
    w.field->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), w.field);
    w.previewed.clear();
    w.arrows->arrows = 0;
    for (int i = 0; i < arrowsBefore; ++i)
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Left);
    ASSERT_EQ(w.arrows->arrows, arrowsBefore);
    w.panel->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), w.panel);
    for (const char key : {'q', 'q', 'w'}) QTest::keyClick(QApplication::focusWidget(), key);
    EXPECT_EQ(w.previewed, "qqw");
  }
}

}  // namespace
}  // namespace brelix::test
