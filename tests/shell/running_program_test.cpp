// The folder a shell test runs in: directly in the system's temporary folder,
// also for a parameterised test, whose name holds a '/', and gone with all it
// holds when the fixture goes.
#include "running_program.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

struct TFolderProbe : shell_test::RunningProgramTest {
  TFolderProbe() : RunningProgramTest("probe") {}
  void TestBody() override {}
  using RunningProgramTest::Dir;
};

class RunningProgramFolderTest : public testing::TestWithParam<int> {};

TEST_P(RunningProgramFolderTest, LiesInTheTemporaryFolderAndGoesWithTheFixture) {
  fs::path dir;
  {
    TFolderProbe probe;
    dir = probe.Dir;
    ASSERT_FALSE(dir.empty());
    EXPECT_EQ(dir.parent_path(), fs::temp_directory_path());
    EXPECT_TRUE(fs::is_directory(dir));
    fs::create_directories(dir / "runtime");
    std::ofstream(dir / "runtime" / "file") << "x";
  }
  EXPECT_FALSE(fs::exists(dir));
}

INSTANTIATE_TEST_SUITE_P(Parameterised, RunningProgramFolderTest, testing::Values(0));

}  // namespace
