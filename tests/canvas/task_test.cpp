// The tool protocol, the picture and paint tools' operation brackets with
// their placeholder undo record, and the point constraints.
#include "canvas/task.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "canvas/free_hand_tasks.h"
#include "canvas/paint_tasks.h"
#include "document/document_changes.h"
#include "foundation/texts/txt_consts.h"
#include "paint_test_fixture.h"
#include "platform/messages.h"
#include "platform/window_api.h"
#include "widgets/mouse_handler.h"
#include "widgets/widget_messages.h"

using namespace paint_test;

namespace {

// Records the operation slots and answers KeyCommand and CanBegin as told.
class TProbeTask : public TTask {
 public:
  using TTask::TTask;
  void DoBeginOperation() override { Log.push_back(IsBusy ? "begin busy" : "begin idle"); }
  void DoCancelOperation() override {
    Log.push_back(IsBusy ? "cancel busy" : "cancel idle");
    CancelOperation();  // nested: nothing
  }
  void DoFinishOperation() override {
    Log.push_back(IsBusy ? "finish busy" : "finish idle");
    FinishOperation();  // nested: nothing
    if (RestartInFinish) BeginOperation();
  }
  bool CanBegin() override { return Allowed; }
  bool KeyCommand(int32_t dx, int32_t dy, bool isEnter, bool isEscape) override {
    Keys.push_back({dx, dy, isEnter ? 1 : 0, isEscape ? 1 : 0});
    return Handles;
  }
  std::vector<std::string> Log;
  std::vector<std::vector<int32_t>> Keys;
  bool Allowed = true;
  bool Handles = true;
  bool RestartInFinish = false;
};

using TaskTest = ToolTest;

TEST_F(TaskTest, OperationBrackets) {
  TProbeTask task("Probe");
  task.FinishOperation();
  task.CancelOperation();
  EXPECT_TRUE(task.Log.empty());
  task.BeginOperation();
  task.BeginOperation();  // already running
  EXPECT_TRUE(task.IsBusy);
  task.FinishOperation();
  EXPECT_FALSE(task.IsBusy);
  task.BeginOperation();
  task.CancelOperation();
  EXPECT_EQ(task.Log, (std::vector<std::string>{"begin busy", "finish idle", "begin busy", "cancel idle"}));
  // A refused start does nothing; a start from inside the finish runs.
  task.Log.clear();
  task.Allowed = false;
  task.BeginOperation();
  EXPECT_FALSE(task.IsBusy);
  task.Allowed = true;
  task.RestartInFinish = true;
  task.BeginOperation();
  task.FinishOperation();
  EXPECT_TRUE(task.IsBusy);
  EXPECT_EQ(task.Log, (std::vector<std::string>{"begin busy", "finish idle", "begin busy"}));
}

TEST_F(TaskTest, DefaultKeysGoToKeyCommand) {
  TProbeTask task("Probe");
  struct Case {
    uint16_t Key;
    TShiftState Shift;
    bool Passed;
    std::vector<int32_t> Call;  // DX, DY, IsEnter, IsEscape
  };
  const Case cases[] = {
      {VK_RETURN, {}, true, {0, 0, 1, 0}},
      {VK_RETURN, {ssAlt}, false, {}},
      {VK_ESCAPE, {ssCtrl}, true, {0, 0, 0, 1}},
      {VK_ESCAPE, {ssAlt}, false, {}},
      {VK_LEFT, {ssAlt}, true, {-10, 0, 0, 0}},
      {VK_UP, {}, true, {0, -1, 0, 0}},
      {VK_RIGHT, {ssShift}, true, {1, 0, 0, 0}},
      {VK_DOWN, {ssAlt}, true, {0, 10, 0, 0}},
      {VK_LEFT, {ssCtrl}, false, {}},
      {VK_SPACE, {}, false, {}},
  };
  for (bool handles : {true, false}) {
    task.Handles = handles;
    for (const Case& c : cases) {
      task.Keys.clear();
      uint16_t key = c.Key;
      task.KeyDown(key, c.Shift);
      if (c.Passed) {
        ASSERT_EQ(task.Keys.size(), 1u) << c.Key;
        EXPECT_EQ(task.Keys[0], c.Call) << c.Key;
      } else {
        EXPECT_TRUE(task.Keys.empty()) << c.Key;
      }
      EXPECT_EQ(key, c.Passed && handles ? 0 : c.Key) << c.Key;
    }
  }
}

TEST_F(TaskTest, StatusTextShowsNameAndNewestSample) {
  TProbeTask task("Probe");
  Area->Samples[3].X = 12 * 65536 + 0x8000;
  Area->Samples[3].Y = -3 * 65536 + 0x4000;  // above the picture
  std::string text;
  task.GetStatusText(text);
  EXPECT_EQ(text, "|Probe.|" + txtXLabel + "12|" + txtYLabel + "-3");
  // A paint tool puts the brush caption first.
  auto* curve = Select<TFreeHandCurveTask>("Curve");
  curve->GetStatusText(text);
  EXPECT_EQ(text, "|Test brush - Curve.|" + txtXLabel + "12|" + txtYLabel + "-3");
}

TEST_F(TaskTest, StatusChangesReachTheArea) {
  TProbeTask task("Probe");
  int32_t flags = 0;
  struct TListener : TObject {
    int32_t* Flags;
    void Changed(TObject*, int32_t f) { *Flags |= f; }
  } listener;
  listener.Flags = &flags;
  Area->Changes->AddChangeHandler(MakeMethod(&listener, &TListener::Changed));
  task.PenMove(pkMoved);
  EXPECT_EQ(flags, acStatus);
  Area->Changes->RemoveChangeHandler(MakeMethod(&listener, &TListener::Changed));
}

// The status bar names the brush: another one chosen (by the user, or by a
// configuration loaded after the bar was first filled) is shown at once, not
// only once the pointer next moves over the picture.
TEST_F(TaskTest, AnotherBrushIsShownInTheStatusBarAtOnce) {
  struct TStatusBar : TObject {
    std::string Shown;
    void Changed(TObject*, int32_t flags) {
      if (flags & acStatus) Area->Task->GetStatusText(Shown);
    }
  } bar;
  Area->Changes->AddChangeHandler(MakeMethod(&bar, &TStatusBar::Changed));
  Select<TFreeHandCurveTask>("Curve");
  ASSERT_EQ(bar.Shown.rfind("|Test brush - Curve.", 0), 0u) << bar.Shown;
  TTestPainter other;
  other.Caption = "Water colour";
  Editor->SetPainter(&other);
  EXPECT_EQ(bar.Shown.rfind("|Water colour - Curve.", 0), 0u) << bar.Shown;
  Editor->SetPainter(Painter);
  Area->Changes->RemoveChangeHandler(MakeMethod(&bar, &TStatusBar::Changed));
}

TEST_F(TaskTest, PopupPointIsTheClientCentre) {
  TProbeTask task("Probe");
  TPoint p;
  task.GetPopupPoint(p);
  const TRect r = Area->ClientRect();
  EXPECT_EQ(p.X, (r.Left + r.Right - 1) / 2);
  EXPECT_EQ(p.Y, (r.Top + r.Bottom - 1) / 2);
}

// A task that outlives the editor and the images leaves their freed
// notifiers alone and the area's, which stays, without its handler; the
// sanitizer of the test build reports a use of freed memory as a failure.
TEST_F(TaskTest, DestroyingAfterTheNotifiersWentTouchesNothing) {
  auto* task = new TProbeTask("Probe");
  FinalizeImages();
  FinalizeEditor();
  ASSERT_EQ(Images, nullptr);
  ASSERT_EQ(Editor, nullptr);
  delete task;
  // A handler left behind would run on the freed task here.
  int32_t heard = 0;
  struct TListener {
    int32_t* Heard;
    void Changed(TObject*, int32_t) { ++*Heard; }
  } listener{&heard};
  Area->Changes->AddChangeHandler(MakeMethod(&listener, &TListener::Changed));
  Area->Changes->Changed(acStatus);
  Area->Changes->RemoveChangeHandler(MakeMethod(&listener, &TListener::Changed));
  EXPECT_EQ(heard, 1);
  InitializeEditor();
  InitializeImages();
  Editor->SetNib(Nib);
  Editor->SetPainter(Painter);
}

TEST_F(TaskTest, PictureToolLoadsTheFrameAndReportsGeometry) {
  Area->SetZoom(250, true, true);
  auto* curve = Select<TFreeHandCurveTask>("Curve");
  EXPECT_TRUE(SamePicture(Area->Pixels.get(), Frame->Picture.get()));
  TAreaGeometry g;
  curve->GetGeometry(g);
  EXPECT_EQ(g, (TAreaGeometry{Width, Height, 80, 60, 112, 92}));
  EXPECT_EQ(Area->Geometry, g);
  // Between picture tools the working copy stays.
  Area->Pixels->PixelAt(0, 0)->A = 7;
  Select<TFreeHandDotsTask>("Dots");
  EXPECT_EQ(Area->Pixels->PixelAt(0, 0)->A, 7);
}

TEST_F(TaskTest, SeveralSelectedFramesShowTheFirstWithoutPaintingOnIt) {
  auto* curve = Select<TFreeHandCurveTask>("Curve");
  Images->CurrentPhase->InsertNewFrame(1, nfDefault);
  Images->SetFrameSelection({0, 2, 1});
  ASSERT_EQ(Images->CurrentFrame, nullptr);
  // The picture, and the navigator's copy of it, stay on the screen.
  EXPECT_TRUE(SamePicture(Area->Pixels.get(), Frame->Picture.get()));
  TPixels thumbnail(Width, Height);
  Area->PaintThumbnail(&thumbnail, thumbnail.Bounds);
  EXPECT_EQ(thumbnail.PixelAt(5, 5)->A, 255);
  // No frame is current, so a stroke changes none.
  const auto before = FrameCopy();
  const int32_t steps = History->Count();
  Drag({{2, 2}, {8, 4}, {14, 6}});
  EXPECT_TRUE(SamePicture(Frame->Picture.get(), before.get()));
  EXPECT_EQ(History->Count(), steps);
  EXPECT_FALSE(curve->IsBusy);
  // Back to one frame, the second one shows.
  Images->SetFrameSelection({1, 1, 1});
  EXPECT_EQ(Area->Pixels->Width, Images->CurrentFrame->Picture->Width);
  EXPECT_FALSE(SamePicture(Area->Pixels.get(), Frame->Picture.get()));
}

TEST_F(TaskTest, PlaceholderGuardsTheRunningOperation) {
  auto* curve = Select<TFreeHandCurveTask>("Curve");
  const int32_t count = History->Count();
  curve->BeginOperation();
  ASSERT_EQ(History->Count(), count + 1);
  auto* placeholder = dynamic_cast<TPictureTaskUndo*>(History->Items(History->Current()));
  ASSERT_NE(placeholder, nullptr);
  EXPECT_TRUE(placeholder->DeleteAfterUndo);
  EXPECT_EQ(curve->UndoCount, 1);
  EXPECT_TRUE(Editor->IsSession);
  // Finishing a stroke that painted nothing leaves no record.
  curve->FinishOperation();
  EXPECT_EQ(History->Count(), count);
  EXPECT_EQ(curve->UndoCount, 0);
  EXPECT_FALSE(Editor->IsSession);
}

TEST_F(TaskTest, NoOperationWithoutAPictureOrDuringADocumentUpdate) {
  auto* curve = Select<TFreeHandCurveTask>("Curve");
  Images->Changes->BeginUpdate();
  curve->BeginOperation();
  EXPECT_FALSE(curve->IsBusy);
  Images->Changes->EndUpdate();
  Frame->Picture->SetSize(0, 0);
  Images->Changes->Changed(dcFrameAll);  // reloads the working copy
  EXPECT_TRUE(Area->Pixels->GetEmpty());
  curve->BeginOperation();
  EXPECT_FALSE(curve->IsBusy);
}

// The loop and heading flags decide which frame comes before the first one:
// switching either shows the onion skin of the new neighbour at once, and
// its undo takes it away again.
TEST_F(TaskTest, OnionSkinsFollowTheLoopAndHeadingFlags) {
  auto redFrame = [](TFrame* f) {
    f->Picture->SetSize(Width, Height);
    f->Picture->Fill(MakeRGBA(255, 0, 0, 255));
    f->HotSpot = {0, 0};
  };
  struct Case {
    const char* Name;
    void (TImage::*Set)(bool);
  };
  const Case cases[] = {{"loop", &TImage::SetIsLoop}, {"heading", &TImage::SetIsHeading}};
  for (const Case& c : cases) {
    Area->SetTask(nullptr);
    Images->NewImage(Images->GetImageCount(), true, true, nfBlank);
    TImage* image = Images->CurrentImage;
    Images->CurrentFrame->Picture->SetSize(Width, Height);
    Images->CurrentFrame->Picture->Clear();
    Images->CurrentFrame->HotSpot = {0, 0};
    if (c.Set == &TImage::SetIsLoop) {
      // Three frames in one phase, the last one red.
      Images->CurrentPhase->InsertNewFrame(1, nfBlank);
      Images->CurrentPhase->InsertNewFrame(2, nfBlank);
      redFrame(image->GetPhase(0)->GetFrame(2));
    } else {
      // Two phases of one frame each, the second one red.
      image->InsertNewPhase(1, true, nfBlank);
      redFrame(image->GetPhase(1)->GetFrame(0));
      Images->SetPhaseSelection({0, 1, 0});
    }
    Images->SetFrameSelection({0, 1, 0});
    image->IsLoop = false;
    image->IsHeading = false;
    Area->SetOnionSkins(osPrev);
    Select<TFreeHandCurveTask>("Curve");
    auto tinted = [] { return Area->BackgroundPixels->PixelAt(1, 1)->G < 250; };
    EXPECT_FALSE(tinted()) << c.Name;
    (image->*c.Set)(true);
    EXPECT_TRUE(tinted()) << c.Name;
    image->History->Undo();
    EXPECT_FALSE(tinted()) << c.Name;
  }
}

TEST_F(TaskTest, DocumentUpdateFinishesAndUndoCancels) {
  auto* curve = Select<TFreeHandCurveTask>("Curve");
  const auto original = FrameCopy();
  const int32_t count = History->Count();
  Mouse(smDown, 6, 6);
  Mouse(smMove, 12, 6);
  // Another change of the document commits the running stroke first.
  Images->Changes->BeginUpdate();
  EXPECT_FALSE(curve->IsBusy);
  Images->Changes->EndUpdate();
  Mouse(smUp, 12, 6);
  EXPECT_EQ(History->Count(), count + 1);
  EXPECT_FALSE(SamePicture(Frame->Picture.get(), original.get()));
  // An undo applied while a stroke runs cancels it before undoing the last step.
  Mouse(smDown, 3, 15);
  Mouse(smMove, 9, 17);
  EXPECT_TRUE(curve->IsBusy);
  History->Undo();  // takes the placeholder
  EXPECT_FALSE(curve->IsBusy);
  History->Undo();  // the first stroke
  Mouse(smUp, 9, 17);
  EXPECT_TRUE(SamePicture(Frame->Picture.get(), original.get()));
  EXPECT_TRUE(SamePicture(Area->Pixels.get(), original.get()));
}

TEST_F(TaskTest, NibChangeOutsideASessionCancels) {
  auto* curve = Select<TFreeHandCurveTask>("Curve");
  Mouse(smDown, 6, 6);
  Mouse(smMove, 12, 6);
  ASSERT_TRUE(curve->IsBusy);
  Editor->SetNib(Nib);  // handed over inside the session: the stroke goes on
  EXPECT_TRUE(curve->IsBusy);
  Mouse(smUp, 12, 6);
  EXPECT_FALSE(curve->IsBusy);
}

TEST_F(TaskTest, DestroyingAToolWithALivePlaceholder) {
  auto* curve = new TFreeHandCurveTask("Curve");
  Area->SetTask(curve);
  curve->BeginOperation();
  auto* placeholder = dynamic_cast<TPictureTaskUndo*>(History->Items(History->Current()));
  ASSERT_NE(placeholder, nullptr);
  curve->IsBusy = false;  // as if abandoned
  Area->SetTask(nullptr);
  delete curve;
  EXPECT_EQ(placeholder->Task, nullptr);
  History->Undo();  // the placeholder no longer reaches the tool
  Editor->EndSession();
}

TEST_F(TaskTest, NibPreviewFollowsThePenAndHidesWhilePainting) {
  auto* curve = Select<TFreeHandCurveTask>("Curve");
  EXPECT_EQ(Area->LastShapeTask, curve);
  EXPECT_EQ(ShapeTimerOwner, curve);
  auto isBlue = [](int32_t x, int32_t y) {
    const TBGRA* p = Area->DisplayPixels->PixelAt(x, y);
    return p->B == 255 && p->G == 0 && p->R == 0;
  };
  // Until the pointer comes over the area there is no preview, not even at
  // the pixel (0, 0) of the samples nobody has taken yet.
  EXPECT_FALSE(curve->IsCursorShown);
  EXPECT_FALSE(isBlue(0, 0));
  Mouse(smMove, 4, 4);
  EXPECT_TRUE(curve->IsCursorShown);
  EXPECT_TRUE(isBlue(4, 4));
  EXPECT_FALSE(isBlue(0, 0));
  Area->Samples[3] = TPenSample{0, 0, 10 * 65536 + 0x8000, 10 * 65536 + 0x8000, 0};
  curve->PenMove(pkMoved);
  EXPECT_EQ(curve->CursorX, 10);
  EXPECT_EQ(curve->CursorY, 10);
  // The 3 x 3 dab centred on the pointer's pixel, nothing beside it.
  for (int32_t y = 8; y <= 12; ++y)
    for (int32_t x = 8; x <= 12; ++x)
      EXPECT_EQ(isBlue(x, y), std::abs(x - 10) <= 1 && std::abs(y - 10) <= 1) << x << ", " << y;
  curve->BeginOperation();
  EXPECT_FALSE(curve->IsCursorShown);
  EXPECT_FALSE(isBlue(10, 10));
  curve->FinishOperation();
  EXPECT_TRUE(curve->IsCursorShown);
  EXPECT_TRUE(isBlue(11, 11));
  curve->MouseLeave();
  EXPECT_FALSE(isBlue(10, 10));
  curve->MouseEnter();
  EXPECT_TRUE(isBlue(9, 9));
  // The pixel cursor: only the pixel itself.
  curve->SetPixelCursor(true);
  EXPECT_TRUE(isBlue(10, 10));
  EXPECT_FALSE(isBlue(11, 11));
  // Another tool takes the timer; none leaves it without owner.
  auto* dots = Select<TFreeHandDotsTask>("Dots");
  EXPECT_EQ(ShapeTimerOwner, dots);
  EXPECT_FALSE(curve->IsCursorShown);
  Area->SetTask(nullptr);
  EXPECT_EQ(ShapeTimerOwner, nullptr);
}

TEST_F(TaskTest, StrokeEndingOutsideTheAreaLeavesNoPreview) {
  auto* curve = Select<TFreeHandCurveTask>("Curve");
  Mouse(smDown, 6, 6);
  Mouse(smMove, 8, 6);
  const TPoint outside{Area->ClientWidth() + 40, Area->ClientHeight() / 2};
  SendSyntheticMouse(Area, smMove, outside, mbLeft);
  SendSyntheticMouse(Area, smUp, outside, mbLeft);
  EXPECT_FALSE(curve->IsBusy);
  EXPECT_FALSE(curve->IsCursorShown);
  // Switching tools with the pointer away shows none either.
  auto* dots = Select<TFreeHandDotsTask>("Dots");
  EXPECT_FALSE(dots->IsCursorShown);
}

// The picture moving under a still pointer (a box beside the area closed or
// opened, a zoom from the keyboard) takes the nib preview to the pixel the
// pointer is over now, or hides it once the area is no longer under the
// pointer, without waiting for the mouse to move.
TEST_F(TaskTest, NibPreviewFollowsThePictureMovingUnderAStillPointer) {
  auto* curve = Select<TFreeHandCurveTask>("Curve");
  auto isBlue = [](int32_t x, int32_t y) {
    const TBGRA* p = Area->DisplayPixels->PixelAt(x, y);
    return p->B == 255 && p->G == 0 && p->R == 0;
  };
  Mouse(smMove, 12, 10);
  ASSERT_TRUE(curve->IsCursorShown);
  ASSERT_EQ(MouseHandler()->Hot, Area);
  const TPoint pointer = Area->ClientToScreen(ClientOf(12, 10));
  // The picture pixel under the fixed screen point, from the area's layout now.
  auto pixelUnderPointer = [&] {
    const TPoint c = Area->ScreenToClient(pointer);
    const int32_t zoom = Area->Zoom / 100;
    return TPoint{(c.X - Area->ImageRect.Left) / zoom, (c.Y - Area->ImageRect.Top) / zoom};
  };
  struct Case {
    const char* What;
    TRect Bounds;  // the area's new bounds on the form
    int32_t Zoom;
  };
  // At 400 % a picture pixel is 4 client pixels: each change moves the
  // picture by more than the 3 x 3 dab, so the old and new dabs do not meet.
  const Case cases[] = {
      {"moved right", {16, 0, 316, 200}, 400},
      {"widened (the centred picture moves by half)", {16, 0, 348, 200}, 400},
      {"moved down", {16, 24, 348, 224}, 400},
      {"zoomed in", {16, 24, 348, 224}, 800},
  };
  TPoint last{12, 10};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    Area->SetBounds(c.Bounds.Left, c.Bounds.Top, c.Bounds.Width(), c.Bounds.Height());
    Area->SetZoom(c.Zoom, Area->IsGrid, Area->IsTransparent);
    const TPoint expected = pixelUnderPointer();
    ASSERT_TRUE(std::abs(expected.X - last.X) > 2 || std::abs(expected.Y - last.Y) > 2);
    EXPECT_TRUE(curve->IsCursorShown);
    EXPECT_EQ((TPoint{curve->CursorX, curve->CursorY}), expected);
    EXPECT_EQ(Area->Samples[3].X >> 16, expected.X);
    EXPECT_EQ(Area->Samples[3].Y >> 16, expected.Y);
    EXPECT_TRUE(isBlue(expected.X, expected.Y));
    EXPECT_FALSE(isBlue(last.X, last.Y));
    last = expected;
  }
  // The area slides away from under the pointer: the preview goes at once.
  Area->SetBounds(200, 0, 300, 200);
  EXPECT_NE(MouseHandler()->Hot, Area);
  EXPECT_FALSE(curve->IsCursorShown);
  EXPECT_FALSE(isBlue(last.X, last.Y));
  // It comes back under the pointer, and the mouse handler finds it hot
  // again without a move: the preview shows where the pointer is, not where
  // the pen history last had it.
  Area->SetZoom(400, Area->IsGrid, Area->IsTransparent);
  Area->SetBounds(8, 0, 300, 200);
  MouseHandler()->SetHot(Area);
  EXPECT_TRUE(curve->IsCursorShown);
  EXPECT_EQ((TPoint{curve->CursorX, curve->CursorY}), (TPoint{10, 10}));
  EXPECT_TRUE(isBlue(10, 10));
}

// The wheel zooms about the pointer, and the pointer is moved to where the
// picture point under it went: near the picture's edges the scroll clamps
// (a picture smaller than the window stays centred), so only moving the
// pointer keeps the point under it.
TEST_F(TaskTest, WheelZoomKeepsThePicturePointUnderThePointer) {
  Select<TFreeHandCurveTask>("Curve");
  // Picture coordinates times 1000 under the pointer.
  auto pictureUnderPointer = [] {
    const TPoint c = Area->ScreenToClient(GetCursorPos());
    const TAreaGeometry& g = Area->Geometry;
    return TPoint{int32_t(int64_t(c.X - Area->ImageRect.Left) * g.ImageWidth * 1000 / g.ZoomedWidth),
                  int32_t(int64_t(c.Y - Area->ImageRect.Top) * g.ImageHeight * 1000 / g.ZoomedHeight)};
  };
  auto wheel = [](int32_t delta) {
    Area->Perform(WM_MOUSEWHEEL, WPARAM(uint32_t(uint16_t(int16_t(delta))) << 16),
                  PointToLParam(GetCursorPos()));
  };
  struct Case {
    const char* What;
    TPoint Pixel;
  };
  const Case cases[] = {
      {"near the middle", {16, 12}}, {"near the top left", {2, 2}}, {"near the bottom right", {29, 21}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    Area->SetZoom(100, true, true);
    Mouse(smMove, c.Pixel.X, c.Pixel.Y);
    const TPoint before = pictureUnderPointer();
    // In past the window's size (the picture scrolls), then out until it is
    // smaller than the window again (centred).
    for (const auto [delta, zoom] : {std::pair{120, 2000}, std::pair{-120, 50}}) {
      for (int32_t step = 0; step < 16 && Area->Zoom != zoom; ++step) {
        wheel(delta);
        const TPoint after = pictureUnderPointer();
        // One picture pixel, or one client pixel when zoomed out.
        const int32_t tolerance = std::max(1000, 100000 / Area->Zoom);
        EXPECT_NEAR(after.X, before.X, tolerance) << "zoom " << Area->Zoom;
        EXPECT_NEAR(after.Y, before.Y, tolerance) << "zoom " << Area->Zoom;
      }
      EXPECT_EQ(Area->Zoom, zoom);
    }
  }
  // At the largest zoom the wheel in changes nothing and leaves the pointer.
  Area->SetZoom(MaxZoom, true, true);
  const TPoint pointer = GetCursorPos();
  wheel(120);
  EXPECT_EQ(Area->Zoom, MaxZoom);
  EXPECT_EQ(GetCursorPos(), pointer);
}

TEST(ConstrainTest, LineAndRect) {
  struct LineCase {
    TPoint P, Expected;
  };
  const LineCase lines[] = {{{10, 4}, {10, 0}},
                            {{10, 6}, {10, 10}},
                            {{-3, -10}, {0, -10}},
                            {{-6, 10}, {-10, 10}},
                            {{0, 0}, {0, 0}}};
  for (const LineCase& c : lines) {
    TPoint p = c.P;
    ConstrainLine(TPoint{0, 0}, p, TShiftState{ssShift});
    EXPECT_EQ(p, c.Expected) << c.P.X << ", " << c.P.Y;
    p = c.P;
    ConstrainLine(TPoint{0, 0}, p, TShiftState{});
    EXPECT_EQ(p, c.P);
  }
  struct RectCase {
    TShiftState Shift;
    TPoint Start, P, ExpectedStart, ExpectedP;
  };
  const RectCase rects[] = {
      {{ssShift}, {0, 0}, {5, -2}, {0, 0}, {5, -5}},
      {{ssShift}, {0, 0}, {0, 0}, {0, 0}, {0, 0}},
      {{ssShift}, {0, 0}, {-2, 7}, {0, 0}, {-7, 7}},
      {{ssCtrl}, {10, 10}, {15, 12}, {5, 8}, {15, 12}},
      {{ssShift, ssCtrl}, {10, 10}, {14, 12}, {6, 6}, {14, 14}},
      {{}, {1, 2}, {3, 9}, {1, 2}, {3, 9}},
  };
  for (const RectCase& c : rects) {
    TPoint start = c.Start, p = c.P;
    ConstrainRect(start, p, c.Shift);
    EXPECT_EQ(start, c.ExpectedStart) << c.P.X << ", " << c.P.Y;
    EXPECT_EQ(p, c.ExpectedP) << c.P.X << ", " << c.P.Y;
  }
}

}  // namespace

// Held past the area's edge during a stroke, the pointer stays still while
// the edge scrolling moves the picture under it: the stroke goes on to the
// pixel the pointer is over now at every scroll step, not at the next move.
TEST_F(TaskTest, AStrokeKeepsUpWithThePictureScrollingUnderAPointerHeldAtTheEdge) {
  Area->SetZoom(1600, true, true);  // 512 x 384 in a client of about 280 x 180
  Select<TFreeHandCurveTask>("Curve");
  SendSyntheticMouse(Area, smDown, {100, 100}, mbLeft);
  const TPoint outside{Area->ClientWidth() + 30, 100};
  SendSyntheticMouse(Area, smMove, outside, mbLeft);
  ASSERT_EQ(AutoScroll()->Widget, Area);
  ASSERT_EQ(AutoScroll()->DX, 16);
  for (int step = 0; step < 3; ++step) {
    const int32_t scrolled = Area->ScrollX;
    const size_t dabs = Painter->Dabs.size();
    AutoScroll()->Tick(nullptr);
    ASSERT_EQ(Area->ScrollX, scrolled + 16);
    EXPECT_EQ(Area->Samples[3].X >> 16, Area->ClientToImage(outside).X) << "step " << step;
    EXPECT_GT(Painter->Dabs.size(), dabs) << "step " << step;
  }
  SendSyntheticMouse(Area, smUp, outside, mbLeft);
  EXPECT_EQ(AutoScroll()->Widget, nullptr);
}
