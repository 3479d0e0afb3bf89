/*
 * SetUp points XDG_CONFIG_HOME into Dir before it starts the units and the main form, so paths
 * taken from it fall into the private folder. TearDown runs the base teardown first, then resets
 * process-wide globals and the variable. SavedText and Load go through real files in Dir and act
 * on Form, so a test can save the workspace, load it and compare the texts.
 */
#pragma once
// Shared pieces of the configuration tests: the program's units with a main
// form, a private folder for files, the user's configuration folder moved
// there, and a small gadget factory to place into boxes.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "canvas/document_container.h"
#include "canvas/paint_tasks.h"
#include "document/image_defaults.h"
#include "foundation/command_line.h"
#include "foundation/settings_data.h"
#include "foundation/standard_folders.h"
#include "platform/control_class.h"
#include "platform/forms.h"
#include "running_program.h"
#include "shell/configuration.h"
#include "shell/main_form.h"
#include "widgets/gadgets.h"
#include "widgets/widget_factories.h"

namespace configuration_test {

namespace fs = std::filesystem;

// A 24-pixel square gadget, the stand-in for a tool button.
class TSquare : public TGadget {
 public:
  explicit TSquare(TComponent* owner) : TGadget(owner) {}
  static const TControlClass Class;
  bool GetPreferredSize(int32_t& width, int32_t& height) override {
    width = height = 24;
    return true;
  }
};
// Defined after the class because NewControl needs the complete type; inline allows the header in
// several test files.
inline constinit const TControlClass TSquare::Class{"TSquare", &TGadget::Class, NewControl<TSquare>};

struct TSquareFactory : TGadgetFactory {
  explicit TSquareFactory(const std::string& id) : TGadgetFactory(nullptr, id, id, {}, {}) {
    SetControlClass(&TSquare::Class);
  }
};

class ConfigurationTest : public shell_test::RunningProgramTest {
 protected:
  ConfigurationTest() : RunningProgramTest("configuration") {}

  void SetUp() override {
    Keep("XDG_CONFIG_HOME", SavedConfigHome);
    setenv("XDG_CONFIG_HOME", (Dir / "home").c_str(), 1);
    // A failed start ends SetUp here with Form not yet set; gtest then skips the test body but
    // still runs TearDown.
    ASSERT_TRUE(StartUnits({"/NOSPLASHSCREEN"}));
    Form = StartMainForm();
  }

  void TearDown() override {
    RunningProgramTest::TearDown();
    IsDrawOnDrag = false;
    ImageDefaults.PaperColor = 0xFFFFFF;
    ImageDefaults.PaperLayout = plNone;
    ImageDefaults.IsZip = true;
    ImageDefaults.JPegQuality = 90;
    ImageDefaults.IsPNGAlphaChannel = true;
    Restore("XDG_CONFIG_HOME", SavedConfigHome);
  }

  std::string WriteFile(const std::string& name, const std::string& text) {
    const fs::path path = Dir / name;
    fs::create_directories(path.parent_path());
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // path is returned.
    std::ofstream(path, std::ios::binary) << text;
    return path.string();
  }

  static std::string ReadFile(const std::string& path) {
    std::ifstream input(path, std::ios::binary);
    std::stringstream text;
    // A missing file and an empty one both give "" here.
    text << input.rdbuf();
    return text.str();
  }

  // The workspace saved now, as text.
  std::string SavedText() {
    const std::string path = (Dir / "saved.cfg").string();
    SaveConfiguration(Form, path);
    return ReadFile(path);
  }

  std::string Load(const std::string& text) {
    const std::string path = WriteFile("load.cfg", text);
    LoadConfiguration(Form, path, false);
    return path;
  }

 private:
  static void Keep(const char* name, std::string& saved) {
    const char* value = std::getenv(name);
    // The mark "\x01" stands for "was not set", so a variable set to an empty text is restored as
    // empty and not removed.
    saved = value ? value : "\x01";
  }
  static void Restore(const char* name, const std::string& saved) {
    if (saved == "\x01")
      unsetenv(name);
    else
      setenv(name, saved.c_str(), 1);
  }
  std::string SavedConfigHome;
};

}  // namespace configuration_test
