/*
 * Drops a 4 x 4 blue stamp on the picture of a running program and checks what is left behind:
 * pixels, undo steps, the current tool, the remembered drop rectangle and the stamp menu. SetUp
 * provides a white picture, the free-hand tool and a readable stamp file, and DropAt then plays a
 * whole drag, from start to drop, in one call. The mouse button and SelectionCommandsOn decide
 * between stamping, opening the menu and making a float, so each test sets that switch before its
 * first drop.
 */
#include <memory>
#include <string>

#include "canvas/area.h"
#include "canvas/document_container.h"
#include "canvas/free_hand_tasks.h"
#include "canvas/selection_task.h"
#include "canvas/stamp_task.h"
#include "controls/stamp_browser.h"
#include "document/document_list.h"
#include "document/frames.h"
#include "document/images.h"
#include "foundation/geometry.h"
#include "foundation/undo.h"
#include "platform/streams.h"
#include "raster/pixels.h"
#include "shell/commands.h"
#include "shell/factories.h"
#include "tests/shell/factories_fixture.h"
#include "widgets/drag.h"
#include "widgets/menu.h"

namespace {

// A context menu that records where it was asked to open.
class TRecordingMenu : public TLocalMenu {
 public:
  TRecordingMenu() : TLocalMenu(nullptr) {}
  void Popup(int32_t x, int32_t y) override {
    ++Opened;
    At = {x, y};
    // PopupComponent is set only while the menu is open and is nil again after the drop, so it has
    // to be noted here, during the call.
    ComponentWhileOpen = PopupComponent;
  }
  int32_t Opened = 0;
  TPoint At{};
  TComponent* ComponentWhileOpen = nullptr;
};

class StampDropTest : public ProgramFixture {
 protected:
  void SetUp() override {
    ProgramFixture::SetUp();
    // Puts the recording menu in place of the program's own, so that a right-button drop is
    // counted instead of opening a real menu.
    Factories->Menus.Stamp = &Menu;
    // A 4 x 4 opaque blue stamp, chosen in a browser.
    TPixels picture(4, 4);
    picture.Fill(MakeRGBA(0, 0, 255, 255));
    const std::string file = (Dir / "blue.dib").string();
    {
      // The inner block closes the file before SetStamp below names it as the stamp.
      TFileStream stream(file, fmCreate);
      picture.SaveToStream(stream);
    }
    Stamp = dynamic_cast<TStampTask*>(StampTask);
    Stamp->SetStamp(file, 1.0);
    Thumbnail = std::make_unique<TPixels>(4, 4);
    Thumbnail->Fill(MakeRGBA(0, 0, 255, 255));
    Frame = Images->CurrentFrame;
    Frame->Picture->Fill(MakeRGBA(255, 255, 255, 255));
    Area->SetTask(FreeHandCurveTask);
    Area->SetZoom(100, false, false);
    Application->ProcessMessages();
  }
  void TearDown() override {
    if (Drag) Drag->Cancel();
    // The set must not keep a pointer to Menu, which is a member of this fixture and goes away
    // with it.
    if (Factories) Factories->Menus.Stamp = nullptr;
    ProgramFixture::TearDown();
  }

  // Drags a stamp thing and drops it with its top left at the picture pixel
  // (X, Y) (the area is at zoom 100).
  void DropAt(int32_t x, int32_t y, bool rightButton) {
    const TPoint client = Area->ImageToClient({x, y});
    const TPoint screen = Area->ClientToScreen(client);
    // With a grab offset of (0, 0) the drop point is the stamp's top left corner: DropAt(10, 8)
    // covers (10, 8) to (14, 12), right and bottom excluded.
    StartDrag<TStampThing>(*Thumbnail, TColor(0xFFFFFF), TPoint{0, 0}, screen, rightButton);
    Drag->MoveTo(screen);
    Drag->Drop();
  }
  int32_t UndoSteps() const { return Images->CurrentImage->History->Count(); }
  TRGBA PixelAt(int32_t x, int32_t y) const {
    const TBGRA p = *Frame->Picture->PixelAt(x, y);
    return MakeRGBA(p.R, p.G, p.B, p.A);
  }

  TRecordingMenu Menu;
  TStampTask* Stamp = nullptr;
  std::unique_ptr<TPixels> Thumbnail;
  TFrame* Frame = nullptr;
};

TEST_F(StampDropTest, InsideThePictureStampsOneUndoStepAndBesideItNothing) {
  CommandSet->SelectionCommandsOn = false;
  const int32_t before = UndoSteps();
  DropAt(10, 8, false);
  EXPECT_EQ(CommandSet->StampDropRect, (TRect{10, 8, 14, 12}));
  EXPECT_EQ(PixelAt(10, 8), MakeRGBA(0, 0, 255, 255));
  EXPECT_EQ(PixelAt(13, 11), MakeRGBA(0, 0, 255, 255));
  EXPECT_EQ(PixelAt(14, 12), MakeRGBA(255, 255, 255, 255));
  EXPECT_EQ(UndoSteps(), before + 1);
  EXPECT_EQ(Area->Task, StampTask);
  // Undo must bring the white back. The redo after it restores the stamp, so the next drop is
  // counted as step before + 2.
  Images->CurrentImage->History->Undo();
  EXPECT_EQ(PixelAt(10, 8), MakeRGBA(255, 255, 255, 255));
  Images->CurrentImage->History->Redo();

  // Half over the edge: only the part on the picture changes.
  DropAt(38, 28, false);
  EXPECT_EQ(PixelAt(39, 29), MakeRGBA(0, 0, 255, 255));
  EXPECT_EQ(UndoSteps(), before + 2);

  // Beside the picture: no pixel, no step, and the last drop's place stays.
  const TRect last = CommandSet->StampDropRect;
  for (TPoint beside : {TPoint{60, 5}, TPoint{-30, -30}}) {
    DropAt(beside.X, beside.Y, false);
    EXPECT_EQ(UndoSteps(), before + 2);
    EXPECT_EQ(CommandSet->StampDropRect, last);
    EXPECT_EQ(PixelAt(10, 20), MakeRGBA(255, 255, 255, 255));
  }
  EXPECT_EQ(Menu.Opened, 0);
}

TEST_F(StampDropTest, TheRightButtonOpensTheStampMenuThereAndStampsNothing) {
  CommandSet->SelectionCommandsOn = false;
  const int32_t before = UndoSteps();
  DropAt(5, 6, true);
  EXPECT_EQ(Menu.Opened, 1);
  EXPECT_EQ(Menu.ComponentWhileOpen, Area);
  // The component is set for the time of the popup only; a pointer left here would tie the menu to
  // the area after the drop.
  EXPECT_EQ(Menu.PopupComponent, nullptr);
  EXPECT_EQ(Menu.At, Area->ClientToScreen(Area->ImageToClient({5, 6})));
  EXPECT_EQ(CommandSet->StampDropRect, (TRect{5, 6, 9, 10}));
  EXPECT_EQ(PixelAt(5, 6), MakeRGBA(255, 255, 255, 255));
  EXPECT_EQ(UndoSteps(), before);
  // Beside the picture the menu stays shut as well.
  DropAt(70, 70, true);
  EXPECT_EQ(Menu.Opened, 1);
}

TEST_F(StampDropTest, WithTheSelectionCommandsOnTheStampBecomesAFloat) {
  CommandSet->SelectionCommandsOn = true;
  DropAt(12, 3, false);
  auto* selection = dynamic_cast<TSelectionTask*>(SelectionTask);
  EXPECT_EQ(Area->Task, SelectionTask);
  EXPECT_EQ(selection->Mode, smResize);
  EXPECT_FALSE(selection->IsEmpty);
  EXPECT_EQ(selection->Bounds, (TRect{12, 3, 16, 7}));
  // The float lies above the picture, whose own pixel stays white.
  EXPECT_EQ(PixelAt(12, 3), MakeRGBA(255, 255, 255, 255));
}

TEST_F(StampDropTest, AStampThatCannotBeReadStampsNothing) {
  CommandSet->SelectionCommandsOn = false;
  {
    // Thirteen bytes of plain text under a picture's extension: the file exists and opens, but
    // holds no picture to decode.
    TFileStream stream((Dir / "broken.dib").string(), fmCreate);
    stream.Write("not a picture", 13);
  }
  Stamp->SetStamp((Dir / "broken.dib").string(), 1.0);
  const int32_t before = UndoSteps();
  DropAt(10, 8, false);
  EXPECT_EQ(UndoSteps(), before);
  EXPECT_EQ(PixelAt(10, 8), MakeRGBA(255, 255, 255, 255));
}

}  // namespace
