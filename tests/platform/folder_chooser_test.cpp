// The folder chooser: a responder answers with a folder or cancels, and
// without one the offscreen platform cancels at once, leaving the folder.
#include "platform/folder_chooser.h"

#include <gtest/gtest.h>

#include "gui_fixture.h"

namespace {

class FolderChooserTest : public GuiTest {
 protected:
  void TearDown() override {
    SetFolderChooserResponder({});
    GuiTest::TearDown();
  }
};

TEST_F(FolderChooserTest, ResponderAnswersAndCancelLeavesTheFolder) {
  std::string seenCaption, seenRoot, seenStart;
  SetFolderChooserResponder([&](const std::string& caption, const std::string& root, std::string& folder) {
    seenCaption = caption, seenRoot = root, seenStart = folder;
    folder = "/tmp/stamps";
    return true;
  });
  std::string folder = "/old";
  ASSERT_TRUE(SelectDirectory("Stamps", "/program/", folder));
  EXPECT_EQ(folder, "/tmp/stamps");
  EXPECT_EQ(seenCaption, "Stamps");
  EXPECT_EQ(seenRoot, "/program/");
  EXPECT_EQ(seenStart, "/old");
  SetFolderChooserResponder([](const std::string&, const std::string&, std::string& f) {
    f = "/elsewhere";
    return false;
  });
  EXPECT_FALSE(SelectDirectory("Stamps", "/program/", folder));
  EXPECT_EQ(folder, "/tmp/stamps");
  SetFolderChooserResponder({});
  EXPECT_FALSE(SelectDirectory("Stamps", "/program/", folder));
  EXPECT_EQ(folder, "/tmp/stamps");
}

}  // namespace
