#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "brushes/brush_set.h"
#include "brushes/editor.h"
#include "brushes/effect_nibs.h"
#include "brushes/effect_painters.h"
#include "brushes/pen_nibs.h"
#include "brushes/selection_nib.h"
#include "canvas/area.h"
#include "canvas/document_container.h"
#include "canvas/stamp_task.h"
#include "controls/nib_size_button.h"
#include "controls/stamp_browser.h"
#include "platform/exceptions.h"
#include "platform/forms.h"
#include "platform/streams.h"
#include "platform/tablet_events.h"
#include "raster/pixels.h"
#include "shell/factories.h"
#include "tests/shell/factories_fixture.h"
#include "tests/support/hostile_animation.h"
#include "widgets/drag.h"
#include "widgets/factory.h"

namespace {

class FactoryHandlersTest : public ProgramFixture {
 protected:
  // The registered stamp browser on the form, showing the test folder.
  std::unique_ptr<TControl> BrowserOfTheFolder() {
    std::unique_ptr<TControl> made(FactoryList->FindById("Stamp|Browser")->CreateControl());
    if (auto* browser = dynamic_cast<TStampBrowser*>(made.get())) {
      browser->SetParent(Form);
      browser->HandleNeeded();
      browser->SetFolder(Dir.string() + "/");
    }
    return made;
  }
};

TEST_F(FactoryHandlersTest, TheNibSizeButtonSizesThePaintersOwnNibWhenNoPenNibIsCurrent) {
  std::unique_ptr<TControl> made(FactoryList->FindById("Nib|Size")->CreateControl());
  auto* button = dynamic_cast<TNibSizeButton*>(made.get());
  ASSERT_NE(button, nullptr);
  button->SetSize(12);
  struct TCase {
    TPainter* Painter;
    TPenNib* Expected;
  };
  // The smear brush last had its square nib.
  Editor->SetPainter(EffectSmearPainter);
  Editor->SetNib(EffectSmearNibs->GetNib(nkSquare));
  const TCase cases[] = {{EffectSmearPainter, EffectSmearNibs->GetNib(nkSquare)},
                         {GetBrush(bkChalk).Painter, dynamic_cast<TPenNib*>(GetBrush(bkChalk).Nib)}};
  for (const TCase& c : cases) {
    Editor->SetPainter(c.Painter);
    Editor->SetNib(SelectionNib);
    Area->SetTask(StarTask);
    Area->SetTask(HotSpotTask);
    Factories->NibSizeButtonClick(button);
    EXPECT_EQ(Editor->Nib, c.Expected);
    EXPECT_EQ(c.Expected->Size, 12);
    EXPECT_EQ(Area->Task, StarTask);
  }
  // A pen nib already current just takes the size.
  button->SetSize(5);
  Factories->NibSizeButtonClick(button);
  EXPECT_EQ(Editor->Nib, cases[1].Expected);
  EXPECT_EQ(cases[1].Expected->Size, 5);
}

TEST_F(FactoryHandlersTest, TheStampBrowserChoosesAndDragsItsStamp) {
  for (const char* name : {"a.dib", "b.dib"}) {
    TPixels picture(8, 6);
    picture.Fill(MakeRGBA(0, 128, 0, 255));
    TFileStream stream((Dir / name).string(), fmCreate);
    picture.SaveToStream(stream);
  }
  std::unique_ptr<TControl> made = BrowserOfTheFolder();
  auto* browser = dynamic_cast<TStampBrowser*>(made.get());
  ASSERT_NE(browser, nullptr);
  ASSERT_EQ(browser->Count(), 2);
  for (int i = 0; i < 4; ++i) browser->RenderStep();
  auto* stamp = dynamic_cast<TStampTask*>(StampTask);

  // Selecting gives the stamp tool the picture; activating also the tool.
  Area->SetTask(LineSingleTask);
  browser->Select(1);
  EXPECT_EQ(stamp->StampFileName, (Dir / "b.dib").string());
  EXPECT_EQ(Area->Task, LineSingleTask);
  Factories->StampActivated(browser);
  EXPECT_EQ(Area->Task, StampTask);

  // The drag carries the thumbnail, grabbed where the press was.
  const TRect cell = browser->GetItem(1)->CellRect;
  const TPixels* thumbnail = browser->GetItem(1)->GetThumbnail();
  ASSERT_NE(thumbnail, nullptr);
  const int32_t x = (cell.Left + cell.Right) / 2, y = (cell.Top + cell.Bottom) / 2 + browser->Origin.Y;
  Factories->StampDragStart(browser, mbRight, x + 1, y + 2);
  ASSERT_TRUE(Drag->Dragging);
  auto* thing = dynamic_cast<TStampThing*>(Drag->Thing);
  ASSERT_NE(thing, nullptr);
  EXPECT_TRUE(thing->IsRightButton);
  EXPECT_EQ(thing->Width, thumbnail->Width);
  EXPECT_EQ(thing->HotSpot, (TPoint{thumbnail->Width / 2 + 1, thumbnail->Height / 2 + 2}));
  Drag->Cancel();

  // Nothing selected: no drag.
  browser->Select(-1);
  Factories->StampDragStart(browser, mbLeft, x, y);
  EXPECT_FALSE(Drag->Dragging);
}

// A stamp or nib file whose frames would take more memory than a file of its
// size may is refused with one message that says so, and without a wait: as
// a stamp at the press that chooses it.
TEST_F(FactoryHandlersTest, AStampOrNibFileTooLargeForItsSizeIsRefusedWithOneMessage) {
  struct TErrors {
    std::vector<std::string> Messages;
    TErrors() { Application->OnException = MakeMethod(this, &TErrors::Record); }
    ~TErrors() { Application->OnException = {}; }
    void Record(TObject*, const Exception& error) { Messages.push_back(error.Message); }
  } errors;
  test_support::WriteManyFramesOnAHugeScreen((Dir / "huge.gif").string());
  std::unique_ptr<TControl> made = BrowserOfTheFolder();
  auto* browser = dynamic_cast<TStampBrowser*>(made.get());
  ASSERT_NE(browser, nullptr);
  ASSERT_EQ(browser->Count(), 1);
  Area->SetTask(StampTask);
  const TRect cell = browser->GetItem(0)->CellRect;
  const TPoint centre{(cell.Left + cell.Right) / 2, (cell.Top + cell.Bottom) / 2 + browser->Origin.Y};
  const auto start = std::chrono::steady_clock::now();
  SendSyntheticMouse(browser, smDown, centre, mbLeft);
  SendSyntheticMouse(browser, smUp, centre, mbLeft);
  Application->ProcessMessages();
  EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 10.0);
  auto* stamp = dynamic_cast<TStampTask*>(StampTask);
  EXPECT_EQ(stamp->StampFileName, (Dir / "huge.gif").string());
  EXPECT_TRUE(stamp->IsStampEmpty);
  ASSERT_EQ(errors.Messages.size(), 1u);
  EXPECT_NE(errors.Messages[0].find("MB of memory"), std::string::npos) << errors.Messages[0];

  // As the nib file: the first use of the nib, the cursor over the picture,
  // tells it once; the stroke after it paints nothing and says nothing more.
  errors.Messages.clear();
  Area->SetTask(LineSingleTask);
  Factories->ChooseNibFile((Dir / "huge.gif").string());
  const auto chosen = std::chrono::steady_clock::now();
  SendSyntheticMouse(Area, smMove, TPoint{50, 50}, mbLeft);
  Application->ProcessMessages();
  EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - chosen).count(), 10.0);
  SendSyntheticMouse(Area, smDown, TPoint{50, 50}, mbLeft);
  SendSyntheticMouse(Area, smMove, TPoint{60, 50}, mbLeft);
  SendSyntheticMouse(Area, smUp, TPoint{60, 50}, mbLeft);
  Application->ProcessMessages();
  ASSERT_EQ(errors.Messages.size(), 1u);
  EXPECT_NE(errors.Messages[0].find("MB of memory"), std::string::npos) << errors.Messages[0];
}

}  // namespace
