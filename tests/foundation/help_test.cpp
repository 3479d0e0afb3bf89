/*
 * Checks how help topic names become numbers, page paths and opened URLs, using a small help
 * folder made on disk for each test. The fixture starts the topic registry and puts a recorder in
 * place of the desktop opener, so showing help adds a URL to a list and opens no browser. Both are
 * global state, so teardown undoes them before the next test.
 */
#include "foundation/help.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "platform/desktop_services.h"
#include "tests/support/test_folders.h"

namespace {

namespace fs = std::filesystem;

class HelpTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InitializeHelp();
    // The help folder sits inside a folder of the test's own, so that the
    // files "outside the help folder" are still ours.
    Own = fs::temp_directory_path() / ("pictavo_help_" + std::to_string(getpid()));
    Root = Own / "help";
    fs::remove_all(Own);
    fs::create_directories(Root / "commands");
    std::ofstream(Root / "index.htm") << "<html></html>";
    // Lower-case folder, upper-case file: on a case-sensitive file system "Commands\\New.htm"
    // matches neither part as spelled, so finding it needs a search that ignores case.
    std::ofstream(Root / "commands" / "NEW.HTM") << "<html></html>";
    SetDesktopOpener([this](const std::string& url) {
      Opened.push_back(url);
      return true;
    });
  }
  void TearDown() override {
    // The recorder captures this fixture, so it has to be uninstalled before the fixture is
    // destroyed.
    SetDesktopOpener(nullptr);
    FinalizeHelp();
    fs::remove_all(Own);
  }
  std::string HelpFile() const { return (Root / "index.htm").string(); }

  fs::path Own;
  fs::path Root;
  std::vector<std::string> Opened;
};

TEST_F(HelpTest, TopicsGetNumbersInRegistrationOrder) {
  // 0 means "no topic"; real topics count from 1.
  EXPECT_EQ(RegisterHelpTopic(""), 0);
  EXPECT_EQ(RegisterHelpTopic("Commands\\Open.htm"), 1);
  EXPECT_EQ(RegisterHelpTopic("Commands\\New.htm"), 2);
  // A known name in other letter case gives the old number, and the first spelling is the one
  // kept.
  EXPECT_EQ(RegisterHelpTopic("COMMANDS\\open.HTM"), 1);
  EXPECT_EQ(GetHelpTopicName(1), "Commands\\Open.htm");
  EXPECT_EQ(GetHelpTopicName(0), "");
  EXPECT_EQ(GetHelpTopicName(3), "");
  EXPECT_EQ(GetHelpTopicName(-1), "");
  // TearDown finalizes again, so a second call must do no harm.
  FinalizeHelp();
  EXPECT_EQ(RegisterHelpTopic("Commands\\Open.htm"), 0);  // no registry
  EXPECT_EQ(GetHelpTopicName(1), "");
}

TEST_F(HelpTest, TopicsResolveWithoutRegardToCase) {
  std::string page = (Root / "commands" / "NEW.HTM").string();
  EXPECT_EQ(ResolveHelpTopic(HelpFile(), "Commands\\New.htm"), page);
  EXPECT_EQ(ResolveHelpTopic(HelpFile(), "commands/new.htm"), page);
  EXPECT_EQ(ResolveHelpTopic(HelpFile(), ""), HelpFile());
  EXPECT_EQ(ResolveHelpTopic(HelpFile(), "Commands\\Missing.htm"), "");
  ASSERT_TRUE(ShowHelp(HelpFile(), "Commands\\New.htm"));
  ASSERT_EQ(Opened.size(), 1u);
  EXPECT_EQ(Opened[0].rfind("file://", 0), 0u);
  EXPECT_NE(Opened[0].find("NEW.HTM"), std::string::npos);
  EXPECT_TRUE(ShowHelp(HelpFile(), ""));  // the start page
  EXPECT_EQ(Opened.size(), 2u);
}

TEST_F(HelpTest, TopicsOutsideTheHelpFolderAreRefused) {
  // The file exists, so the topics leading to it are refused for leaving the folder, not for a
  // missing page.
  std::ofstream(Root.parent_path() / "x") << "outside";
  for (const char* topic : {"..\\x", "../x", "Commands\\..\\..\\x", "/etc/passwd", "\\x", "C:\\x"}) {
    EXPECT_EQ(ResolveHelpTopic(HelpFile(), topic), "") << topic;
    EXPECT_FALSE(ShowHelp(HelpFile(), topic)) << topic;
  }
  EXPECT_TRUE(Opened.empty());
}

TEST(HelpPages, TheProgramsPagesExist) {
  std::string file = std::string(TestSourceDir()) + "/resources/help/index.htm";
  EXPECT_NE(ResolveHelpTopic(file, "Commands\\New.htm"), "");
}

}  // namespace
