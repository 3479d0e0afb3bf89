// The dock layout engine: the span rule, whole-tree relayouts through nested
// docks, the preview pass that leaves the committed layout alone, insertion,
// removal and controls that die while docked or previewed.
#include "widgets/dock.h"

#include <gtest/gtest.h>

#include "dock_fixture.h"
#include "foundation/geometry.h"
#include "raster/pixels.h"

using namespace dock_test;

namespace {

struct TSpanCase {
  const char* Name;
  int32_t Lo, Hi, Min, Max;
  bool LoFixed, HiFixed;
  int32_t OldLo, OldHi;
  int32_t WantLo, WantHi;
};

TEST(DockSpan, FitsLimitsAndFixedEdges) {
  const TSpanCase cases[] = {
      {"both edges fixed keep the old span", 5, 50, 0, 0, true, true, 0, 200, 0, 200},
      {"a fixed left edge keeps its place", 7, 67, 0, 0, true, false, 10, 30, 10, 67},
      {"a fixed right edge keeps its place", 7, 67, 0, 0, false, true, 10, 30, 7, 30},
      {"a fitting size stays", 3, 63, 10, 100, false, false, 0, 10, 3, 63},
      {"too small grows centred on the old span", 0, 60, 100, 0, false, false, 0, 60, -20, 80},
      {"a grown span still covers the computed one", 0, 60, 100, 0, false, false, 50, 60, 0, 100},
      {"too big shrinks centred inside the computed span", 0, 100, 0, 40, false, false, 0, 100, 30, 70},
      {"a shrunk span stays inside the computed one", 0, 100, 0, 40, false, false, 200, 300, 60, 100},
      {"the maximum wins over the minimum", 0, 100, 60, 40, false, false, 0, 100, 30, 70},
      {"a minimum on a fixed low edge", 10, 20, 50, 0, true, false, 10, 20, 10, 60},
      {"an inverted span counts as empty", 30, 10, 0, 0, true, false, 30, 40, 30, 30},
  };
  for (const TSpanCase& c : cases) {
    int32_t lo = c.Lo, hi = c.Hi;
    ConstrainSpan(lo, hi, c.Min, c.HiFixed, c.LoFixed, c.OldHi, c.OldLo, c.Max);
    EXPECT_EQ(lo, c.WantLo) << c.Name;
    EXPECT_EQ(hi, c.WantHi) << c.Name;
  }
}

class DockTest : public DockFixture {};

TEST_F(DockTest, RelayoutRunsOverTheWholeTreeFromItsRoot) {
  TFramedDock* root = MakeDock();
  root->SetBounds(100, 100, 0, 0);
  TValueGadget* g = MakeGadget(1, 20, 10);
  ASSERT_TRUE(InsertAt(root, g, Gadgets, {0, 0, 20, 10}));
  // A floating dock wraps its items in its frame.
  EXPECT_EQ(root->AroundRect, (TRect{100, 100, 124, 114}));
  EXPECT_EQ(root->ClientRect, (TRect{2, 2, 22, 12}));
  EXPECT_EQ(root->BoundsRect(), root->AroundRect);

  TFramedDock* nested = MakeDock();
  TValueGadget* h = MakeGadget(2, 30, 5);
  ASSERT_TRUE(InsertAt(nested, h, Gadgets, {0, 0, 30, 5}));
  ASSERT_TRUE(InsertAt(root, nested, Docks, {0, 10, 34, 19}));
  EXPECT_EQ(nested->Root, root);
  EXPECT_EQ(nested->Parent(), root);
  // The nested dock sized itself from its gadget, and its parent grew around it.
  EXPECT_EQ(nested->AroundRect, (TRect{0, 10, 34, 19}));
  EXPECT_EQ(root->GetItem(1)->AroundRect, nested->AroundRect);
  EXPECT_EQ(root->AroundRect, (TRect{100, 100, 138, 123}));
  EXPECT_EQ(h->BoundsRect(), (TRect{0, 0, 30, 5}));
  EXPECT_TRUE(h->Visible());

  // Hiding the nested dock relayouts the tree once and hides its item.
  int32_t before = root->Layouts;
  nested->Hide();
  EXPECT_EQ(root->Layouts, before + 1);
  EXPECT_FALSE(root->GetItem(1)->Visible);
  EXPECT_EQ(root->AroundRect, (TRect{100, 100, 124, 114}));

  // A relayout of a settled tree changes nothing.
  root->Relayout();
  EXPECT_EQ(root->AroundRect, (TRect{100, 100, 124, 114}));
  EXPECT_EQ(g->BoundsRect(), (TRect{0, 0, 20, 10}));
}

TEST_F(DockTest, EmptyDocksFollowTheirAlignmentAndLimits) {
  TFramedDock* floating = MakeDock();
  floating->SetBounds(50, 60, 200, 100);
  // Nothing to show: only the frame is left.
  EXPECT_EQ(floating->AroundRect, (TRect{50, 60, 54, 64}));

  TForm form(nullptr);
  form.SetBounds(0, 0, 400, 300);
  TFramedDock* client = MakeDock();
  client->SetParent(&form);
  client->SetAlign(alClient);
  client->Show();
  EXPECT_EQ(client->BoundsRect(), (TRect{0, 0, 400, 300}));
  EXPECT_EQ(client->AroundRect, (TRect{0, 0, 400, 300}));

  TFramedDock* left = MakeDock();
  left->Constraints.MinWidth = 100;
  left->SetParent(&form);
  left->SetBounds(0, 0, 30, 300);
  left->SetAlign(alLeft);
  left->Show();
  EXPECT_EQ(left->AroundRect.Left, 0);
  EXPECT_EQ(left->AroundRect.Width(), 100);
  delete client;
  delete left;
}

TEST_F(DockTest, PreviewLeavesTheCommittedLayoutAlone) {
  TFramedDock* root = MakeDock();
  root->SetBounds(100, 100, 0, 0);
  TValueGadget* a = MakeGadget(1);
  TValueGadget* b = MakeGadget(2);
  ASSERT_TRUE(InsertAt(root, a, Gadgets, {0, 0, 20, 10}));
  ASSERT_TRUE(InsertAt(root, b, Gadgets, {20, 0, 40, 10}));
  const TRect committed = root->AroundRect;

  root->BeginRootPreview();
  EXPECT_TRUE(root->PreviewMode);
  root->ShowRemovePreview(b);
  EXPECT_EQ(root->PreviewKind, dpRemove);
  EXPECT_EQ(root->PreviewIndex, 1);
  // The dragged item leaves the flow on the screen only.
  EXPECT_FALSE(b->Visible());
  EXPECT_FALSE(root->GetItem(1)->PreviewVisible);
  EXPECT_TRUE(root->GetItem(1)->Visible);
  EXPECT_EQ(root->AroundRect, committed);

  // A foreign control previewed for insertion, then freed mid-drag.
  TValueGadget* foreign = MakeGadget(3);
  TPoint at = root->ClientToScreen({40, 0});
  root->ShowInsertPreview(foreign, Gadgets, at, MakeBoundsAt(at, 10, 10));
  EXPECT_EQ(root->PreviewKind, dpInsert);
  EXPECT_EQ(root->PreviewIndex, -1);
  EXPECT_EQ(root->PreviewPlacedRect, (TRect{40, 0, 50, 10}));
  delete foreign;
  EXPECT_EQ(root->PreviewKind, dpNone);
  EXPECT_EQ(root->PreviewControl, nullptr);

  root->EndRootPreview();
  EXPECT_FALSE(root->PreviewMode);
  EXPECT_TRUE(b->Visible());
  EXPECT_EQ(root->AroundRect, committed);
}

TEST_F(DockTest, TheDropPreviewMarksWhereTheControlWouldGo) {
  TFramedDock* dock = MakeDock();
  dock->SetBounds(100, 100, 0, 0);
  TValueGadget* own = MakeGadget(1);
  ASSERT_TRUE(InsertAt(dock, own, Gadgets, {0, 0, 20, 10}));
  dock->BeginRootPreview();
  const TRGBA face{200, 200, 200, 255};
  auto brightness = [](const TPixels& p, int32_t x, int32_t y) {
    TBGRA c = p.GetPixel(x, y);
    return int(c.R) + c.G + c.B;
  };
  // A foreign control: its place lit, framed by a shade.
  TValueGadget* foreign = MakeGadget(2);
  TPoint at = dock->ClientToScreen({30, 10});
  dock->ShowInsertPreview(foreign, Gadgets, at, MakeBoundsAt(at, 20, 10));
  TPixels pixels;
  pixels.SetSize(60, 30);
  pixels.Fill(face);
  dock->PaintDropPreview(&pixels);
  EXPECT_GT(brightness(pixels, 40, 15), 600);
  EXPECT_LT(brightness(pixels, 30, 10), 600);
  EXPECT_EQ(brightness(pixels, 5, 25), 600);
  // The own item moved: its old place shaded where the new one does not cover it.
  at = dock->ClientToScreen({10, 0});
  dock->ShowInsertPreview(own, Gadgets, at, MakeBoundsAt(at, 20, 10));
  EXPECT_EQ(dock->PreviewIndex, 0);
  pixels.Fill(face);
  dock->PaintDropPreview(&pixels);
  EXPECT_LT(brightness(pixels, 4, 5), 600);
  EXPECT_GT(brightness(pixels, 25, 5), 600);
  dock->EndRootPreview();
  delete foreign;
}

TEST_F(DockTest, InsertionMovesBetweenDocksAndDyingControlsLeave) {
  TFramedDock* first = MakeDock();
  first->SetBounds(100, 100, 0, 0);
  TFramedDock* second = MakeDock();
  second->SetBounds(300, 100, 0, 0);
  TValueGadget* g = MakeGadget(1);
  ASSERT_TRUE(InsertAt(first, g, Gadgets, {0, 0, 20, 10}));
  EXPECT_FALSE(first->InsertControl(nullptr, Gadgets, {}, {}));
  EXPECT_FALSE(first->InsertControl(g, nullptr, {}, {}));

  // Inserting into another dock takes the control out of the first.
  ASSERT_TRUE(InsertAt(second, g, Gadgets, {0, 0, 20, 10}));
  EXPECT_EQ(first->Count(), 0);
  EXPECT_EQ(second->IndexOfControl(g), 0);
  EXPECT_EQ(g->Parent(), second);

  // A move inside the dock keeps the one item.
  ASSERT_TRUE(InsertAt(second, g, Gadgets, {5, 0, 25, 10}));
  EXPECT_EQ(second->Count(), 1);
  EXPECT_EQ(second->GetItem(0)->AroundRect, (TRect{5, 0, 25, 10}));

  EXPECT_TRUE(second->RemoveControl(g));
  EXPECT_FALSE(second->RemoveControl(g));
  EXPECT_EQ(g->Parent(), nullptr);

  // A docked control freed by someone else takes its item with it.
  ASSERT_TRUE(InsertAt(second, g, Gadgets, {0, 0, 20, 10}));
  TFramedDock* nested = MakeDock();
  ASSERT_TRUE(InsertAt(second, nested, Docks, {0, 10, 10, 20}));
  delete g;
  EXPECT_EQ(second->Count(), 1);
  delete nested;
  EXPECT_EQ(second->Count(), 0);
  EXPECT_EQ(DockList->IndexOf(nested), -1);
}

TEST_F(DockTest, RequestedRelayoutsReachOnlyTheDocksThatAsk) {
  class TAskingDock : public TFramedDock {
   public:
    explicit TAskingDock(TComponent* owner) : TFramedDock(owner) {}
    bool Ask = false;
    bool NeedsRelayout() override { return Ask; }
  };
  auto* quiet = new TAskingDock(nullptr);
  auto* root = new TAskingDock(nullptr);
  auto* nested = new TAskingDock(nullptr);
  ASSERT_TRUE(InsertAt(root, nested, Docks, {0, 0, 10, 10}));
  int32_t quietBefore = quiet->Layouts, rootBefore = root->Layouts;
  RelayoutRequestedDocks();
  EXPECT_EQ(quiet->Layouts, quietBefore);
  EXPECT_EQ(root->Layouts, rootBefore);
  // A nested dock that asks has its root relayouted, once.
  nested->Ask = true;
  RelayoutRequestedDocks();
  EXPECT_EQ(quiet->Layouts, quietBefore);
  EXPECT_EQ(root->Layouts, rootBefore + 1);
  EXPECT_FALSE(root->RelayoutRequested);
}

TEST_F(DockTest, DesignModeOffersItemMessagesToTheDesigner) {
  struct TDesigner {
    TControl* Control = nullptr;
    TFactory* Factory = nullptr;
    int Calls = 0;
    bool Design(TControl* control, TFactory* factory, TControl*, HWND, TMessage& message) {
      ++Calls;
      Control = control;
      Factory = factory;
      message.Result = 0;
      return true;
    }
  } designer;
  DockDesignHook = TDockDesignHookEvent(&designer, &TDesigner::Design);
  TFramedDock* dock = MakeDock();
  dock->SetBounds(100, 100, 0, 0);
  TValueGadget* before = MakeGadget(1);
  ASSERT_TRUE(InsertAt(dock, before, Gadgets, {0, 0, 20, 10}));
  dock->BeginDesign();
  EXPECT_TRUE(before->IsDesigning());
  // Items added in design mode enter it at once.
  TValueGadget* after = MakeGadget(2);
  ASSERT_TRUE(InsertAt(dock, after, Gadgets, {20, 0, 40, 10}));
  EXPECT_TRUE(after->IsDesigning());
  TMessage message{WM_LBUTTONDOWN, 0, 0, 0};
  ASSERT_TRUE(after->DesignHook);
  EXPECT_TRUE(after->DesignHook(after, 0, message));
  EXPECT_EQ(designer.Control, after);
  EXPECT_EQ(designer.Factory, Gadgets);
  // An item that leaves in design mode leaves design too.
  dock->RemoveControl(before);
  EXPECT_FALSE(before->IsDesigning());
  delete before;
  dock->EndDesign();
  EXPECT_FALSE(after->IsDesigning());
}

}  // namespace
