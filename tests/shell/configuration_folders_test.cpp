#include "shell/configuration_folders.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "canvas/area.h"
#include "configuration_fixture.h"
#include "foundation/program_paths.h"
#include "foundation/texts/txt_consts.h"

namespace {

using namespace configuration_test;

TEST(ResolveFolderAliasTest, ExpandsALeadingAliasOnce) {
  struct TCase {
    const char* Name;
    std::string Expected;
  };
  const std::string program = "/prog/Textures/", user = "/home/me/Textures/";
  const TCase cases[] = {
      {"", ""},
      {"<Common Textures>\\Paper.png", program + "Paper.png"},
      {"<my textures>\\Sub\\Grain.png", user + "Sub\\Grain.png"},
      // Typed by hand, the alias may end in "/".
      {"<Common Textures>/Paper.png", program + "Paper.png"},
      {"<MY TEXTURES>/Sub/Grain.png", user + "Sub/Grain.png"},
      {"<MY TEXTURES>\\<Common Textures>\\x.png", user + "<Common Textures>\\x.png"},
      {"/abs/Paper.png", "/abs/Paper.png"},
      // Without its separator, or inside the name, an alias is plain text.
      {"<My Textures>Paper.png", ExeFolder + "<My Textures>Paper.png"},
      {"Sub\\<My Textures>\\Paper.png", ExeFolder + "Sub\\<My Textures>\\Paper.png"},
      {"Textures\\Paper.png", ExeFolder + "Textures\\Paper.png"},
  };
  for (const TCase& c : cases)
    EXPECT_EQ(ResolveFolderAlias(c.Name, program, "<Common Textures>\\", "<My Textures>\\", user), c.Expected)
        << c.Name;
}

class ConfigurationFoldersTest : public ConfigurationTest {
 protected:
  void SetUp() override {
    ConfigurationTest::SetUp();
    SavedExeFolder = ExeFolder;
    SavedConfigFolder = ConfigFolder;
    ExeFolder = (Dir / "program").string() + "/";
    ConfigFolder = ShippedConfigFolder();
    Shipped = WriteFile("program/Config/Pictavo.cfg", "Desktop:\n Zoom:\n  Level = 300\n END\nEND\n");
    User = NativePath(UserConfigFolder());
    while (!User.empty() && User.back() == '/') User.pop_back();
  }
  void TearDown() override {
    ExeFolder = SavedExeFolder;
    ConfigFolder = SavedConfigFolder;
    ConfigurationTest::TearDown();
  }
  std::string SavedExeFolder, SavedConfigFolder, Shipped, User;
};

TEST_F(ConfigurationFoldersTest, LoadsTheUsersFileElseTheShippedOneAndNeverWritesTheShippedFolder) {
  EXPECT_EQ(User, (Dir / "home" / txtMainWindowClass / "Config").string());
  EXPECT_EQ(StartupConfigurationFile(), Shipped);
  EXPECT_EQ(FindConfigurationFile("Other.cfg"), "");

  // The first save makes the user's folder and writes there.
  ASSERT_FALSE(fs::exists(User));
  const std::string exit = ExitConfigurationFile();
  EXPECT_EQ(exit, User + "/" + txtDefaultConfigName);
  EXPECT_TRUE(fs::is_directory(User));
  SaveConfiguration(Form, exit);
  EXPECT_EQ(StartupConfigurationFile(), exit);
  // A name the user has not saved still comes from the program.
  WriteFile("program/Config/Simple.cfg", "");
  EXPECT_EQ(FindConfigurationFile("simple.CFG"), (Dir / "program/Config/Simple.cfg").string());
  // A choice in the configuration folder takes the user's file of its name.
  EXPECT_EQ(ChosenConfigurationFile(ConfigFolder + txtDefaultConfigName), exit);
  EXPECT_EQ(ChosenConfigurationFile(ConfigFolder + "Simple.cfg"),
            (Dir / "program/Config/Simple.cfg").string());
  EXPECT_EQ(ChosenConfigurationFile("/else/where/Pictavo.cfg"), "/else/where/Pictavo.cfg");
  EXPECT_TRUE(IsShippedConfiguration("simple.cfg"));
  EXPECT_FALSE(IsShippedConfiguration("Mine.cfg"));

  // A read-only file of the user's is kept as it is.
  ::chmod(exit.c_str(), 0444);
  EXPECT_EQ(ExitConfigurationFile(), "");
  ::chmod(exit.c_str(), 0644);

  // Without a home for the user's folder, the program's own stays unwritten.
  const char* home = std::getenv("HOME");
  const std::string savedHome = home ? home : "";
  ::unsetenv("HOME");
  ::unsetenv("XDG_CONFIG_HOME");
  EXPECT_EQ(ExitConfigurationFile(), "");
  if (home) ::setenv("HOME", savedHome.c_str(), 1);
  // Without any configuration folder nothing is saved.
  ConfigFolder = (Dir / "none").string() + "/";
  EXPECT_EQ(ExitConfigurationFile(), "");
}

TEST_F(ConfigurationFoldersTest, AConfigurationNamedOnTheCommandLineComesFirst) {
  const std::string mine = WriteFile("elsewhere/Mine.cfg", "");
  ParseCommandLine({"/C:" + mine});
  EXPECT_EQ(StartupConfigurationFile(), mine);
  WriteFile("program/Config/Kids.cfg", "");
  ParseCommandLine({"/CFG:Kids.cfg"});
  EXPECT_EQ(StartupConfigurationFile(), (Dir / "program/Config/Kids.cfg").string());
  ParseCommandLine({"/C:Missing.cfg"});
  EXPECT_EQ(StartupConfigurationFile(), Shipped);
}

TEST_F(ConfigurationFoldersTest, TheFormLoadsAtStartAndSavesAtExit) {
  const auto restart = [this](bool forget) {
    delete MainForm;
    if (forget) fs::remove_all(User);
    ParseCommandLine({"/NOSPLASHSCREEN"});
    Application->CreateForm(Form);
    Form->HandleNeeded();
    Form->CompleteStartup();
  };
  const std::string saved = User + "/" + txtDefaultConfigName;
  restart(true);
  EXPECT_EQ(Area->Zoom, 300);  // the shipped layout at the first start
  Area->SetZoom(700, true, true);
  restart(false);
  ASSERT_TRUE(fs::exists(saved));
  EXPECT_EQ(Area->Zoom, 700);  // the user's own from then on
  EXPECT_NE(ReadFile(Shipped).find("Level = 300"), std::string::npos);
}

TEST_F(ConfigurationFoldersTest, AConfigurationMayBringItsOwnIcon) {
  const std::string config = WriteFile("icons/Mine.cfg", "");
  EXPECT_EQ(LoadApplicationIcon(config), "");  // neither its own nor the program's icon exists here
  // A one-pixel PNG beside it.
  const unsigned char png[] = {0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d,
                               0x49, 0x48, 0x44, 0x52, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01,
                               0x08, 0x06, 0x00, 0x00, 0x00, 0x1f, 0x15, 0xc4, 0x89, 0x00, 0x00, 0x00,
                               0x0d, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9c, 0x63, 0xf8, 0xcf, 0xc0, 0xf0,
                               0x1f, 0x00, 0x05, 0x00, 0x01, 0xff, 0x89, 0x99, 0x3d, 0x1d, 0x00, 0x00,
                               0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};
  const std::string icon =
      WriteFile("icons/Mine.ico", std::string(reinterpret_cast<const char*>(png), sizeof png));
  EXPECT_EQ(LoadApplicationIcon(config), icon);
}

}  // namespace
