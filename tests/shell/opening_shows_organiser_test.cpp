// Opening a document of several images brings up the organiser to choose
// among them; a single picture leaves it as it was.
#include <gtest/gtest.h>

#include <string>

#include "canvas/document_container.h"
#include "document/document_list.h"
#include "document/frames.h"
#include "document/images.h"
#include "document/phases.h"
#include "platform/dropped_files.h"
#include "platform/forms.h"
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

}  // namespace
