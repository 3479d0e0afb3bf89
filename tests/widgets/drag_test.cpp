// Drag and drop under synthetic input on the offscreen platform: how a drag
// ends, the target under the image, snapping, and the drag image's two looks
// (blended, or cut to shape).
#include "widgets/drag.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/forms.h"
#include "platform/layered_window.h"
#include "platform/tablet_events.h"
#include "raster/pixels.h"

namespace {

// The things and the end listener write to this one log, so a test can check the order of calls
// across both.
std::vector<std::string> Log;

class TLoggingThing : public TThing {
 public:
  TLoggingThing(int32_t width, int32_t height, TPoint hotSpot, TPoint point)
      : TThing(nullptr, width, height, hotSpot, point) {}
  ~TLoggingThing() override { Log.push_back("freed"); }
  void DragStart() override { Log.push_back("start"); }
  // The entry is logged before the throw, so the log shows the call even when it fails.
  void DragEnd(bool accepted) override {
    Log.push_back(accepted ? "end accepted" : "end cancelled");
    if (ThrowAtEnd) throw std::runtime_error("end");
  }
  // Width and height are read before Left and Top move, because they are derived from the edges. A
  // 20 x 20 image at (345, 155) becomes {340, 150, 360, 170}. The remainder takes the sign of the
  // coordinate, so a negative one moves towards zero: -5 becomes 0.
  void AdjustBounds(TRect& rect) override {
    ++Adjusts;
    // Snaps the image to a 10-pixel grid.
    int32_t w = rect.Width(), h = rect.Height();
    rect.Left -= rect.Left % 10;
    rect.Top -= rect.Top % 10;
    rect.Right = rect.Left + w;
    rect.Bottom = rect.Top + h;
  }
  // The name is read while the component is being destroyed, so it must still be intact at the
  // time of this call.
  void Notification(TComponent* component) override { Log.push_back("gone " + component->Name); }
  int Adjusts = 0;
  bool ThrowAtEnd = false;
};

struct TEndListener {
  void Ended(TDrag*, bool accepted) { Log.push_back(accepted ? "handler accepted" : "handler cancelled"); }
};

class DragTest : public testing::Test {
 public:
  void SetUp() override {
    InitializeForms();
    InitializeDrag();
    Log.clear();
    Form = std::make_unique<TForm>(nullptr);
    Form->SetBounds(100, 100, 400, 200);
    Left = new TCustomControl(Form.get());
    Left->SetBounds(0, 0, 200, 200);
    Left->SetParent(Form.get());
    Right = new TCustomControl(Form.get());
    Right->SetBounds(200, 0, 200, 200);
    Right->SetParent(Form.get());
    Form->Show();
    // Drag can be used after InitializeDrag has run, so the handler is added here and not in a
    // constructor.
    Drag->AddEndHandler(TDragEndEvent(&Listener, &TEndListener::Ended));
  }
  void TearDown() override {
    // The handler goes before the cancel, so ending a leftover drag does not call the listener.
    // LayeredWindowsAvailable is global and is put back for the tests that expect no blending.
    Drag->RemoveEndHandler(TDragEndEvent(&Listener, &TEndListener::Ended));
    Drag->Cancel();
    LayeredWindowsAvailable = false;
    FinalizeDrag();
  }
  // A press on the left panel, then a drag of a 20 x 20 thing held at (5, 5).
  TLoggingThing* Begin(TPoint client = {30, 40}) {
    // The press comes first so that the drag begins with the left button held, as the later moves
    // and releases assume. The default point (30, 40) is (130, 140) on the screen.
    SendSyntheticMouse(Left, smDown, client, mbLeft);
    return StartDrag<TLoggingThing>(20, 20, TPoint{5, 5}, Left->ClientToScreen(client));
  }
  std::unique_ptr<TForm> Form;
  TCustomControl* Left = nullptr;
  TCustomControl* Right = nullptr;
  TEndListener Listener;
};

TEST_F(DragTest, ReleasingDropsOverTheTargetUnderTheImage) {
  Begin();
  EXPECT_TRUE(Drag->Dragging);
  EXPECT_TRUE(IsWindowVisible(Drag->WindowHandle()));
  EXPECT_EQ(GetCapture(), Drag->WindowHandle());
  // The image lies under the pointer, yet the target is the panel below it.
  SendSyntheticMouse(Left, smMove, {250, 60}, mbLeft);
  // The point is given in Left's coordinates, but Left is 200 wide, so x = 250 lies 50 pixels into
  // Right.
  EXPECT_EQ(Drag->CursorPoint, Left->ClientToScreen({250, 60}));
  EXPECT_EQ(Drag->Target, Right);
  EXPECT_EQ(Drag->BoundsRect(), (TRect{340, 150, 360, 170}));  // (345, 155) snapped
  SendSyntheticMouse(Left, smUp, {250, 60}, mbLeft);
  // The thing hears of the end before the handlers do, and it is freed last, so a handler can
  // still reach it.
  EXPECT_EQ(Log, (std::vector<std::string>{"start", "end accepted", "handler accepted", "freed"}));
  EXPECT_FALSE(Drag->Dragging);
  EXPECT_EQ(Drag->Thing, nullptr);
  EXPECT_EQ(Drag->Target, nullptr);
  EXPECT_FALSE(IsWindowVisible(Drag->WindowHandle()));
  EXPECT_EQ(GetCapture(), HWND(0));
}

TEST_F(DragTest, EscAButtonPressOrALostCaptureCancels) {
  const std::vector<std::string> cancelled{"start", "end cancelled", "handler cancelled", "freed"};
  // Each action is a lambda without captures, which converts to a plain function pointer and gets
  // the fixture as its argument.
  struct Case {
    const char* Name;
    void (*Act)(DragTest&);
  };
  const Case cases[] = {
      {"esc", [](DragTest& t) { SendSyntheticKey(t.Left, true, VK_ESCAPE, TShiftState()); }},
      {"right press",
       [](DragTest& t) {
         SendSyntheticMouse(t.Left, smDown, {60, 60}, mbRight);
       }},
      {"capture lost", [](DragTest& t) { SetCapture(t.Right->Handle()); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Log.clear();
    Begin();
    c.Act(*this);
    EXPECT_EQ(Log, cancelled);
    EXPECT_FALSE(Drag->Dragging);
    EXPECT_FALSE(IsWindowVisible(Drag->WindowHandle()));
    // Both buttons and the capture are released so that the next case starts from neutral input.
    // The lost-capture case, for one, leaves the capture with Right.
    SendSyntheticMouse(Left, smUp, {60, 60}, mbRight);
    SendSyntheticMouse(Left, smUp, {60, 60}, mbLeft);
    ReleaseCapture();
  }
}

TEST_F(DragTest, ASecondDragCancelsTheFirstAndASamePointMoveDoesNothing) {
  TLoggingThing* first = Begin();
  SendSyntheticMouse(Left, smMove, {31, 40}, mbLeft);
  // Adjusts counts the calls of AdjustBounds: the move to a new point makes one, and the repeated
  // move to (31, 40) adds none.
  EXPECT_EQ(first->Adjusts, 1);
  SendSyntheticMouse(Left, smMove, {31, 40}, mbLeft);
  EXPECT_EQ(first->Adjusts, 1);
  Log.clear();
  TLoggingThing* second = StartDrag<TLoggingThing>(10, 10, TPoint{0, 0}, TPoint{150, 150});
  // The first thing is ended and freed before the second one starts, so two drags never overlap in
  // this log. The pointer first is dangling from here.
  EXPECT_EQ(Log, (std::vector<std::string>{"end cancelled", "handler cancelled", "freed", "start"}));
  EXPECT_EQ(Drag->Thing, second);
  EXPECT_TRUE(Drag->Dragging);
}

TEST_F(DragTest, TheWindowHidesAndTheTargetClearsWhenDragEndRaises) {
  TLoggingThing* thing = Begin();
  SendSyntheticMouse(Left, smMove, {250, 60}, mbLeft);
  thing->ThrowAtEnd = true;
  // The exception reaches the caller, but the drag state, the target and the window must be reset
  // all the same, or the next drag would start from stale state.
  EXPECT_THROW(Drag->Finish(true), std::runtime_error);
  EXPECT_FALSE(Drag->Dragging);
  EXPECT_EQ(Drag->Target, nullptr);
  EXPECT_FALSE(IsWindowVisible(Drag->WindowHandle()));
}

TEST_F(DragTest, AWatchedComponentThatGoesIsReported) {
  TLoggingThing* thing = Begin();
  auto* watched = new TComponent(nullptr);
  watched->Name = "Box";
  thing->WatchComponent(watched);
  delete watched;
  EXPECT_EQ(Log.back(), "gone Box");
}

// A picture: transparent outside, opaque inside, with a soft rim of Rim alpha.
std::unique_ptr<TPixels> SoftDisc(uint8_t rim) {
  // The opaque part covers 1 to 6 in both directions, 36 pixels: 20 of them form the rim and the
  // inner 4 x 4 are fully opaque.
  auto p = std::make_unique<TPixels>(8, 8);
  p->Clear();
  for (int32_t y = 1; y < 7; ++y)
    for (int32_t x = 1; x < 7; ++x) {
      bool edge = x == 1 || x == 6 || y == 1 || y == 6;
      p->PixelAt(x, y)->A = edge ? rim : 255;
    }
  return p;
}

TEST_F(DragTest, WithoutBlendingTheImageIsCutWhereItsAlphaIsLowAgainstItsEdge) {
  // The edge pixels are the 20 rim pixels: threshold 20 * 90 / 31 = 58, so
  // the transparent outside is cut and the rim of 90 stays.
  auto disc = SoftDisc(90);
  EXPECT_EQ(ShapeThreshold(*disc), 58);
  TRegion kept = ShapeRegion(*disc);
  EXPECT_FALSE(kept.Contains({0, 0}));
  EXPECT_TRUE(kept.Contains({1, 3}));
  // The right and bottom edges are exclusive, so pixels 1 to 6 give 1 and 7.
  EXPECT_EQ(kept.BoundingBox(), (TRect{1, 1, 7, 7}));
  // A part of the rim much fainter than the rest of the edge is cut:
  // (16 * 255 + 4 * 40) / 31 = 136.
  auto ring = SoftDisc(255);
  // Columns 2 to 5 of the top row are four rim pixels. The corners keep 255, which leaves 16
  // strong ones. The sum 4240 over 31 is 136.8, cut to 136, so 40 falls below it and 255 stays
  // above.
  for (int32_t x = 2; x < 6; ++x) ring->PixelAt(x, 1)->A = 40;
  EXPECT_EQ(ShapeThreshold(*ring), 136);
  TRegion cut = ShapeRegion(*ring);
  EXPECT_FALSE(cut.Contains({3, 1}));
  EXPECT_TRUE(cut.Contains({1, 1}));
  EXPECT_TRUE(cut.Contains({3, 2}));

  // Through a drag: an opaque picture keeps the rectangular window.
  TPixels opaque(4, 4);
  opaque.Fill(TRGBA{10, 20, 30, 255});
  SendSyntheticMouse(Left, smDown, {30, 40}, mbLeft);
  auto* thing = StartDrag<TDragThing>(nullptr, opaque, clWhite, TPoint{0, 0}, Left->ClientToScreen({30, 40}));
  // Without blending the bitmap has no use for an alpha channel, hence 24 bits.
  EXPECT_EQ(thing->Bitmap->GetPixelFormat(), pf24bit);
  EXPECT_EQ(LayeredOpacity(Drag->WindowHandle()), 1.0);
}

TEST_F(DragTest, WithBlendingTheImageShowsAtAQuarterKeepingItsOwnAlpha) {
  // Set before the drag starts, since the start decides how the bitmap and the window are set up.
  LayeredWindowsAvailable = true;
  auto p = SoftDisc(90);
  SendSyntheticMouse(Left, smDown, {30, 40}, mbLeft);
  auto* thing = StartDrag<TDragThing>(nullptr, *p, clWhite, TPoint{4, 4}, Left->ClientToScreen({30, 40}));
  HWND wnd = Drag->WindowHandle();
  EXPECT_EQ(thing->Bitmap->GetPixelFormat(), pf32bit);
  // Row 1, pixel 3, four bytes a pixel with alpha as the last: byte 15. Pixel (3, 1) lies on the
  // top rim.
  EXPECT_EQ(thing->Bitmap->ScanLine(1)[3 * 4 + 3], 90);  // the rim's own alpha
  EXPECT_TRUE(LayeredPerPixel(wnd));
  EXPECT_NEAR(LayeredOpacity(wnd), 64 / 255.0, 0.01);
  SendSyntheticMouse(Left, smUp, {30, 40}, mbLeft);
  // The same window serves the next drag, so its blending has to be undone at the end.
  EXPECT_FALSE(LayeredPerPixel(wnd));
  EXPECT_EQ(LayeredOpacity(wnd), 1.0);

  // A bitmap of another depth shows uniformly at the same opacity.
  TBitmap flat(6, 6, pf24bit);
  SendSyntheticMouse(Left, smDown, {30, 40}, mbLeft);
  StartDrag<TDragThing>(nullptr, flat, TPoint{0, 0}, Left->ClientToScreen({30, 40}));
  // A 24-bit bitmap carries no alpha of its own, so per-pixel blending stays off.
  EXPECT_FALSE(LayeredPerPixel(wnd));
  EXPECT_NEAR(LayeredOpacity(wnd), 64 / 255.0, 0.01);
}

}  // namespace
