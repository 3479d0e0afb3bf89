// Opening a document of several images brings up the organiser to choose
// among them; a single picture leaves it as it was.
#include <gtest/gtest.h>

#include <string>

#include "canvas/document_container.h"
#include "document/document_list.h"
#include "document/frames.h"
#include "document/images.h"
#include "document/phases.h"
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

}  // namespace
