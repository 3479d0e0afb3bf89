#pragma once
// The program as a shell test starts it: every unit, in a fresh folder of the
// test's own whose private runtime folder holds the hand-over socket apart
// from any other running test, and the main form made as the program makes
// it. TearDown puts back what the tests script or change.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "shell/main_form.h"
#include "tests/support/own_temp_folder.h"

namespace shell_test {

class RunningProgramTest : public testing::Test {
 protected:
  // Tag names the test's folder.
  explicit RunningProgramTest(const std::string& tag);

  // Dir made afresh and the runtime variable pointed into it, then every
  // unit started over Arguments; false when the folder could not be made or
  // a unit would not start.
  bool StartUnits(const std::vector<std::string>& arguments = {});
  // The main form created with its window; StartMainForm also completes the
  // start-up (the drawing area, the tools and one new image).
  static TMainForm* MakeMainForm();
  static TMainForm* StartMainForm();

  // Dialog answers and desktop opener taken back, the main form freed, the
  // one-picture mode and default picture size put back, the units finalized,
  // the runtime variable restored and the folder removed.
  void TearDown() override;

  TMainForm* Form = nullptr;
  // The test's own folder, its name begun with the tag; removed when the
  // fixture goes, also when the units never started.
  const test_support::TOwnTempFolder OwnFolder;
  const std::filesystem::path Dir;

 private:
  bool Started = false;
  bool HadRuntime = false;
  std::string SavedRuntime;
};

}  // namespace shell_test
