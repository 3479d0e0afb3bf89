// The test programs' entry point. The Qt application is created when the tests
// run, not when they are listed, so discovery needs no display.
#include <gtest/gtest.h>

#include "platform/qt_application.h"

namespace {
class QtEnvironment : public testing::Environment {
 public:
  void SetUp() override { EnsureQtApplication(); }
  void TearDown() override { ShutdownQtApplication(); }
};
}  // namespace

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  testing::AddGlobalTestEnvironment(new QtEnvironment);
  return RUN_ALL_TESTS();
}
