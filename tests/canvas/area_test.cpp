// The drawing area: coordinate mapping, zoom steps, layout and scrolling,
// choosing the tool, the dirty rectangle and the routing of input.
#include "canvas/area.h"

#include <gtest/gtest.h>

#include "area_fixture.h"
#include "platform/tablet_events.h"
#include "widgets/widget_messages.h"

using namespace area_test;

namespace {

// Records the flags of every notification of Area->Changes.
class TFlagRecorder : public TObject {
 public:
  // Needs a live Area, since the pointer is used here without a check. Changes raised before this
  // point are not recorded, so a test creates the recorder after the setup it wants to leave out.
  TFlagRecorder() { Area->Changes->AddChangeHandler(MakeMethod(this, &TFlagRecorder::Changed)); }
  ~TFlagRecorder() override {
    // The method value built here has to match the one added in the constructor. A handler left
    // behind would be called on a destroyed recorder at the next change.
    if (Area) Area->Changes->RemoveChangeHandler(MakeMethod(this, &TFlagRecorder::Changed));
  }
  void Changed(TObject*, int32_t flags) { Flags.push_back(flags); }
  std::vector<int32_t> Flags;
};

// Writes both fields directly and runs no layout, so the mapping tests depend on these numbers
// alone and not on the window size or the bars. The geometry lists the picture size, the zoomed
// size and the extent, which is the zoomed size plus 32.
void SetView(TAreaGeometry g, TRect imageRect) {
  Area->Geometry = g;
  Area->ImageRect = imageRect;
}

}  // namespace

TEST_F(AreaTest, MappingZoomedInAndOut) {
  // 10 x 8 picture at 400 %, shown at (20, 30).
  SetView({10, 8, 40, 32, 72, 64}, {20, 30, 60, 62});
  EXPECT_EQ(Area->ClientToImage({20, 30}), (TPoint{0, 0}));
  EXPECT_EQ(Area->ClientToImage({23, 33}), (TPoint{0, 0}));
  // One picture pixel covers four client pixels: (23 - 20) / 4 is still 0, and (24 - 20) / 4 is
  // the first to give 1.
  EXPECT_EQ(Area->ClientToImage({24, 34}), (TPoint{1, 1}));
  EXPECT_EQ(Area->ClientToImage({19, 29}), (TPoint{0, 0}));                   // truncated toward zero
  EXPECT_EQ(Area->ImageToClient({2, 3}), (TPoint{20 + 8 + 2, 30 + 12 + 2}));  // block centre
  EXPECT_EQ(Area->ImageToClientRect({1, 1, 3, 2}), (TRect{24, 34, 32, 38}));
  // The left and top round down and the right and bottom round up, so a partly covered pixel
  // counts: 5 / 4 gives 1, and 9 / 4 gives 3.
  EXPECT_EQ(Area->ClientToImageRect({25, 35, 29, 39}), (TRect{1, 1, 3, 3}));
  // The outer variant maps to (24, 34, 32, 38) and then grows by one client pixel on each side.
  EXPECT_EQ(Area->ImageToClientRectOuter({1, 1, 3, 2}), (TRect{23, 33, 33, 39}));
  // Here the growth is one picture pixel: the plain result (1, 1, 3, 2) becomes (0, 0, 4, 3).
  EXPECT_EQ(Area->ClientToImageRectOuter({24, 34, 32, 38}), (TRect{0, 0, 4, 3}));

  // 100 x 60 picture at 50 %, shown at (0, 0).
  SetView({100, 60, 50, 30, 82, 62}, {0, 0, 50, 30});
  // One client pixel covers two picture pixels, so 10 gives 10 * 2 + 1 = 21 and 5 gives 11. The
  // added half block lets the way back, 21 / 2 = 10, land on the same client pixel.
  EXPECT_EQ(Area->ClientToImage({10, 5}), (TPoint{21, 11}));  // half a block added
  EXPECT_EQ(Area->ImageToClient({21, 11}), (TPoint{10, 5}));
  // The edges fall on 1.5 and 2.5 and are rounded outward to 1 and 3, so no touched client pixel
  // is missed.
  EXPECT_EQ(Area->ImageToClientRect({3, 3, 5, 5}), (TRect{1, 1, 3, 3}));
  EXPECT_EQ(Area->ClientToImageRect({1, 1, 3, 3}), (TRect{2, 2, 6, 6}));
  EXPECT_EQ(Area->ImageToClientRectOuter({3, 3, 5, 5}), (TRect{0, 0, 4, 4}));

  // Nothing shown: every point to (0, 0), every rectangle empty.
  SetView({}, {10, 10, 10, 10});
  // With an all-zero geometry there is no scale to divide by, so the mapping has to answer without
  // one.
  EXPECT_EQ(Area->ClientToImage({50, 50}), (TPoint{0, 0}));
  EXPECT_EQ(Area->ImageToClient({5, 5}), (TPoint{0, 0}));
  EXPECT_TRUE(IsEmptyRect(Area->ClientToImageRect({0, 0, 100, 100})));
  EXPECT_TRUE(IsEmptyRect(Area->ImageToClientRect({0, 0, 5, 5})));
  EXPECT_TRUE(IsEmptyRect(Area->ClientToImageRectOuter({0, 0, 100, 100})));
}

TEST_F(AreaTest, NextZoomSteps) {
  struct Case {
    int32_t Zoom, Direction, Expected;
  };
  const Case cases[] = {{150, -1, 100}, {100, -1, 50}, {5, -1, 5},        {25600, 1, 25600}, {40, 1, 50},
                        {40, -1, 33},   {33, -1, 25},  {33, 1, 50},       {150, 1, 200},     {150, 0, 100},
                        {40, 0, 50},    {400, 1, 500}, {12800, 1, 19200}, {7, 0, 7},         {7, -1, 5}};
  // From a zoom between two steps, -1 and 1 go to the neighbours: 40 gives 33 or 50. From a step
  // they go on to the next one, and at 5 and 25600 they stay. Direction 0 takes 150 down to 100
  // and 40 up to 50, although 33 is nearer to 40, and leaves 7 alone.
  for (const Case& c : cases) {
    Area->Zoom = c.Zoom;
    EXPECT_EQ(Area->NextZoom(c.Direction), c.Expected) << c.Zoom << " " << c.Direction;
  }
}

TEST_F(AreaTest, SetZoomClampsAndTellsWhatChanged) {
  TFlagRecorder rec;
  Area->SetZoom(3, true, true);
  EXPECT_EQ(Area->Zoom, 5);
  Area->SetZoom(30000, true, true);
  EXPECT_EQ(Area->Zoom, 25600);
  EXPECT_EQ(Area->LastZoom, 25600);
  Area->SetZoom(100, true, true);
  EXPECT_EQ(Area->LastZoom, 25600) << "100 % is not remembered for the toggle";
  rec.Flags.clear();
  // The zoom stays at 100 and the second argument alone changes, so the notification carries
  // acZoomMarks by itself. Repeating the same call below raises nothing.
  Area->SetZoom(100, false, true);
  ASSERT_EQ(rec.Flags.size(), 1u);
  EXPECT_EQ(rec.Flags[0], acZoomMarks);
  rec.Flags.clear();
  Area->SetZoom(100, false, true);
  EXPECT_TRUE(rec.Flags.empty());
  Area->SetZoom(200, true, false);
  ASSERT_EQ(rec.Flags.size(), 1u);
  // The second argument flips back to true in this call too, yet with a new zoom acZoom is
  // reported without acZoomMarks. The mask leaves any other bits out of the comparison.
  EXPECT_EQ(rec.Flags[0] & (acZoom | acZoomMarks), acZoom);
  EXPECT_FALSE(Area->IsTransparent);
}

TEST_F(AreaTest, SetTaskOrderAndGuards) {
  TProbeTask* a = Make("a");
  TProbeTask* b = Make("b");
  TFlagRecorder rec;
  Area->SetTask(a);
  EXPECT_TRUE(a->IsCurrent);
  EXPECT_EQ(a->Log, std::vector<std::string>{"activate current"});
  ASSERT_FALSE(rec.Flags.empty());
  EXPECT_TRUE(rec.Flags.back() & acTask);
  rec.Flags.clear();
  Area->SetTask(a);
  EXPECT_TRUE(rec.Flags.empty()) << "the current tool again does nothing";

  // A switch from inside Activate is ignored.
  b->SwitchOnActivate = a;
  Area->SetTask(b);
  EXPECT_EQ(Area->Task, b);
  // The outer switch alone is recorded. Had the nested SetTask(a) gone through, a would be the
  // current tool again.
  EXPECT_EQ(Area->PreviousTask, a);
  EXPECT_FALSE(a->IsCurrent);
  EXPECT_EQ(a->Log.back(), "deactivate current");
  // The flag must be down again once the switch is over, or the SetTask(nullptr) below would be
  // ignored like the nested call.
  EXPECT_FALSE(Area->IsSettingTask);
  Area->SetTask(nullptr);
  // Null is a valid choice meaning no tool, and the tool that was left is still remembered as the
  // previous one.
  EXPECT_EQ(Area->Task, nullptr);
  EXPECT_EQ(Area->PreviousTask, b);
}

TEST_F(AreaTest, SwitchingBetweenEqualGeometriesDoesNotRecompose) {
  TProbeTask* a = Make("a");
  TProbeTask* b = Make("b");
  TProbeTask* c = Make("c");
  a->ImageWidth = b->ImageWidth = c->ImageWidth = 20;
  a->ImageHeight = b->ImageHeight = 10;
  c->ImageHeight = 11;
  Area->Pixels->SetSize(20, 10);
  Area->SetTask(a);
  EXPECT_EQ(a->ComposeCount, 1);
  Area->SetTask(b);
  // b has the same 20 x 10 picture as a, so the area keeps what a composed. c differs by a single
  // row, and that is enough to compose again.
  EXPECT_EQ(b->ComposeCount, 0);
  Area->SetTask(c);
  EXPECT_EQ(c->ComposeCount, 1);
  EXPECT_EQ(Area->Geometry.ImageHeight, 11);
}

TEST_F(AreaTest, LayoutCentresSmallPicturesAndShowsBarsForLargeOnes) {
  TProbeTask* t = Make();
  // At 100 % picture pixels equal client pixels, so the sizes below can be compared with the
  // client area directly.
  Area->SetZoom(100, true, true);
  t->ImageWidth = 50;
  t->ImageHeight = 40;
  Area->SetTask(t);
  // Both bars are hidden here, as the next two checks confirm, so cw and ch are the full client
  // size that the cases below are built from.
  const int32_t cw = Area->ClientWidth(), ch = Area->ClientHeight();
  EXPECT_EQ(Area->HorzBar->Thickness, 0);
  EXPECT_EQ(Area->VertBar->Thickness, 0);
  EXPECT_EQ(Area->ImageRect, (TRect{(cw - 50) / 2, (ch - 40) / 2, (cw - 50) / 2 + 50, (ch - 40) / 2 + 40}));

  struct Case {
    int32_t Width, Height;
    bool Horz, Vert;
  };
  // SystemSize is used because Thickness is 0 while the bar is hidden.
  const int32_t bar = Area->VertBar->SystemSize;
  // Extents are the picture plus 32: fits, too tall, too wide, too tall with
  // the width fitting only without the vertical bar.
  const Case cases[] = {{cw - 32, ch - 32, false, false},
                        {cw - 32 - bar, ch, false, true},
                        {cw, ch - 32 - bar, true, false},
                        {cw - 32, ch, true, true},
                        {2000, 2000, true, true}};
  // The cases sit on the exact limits. A width of cw - 32 - bar gives an extent of cw - bar, which
  // just fits beside the vertical bar. A width of cw - 32 gives an extent of cw, which fits until
  // the vertical bar takes its share, so the second bar has to follow from the first.
  for (const Case& c : cases) {
    t->ImageWidth = c.Width;
    t->ImageHeight = c.Height;
    // The sizes are changed on the tool behind the area's back, so the layout has to be asked for.
    Area->UpdateGeometry(false);
    EXPECT_EQ(Area->HorzBar->Thickness != 0, c.Horz) << c.Width << " x " << c.Height;
    EXPECT_EQ(Area->VertBar->Thickness != 0, c.Vert) << c.Width << " x " << c.Height;
    EXPECT_EQ(Area->ClientWidth(), cw - (c.Vert ? bar : 0));
    EXPECT_EQ(Area->ClientHeight(), ch - (c.Horz ? bar : 0));
  }
  // The large picture is centred in its extent: the view shows its middle.
  const TPoint mid = Area->ClientToImage({Area->ClientWidth() / 2, Area->ClientHeight() / 2});
  // The last case leaves a picture of 2000 x 2000, whose middle is 1000. The tolerance of one
  // pixel absorbs the integer halving.
  EXPECT_NEAR(mid.X, 1000, 1);
  EXPECT_NEAR(mid.Y, 1000, 1);
}

TEST_F(AreaTest, ScrollingMovesTheViewAndReanchors) {
  TProbeTask* t = Make();
  Area->SetZoom(100, true, true);
  t->ImageWidth = 1000;
  t->ImageHeight = 800;
  Area->SetTask(t);
  TFlagRecorder rec;
  const TRect before = Area->ImageRect;
  const TPoint start{Area->ScrollX, Area->ScrollY};
  Area->ScrollBy(30, -20);
  EXPECT_EQ(Area->ScrollX, start.X + 30);
  EXPECT_EQ(Area->ScrollY, start.Y - 20);
  // Scrolling right moves the picture left by the same amount, and scrolling up moves it down. The
  // exact differences hold as long as the step does not reach an end of the range.
  EXPECT_EQ(Area->ImageRect.Left, before.Left - 30);
  EXPECT_EQ(Area->ImageRect.Top, before.Top + 20);
  ASSERT_FALSE(rec.Flags.empty());
  EXPECT_TRUE(rec.Flags.back() & acScroll);
  // The middle of the window is the anchor: a later layout keeps it there.
  const TPoint centre = Area->ClientToImage({Area->ClientWidth() / 2, Area->ClientHeight() / 2});
  Area->UpdateGeometry(false);
  EXPECT_EQ(Area->ClientToImage({Area->ClientWidth() / 2, Area->ClientHeight() / 2}), centre);

  // Positions clamp at the ends; an unchanged position raises nothing.
  Area->SetScrollPos({-500, 100000});
  EXPECT_EQ(Area->ScrollX, 0);
  // The last position is the range less one page, where the end of the extent meets the edge of
  // the view.
  EXPECT_EQ(Area->ScrollY, Area->VertBar->Range - Area->VertBar->Page);
  rec.Flags.clear();
  Area->SetScrollPos({Area->ScrollX, Area->ScrollY});
  EXPECT_TRUE(rec.Flags.empty());
  // The scroller's message moves it the same way.
  Area->Perform(WM_WIDGET_SCROLLBY, WPARAM(25), 0);
  // The clamp above left ScrollX at 0, so the 25 sent as a distance is also the new position.
  EXPECT_EQ(Area->ScrollX, 25);
}

TEST_F(AreaTest, ScrollBarsMoveTheViewAndKeepTheMouseFromTheTool) {
  TProbeTask* t = Make();
  t->ImageWidth = 640;  // 2560 x 1920 at 400 %
  t->ImageHeight = 480;
  Area->SetTask(t);
  ASSERT_NE(Area->VertBar->Thickness, 0);
  ASSERT_NE(Area->HorzBar->Thickness, 0);
  t->Log.clear();
  const TRect before = Area->ImageRect;
  // The client size excludes the visible bars, so a point at ch + 8 lies in the horizontal bar and
  // one at cw + 8 in the vertical bar.
  const int32_t cw = Area->ClientWidth(), ch = Area->ClientHeight();
  // The horizontal trough right of the thumb pages by nine tenths of the client.
  const TScrollBarParts h = Area->HorzBar->GetParts();
  const TPoint trough{(h.Thumb.Right + h.LineDown.Left) / 2, ch + 8};
  SendSyntheticMouse(Area, smDown, trough, mbLeft);
  SendSyntheticMouse(Area, smUp, trough, mbLeft);
  EXPECT_EQ(Area->ImageRect.Left, before.Left - cw * 9 / 10);
  // Dragging the vertical thumb moves the picture up.
  const TScrollBarParts v = Area->VertBar->GetParts();
  const int32_t y0 = (v.Thumb.Top + v.Thumb.Bottom) / 2;
  SendSyntheticMouse(Area, smDown, {cw + 8, y0}, mbLeft);
  SendSyntheticMouse(Area, smMove, {cw + 8, y0 + 20}, mbLeft);
  SendSyntheticMouse(Area, smUp, {cw + 8, y0 + 20}, mbLeft);
  EXPECT_EQ(Area->ScrollY, Area->VertBar->Position);
  // The thumb has less room to travel than the view has to scroll, so 20 pixels of dragging move
  // the picture by more than 20, while the thumb itself follows the mouse exactly.
  EXPECT_LT(Area->ImageRect.Top, before.Top - 20);
  EXPECT_EQ(Area->VertBar->GetParts().Thumb.Top, v.Thumb.Top + 20);
  // The tool saw none of it.
  for (const std::string& entry : t->Log) EXPECT_EQ(entry.find("mouse down"), std::string::npos) << entry;
  EXPECT_NE(GetCapture(), Area->WindowHandle());
}

TEST_F(AreaTest, WheelWithoutToolGoesThroughAndWithToolIsHandled) {
  // WM_MOUSEWHEEL carries screen coordinates, unlike the button messages. The wheel distance is in
  // the high word of the WPARAM, where 120 is one notch.
  const TPoint screen = Area->ClientToScreen({10, 10});
  EXPECT_EQ(Area->Perform(WM_MOUSEWHEEL, WPARAM(uint32_t(120) << 16), PointToLParam(screen)), 0);
  TProbeTask* t = Make();
  Area->SetTask(t);
  EXPECT_EQ(Area->Perform(WM_MOUSEWHEEL, WPARAM(uint32_t(120) << 16), PointToLParam(screen)), 1);
  EXPECT_EQ(t->Log.back(), "wheel");
}

TEST_F(AreaTest, PenHistoryShiftsOnlyOnMoves) {
  TProbeTask* t = Make();
  t->ImageWidth = 10;
  t->ImageHeight = 10;
  Area->SetZoom(400, true, true);
  Area->SetTask(t);
  const TRect& ir = Area->ImageRect;
  Area->Tablet->X = ir.Left + 6;  // picture x 1.5
  Area->Tablet->Y = ir.Top + 2;   // picture y 0.5
  Area->Tablet->Pressure = 128;
  // The result tells what changed: 2 for a new position, 1 for a new pressure at the same
  // position, 0 for nothing. Samples[3] is the newest entry.
  EXPECT_EQ(Area->UpdateSamples(), 2);
  // Sample coordinates are 16.16 fixed point: 6 client pixels at 400 % are 1.5 picture pixels,
  // which is 0x18000.
  EXPECT_EQ(Area->Samples[3].X, 0x18000);
  EXPECT_EQ(Area->Samples[3].Y, 0x8000);
  EXPECT_EQ(Area->Samples[3].Pressure, 128);
  EXPECT_EQ(Area->UpdateSamples(), 0);
  Area->Tablet->Pressure = 90;
  const TPenSample older = Area->Samples[2];
  EXPECT_EQ(Area->UpdateSamples(), 1);
  EXPECT_EQ(Area->Samples[3].Pressure, 90);
  // A change of pressure overwrites the newest sample in place, so the one before it must not
  // move.
  EXPECT_EQ(Area->Samples[2], older);
  Area->Tablet->X -= 8;  // left of the picture: negative coordinates
  const TPenSample newest = Area->Samples[3];
  EXPECT_EQ(Area->UpdateSamples(), 2);
  EXPECT_EQ(Area->Samples[2], newest);
  // 6 - 8 = -2 client pixels, or half a picture pixel to the left. Unlike ClientToImage, samples
  // keep the fraction and the sign, so a stroke can run outside the picture.
  EXPECT_EQ(Area->Samples[3].X, -0x8000);
}

TEST_F(AreaTest, MouseInputReachesTheToolInOrder) {
  TProbeTask* t = Make();
  t->ImageWidth = 40;
  t->ImageHeight = 30;
  Area->SetTask(t);
  t->Log.clear();
  SendSyntheticMouse(Area, smDown, {50, 40}, mbLeft);
  EXPECT_EQ(GetCapture(), Area->WindowHandle());
  SendSyntheticMouse(Area, smMove, {52, 40}, mbLeft);
  SendSyntheticMouse(Area, smUp, {52, 40}, mbLeft);
  EXPECT_NE(GetCapture(), Area->WindowHandle());
  // The press makes the area hot first: it hears where the pointer is
  // (a move there) before the press.
  const std::vector<std::string> expected = {"pen move 2",        "pen down",    "pen move 3", "mouse down",
                                             "pen move 2",        "mouse move",  "pen up",     "pen move 3",
                                             "mouse up captured", "capture lost"};
  // The release still reaches the tool while the capture is held, and the loss of the capture is
  // told last.
  EXPECT_EQ(t->Log, expected);
  EXPECT_EQ(Area->Samples[3].ScreenX, 52);
  EXPECT_EQ(Area->Samples[3].Pressure, 0);
  // The pointer did not move between the last move and the release, yet the history shifted: the
  // sample with pressure 128 was kept and one with pressure 0 added after it.
  EXPECT_EQ(Area->Samples[2].Pressure, 128);
}

TEST_F(AreaTest, LostCaptureOrPanningDoesNotLockTheNextStroke) {
  TProbeTask* t = Make();
  Area->SetTask(t);
  auto pressStartsStroke = [&] {
    t->Log.clear();
    SendSyntheticMouse(Area, smDown, {20, 20}, mbLeft);
    // No move comes before the pen down here, because the pointer already rests at (20, 20) from
    // the earlier press. The emptiness check must come first, as front() needs an entry.
    const bool started = !t->Log.empty() && t->Log.front() == "pen down";
    SendSyntheticMouse(Area, smUp, {20, 20}, mbLeft);
    return started;
  };
  // Another control takes the capture during a stroke.
  TForm other(nullptr);
  other.SetBounds(0, 0, 50, 50);
  other.Show();
  SendSyntheticMouse(Area, smDown, {20, 20}, mbLeft);
  // The area never sees the button go up for this press, so losing the capture has to end the
  // stroke by itself.
  SetCapture(other.Handle());
  ReleaseCapture();
  EXPECT_TRUE(pressStartsStroke());
  // A middle-button pan swallows its release in the scrolling widget.
  SendSyntheticMouse(Area, smDown, {20, 20}, mbMiddle);
  SendSyntheticMouse(Area, smUp, {20, 20}, mbMiddle);
  EXPECT_FALSE(Area->Panning);
  EXPECT_TRUE(pressStartsStroke());
}

TEST_F(AreaTest, DirtyRectCollectsWithinOneBracket) {
  TFlagRecorder rec;
  Area->Changes->BeginUpdate();
  Area->InvalidateImageRect({1, 1, 3, 3});
  Area->InvalidateImageRect({});
  Area->InvalidateImageRect({5, 0, 6, 2});
  // The union takes the smallest left and top and the largest right and bottom. The empty
  // rectangle must be skipped, as its zeros would pull the left edge from 1 to 0.
  EXPECT_EQ(Area->DirtyRect, (TRect{1, 0, 6, 3}));
  Area->Changes->EndUpdate();
  ASSERT_EQ(rec.Flags.size(), 1u);
  EXPECT_EQ(rec.Flags[0], acDirty);
  // The next bracket starts over.
  Area->InvalidateImageRect({7, 7, 8, 8});
  EXPECT_EQ(Area->DirtyRect, (TRect{7, 7, 8, 8}));
  Area->InvalidateImage();
  // The whole image is marked without knowing its size. Right minus Left overflows int32_t for
  // this rectangle, so clip it before measuring it.
  EXPECT_EQ(Area->DirtyRect, (TRect{-2147483647, -2147483647, 2147483647, 2147483647}));
}

TEST_F(AreaTest, OnionSkinSettings) {
  TFlagRecorder rec;
  EXPECT_EQ(Area->OnionSkins, 0);
  EXPECT_EQ(Area->LastOnionSkins, osPrev);
  Area->SetOnionSkins(osPrev | osNext);
  Area->SetOnionSkins(0);
  Area->SetOnionSkins(0);
  // Two entries for three calls: setting 0 a second time changes nothing and raises nothing.
  EXPECT_EQ(rec.Flags, (std::vector<int32_t>{acOnionSkins, acOnionSkins}));
  EXPECT_EQ(Area->LastOnionSkins, osPrev | osNext);
  // 0 is handed back but not stored, so LastOnionSkins keeps a set that can be switched on again.
  EXPECT_EQ(Area->SetLastOnionSkins(0), 0);
  EXPECT_EQ(Area->LastOnionSkins, osPrev | osNext);
  EXPECT_EQ(Area->SetLastOnionSkins(osPrevTwo), osPrevTwo);
  EXPECT_EQ(Area->LastOnionSkins, osPrevTwo);
}

TEST_F(AreaTest, WantsEnterEscapeAndArrows) {
  struct Case {
    uint16_t Key;
    bool Wanted;
  };
  const Case cases[] = {{VK_RETURN, true}, {VK_ESCAPE, true}, {VK_LEFT, true},
                        {VK_DOWN, true},   {VK_TAB, false},   {uint16_t('A'), false}};
  // A nonzero answer claims the key for the area. Tab is not claimed, so it stays free for moving
  // the focus.
  for (const Case& c : cases) EXPECT_EQ(Area->Perform(CM_WANTSPECIALKEY, c.Key) != 0, c.Wanted) << c.Key;
}

TEST_F(AreaTest, MenuKeyOpensTheContextMenuAtTheToolsPoint) {
  struct TCatcher {
    int32_t Calls = 0;
    TComponent* Menu = nullptr;
    TPoint Screen;
    void Popup(TObject*, TComponent* menu, TPoint screen) {
      ++Calls;
      Menu = menu;
      Screen = screen;
    }
  } catcher;
  TComponent menu(nullptr);
  Area->OnPopupMenu = MakeMethod(&catcher, &TCatcher::Popup);
  Area->SetTask(Make());
  // Without a menu nothing opens; a click position is left to the inherited handling.
  Area->Perform(WM_CONTEXTMENU, 0, PointToLParam({-1, -1}));
  EXPECT_EQ(catcher.Calls, 0);
  Area->SetPopupMenu(&menu);
  Area->Perform(WM_CONTEXTMENU, 0, PointToLParam(Area->ClientToScreen({10, 10})));
  EXPECT_EQ(catcher.Calls, 0);
  // Windows sends the position (-1, -1) when the menu is asked for from the keyboard, so the area
  // has to choose the point itself.
  EXPECT_EQ(Area->Perform(WM_CONTEXTMENU, 0, PointToLParam({-1, -1})), 1);
  ASSERT_EQ(catcher.Calls, 1);
  EXPECT_EQ(catcher.Menu, &menu);
  const TRect r = Area->ClientRect();
  // This is the middle pixel of the client area: a width of 100 gives (100 - 1) / 2 = 49.
  EXPECT_EQ(catcher.Screen, Area->ClientToScreen({(r.Right - 1) / 2, (r.Bottom - 1) / 2}));
  // The menu is a local variable and the area outlives this test body, so the area has to let go
  // of it first.
  Area->SetPopupMenu(nullptr);
}
