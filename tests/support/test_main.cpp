// The test programs' entry point. The Qt application is created when the tests
// run, not when they are listed, so discovery needs no display.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "platform/qt/qt_application.h"

// The font machinery keeps some of its allocations for the life of the
// process (a library's own, not ours), as the fuzz programs also note.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig\n"; }

namespace {
class QtEnvironment : public testing::Environment {
 public:
  void SetUp() override { EnsureQtApplication(); }
  void TearDown() override { ShutdownQtApplication(); }
};

// A fresh folder of this process's own under the system's temporary folder,
// named in Variable; empty (and Variable left alone) when it can't be made.
std::filesystem::path OwnFolderIn(const char* variable, const std::string& prefix) {
  std::error_code error;
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path(error) / (prefix + std::to_string(::getpid()));
  if (error) return {};
  std::filesystem::create_directories(folder, error);
  if (error) return {};
  setenv(variable, folder.c_str(), 1);
  return folder;
}
}  // namespace

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  // The user's own configuration folder stays out of the tests: they start
  // from the program's defaults and save nowhere the user would see.
  const std::filesystem::path configHome = OwnFolderIn("XDG_CONFIG_HOME", "pictavo_test_config_");
  // testing::TempDir() is a folder of this process's own, so that two test
  // programs running at once never share a scratch file name.
  const std::filesystem::path tempDir = OwnFolderIn("TEST_TMPDIR", "pictavo_test_tmp_");
  testing::AddGlobalTestEnvironment(new QtEnvironment);
  const int result = RUN_ALL_TESTS();
  std::error_code error;
  if (!configHome.empty()) std::filesystem::remove_all(configHome, error);
  if (!tempDir.empty()) std::filesystem::remove_all(tempDir, error);
  return result;
}
