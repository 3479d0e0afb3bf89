// Work held back until the first paint: nothing runs before it, everything in
// order from the message loop once it has gone to the screen, and a task that
// comes later runs at once.
#include "platform/after_first_paint.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <vector>

namespace {

TEST(AfterFirstPaintTest, TasksWaitForThePaintThenRunInOrder) {
  std::vector<int> ran;
  RunAfterFirstPaint([&] { ran.push_back(1); });
  if (!ran.empty()) GTEST_SKIP() << "a window of this process painted before the test";
  RunAfterFirstPaint([&] { ran.push_back(2); });
  QCoreApplication::processEvents();
  EXPECT_TRUE(ran.empty());
  NoteWindowPainted();
  EXPECT_TRUE(ran.empty());  // not inside the paint, before its flush
  QCoreApplication::processEvents();
  EXPECT_EQ(ran, (std::vector<int>{1, 2}));
  RunAfterFirstPaint([&] { ran.push_back(3); });
  EXPECT_EQ(ran, (std::vector<int>{1, 2, 3}));
}

}  // namespace
