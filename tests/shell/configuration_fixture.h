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
#include "shell/configuration.h"
#include "shell/main_form.h"
#include "shell/unit_startup.h"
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
inline constinit const TControlClass TSquare::Class{"TSquare", &TGadget::Class, NewControl<TSquare>};

struct TSquareFactory : TGadgetFactory {
  explicit TSquareFactory(const std::string& id) : TGadgetFactory(nullptr, id, id, {}, {}) {
    SetControlClass(&TSquare::Class);
  }
};

class ConfigurationTest : public testing::Test {
 protected:
  void SetUp() override {
    Dir = fs::temp_directory_path() / ("pictavo_configuration_" + std::to_string(::getpid()) + "_" +
                                       testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(Dir);
    fs::create_directories(Dir / "runtime");
    fs::permissions(Dir / "runtime", fs::perms::owner_all, fs::perm_options::replace);
    Keep("XDG_RUNTIME_DIR", SavedRuntime);
    Keep("XDG_CONFIG_HOME", SavedConfigHome);
    setenv("XDG_RUNTIME_DIR", (Dir / "runtime").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (Dir / "home").c_str(), 1);
    ASSERT_TRUE(InitializeUnits());
    ParseCommandLine({"/NOSPLASHSCREEN"});
    Application->CreateForm(Form);
    Form->HandleNeeded();
    Form->CompleteStartup();
  }

  void TearDown() override {
    delete MainForm;
    IsOnePicture = false;
    IsDrawOnDrag = false;
    ImageDefaults.Width = 640;
    ImageDefaults.Height = 480;
    ImageDefaults.PaperColor = 0xFFFFFF;
    ImageDefaults.PaperLayout = plNone;
    ImageDefaults.IsZip = true;
    ImageDefaults.JPegQuality = 90;
    ImageDefaults.IsPNGAlphaChannel = true;
    FinalizeUnits();
    Restore("XDG_RUNTIME_DIR", SavedRuntime);
    Restore("XDG_CONFIG_HOME", SavedConfigHome);
    fs::remove_all(Dir);
  }

  std::string WriteFile(const std::string& name, const std::string& text) {
    const fs::path path = Dir / name;
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
    return path.string();
  }

  static std::string ReadFile(const std::string& path) {
    std::ifstream input(path, std::ios::binary);
    std::stringstream text;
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

  fs::path Dir;
  TMainForm* Form = nullptr;

 private:
  static void Keep(const char* name, std::string& saved) {
    const char* value = std::getenv(name);
    saved = value ? value : "\x01";
  }
  static void Restore(const char* name, const std::string& saved) {
    if (saved == "\x01")
      unsetenv(name);
    else
      setenv(name, saved.c_str(), 1);
  }
  std::string SavedRuntime;
  std::string SavedConfigHome;
};

}  // namespace configuration_test
