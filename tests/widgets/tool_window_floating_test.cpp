// Floating tool windows: client sizes remembered per main-form state, read
// back within range and kept through loading, a window spanning the form stretching with it
// (unless locked), the anchoring of the axis across the title, the resize
// edges by lock, the minimise glyph pointing to where the window collapses,
// the grid as the least size (and the window manager told of it), the
// minimised and close states kept apart for the alternative layout, and the
// user's size-move guessed from the window manager's moves.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <memory>
#include <thread>

#include "platform/colors.h"
#include "platform/forms.h"
#include "platform/window_moves.h"
#include "platform/window_system.h"
#include "raster/pixels.h"
#include "tool_box_form_fixture.h"
#include "widgets/command.h"
#include "widgets/tool_box_registry.h"
#include "widgets/tool_window.h"

using namespace dock_test;

namespace {

// Stands between the control tree and the real window system and keeps, per
// window, the least size the window manager was last told: the window's
// limits whenever it is made, placed or shown, or its limits are handed on.
class TSizeLimitsWatch : public TWindowSystem {
 public:
  explicit TSizeLimitsWatch(TWindowSystem& real) : Real(real) {}
  TWindowSystem& Real;
  std::map<const TWinControl*, TPoint> Told;

  void CreateWindow(TWinControl& control, const TCreateParams& params) override {
    Real.CreateWindow(control, params);
    Tell(control);
  }
  void DestroyWindow(TWinControl& control) override { Real.DestroyWindow(control); }
  void PlaceWindow(TWinControl& control) override {
    Tell(control);
    Real.PlaceWindow(control);
  }
  void UpdateSizeLimits(TWinControl& control) override {
    Tell(control);
    Real.UpdateSizeLimits(control);
  }
  void SetWindowTitle(TWinControl& control, const std::string& title) override {
    Real.SetWindowTitle(control, title);
  }
  void ShowWindow(TWinControl& control, bool show) override {
    if (show) Tell(control);
    Real.ShowWindow(control, show);
  }
  void InvalidateWindow(TWinControl& control, const TRect& area) override { Real.InvalidateWindow(control, area); }
  void UpdateWindow(TWinControl& control) override { Real.UpdateWindow(control); }
  bool WindowHasFocus(const TWinControl& control) override { return Real.WindowHasFocus(control); }
  void GrabMouse(TWinControl* control) override { Real.GrabMouse(control); }
  void ShowCursor(TWinControl& control, int16_t cursor, const TCursorPicture* picture) override {
    Real.ShowCursor(control, cursor, picture);
  }

 private:
  void Tell(TWinControl& control) {
    int32_t minWidth, minHeight, maxWidth, maxHeight;
    control.GetSizeLimits(minWidth, minHeight, maxWidth, maxHeight);
    Told[&control] = {minWidth, minHeight};
  }
};

class ToolWindowFloatingTest : public ToolWindowFixture {
 protected:
  // A floating window the user has placed at R, holding one 40 x 30 control.
  TToolWindow* MakeWindow(const TRect& r) {
    TToolWindow* w = NewWindow(r);
    EXPECT_TRUE(InsertAt(w, MakeGadget(1, 40, 30), Gadgets, {0, 0, 40, 30}));
    w->SetBounds(r.Left, r.Top, r.Width(), r.Height());
    w->UpdateBounds(dsAll);
    return w;
  }
  int32_t OutsetWidth(TToolWindow* w) {
    const TRect o = w->NCOutset();
    return o.Right - o.Left;
  }
};

TEST_F(ToolWindowFloatingTest, ClientSizesAreRememberedAndReadBackWithinRange) {
  TToolWindow* w = MakeWindow(MakeBounds(450, 100, 120, 80));
  ASSERT_TRUE(w->NormalClientSize.IsSet);
  EXPECT_EQ(w->NormalClientSize.Width, w->ClientRect.Width());
  EXPECT_FALSE(w->MaximizedClientSize.IsSet);
  TData saved;
  w->SaveProperties(&saved);
  TToolWindow* again = MakeWindow(MakeBounds(450, 100, 200, 200));
  again->LoadProperties(&saved);
  EXPECT_TRUE(again->NormalClientSize.IsSet);
  EXPECT_EQ(again->NormalClientSize.Width, w->NormalClientSize.Width);
  EXPECT_EQ(again->NormalClientSize.Height, w->NormalClientSize.Height);
  EXPECT_FALSE(again->MaximizedClientSize.IsSet);

  TData damaged;
  DataFromText(damaged,
               "Floating:\n  Normal:\n    Client.Width = -5\n    Client.Height = 999999999\n  END\n"
               "  Maximized:\n    Client.Width = 90\n  END\nEND\n");
  again->LoadProperties(&damaged);
  EXPECT_EQ(again->NormalClientSize.Width, 0);
  EXPECT_EQ(again->NormalClientSize.Height, 1 << 15);
  ASSERT_TRUE(again->MaximizedClientSize.IsSet);
  EXPECT_EQ(again->MaximizedClientSize.Width, 90);
}

TEST_F(ToolWindowFloatingTest, ALoadedWindowKeepsTheClientSizesItWasSavedWith) {
  // A wish below the grid (recorded before the controls went in) and one
  // beyond the size a new window is made with.
  for (const int32_t wanted : {12, 150}) {
    SCOPED_TRACE(wanted);
    TToolWindow* w = MakeWindow(MakeBounds(100, 100, 120, 80));
    w->NormalClientSize = {wanted, wanted, true};
    w->Relayout();
    TData saved;
    Windows->SaveControl(w, &saved);
    auto* again = static_cast<TToolWindow*>(Windows->CreateControl());
    Windows->LoadControl(again, &saved);
    Windows->AfterLoad(again);
    EXPECT_EQ(again->NormalClientSize.Width, wanted);
    EXPECT_EQ(again->NormalClientSize.Height, wanted);
    // The grid is the least size.
    EXPECT_EQ(again->ClientRect.Width(), std::max(wanted, 40));
    EXPECT_EQ(again->ClientRect.Height(), std::max(wanted, 30));
    TData resaved;
    Windows->SaveControl(again, &resaved);
    EXPECT_EQ(DataText(resaved), DataText(saved));
  }
}

TEST_F(ToolWindowFloatingTest, ASpanningWindowStretchesWithTheFormUnlessLocked) {
  struct TCase {
    bool WidthLocked, ExpandLocked, Follows;
  };
  for (const TCase c : {TCase{false, false, true}, TCase{true, false, false}, TCase{false, true, false}}) {
    Form->SetBounds(0, 0, 400, 300);
    // At least half as wide as the form, each side within half a form of the form's.
    TToolWindow* w = MakeWindow(MakeBounds(50, 100, 300, 60));
    w->IsWidthLocked = c.WidthLocked;
    w->IsExpandLocked = c.ExpandLocked;
    Form->SetBounds(0, 0, 600, 300);
    w->FloatingRelayout();
    EXPECT_EQ(w->Width(), c.Follows ? 500 : 300) << c.WidthLocked << c.ExpandLocked;
    EXPECT_EQ(w->Left(), 50);
    Form->SetBounds(0, 0, 120, 300);
    w->FloatingRelayout();
    // Never narrower than its grid.
    EXPECT_EQ(w->Width(), c.Follows ? 40 + OutsetWidth(w) : 300) << c.WidthLocked << c.ExpandLocked;
    delete w;
  }
}

TEST_F(ToolWindowFloatingTest, TheAxisAcrossTheTitleClingsToTheEdgeThePlacementHolds) {
  struct TCase {
    int32_t Title;
    TToolBoxPlacement P;
    bool WidthLocked;
    uint8_t Horz, Vert;
  };
  // Form 400 x 300; placements as edge deltas and the recorded size.
  const TCase cases[] = {
      {1, {50, 50, -50, -150, 300, 100, true}, false, 0, 0},    // top title, spanning
      {2, {100, 50, -100, -150, 200, 100, true}, false, 3, 0},  // right title, centred: its own edge
      {0, {300, 50, -20, -100, 80, 150, true}, false, 3, 0},    // left title, far side, inside
      {0, {300, 310, -20, 60, 80, 50, true}, false, 1, 1},      // far side, below the form
      {0, {150, -200, 50, -400, 300, 100, true}, false, 0, 2},  // spanning, above the form
      {0, {150, -200, 50, -400, 300, 100, true}, true, 1, 2},   // the same, width locked
      {1, {50, 200, -250, -40, 100, 60, true}, false, 0, 3},    // top title, lower half, inside
      {1, {50, 200, -250, -40, 100, 60, false}, false, 0, 0},   // no placement recorded
  };
  TToolWindow* w = MakeWindow(MakeBounds(450, 100, 100, 60));
  for (const TCase& c : cases) {
    w->SetTitle(c.Title, true, true);
    w->NormalPlacement = c.P;
    w->IsWidthLocked = c.WidthLocked;
    uint8_t horz = 9, vert = 9;
    w->GetAnchoring(horz, vert);
    EXPECT_EQ(horz, c.Horz) << "title " << c.Title << " at " << c.P.DeltaLeft << ", " << c.P.DeltaTop;
    EXPECT_EQ(vert, c.Vert) << "title " << c.Title << " at " << c.P.DeltaLeft << ", " << c.P.DeltaTop;
  }
}

TEST_F(ToolWindowFloatingTest, ResizeEdgesFollowTheLocks) {
  TToolWindow* w = MakeWindow(MakeBounds(100, 100, 120, 80));
  TRect r;
  ASSERT_TRUE(GetWindowRect(w->WindowHandle(), r));
  const TPoint bottomRight{r.Right - 2, r.Bottom - 2}, bottom{r.Left + 60, r.Bottom - 2},
      right{r.Right - 2, r.Top + 40}, topLeft{r.Left + 1, r.Top + 1};
  auto hit = [&](TPoint p) { return w->Perform(WM_NCHITTEST, 0, PointToLParam(p)); };
  struct TCase {
    bool WidthLocked, HeightLocked, Design;
    LRESULT BottomRight, Bottom, Right, TopLeft;
  };
  const TCase cases[] = {
      {false, false, false, HTBOTTOMRIGHT, HTBOTTOM, HTRIGHT, HTTOPLEFT},
      {true, false, false, HTBOTTOM, HTBOTTOM, -1, HTTOP},
      {false, true, false, HTRIGHT, -1, HTRIGHT, HTLEFT},
      {false, true, true, HTBOTTOMRIGHT, HTBOTTOM, HTRIGHT, HTTOPLEFT},
  };
  for (const TCase& c : cases) {
    w->IsWidthLocked = c.WidthLocked;
    w->IsHeightLocked = c.HeightLocked;
    w->DesignMode = c.Design;
    const LRESULT got[4] = {hit(bottomRight), hit(bottom), hit(right), hit(topLeft)};
    const LRESULT want[4] = {c.BottomRight, c.Bottom, c.Right, c.TopLeft};
    for (int32_t i = 0; i < 4; ++i) {
      if (want[i] >= 0)
        EXPECT_EQ(got[i], want[i]) << i << " locks " << c.WidthLocked << c.HeightLocked << c.Design;
      else
        EXPECT_TRUE(got[i] < HTLEFT || got[i] > HTBOTTOMRIGHT) << i << " offers a locked edge";
    }
  }
  w->IsWidthLocked = w->IsHeightLocked = w->DesignMode = false;
  w->SetMinimized(true);
  EXPECT_NE(hit(bottomRight), HTBOTTOMRIGHT);
}

TEST_F(ToolWindowFloatingTest, TheMinimiseGlyphPointsWhereTheWindowCollapses) {
  TToolWindow* w = MakeWindow(MakeBounds(100, 100, 120, 80));
  ASSERT_TRUE(w->MinMax->Visible);
  // The row lengths of the glyph (opaque caption text while hot).
  auto rows = [&] {
    w->MinMax->Hot = true;
    TPixels p(w->MinMax->Width, w->MinMax->Height);
    p.Fill(MakeRGBA(1, 2, 3, 255));
    w->MinMax->Paint(&p);
    std::vector<int32_t> lengths;
    for (int32_t y = 1; y < p.Height - 1; ++y) {
      int32_t n = 0;
      for (int32_t x = 1; x < p.Width - 1; ++x)
        n += PixelToRGBA(p.GetPixel(x, y)) == ColorToRGBA(clCaptionText, 255);
      if (n) lengths.push_back(n);
    }
    return lengths;
  };
  auto pointsUp = [](const std::vector<int32_t>& l) { return !l.empty() && l.front() < l.back(); };
  auto pointsDown = [](const std::vector<int32_t>& l) { return !l.empty() && l.front() > l.back(); };
  // Top title, placement holding the top edge: up while open, down while minimised.
  w->NormalPlacement = {100, 100, -180, -120, 120, 80, true};
  EXPECT_TRUE(pointsUp(rows()));
  w->SetMinimized(true);
  EXPECT_TRUE(pointsDown(rows()));
  w->SetMinimized(false);
  // Lying in the lower half of the form it collapses toward the bottom.
  w->NormalPlacement = {50, 200, -250, -40, 100, 60, true};
  EXPECT_TRUE(pointsDown(rows()));
  w->SetMinimized(true);
  EXPECT_TRUE(pointsUp(rows()));
}

TEST_F(ToolWindowFloatingTest, TheGridIsTheLeastSizeAndTheButtonsNeedNotStayOnTheDesktop) {
  TToolWindow* w = MakeWindow(MakeBounds(100, 100, 120, 80));
  const TRect o = w->NCOutset();
  EXPECT_EQ(w->Constraints.MinWidth, 40 + o.Right - o.Left);
  EXPECT_EQ(w->Constraints.MinHeight, 30 + o.Bottom - o.Top);
  w->SetMinimized(true);
  EXPECT_EQ(w->Constraints.MinHeight, o.Bottom - o.Top);
  const TRect title = w->GetTitleRect(w->Width(), w->Height());
  TRect kept = title;
  w->AdjustTitleRect(kept);
  EXPECT_EQ(kept.Right, title.Right - 2 * TToolBox::TitleSize);
}

TEST_F(ToolWindowFloatingTest, TheWindowManagerLearnsTheLeastSizeOfEveryLayout) {
  TSizeLimitsWatch watch(WindowSystem());
  SetWindowSystem(&watch);
  TToolWindow* w = MakeWindow(MakeBounds(100, 100, 120, 80));
  const TRect o = w->NCOutset();
  const int32_t ow = o.Right - o.Left, oh = o.Bottom - o.Top;
  // A control too big for the window: the window and its least size grow.
  EXPECT_TRUE(InsertAt(w, MakeGadget(2, 200, 100), Gadgets, {0, 30, 200, 130}));
  const TPoint grid{w->Table->Width, w->Table->Height};
  ASSERT_GE(grid.X, 200);
  EXPECT_GE(w->Width(), grid.X + ow);
  EXPECT_EQ(watch.Told[w], (TPoint{grid.X + ow, grid.Y + oh}));
  // Minimised, only the frame and the title strip are kept.
  w->SetMinimized(true);
  EXPECT_EQ(watch.Told[w], (TPoint{ow, oh}));
  SetWindowSystem(&watch.Real);
}

TEST_F(ToolWindowFloatingTest, TheWindowManagersMovesMakeOneSizeMoveThatEndsWhenTheWindowIsStill) {
  TToolWindow* w = MakeWindow(MakeBounds(450, 100, 120, 80));
  TToolWindow* other = MakeWindow(MakeBounds(450, 300, 120, 80));
  const auto still = [&] {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (w->SizeMoveState != 0 && std::chrono::steady_clock::now() < end) {
      Application->ProcessMessages();
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  };
  // The program's own moves are no size-move.
  other->SetBounds(470, 320, 120, 80);
  EXPECT_EQ(other->SizeMoveState, 0);
  // The user drags the window's title off the desktop's right edge.
  SendSyntheticWindowMove(w, MakeBounds(700, 100, w->Width(), w->Height()));
  SendSyntheticWindowMove(w, MakeBounds(796, 110, w->Width(), w->Height()));
  EXPECT_EQ(w->SizeMoveState, 1);
  EXPECT_EQ(other->SizeMoveState, 0);
  // Meanwhile the layout follows the window where it is dragged.
  EXPECT_EQ(w->AroundRect.Left, 796);
  EXPECT_EQ(w->Left(), 796);
  still();
  EXPECT_EQ(w->SizeMoveState, 0);
  // Once it is still, the title comes back within reach on the desktop.
  EXPECT_LT(w->Left(), 796);
  EXPECT_LE(w->Left(), Screen->DesktopRect().Right - 8);
}

TEST_F(ToolWindowFloatingTest, TheAlternativeLayoutKeepsItsOwnMinimisedAndCloseStates) {
  TToolWindow* w = MakeWindow(MakeBounds(100, 100, 120, 80));
  w->SetMinimized(true);
  ASSERT_EQ(w->CloseState, 1);
  EXPECT_TRUE(w->NeedsRelayout());  // to the other layout: open, closing hides
  EXPECT_FALSE(w->IsMinimized);
  EXPECT_EQ(w->CloseState, 0);
  EXPECT_TRUE(w->AltIsMinimized);
  TData saved;
  w->SaveProperties(&saved);
  TToolWindow* again = MakeWindow(MakeBounds(100, 100, 120, 80));
  again->LoadProperties(&saved);
  EXPECT_FALSE(again->IsMinimized);
  EXPECT_TRUE(again->AltIsMinimized);
  EXPECT_EQ(again->AltCloseState, 1);
  EXPECT_TRUE(w->NeedsRelayout());  // and back
  EXPECT_TRUE(w->IsMinimized);
  EXPECT_EQ(w->CloseState, 1);

  // Without its own keys the other layout starts as this one; close states are clamped.
  TData plain;
  DataFromText(plain, "CloseState = 7\nIsMinimized = True\n");
  again->LoadProperties(&plain);
  EXPECT_EQ(again->CloseState, 1);
  EXPECT_TRUE(again->AltIsMinimized);
  EXPECT_EQ(again->AltCloseState, 1);

  TToolBoxAssociation group(9, "Group", true);
  w->SetAssociation(&group);
  EXPECT_FALSE(w->NeedsRelayout());  // a layout-independent window stays as it is
  EXPECT_TRUE(w->IsMinimized);
  w->SetAssociation(nullptr);
}

}  // namespace
