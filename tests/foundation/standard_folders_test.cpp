/*
 * Checks which folders the program picks for its own and the user's files. The fixture gives every
 * test a fresh home and program folder, and the tests add the folders and the user-dirs file that
 * should change the choice. The results are global variables: InitStandardFolders sets them anew,
 * and InitUserFolders completes them, with the command line parsed in between where switches
 * matter.
 */
#include "foundation/standard_folders.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "foundation/command_line.h"
#include "foundation/program_paths.h"
#include "foundation/texts/text_tables.h"
#include "foundation/texts/txt_consts.h"

namespace {

namespace fs = std::filesystem;

// A home, a configuration folder and a program folder of their own for each test.
class StandardFoldersTest : public testing::Test {
 protected:
  void SetUp() override {
    InitializeTextTables();
    for (const char* name : {"HOME", "XDG_CONFIG_HOME"}) {
      const char* value = getenv(name);
      // Copies the value, since a later setenv may invalidate the pointer, and notes whether it
      // was set at all, so that TearDown can tell unset from empty.
      Saved.push_back({name, value ? value : "", value != nullptr});
    }
    SavedExeFolder = ExeFolder;
    char pattern[] = "/tmp/pictavo-folders-test-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    Root = pattern;
    Home = Root + "/home";
    // Folder variables end in a slash and are joined to names by plain concatenation, so this one
    // needs it too.
    ExeFolder = Root + "/program/";
    fs::create_directories(Home);
    fs::create_directories(ExeFolder);
    setenv("HOME", Home.c_str(), 1);
    // Without it the configuration folder is the .config of the new home, not that of whoever runs
    // the tests.
    unsetenv("XDG_CONFIG_HOME");
  }
  void TearDown() override {
    for (const auto& s : Saved)
      if (s.Set)
        setenv(s.Name, s.Value.c_str(), 1);
      else
        unsetenv(s.Name);
    ExeFolder = SavedExeFolder;
    // Clears the switches of the last run, which would otherwise move the folders of the next
    // test.
    ParseCommandLine(std::vector<std::string>{});
    FinalizeStandardFolders();
    fs::remove_all(Root);
  }
  static void MakeFolder(const std::string& path) { fs::create_directories(NativePath(path)); }
  static void WriteFile(const std::string& path, const std::string& text) {
    std::ofstream(NativePath(path)) << text;
  }

  struct TSaved {
    const char* Name;
    std::string Value;
    bool Set;
  };
  std::vector<TSaved> Saved;
  std::string SavedExeFolder, Root, Home;
};

TEST_F(StandardFoldersTest, ProgramFoldersWhenTheUserHasNone) {
  InitStandardFolders();
  InitUserFolders();
  EXPECT_EQ(BumpsFolder, ExeFolder + txtTexturesFolder);
  EXPECT_EQ(NibFilesFolder, ExeFolder + txtNibPicturesFolder);
  EXPECT_EQ(MotifsFolder, ExeFolder + txtMotifsFolder);
  EXPECT_EQ(StampsFolder, ExeFolder + txtStampsFolder);
  EXPECT_EQ(ConfigFolder, ExeFolder + txtConfigFolder);
  EXPECT_EQ(HelpFolder, ExeFolder + txtHelpFolder);
  EXPECT_EQ(ImagesFolder, ExeFolder + txtImagesFolder);
  EXPECT_EQ(SkinsFolder, ExeFolder + txtSkinsFolder);
  EXPECT_EQ(DocumentsFolder, ExeFolder);
  EXPECT_EQ(UserPicturesFolder, ExeFolder + txtUserPicturesFolder);
  EXPECT_EQ(UserBumpsFolder, UserPicturesFolder + txtTexturesFolder);
  EXPECT_EQ(UserNibFilesFolder, UserPicturesFolder + txtNibPicturesFolder);
  EXPECT_EQ(UserMotifsFolder, UserPicturesFolder + txtMotifsFolder);
  EXPECT_EQ(UserStampsFolder, UserPicturesFolder + txtStampsFolder);
  // The documents folder alone is not enough: it must hold our pictures folder.
  MakeFolder(Home + "/Documents");
  InitStandardFolders();
  EXPECT_EQ(DocumentsFolder, ExeFolder);
}

TEST_F(StandardFoldersTest, UserDocumentsAndConfigurationFolders) {
  MakeFolder(Home + "/Documents/" + txtUserPicturesFolder);
  // A user's folder is preferred only if the program's own subfolder is in it, which is why the
  // full path is made here.
  MakeFolder(Home + "/.config/" + txtMainWindowClass + "/" + txtConfigFolder);
  InitStandardFolders();
  InitUserFolders();
  EXPECT_EQ(DocumentsFolder, Home + "/Documents/");
  EXPECT_EQ(UserStampsFolder, Home + "/Documents/" + txtUserPicturesFolder + txtStampsFolder);
  EXPECT_EQ(ConfigFolder, Home + "/.config/" + txtMainWindowClass + "/" + txtConfigFolder);
  // The user's documents do not replace the program's textures; they only give the User folders
  // their place.
  EXPECT_EQ(BumpsFolder, ExeFolder + txtTexturesFolder);

  // XDG_CONFIG_HOME, and the documents folder its user-dirs file names.
  std::string config = Root + "/xdg";
  setenv("XDG_CONFIG_HOME", config.c_str(), 1);
  MakeFolder(config + "/" + txtMainWindowClass + "/" + txtConfigFolder);
  // The reader has to pass over the comment and the desktop entry, and to put the home folder in
  // place of $HOME.
  WriteFile(config + "/user-dirs.dirs",
            "# written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
            "XDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n");
  MakeFolder(Home + "/Dokumente/" + txtUserPicturesFolder);
  // This function returns the path without a closing slash; DocumentsFolder below has one.
  EXPECT_EQ(UserDocumentsFolder(), Home + "/Dokumente");
  EXPECT_EQ(UserApplicationDataFolder(), config);
  InitStandardFolders();
  EXPECT_EQ(DocumentsFolder, Home + "/Dokumente/");
  EXPECT_EQ(ConfigFolder, config + "/" + txtMainWindowClass + "/" + txtConfigFolder);

  WriteFile(config + "/user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"/srv/docs\"\n");
  // An absolute path is taken as it stands, and this test does not create the folder.
  EXPECT_EQ(UserDocumentsFolder(), "/srv/docs");
  // A relative XDG_CONFIG_HOME is ignored, as the XDG rules say.
  setenv("XDG_CONFIG_HOME", "relative", 1);
  EXPECT_EQ(UserApplicationDataFolder(), Home + "/.config");
  unsetenv("HOME");
  unsetenv("XDG_CONFIG_HOME");
  // With no home to build on, the answer is empty rather than a path that starts at the root.
  EXPECT_EQ(UserDocumentsFolder(), "");
  EXPECT_EQ(UserApplicationDataFolder(), "");
}

TEST_F(StandardFoldersTest, CommandLineMovesTheFolders) {
  std::string place = Root + "/place", other = Root + "/other", missing = Root + "/missing";
  MakeFolder(place);
  MakeFolder(other);
  // Sets the folders anew first, so that the switches of one run do not show in the next. The
  // switches must be parsed before InitUserFolders, which runs last.
  auto run = [](const std::vector<std::string>& args) {
    InitStandardFolders();
    ParseCommandLine(args);
    InitUserFolders();
  };

  run({"/GOTO:" + place});
  // /GOTO moves both folders, with the usual subfolder names below the new place.
  EXPECT_EQ(ConfigFolder, place + "/" + txtConfigFolder);
  EXPECT_EQ(DocumentsFolder, place + "/");
  EXPECT_EQ(UserMotifsFolder, place + "/" + txtUserPicturesFolder + txtMotifsFolder);

  run({"/CfgDir:" + other});
  // /CFGDIR names the configuration folder itself, so no subfolder is added, and the documents
  // stay where they were. The switch is also known in mixed case.
  EXPECT_EQ(ConfigFolder, other + "/");
  EXPECT_EQ(DocumentsFolder, ExeFolder);

  run({"/GOTO:" + place, "/CFGDIR:" + other});
  // With both switches, /CFGDIR decides the configuration folder and /GOTO keeps the rest.
  EXPECT_EQ(ConfigFolder, other + "/");
  EXPECT_EQ(DocumentsFolder, place + "/");

  // Gives the user a documents folder that would normally be chosen, so the next run shows that
  // /GOTOEXEDIR overrides it.
  MakeFolder(Home + "/Documents/" + txtUserPicturesFolder);
  run({"/GOTOEXEDIR"});
  EXPECT_EQ(ConfigFolder, ExeFolder + txtConfigFolder);
  EXPECT_EQ(DocumentsFolder, ExeFolder);

  // Missing or empty folders change nothing.
  for (const std::string& arg :
       {"/GOTO:" + missing, "/CFGDIR:" + missing, std::string("/GOTO:"), std::string("/CFGDIR:")}) {
    // The documents folder made above is still there, so "nothing changed" means that folder here,
    // not the program's.
    run({arg});
    EXPECT_EQ(ConfigFolder, ExeFolder + txtConfigFolder) << arg;
    EXPECT_EQ(DocumentsFolder, Home + "/Documents/") << arg;
  }
}

}  // namespace

namespace {

// The picture dialogs start in a folder that is there: ours, else the
// desktop's pictures folder, else the home folder.
TEST_F(StandardFoldersTest, PictureDialogsStartInAFolderThatExists) {
  const std::string config = Home + "/.config";
  struct TCase {
    const char* Name;
    std::vector<std::string> Folders;
    std::string UserDirs;  // the user-dirs file's text; '' writes none
    std::string Expected;
  };
  // The cases put rivals side by side to show the order: Bilder from the user-dirs file beats
  // Pictures, and our own folder beats Pictures. An entry whose folder is missing falls back to
  // the home folder.
  const TCase cases[] = {
      {"nothing but the home folder", {}, "", Home + "/"},
      {"a Pictures folder", {"/Pictures"}, "", Home + "/Pictures/"},
      {"the user-dirs file's pictures folder",
       {"/Pictures", "/Bilder"},
       "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n",
       Home + "/Bilder/"},
      {"a user-dirs entry that is not there", {}, "XDG_PICTURES_DIR=\"$HOME/Fotos\"\n", Home + "/"},
      {"our own pictures folder",
       {"/Pictures", "/Documents/" + txtUserPicturesFolder},
       "",
       Home + "/Documents/" + txtUserPicturesFolder},
  };
  for (const TCase& c : cases) {
    // Empties the home folder so that no folder or user-dirs file of an earlier case decides this
    // one.
    fs::remove_all(Home);
    MakeFolder(Home);
    for (const std::string& folder : c.Folders) MakeFolder(Home + folder);
    if (!c.UserDirs.empty()) {
      MakeFolder(config);
      WriteFile(config + "/user-dirs.dirs", c.UserDirs);
    }
    InitStandardFolders();
    InitUserFolders();
    EXPECT_EQ(PictureDialogsFolder(), c.Expected) << c.Name;
  }
  // Without a home folder there is no folder to offer.
  fs::remove_all(Home);
  unsetenv("HOME");
  InitStandardFolders();
  InitUserFolders();
  EXPECT_EQ(PictureDialogsFolder(), "");
}

}  // namespace
