// The selection tool on the drawing area: lifting, moving, dropping and
// deleting the float with undo and redo, half-step keys, the clipboard round
// trip and its refusal of damaged blocks, the frames made from a frame a float
// lies over, and the auto-trim.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "canvas/document_container.h"
#include "canvas/selection_block.h"
#include "canvas/selection_geometry.h"
#include "canvas/selection_task.h"
#include "canvas/selection_undo.h"
#include "document/crop_reverse.h"
#include "document/document_clipboard.h"
#include "document/generate_transform.h"
#include "document/phases.h"
#include "foundation/clipboard.h"
#include "foundation/texts/text_tables.h"
#include "paint_test_fixture.h"
#include "platform/clipboard_bridge.h"
#include "platform/dialogs.h"
#include "platform/exceptions.h"
#include "platform/keys.h"
#include "platform/metafile.h"
#include "raster/dib.h"
#include "raster/pixels_stored_forms.h"
#include "raster/png_image.h"
#include "tests/support/png_bytes.h"
#include "tests/support/test_folders.h"
#include "widgets/scrolling.h"

using namespace paint_test;

namespace {

// What undo and redo must bring back exactly.
struct TSnapshot {
  std::unique_ptr<TPixels> FramePicture, WorkingCopy;
  bool IsEmpty;
  TFloatState State;
  TQuad Corners;
  TRect Bounds;
  TSelectionMode Mode;
};

class SelectionTest : public ToolTest {
 protected:
  void SetUp() override {
    ToolTest::SetUp();
    InitializeClipboard();
    InitializeDocumentClipboard();
    InitializeSelection();
    Tool = Select<TSelectionTask>("Selection");
    Original = FrameCopy();
  }
  void TearDown() override {
    ToolTest::TearDown();
    FinalizeClipboard();
  }

  // Drags a marquee over the pixels (X1, Y1) to (X2, Y2): the float is lifted.
  void Lift(int32_t x1, int32_t y1, int32_t x2, int32_t y2) { Drag({{x1, y1}, {x2, y2}}); }

  void Key(uint16_t key, TShiftState shift = {}) { Tool->KeyDown(key, shift); }

  static std::unique_ptr<TPixels> Copy(const TPixels* p) {
    auto c = std::make_unique<TPixels>(p->Width, p->Height);
    c->CopyFrom(0, 0, p);
    return c;
  }
  TSnapshot Snap() const {
    return TSnapshot{Copy(Frame->Picture.get()),
                     Copy(Area->Pixels.get()),
                     Tool->IsEmpty,
                     Tool->State,
                     Tool->Corners,
                     Tool->Bounds,
                     Tool->Mode};
  }
  void ExpectState(const TSnapshot& s, const std::string& when) {
    EXPECT_TRUE(SamePicture(Frame->Picture.get(), s.FramePicture.get())) << when << ": frame";
    EXPECT_TRUE(SamePicture(Area->Pixels.get(), s.WorkingCopy.get())) << when << ": working copy";
    EXPECT_EQ(Tool->IsEmpty, s.IsEmpty) << when;
    if (s.IsEmpty) return;
    EXPECT_EQ(Tool->State, s.State) << when;
    EXPECT_TRUE(SameQuad(Tool->Corners, s.Corners)) << when;
    EXPECT_EQ(Tool->Bounds, s.Bounds) << when;
    EXPECT_EQ(Tool->Mode, s.Mode) << when;
  }
  // The transparent pixels of R in P.
  static bool IsHole(const TPixels* p, const TRect& r) {
    for (int32_t y = r.Top; y < r.Bottom; ++y)
      for (int32_t x = r.Left; x < r.Right; ++x)
        if (p->PixelAt(x, y)->A != 0) return false;
    return true;
  }
  // Pixel (X, Y) of P is the original picture's pixel (X - DX, Y - DY).
  bool MovedBy(const TPixels* p, const TRect& r, int32_t dx, int32_t dy) const {
    for (int32_t y = r.Top; y < r.Bottom; ++y)
      for (int32_t x = r.Left; x < r.Right; ++x)
        if (!(*p->PixelAt(x, y) == *Original->PixelAt(x - dx, y - dy))) return false;
    return true;
  }

  // Puts Picture on the clipboard as another program would: a plain bitmap.
  static void PutBitmapOnClipboard(const TPixels& picture) {
    Clipboard->Open();
    Clipboard->Clear();
    std::unique_ptr<TDIB> dib = TPixelsStoredForms::ExportDIB(picture, 0);
    TClipboardStream stream;
    TClipboardFormat format = ClipboardDIBFormat;
    dib->SaveToClipboardFormat(format, stream);
    stream.SaveToClipboard(ClipboardDIBFormat);
    Clipboard->Close();
  }

  TSelectionTask* Tool = nullptr;
  std::unique_ptr<TPixels> Original;
};

TEST_F(SelectionTest, LiftMoveDropUndoAndRedo) {
  const int32_t start = History->Count();
  Lift(4, 4, 9, 8);
  EXPECT_FALSE(Tool->IsEmpty);
  EXPECT_EQ(Tool->State, fsInPlace);
  EXPECT_EQ(Tool->Mode, smResize);
  EXPECT_EQ(Tool->Bounds, (TRect{4, 4, 10, 9}));
  EXPECT_TRUE(SamePicture(Area->Pixels.get(), Original.get()))
      << "an unmoved float shows the picture's own pixels";
  const TSnapshot lifted = Snap();

  // A drag inside moves the float by whole pixels; the hole shows in the working copy only.
  Drag({{6, 6}, {11, 8}, {16, 12}});
  EXPECT_EQ(Tool->State, fsMoved);
  EXPECT_EQ(Tool->Bounds, (TRect{14, 10, 20, 15}));
  EXPECT_TRUE(IsHole(Area->Pixels.get(), TRect{4, 4, 10, 9}));
  EXPECT_TRUE(MovedBy(Area->Pixels.get(), TRect{14, 10, 20, 15}, 10, 6));
  EXPECT_TRUE(SamePicture(Frame->Picture.get(), Original.get()));
  const TSnapshot moved = Snap();

  // Enter drops it: far from its hole, as two steps that undo together.
  Key(VK_RETURN);
  EXPECT_TRUE(IsHole(Frame->Picture.get(), TRect{4, 4, 10, 9}));
  EXPECT_TRUE(MovedBy(Frame->Picture.get(), TRect{14, 10, 20, 15}, 10, 6));
  EXPECT_EQ(History->Count(), start + 4);
  const TSnapshot dropped = Snap();

  History->Undo();
  ExpectState(moved, "undo of the drop");
  History->Undo();
  ExpectState(lifted, "undo of the move");
  History->Undo();
  EXPECT_TRUE(Tool->IsEmpty);
  EXPECT_TRUE(SamePicture(Frame->Picture.get(), Original.get()));

  History->Redo();
  ExpectState(lifted, "redo of the lift");
  History->Redo();
  ExpectState(moved, "redo of the move");
  History->Redo();
  ExpectState(dropped, "redo of the drop");
}

// The whole picture lifted and dragged over the edges and back: at every step
// the working copy holds the float at its place and the hole elsewhere, the
// shown pixels are those a full recompose gives (the place left is not
// stale), and the pixels kept under the float stay in the same storage.
TEST_F(SelectionTest, AWholePictureFloatDraggedOverTheEdgesLeavesNothingStale) {
  Lift(0, 0, Width - 1, Height - 1);
  const TPoint press{10, 10};
  Mouse(smDown, press.X, press.Y);
  const uint8_t* storage = nullptr;
  for (const TPoint to : {TPoint{12, 11}, TPoint{17, 14}, TPoint{13, 12}, TPoint{8, 9}, TPoint{10, 10}}) {
    Mouse(smMove, to.X, to.Y);
    const int32_t dx = to.X - press.X, dy = to.Y - press.Y;
    const std::string at = "moved by " + std::to_string(dx) + ", " + std::to_string(dy);
    const TRect placed =
        IntersectRects(OffsetRectXY(MakeSizeRect(Width, Height), dx, dy), MakeSizeRect(Width, Height));
    ASSERT_EQ(Tool->Bounds, OffsetRectXY(MakeSizeRect(Width, Height), dx, dy)) << at;
    EXPECT_TRUE(MovedBy(Area->Pixels.get(), placed, dx, dy)) << at;
    for (int32_t y = 0; y < Height; ++y)
      for (int32_t x = 0; x < Width; ++x)
        if (!IsPointInRect(placed, TPoint{x, y}))
          ASSERT_EQ(Area->Pixels->PixelAt(x, y)->A, 0) << at << ": the hole at " << x << ", " << y;
    const std::unique_ptr<TPixels> shown = Copy(Area->DisplayPixels.get());
    Area->ComposeDisplayRect(Area->DisplayPixels->Bounds);
    EXPECT_TRUE(SamePicture(shown.get(), Area->DisplayPixels.get())) << at << ": the shown pixels";
    if (dx > 0 && dy > 0) {
      if (!storage) storage = Tool->SavedUnder->Bits.Memory;
      EXPECT_EQ(Tool->SavedUnder->Bits.Memory, storage) << at << ": the pixels under the float were moved";
    }
  }
  Mouse(smUp, press.X, press.Y);
  EXPECT_TRUE(SamePicture(Frame->Picture.get(), Original.get()));
}

// A marquee or a float dragged past the area's edge with the pointer then held
// still: each step of the edge scrolling moves the picture under the pointer,
// and the marquee's corner or the float follows to the pixel it is over, so
// the release lifts or drops what the user sees under the pointer.
TEST_F(SelectionTest, AMarqueeOrAFloatDraggedToTheEdgeKeepsUpWithTheScrolling) {
  Area->SetZoom(1600, true, true);  // 512 x 384 in a client of about 280 x 180
  const int32_t y = Area->ClientHeight() / 2;
  const TPoint outside{Area->ClientWidth() + 30, y};
  // Presses the left button at Press, takes the pointer out past the right
  // edge and lets the scroller step three times there; the pixel under the
  // pointer at the end.
  auto dragOut = [&](TPoint press) {
    SendSyntheticMouse(Area, smDown, press, mbLeft);
    SendSyntheticMouse(Area, smMove, outside, mbLeft);
    EXPECT_EQ(AutoScroll()->Widget, Area);
    for (int step = 0; step < 3; ++step) AutoScroll()->Tick(nullptr);
    SendSyntheticMouse(Area, smUp, outside, mbLeft);
    return Area->ClientToImage(outside);
  };

  const TPoint corner = Area->ClientToImage({20, y - 40});
  const TPoint under = dragOut({20, y - 40});
  ASSERT_LT(under.X, Width);
  EXPECT_EQ(Tool->Bounds, (TRect{corner.X, corner.Y, under.X + 1, under.Y + 1})) << "the lifted marquee";

  // Grabbed two pixels in from its left edge, the float ends with that pixel
  // under the pointer.
  const TRect lifted = Tool->Bounds;
  Area->SetScrollPos({0, Area->ScrollY});
  const TPoint grab{lifted.Left + 2, (lifted.Top + lifted.Bottom) / 2};
  const TPoint to = dragOut(Area->ImageToClient(grab));
  EXPECT_EQ(Tool->Bounds, OffsetRectXY(lifted, to.X - grab.X, to.Y - grab.Y)) << "the dragged float";
}

// The status bar shows what the tool last announced: after each step it must
// read as the tool's text does now, not as the text of the drag before it.
TEST_F(SelectionTest, StatusTextFollowsEveryStep) {
  struct TStatusBar : TObject {
    TSelectionTask* Tool = nullptr;
    std::string Shown;
    void Changed(TObject*, int32_t flags) {
      if (flags & acStatus) Tool->GetStatusText(Shown);
    }
  } bar;
  bar.Tool = Tool;
  Area->Changes->AddChangeHandler(MakeMethod(&bar, &TStatusBar::Changed));
  struct TStep {
    const char* What;
    std::function<void()> Do;
    TSelectionMode Mode;
  };
  uint16_t shift = VK_SHIFT;
  const std::vector<TStep> steps = {
      {"a marquee dragged and lifted", [&] { Lift(4, 4, 9, 8); }, smResize},
      {"the float moved by a key", [&] { Key(VK_RIGHT); }, smResize},
      {"rectangle editing begun", [&] { Tool->KeyDown(shift, {ssShift}); }, smResize},
      {"rectangle editing ended", [&] { Tool->KeyUp(shift, {}); }, smResize},
      {"the float dropped", [&] { Key(VK_RETURN); }, smResize},
      {"the float deleted", [&] { Key(VK_DELETE); }, smDefine},
      {"a marquee outside the picture", [&] { Lift(-9, -9, -5, -5); }, smDefine},
      {"a second marquee lifted", [&] { Lift(2, 2, 6, 6); }, smResize},
  };
  for (const TStep& step : steps) {
    step.Do();
    std::string now;
    Tool->GetStatusText(now);
    EXPECT_EQ(Tool->Mode, step.Mode) << step.What;
    EXPECT_EQ(bar.Shown, now) << step.What;
  }
  Area->Changes->RemoveChangeHandler(MakeMethod(&bar, &TStatusBar::Changed));
}

TEST_F(SelectionTest, DropNearItsHoleIsOneStep) {
  Lift(4, 4, 9, 8);
  Key(VK_RIGHT);
  const int32_t before = History->Count();
  Key(VK_RETURN);
  EXPECT_EQ(History->Count(), before + 1);
  EXPECT_TRUE(IsHole(Frame->Picture.get(), TRect{4, 4, 5, 9}));
  EXPECT_TRUE(MovedBy(Frame->Picture.get(), TRect{5, 4, 11, 9}, 1, 0));
}

TEST_F(SelectionTest, ShiftArrowsMoveByHalfTheFloat) {
  Lift(2, 2, 8, 4);  // 7 pixels wide
  std::vector<int32_t> lefts;
  for (int i = 0; i < 4; ++i) {
    Key(VK_RIGHT, {ssShift});
    lefts.push_back(Tool->Bounds.Left);
  }
  EXPECT_EQ(lefts, (std::vector<int32_t>{5, 9, 12, 16}));
  Key(VK_LEFT, {ssShift});
  Key(VK_LEFT, {ssShift});
  EXPECT_EQ(Tool->Bounds.Left, 16 - 4 - 3);
}

TEST_F(SelectionTest, DeleteAndCutLeaveAHoleOnlyForLiftedPixels) {
  Lift(4, 4, 9, 8);
  const TSnapshot lifted = Snap();
  Tool->Cut();
  EXPECT_TRUE(Tool->IsEmpty);
  EXPECT_EQ(Tool->Mode, smDefine);
  EXPECT_TRUE(IsHole(Frame->Picture.get(), TRect{4, 4, 10, 9}));
  const TSnapshot cut = Snap();
  History->Undo();
  ExpectState(lifted, "undo of the cut");
  History->Redo();
  ExpectState(cut, "redo of the cut");

  // The cut float comes back from the clipboard; deleting it leaves the picture alone.
  Tool->Paste();
  ASSERT_FALSE(Tool->IsEmpty);
  EXPECT_EQ(Tool->State, fsDetached);
  const TSnapshot pasted = Snap();
  History->Undo();
  EXPECT_TRUE(Tool->IsEmpty);
  EXPECT_TRUE(SamePicture(Frame->Picture.get(), cut.FramePicture.get()));
  History->Redo();
  ExpectState(pasted, "redo of the paste");
  Key(VK_DELETE);
  EXPECT_TRUE(Tool->IsEmpty);
  EXPECT_TRUE(SamePicture(Frame->Picture.get(), cut.FramePicture.get()));
}

TEST_F(SelectionTest, CopyAndPasteBringBackTheTransformedFloat) {
  Lift(4, 4, 11, 9);
  TQuad turned = Tool->Corners;
  turned[1].Y += 2.25;
  turned[2].X += 1.5;
  Tool->SetCorners(turned);
  ASSERT_TRUE(SameQuad(Tool->Corners, turned));
  const std::unique_ptr<TPixels> rendered = Copy(Tool->GetFloatPixels());
  Tool->Copy();
  EXPECT_TRUE(Clipboard->HasFormat(SelectionClipboardFormat));
  EXPECT_TRUE(Clipboard->HasFormat(ClipboardDIBFormat));
  EXPECT_TRUE(Clipboard->HasFormat(ClipboardPNGFormat));
  EXPECT_TRUE(Clipboard->HasFormat(ImagesClipboardFormat));
  // Other programs' PNG holds the rendered float, alpha and all.
  std::vector<uint8_t> pngFile;
  ASSERT_TRUE(ReadClipboardFormat(ClipboardPNGFormat, pngFile));
  TMemoryStream pngStream;
  pngStream.WriteBuffer(pngFile.data(), int32_t(pngFile.size()));
  pngStream.SetPosition(0);
  TPNGImage png;
  png.LoadFromStream(pngStream);
  TPixels fromPng;
  fromPng.Assign(&png);
  EXPECT_TRUE(SamePicture(&fromPng, rendered.get()));

  Tool->DropFloat(true);
  Tool->Paste();
  ASSERT_FALSE(Tool->IsEmpty);
  EXPECT_TRUE(SameQuad(Tool->Corners, turned)) << "the centre was in view: no move";
  EXPECT_EQ(Tool->Mode, smResize);
  EXPECT_TRUE(SamePicture(Tool->GetFloatPixels(), rendered.get()));
}

TEST_F(SelectionTest, PasteBringsAFarCentreIntoViewTheSameWayOnBothAxes) {
  Lift(2, 2, 5, 5);
  Tool->SetCorners(OffsetQuad(Tool->Corners, 60.25, 50.5));  // far right of and below the picture
  Tool->Copy();
  Tool->DropFloat(true);
  Tool->Paste();
  ASSERT_FALSE(Tool->IsEmpty);
  // The centre lands in the last visible column and row, keeping its sub-pixel place.
  const TFloatPoint c = QuadCentre(Tool->Corners);
  EXPECT_GE(c.X, Width - 1);
  EXPECT_LT(c.X, Width);
  EXPECT_GE(c.Y, Height - 1);
  EXPECT_LT(c.Y, Height);
  EXPECT_DOUBLE_EQ(c.X - std::floor(c.X), 0.25);
  EXPECT_DOUBLE_EQ(c.Y - std::floor(c.Y), 0.5);
}

TEST_F(SelectionTest, PastedBitmapIsCentredOnThePaperColour) {
  // Another program's picture: a plain bitmap, nothing private.
  TPixels red(6, 4);
  red.Fill(MakeRGBA(255, 0, 0, 255));
  PutBitmapOnClipboard(red);
  Frame->PaperColor = 0x123456;
  Tool->Paste();
  ASSERT_FALSE(Tool->IsEmpty);
  EXPECT_EQ(Tool->Content->BackgroundColor, TColor(0x123456));
  EXPECT_EQ(Tool->Bounds,
            (TRect{(Width - 1) / 2 - 3, (Height - 1) / 2 - 2, (Width - 1) / 2 + 3, (Height - 1) / 2 + 2}));
  EXPECT_EQ(*Tool->GetFloatPixels()->PixelAt(0, 0), (TBGRA{0, 0, 255, 255}));
}

// A pasted picture still floating over an unchanged one is a change all the
// same: closing asks about it. Cancel leaves it floating and the picture as
// it was; Save writes the picture with the paste dropped in; Don't Save
// closes without writing.
TEST_F(SelectionTest, ClosingAsksAboutAPasteNotYetDroppedAndCancelKeepsItFloating) {
  InitializeDocumentContainer();
  const std::string file = (std::filesystem::temp_directory_path() /
                            ("pictavo_close_float_" + std::to_string(::getpid()) + ".pvx"))
                               .string();
  const TPoint centre{Width / 2, Height / 2};
  const TBGRA red{0, 0, 255, 255};
  struct Case {
    const char* Name;
    TModalResult Answer;
    bool Closed;
    bool Written;
  } cases[] = {
      {"cancel", mrCancel, false, false},
      {"don't save", mrNo, true, false},
      {"save", mrYes, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    std::filesystem::remove(file);
    if (Images->GetImageCount() == 0) {
      Images->NewImage(0, true, true, nfBlank);
      Frame = Images->CurrentFrame;
      Frame->Setup(Original.get(), Frame->PaperColor, TPoint{0, 0}, nullptr);
    }
    Images->CurrentImage->SetFileName(file, 0, false);
    Images->CurrentImage->IsModified = false;
    TPixels paste(6, 4);
    paste.Fill(MakeRGBA(255, 0, 0, 255));
    PutBitmapOnClipboard(paste);
    Tool->Paste();
    ASSERT_TRUE(Tool->IsFloatShown);
    ASSERT_FALSE(Images->CurrentImage->IsModified) << "the paste lies over the frame, not in it yet";
    const TQuad corners = Tool->Corners;
    int32_t asked = 0;
    SetMessageDlgResponder([&](const TMessageDlgRequest&) {
      ++asked;
      return c.Answer;
    });
    EXPECT_EQ(CloseImages(false), c.Closed);
    SetMessageDlgResponder({});
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(std::filesystem::exists(file), c.Written);
    if (c.Written) {
      TImages reread(false);
      reread.LoadFromFile(file, false);
      EXPECT_EQ(*reread.GetImage(0)->GetPhase(0)->GetFrame(0)->Picture->PixelAt(centre.X, centre.Y), red);
    }
    if (c.Closed) {
      EXPECT_EQ(Images->GetImageCount(), 0);
      continue;
    }
    // Called off: still floating where it was, over the picture as it was.
    ASSERT_EQ(Images->GetImageCount(), 1);
    EXPECT_FALSE(Images->CurrentImage->IsModified);
    EXPECT_TRUE(SamePicture(Frame->Picture.get(), Original.get()));
    EXPECT_TRUE(Tool->IsFloatShown);
    EXPECT_EQ(Tool->Mode, smResize);
    EXPECT_TRUE(SameQuad(Tool->Corners, corners));
    EXPECT_EQ(*Area->Pixels->PixelAt(centre.X, centre.Y), red);
    Tool->DeleteFloat();
  }
  std::filesystem::remove(file);

  // Another modified picture before it: the one under the paste is asked
  // about first, since showing the other for its question would drop the paste.
  Images->NewImage(0, true, true, nfBlank);
  Images->GetImage(0)->SetFileName("first.pvx", 0, false);
  Images->GetImage(0)->IsModified = true;
  Images->NewImage(1, true, true, nfBlank);
  Frame = Images->CurrentFrame;
  Frame->Setup(Original.get(), Frame->PaperColor, TPoint{0, 0}, nullptr);
  Images->CurrentImage->SetFileName("second.pvx", 0, false);
  Images->CurrentImage->IsModified = false;
  Tool->Paste();
  ASSERT_TRUE(Tool->IsFloatShown);
  std::vector<std::string> questions;
  SetMessageDlgResponder([&](const TMessageDlgRequest& r) {
    questions.push_back(r.Text);
    return mrCancel;
  });
  EXPECT_FALSE(CloseImages(true));
  SetMessageDlgResponder({});
  ASSERT_EQ(questions.size(), 1u);
  EXPECT_NE(questions[0].find("\"second\""), std::string::npos) << questions[0];
  EXPECT_EQ(Images->CurrentImage, Images->GetImage(1));
  EXPECT_TRUE(Tool->IsFloatShown);
  EXPECT_TRUE(SamePicture(Frame->Picture.get(), Original.get()));

  // A picture another program handed over goes back to its file with the paste in.
  ExternalImage.FileName = file;
  SetMessageDlgResponder([](const TMessageDlgRequest&) { return mrYes; });
  EXPECT_TRUE(CloseAllImages());
  SetMessageDlgResponder({});
  ExternalImage = TExternalImage{};
  TImages reread(false);
  reread.LoadFromFile(file, false);
  ASSERT_EQ(reread.GetImageCount(), 2);
  EXPECT_EQ(*reread.GetImage(1)->GetPhase(0)->GetFrame(0)->Picture->PixelAt(centre.X, centre.Y), red);
  std::filesystem::remove(file);
  FinalizeDocumentContainer();
}

// The operations that make frames from the current one: each copies or
// remakes the picture as the user sees it, with a moved float that is not yet
// dropped in it, and the source frame keeps the drop.
struct TMakingCase {
  const char* Name;
  // Runs the operation on the image; returns the frame it made.
  std::function<TFrame*(TImage*)> Run;
  // The frame the operation makes from Source.
  std::function<TFrame*(TFrame* source)> Expected;
};

void PrintTo(const TMakingCase& c, std::ostream* os) { *os << c.Name; }

TImagesSelection FirstFrameOnly() {
  TImagesSelection s;
  s.ImageCount = s.PhaseCount = s.FrameCount = 1;
  s.AllPhases = s.AllFrames = false;
  return s;
}

TTransformOptions Flip() {
  TTransformOptions o;
  static_cast<TImagesSelection&>(o) = FirstFrameOnly();
  o.FlipHorizontal = true;
  o.IsAntialiasing = false;
  return o;
}

TGenerateOptions Shrink() {
  TGenerateOptions o;
  static_cast<TImagesSelection&>(o) = FirstFrameOnly();
  o.Width = o.Height = 50;
  o.IsAntialiasing = false;
  return o;
}

TFrame* CopyOf(const TFrame* source) {
  auto* copy = new TFrame;
  copy->AssignFrame(source);
  return copy;
}

const TMakingCase MakingCases[] = {
    {"InsertedFrame",
     [](TImage* im) {
       im->GetPhase(0)->InsertNewFrame(1, nfCopyPreceding);
       return im->GetPhase(0)->GetFrame(1);
     },
     CopyOf},
    {"InsertedPhase",
     [](TImage* im) {
       im->InsertNewPhase(1, true, nfCopyPreceding);
       return im->GetPhase(1)->GetFrame(0);
     },
     CopyOf},
    {"Transformed",
     [](TImage* im) {
       Images->Transform(Flip());
       return im->GetPhase(0)->GetFrame(0);
     },
     [](TFrame* source) { return TransformFrame(source, Flip()); }},
    {"CroppedToContent",
     [](TImage* im) {
       Images->Minimize(FirstFrameOnly());
       return im->GetPhase(0)->GetFrame(0);
     },
     MinimizeFrame},
    {"Generated",
     [](TImage* im) {
       Images->Generate(Shrink());
       return im->GetPhase(0)->GetFrame(1);
     },
     [](TFrame* source) { return GenerateStep(source, 1, Shrink()); }},
};

class FloatUnderFrameMakingTest : public SelectionTest, public testing::WithParamInterface<TMakingCase> {};

TEST_P(FloatUnderFrameMakingTest, MadeFramesShowTheFloat) {
  Lift(4, 4, 9, 8);
  Drag({{6, 6}, {11, 8}, {16, 12}});
  ASSERT_EQ(Tool->State, fsMoved);
  // What the frame holds once the float is dropped, taken back for the test.
  Key(VK_RETURN);
  TFrame dropped;
  dropped.AssignFrame(Frame);
  History->Undo();
  ASSERT_EQ(Tool->State, fsMoved);
  ASSERT_TRUE(SamePicture(Frame->Picture.get(), Original.get()));

  TFrame* made = GetParam().Run(Images->CurrentImage);
  std::unique_ptr<TFrame> expected(GetParam().Expected(&dropped));
  ASSERT_NE(made, nullptr);
  ASSERT_NE(expected, nullptr);
  EXPECT_TRUE(SamePicture(made->Picture.get(), expected->Picture.get()));
  EXPECT_TRUE(SamePicture(Frame->Picture.get(), dropped.Picture.get())) << "the source frame holds the drop";
}

INSTANTIATE_TEST_SUITE_P(EveryMaker, FloatUnderFrameMakingTest, testing::ValuesIn(MakingCases),
                         [](const testing::TestParamInfo<TMakingCase>& info) { return info.param.Name; });

TEST_F(SelectionTest, PastedPngKeepsItsTransparencyAndADamagedOneLeavesTheFloat) {
  TPixels glass(3, 2);
  glass.Fill(MakeRGBA(10, 20, 30, 96));
  std::vector<uint8_t> png = test_support::PngFileBytes(glass);
  ASSERT_TRUE(WriteClipboard({{ClipboardPNGFormat, png}}));
  Tool->Paste();
  ASSERT_FALSE(Tool->IsEmpty);
  EXPECT_EQ(*Tool->GetFloatPixels()->PixelAt(2, 1), (TBGRA{30, 20, 10, 96}));
  // Cut inside its image data, the PNG is refused in the reader's words.
  png.resize(png.size() - 16);
  ASSERT_TRUE(WriteClipboard({{ClipboardPNGFormat, png}}));
  const TRect bounds = Tool->Bounds;
  EXPECT_THROW(Tool->Paste(), Exception);
  EXPECT_FALSE(Tool->IsEmpty);
  EXPECT_EQ(Tool->Bounds, bounds);
  EXPECT_EQ(*Tool->GetFloatPixels()->PixelAt(2, 1), (TBGRA{30, 20, 10, 96}));
}

// ---- Handle drags on the area ----

struct THandleDrag {
  std::string Name;
  TSelectionMode Mode;
  int Row, Col;  // the handle's cell; (1, 1) the float's inside
  TPoint ClientDelta;
  bool Alt;
  TQuad Expected;
};

TEST_F(SelectionTest, HandleDragsMoveTheCorners) {
  // An 8 x 8 float at (8, 4); at zoom 4 one picture pixel is four client pixels.
  const TRect r{8, 4, 16, 12};
  const TQuad q = QuadFromRect(r);
  auto moved = [&](std::initializer_list<int> which, double dx, double dy) {
    TQuad e = q;
    for (int k : which) e[size_t(k)] = OffsetFloatPoint(e[size_t(k)], dx, dy);
    return e;
  };
  TQuad quarter;  // a quarter turn clockwise on the screen about the centre (12, 8)
  for (int k = 0; k < 4; ++k)
    quarter[size_t(k)] = TFloatPoint{12 - (q[size_t(k)].Y - 8), 8 + (q[size_t(k)].X - 12)};
  const std::vector<THandleDrag> cases = {
      {"resize inside", smResize, 1, 1, {8, 4}, false, moved({0, 1, 2, 3}, 2, 1)},
      {"resize bottom-right", smResize, 2, 2, {8, 8}, false, QuadFromRect(TRect{8, 4, 18, 14})},
      {"resize right edge", smResize, 1, 2, {8, 20}, false, QuadFromRect(TRect{8, 4, 18, 12})},
      {"rotate a quarter, snapped", smRotate, 2, 2, {}, true, quarter},
      {"skew right edge", smSkew, 1, 2, {8, -4}, false, moved({1, 2}, 2, -1)},
      {"skew top-left", smSkew, 0, 0, {-4, -8}, false, moved({0}, -1, -2)},
  };
  TPixels picture(8, 8);
  picture.Fill(MakeRGBA(10, 200, 30, 255));
  for (const THandleDrag& c : cases) {
    Tool->SetFloat(r, &picture, false, 0);
    Tool->SetMode(c.Mode);
    uint16_t key = c.Alt ? VK_MENU : VK_SHIFT;
    Tool->KeyUp(key, c.Alt ? TShiftState{ssAlt} : TShiftState{});
    const TPoint start =
        c.Row == 1 && c.Col == 1 ? ClientOf(12, 8) : Tool->HandlePoints[size_t(c.Row)][size_t(c.Col)];
    TPoint end = AddPoints(start, c.ClientDelta);
    if (c.Mode == smRotate) {
      // About 97 degrees clockwise around the float's client centre: snapped to 90.
      const double cx = Area->ImageRect.Left + 12 * 4, cy = Area->ImageRect.Top + 8 * 4;
      const double a = 97 * std::numbers::pi / 180, vx = start.X - cx, vy = start.Y - cy;
      end = TPoint{int32_t(std::lround(cx + vx * std::cos(a) - vy * std::sin(a))),
                   int32_t(std::lround(cy + vx * std::sin(a) + vy * std::cos(a)))};
    }
    SendSyntheticMouse(Area, smDown, start, mbLeft);
    SendSyntheticMouse(Area, smMove, end, mbLeft);
    SendSyntheticMouse(Area, smUp, end, mbLeft);
    for (int k = 0; k < 4; ++k) {
      EXPECT_NEAR(Tool->Corners[size_t(k)].X, c.Expected[size_t(k)].X, 1e-6) << c.Name << " corner " << k;
      EXPECT_NEAR(Tool->Corners[size_t(k)].Y, c.Expected[size_t(k)].Y, 1e-6) << c.Name << " corner " << k;
    }
    EXPECT_EQ(Tool->Mode, c.Mode) << c.Name;
    Tool->DropFloat(true);
    Tool->SetMode(smDefine);
  }
}

// The window repaints a part of itself in a buffer of that part's size whose
// origin is moved to the part's corner: each handle must come out there as it
// does in a paint of the whole client area, wherever it lies.
TEST_F(SelectionTest, HandlesShowInAPaintOfPartOfTheWindow) {
  auto paint = [&](const TRect& part) {
    auto buffer = std::make_unique<TPixels>(part.Width(), part.Height());
    buffer->Clear();
    buffer->Origin = TPoint{-part.Left, -part.Top};
    Area->PaintClient(buffer.get());
    return buffer;
  };
  TPixels picture(8, 8);
  picture.Fill(MakeRGBA(10, 200, 30, 255));
  for (TSelectionMode mode : {smResize, smRotate, smSkew}) {
    Tool->SetFloat(TRect{8, 4, 16, 12}, &picture, false, 0);
    Tool->SetMode(mode);
    const std::unique_ptr<TPixels> whole = paint(Area->ClientRect());
    for (int row = 0; row < 3; ++row)
      for (int col = 0; col < 3; ++col) {
        if (row == 1 && col == 1) continue;
        if (mode == smRotate && (row == 1 || col == 1)) continue;
        const TPoint h = Tool->HandlePoints[size_t(row)][size_t(col)];
        const TRect part{h.X - 6, h.Y - 6, h.X + 7, h.Y + 7};
        const std::unique_ptr<TPixels> piece = paint(part);
        int32_t differing = 0;
        for (int32_t y = 0; y < part.Height(); ++y)
          for (int32_t x = 0; x < part.Width(); ++x)
            if (!(*piece->PixelAt(x, y) == *whole->PixelAt(part.Left + x, part.Top + y))) ++differing;
        EXPECT_EQ(differing, 0) << "mode " << int(mode) << ", handle row " << row << " column " << col;
      }
    Tool->DropFloat(true);
    Tool->SetMode(smDefine);
  }
}

TEST_F(SelectionTest, DoubleClicksCycleTheModes) {
  Lift(4, 4, 9, 8);
  std::vector<TSelectionMode> modes;
  for (int i = 0; i < 3; ++i) {
    Tool->MouseDown(mbLeft, {ssLeft, ssDouble}, 0, 0);
    modes.push_back(Tool->Mode);
  }
  for (int i = 0; i < 3; ++i) {
    Tool->MouseDown(mbLeft, {ssLeft, ssDouble, ssAlt}, 0, 0);
    modes.push_back(Tool->Mode);
  }
  EXPECT_EQ(modes, (std::vector<TSelectionMode>{smRotate, smSkew, smResize, smSkew, smRotate, smResize}));
  EXPECT_FALSE(Tool->IsBusy);
}

TEST_F(SelectionTest, ShiftEditsTheRectangleOfALiftedFloat) {
  Lift(4, 4, 9, 8);
  uint16_t shift = VK_SHIFT;
  Tool->KeyDown(shift, {ssShift});
  ASSERT_TRUE(Tool->IsEditingRect);
  EXPECT_EQ(Tool->Marquee, (TMarquee{4, 4, 9, 8}));
  // The right edge's handle, two pixels further right.
  const TPoint handle = Tool->HandlePoints[1][2];
  SendSyntheticMouse(Area, smDown, handle, mbLeft);
  SendSyntheticMouse(Area, smMove, TPoint{handle.X + 8, handle.Y}, mbLeft);
  SendSyntheticMouse(Area, smUp, TPoint{handle.X + 8, handle.Y}, mbLeft);
  EXPECT_EQ(Tool->Marquee, (TMarquee{4, 4, 11, 8}));
  Tool->KeyUp(shift, {});
  EXPECT_FALSE(Tool->IsEditingRect);
  EXPECT_EQ(Tool->Bounds, (TRect{4, 4, 12, 9}));
  EXPECT_EQ(Tool->State, fsInPlace);
  EXPECT_TRUE(SamePicture(Frame->Picture.get(), Original.get()));
}

TEST_F(SelectionTest, CtrlDragLeavesACopyBehind) {
  Lift(4, 4, 9, 8);
  uint16_t ctrl = VK_CONTROL;
  Tool->KeyDown(ctrl, {ssCtrl});
  Drag({{6, 6}, {16, 12}});
  EXPECT_EQ(Tool->State, fsDetached);
  EXPECT_TRUE(SamePicture(Frame->Picture.get(), Original.get())) << "the copy is the picture's own pixels";
  EXPECT_TRUE(MovedBy(Area->Pixels.get(), TRect{4, 4, 10, 9}, 0, 0));
  EXPECT_TRUE(MovedBy(Area->Pixels.get(), TRect{14, 10, 20, 15}, 10, 6));
  Key(VK_RETURN);
  EXPECT_TRUE(MovedBy(Frame->Picture.get(), TRect{4, 4, 10, 9}, 0, 0));
  EXPECT_TRUE(MovedBy(Frame->Picture.get(), TRect{14, 10, 20, 15}, 10, 6));
}

// ---- Damaged private blocks ----

std::vector<uint8_t> ClipboardBlock() {
  Clipboard->Open();
  std::vector<uint8_t> bytes;
  {
    TClipboardStream stream;
    stream.LoadFromClipboard(SelectionClipboardFormat);
    bytes.resize(size_t(stream.GetSize()));
    stream.SetPosition(0);
    if (!bytes.empty()) stream.ReadBuffer(bytes.data(), int32_t(bytes.size()));
  }
  Clipboard->Close();
  return bytes;
}

void PutBlock(const std::vector<uint8_t>& bytes) {
  Clipboard->Open();
  Clipboard->Clear();
  TClipboardStream stream;
  if (!bytes.empty()) stream.WriteBuffer(bytes.data(), int32_t(bytes.size()));
  stream.SaveToClipboard(SelectionClipboardFormat);
  Clipboard->Close();
}

void Put32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + size_t(i)] = uint8_t(v >> (8 * i));
}
void PutDouble(std::vector<uint8_t>& b, size_t at, double v) { std::memcpy(&b[at], &v, 8); }

TEST_F(SelectionTest, DamagedBlocksChangeNothing) {
  Lift(2, 2, 6, 5);  // 5 x 4
  Tool->Copy();
  const std::vector<uint8_t> good = ClipboardBlock();
  ASSERT_EQ(good.size(), size_t(1 + 54 + 5 * 4 * 4 + 84));
  const size_t tail = good.size() - 84, corners = tail + 20;
  Key(VK_RIGHT);  // the float now differs from what the clipboard holds

  struct TCase {
    std::string Name;
    std::vector<uint8_t> Bytes;
    bool Raises;
  };
  std::vector<TCase> cases;
  auto mutate = [&](std::string name, auto change, bool raises = true) {
    std::vector<uint8_t> b = good;
    change(b);
    cases.push_back({std::move(name), std::move(b), raises});
  };
  mutate("short", [](auto& b) { b.resize(40); });
  mutate("tail cut off", [](auto& b) { b.resize(b.size() - 8); });
  mutate("picture length larger than the block", [](auto& b) { Put32(b, 3, uint32_t(b.size())); });
  mutate("picture length smaller than its pixels", [](auto& b) { Put32(b, 3, 60); });
  mutate("pixel offset past the picture", [](auto& b) { Put32(b, 11, 1000); });
  mutate("huge bitmap", [](auto& b) { Put32(b, 1 + 18, 100000); });
  mutate("not 32 bits", [](auto& b) { b[1 + 28] = 24; });
  mutate("NaN corner", [&](auto& b) { PutDouble(b, corners + 8, std::numeric_limits<double>::quiet_NaN()); });
  mutate("infinite corner", [&](auto& b) { PutDouble(b, corners, std::numeric_limits<double>::infinity()); });
  mutate("collinear corners", [&](auto& b) {
    for (int i = 0; i < 4; ++i) PutDouble(b, corners + 16 * size_t(i) + 8, 3.0);
  });
  mutate("inverted rectangle", [&](auto& b) { Put32(b, tail, 100); });
  mutate(
      "unknown kind", [](auto& b) { b[0] = 7; }, false);

  for (const TCase& c : cases) {
    PutBlock(c.Bytes);
    const TSnapshot before = Snap();
    const int32_t count = History->Count();
    if (c.Raises)
      EXPECT_THROW(Tool->Paste(), Exception) << c.Name;
    else
      EXPECT_NO_THROW(Tool->Paste()) << c.Name;
    ExpectState(before, c.Name);
    EXPECT_EQ(History->Count(), count) << c.Name;
    EXPECT_TRUE(Tool->IsFloatShown) << c.Name;
    EXPECT_EQ(Tool->ShowCount, 1) << c.Name;
  }
  // The untouched block still pastes.
  PutBlock(good);
  Tool->Paste();
  EXPECT_EQ(Tool->Bounds, (TRect{2, 2, 7, 6}));
}

std::vector<uint8_t> Seed(const std::string& name) {
  std::ifstream in(std::string(TestSourceDir()) + "/fuzz/corpus/selection_block/" + name, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

TEST(SelectionBlock, KeptInputsReadAsTheyShould) {
  InitializeTextTables();
  for (const char* name : {"picture_2x2", "picture_rotated", "metafile"}) {
    const std::vector<uint8_t> b = Seed(name);
    ASSERT_FALSE(b.empty()) << name;
    TSelectionBlock block;
    EXPECT_TRUE(ReadSelectionBlock(b.data(), b.size(), block)) << name;
  }
  const std::vector<uint8_t> lying = Seed("lying_length"), unknown = Seed("unknown_kind");
  TSelectionBlock block;
  EXPECT_THROW(ReadSelectionBlock(lying.data(), lying.size(), block), Exception);
  EXPECT_FALSE(ReadSelectionBlock(unknown.data(), unknown.size(), block));
}

TEST_F(SelectionTest, PastedMetafileIsPlayedIntoTheFloat) {
  PutBlock(Seed("metafile"));
  Tool->Paste();
  ASSERT_FALSE(Tool->IsEmpty);
  EXPECT_NE(dynamic_cast<TMetafile*>(Tool->Content->Graphic.get()), nullptr);
  EXPECT_EQ(Tool->Bounds, (TRect{0, 0, 20, 20}));
  const TPixels* rendered = Tool->GetFloatPixels();
  ASSERT_EQ(rendered->Width, 20);
  EXPECT_GT(rendered->MaxAlpha(), 0) << "the metafile drew something";
}

// ---- Auto-trim ----

class SelectionTrimTest : public SelectionTest {
 protected:
  void SetUp() override {
    SelectionTest::SetUp();
    // A plain white ground with a two-colour object at (10, 8)-(15, 12).
    Frame->Picture->Fill(MakeRGBA(255, 255, 255, 255));
    for (int32_t y = 8; y < 12; ++y)
      for (int32_t x = 10; x < 15; ++x)
        *Frame->Picture->PixelAt(x, y) = (x + y) % 2 ? TBGRA{0, 0, 200, 255} : TBGRA{200, 0, 0, 255};
    Area->Pixels->CopyFrom(0, 0, Frame->Picture.get());
    uint16_t alt = VK_MENU;
    Tool->KeyDown(alt, {ssAlt});
  }
};

TEST_F(SelectionTrimTest, AltLiftHugsTheObject) {
  Lift(3, 3, 25, 18);
  ASSERT_FALSE(Tool->IsEmpty);
  EXPECT_EQ(Tool->Bounds, (TRect{10, 8, 15, 12}));
}

TEST_F(SelectionTrimTest, ClippedSideIsKeptAndUniformGroundLiftsNothing) {
  // The marquee starts beyond the picture's left edge: column 0 stays.
  Lift(-3, 3, 25, 18);
  ASSERT_FALSE(Tool->IsEmpty);
  EXPECT_EQ(Tool->Bounds, (TRect{0, 8, 15, 12}));
  Tool->DropFloat(true);
  Tool->SetMode(smDefine);
  Lift(18, 2, 28, 20);
  EXPECT_TRUE(Tool->IsEmpty);
  EXPECT_EQ(Tool->Mode, smDefine);
}

}  // namespace
