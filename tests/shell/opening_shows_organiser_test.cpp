// Opening a document of several images brings up the organiser to choose
// among them; a single picture leaves it as it was.
#include <gtest/gtest.h>

#include <string>

#include "canvas/document_container.h"
#include "document/document_list.h"
#include "document/file_history.h"
#include "document/frames.h"
#include "document/images.h"
#include "document/phases.h"
#include "platform/dropped_files.h"
#include "platform/forms.h"
#include "shell/global_menu.h"
#include "tests/shell/tool_window_fixture.h"
#include "widgets/tool_box_associations.h"

namespace {

class OpeningShowsOrganiserTest : public ToolWindowFixture {
 protected:
  // A native document of Count one-frame images under Dir.
  std::string WriteDocument(const std::string& name, int32_t count) {
    TImages list(false);
    for (int32_t i = 0; i < count; ++i) list.NewImage(i, true, true, nfDefault);
    list.SetImageSelection({0, count, 0});
    const std::string path = (Dir / name).string();
    list.SaveToFile(path, false);
    return path;
  }
};

TEST_F(OpeningShowsOrganiserTest, SeveralImagesShowTheOrganiserBoxes) {
  TToolWindow* organiser = Window({"Animation|ImageBox"});
  organiser->SetAssociation(OrganizerAssociation);
  organiser->HideBox();
  ASSERT_EQ(Images->GetImageCount(), 1);
  ASSERT_TRUE(Images->CurrentImage->IsUntouched);

  OpenImages(WriteDocument("one.pvx", 1));
  EXPECT_EQ(Images->GetImageCount(), 1) << "the empty start image made way";
  EXPECT_FALSE(organiser->Visible());

  OpenImages(WriteDocument("three.pvx", 3));
  EXPECT_EQ(Images->GetImageCount(), 4);
  EXPECT_EQ(Images->CurrentImage, nullptr);
  EXPECT_TRUE(organiser->Visible());
}

TEST_F(OpeningShowsOrganiserTest, FilesDroppedOrHandedOverShowItWhenTwoImagesOrMoreCameIn) {
  TToolWindow* organiser = Window({"Animation|ImageBox"});
  organiser->SetAssociation(OrganizerAssociation);
  const std::string a = WriteDocument("a.pvx", 1), b = WriteDocument("b.pvx", 1),
                    c = WriteDocument("c.pvx", 1);
  // Dropped: the empty start image makes way for the first file, so two
  // files bring in one image more, three files two.
  organiser->HideBox();
  ASSERT_TRUE(DeliverDroppedUrls(Form->Handle(), {"file://" + a, "file://" + b}));
  ASSERT_EQ(Images->GetImageCount(), 2);
  EXPECT_FALSE(organiser->Visible());
  ASSERT_TRUE(DeliverDroppedUrls(Form->Handle(), {"file://" + a, "file://" + c}));
  ASSERT_EQ(Images->GetImageCount(), 4);
  EXPECT_TRUE(organiser->Visible());

  // Handed over by a second start.
  organiser->HideBox();
  ASSERT_TRUE(Form->FileListReceived({b}));
  for (int i = 0; i < 20; ++i) Application->ProcessMessages();
  ASSERT_EQ(Images->GetImageCount(), 5);
  EXPECT_FALSE(organiser->Visible());
  ASSERT_TRUE(Form->FileListReceived({a, c}));
  for (int i = 0; i < 20; ++i) Application->ProcessMessages();
  ASSERT_EQ(Images->GetImageCount(), 7);
  EXPECT_TRUE(organiser->Visible());
}

// A recent file that is open already is selected, and the organiser shows
// so that the user sees which image that is. a.pvx and A.pvx are two files.
TEST_F(OpeningShowsOrganiserTest, ChoosingARecentFileThatIsOpenSelectsItAndShowsTheOrganiser) {
  TToolWindow* organiser = Window({"Animation|ImageBox"});
  organiser->SetAssociation(OrganizerAssociation);
  const std::string lower = WriteDocument("a.pvx", 1), upper = WriteDocument("A.pvx", 1);
  OpenImages(lower);
  OpenImages(upper);
  ASSERT_EQ(Images->GetImageCount(), 2);
  auto indexOf = [](const std::string& name) {
    for (int32_t i = 0; i < Images->GetImageCount(); ++i)
      if (Images->GetImage(i)->FileName == name) return i;
    return -1;
  };
  ASSERT_GE(indexOf(lower), 0);
  ASSERT_GE(indexOf(upper), 0);
  FileHistory->AddFile(lower);
  FileHistory->AddFile(upper);
  ASSERT_EQ(FileHistory->Count, 2);
  for (const std::string& name : {lower, upper}) {
    SCOPED_TRACE(name);
    const int32_t other = indexOf(name == lower ? upper : lower);
    Images->SetImageSelection({other, 1, other});
    organiser->HideBox();
    const size_t entry = FileHistory->Items[0] == name ? 0 : 1;
    ASSERT_EQ(FileHistory->Items[entry], name);
    GlobalMenu->FileHistoryItems[entry]->Click();
    EXPECT_EQ(Images->GetImageCount(), 2);
    EXPECT_EQ(Images->CurrentImage, Images->GetImage(indexOf(name)));
    EXPECT_TRUE(organiser->Visible());
  }
}

}  // namespace
