// Dock drags on the offscreen platform: a docked gadget moved to another
// dock, dropped outside every dock (it returns), freed there when the drag
// says so, a lost capture putting everything back, a docked dock floated out
// and dropped back in, and a control freed mid-drag.
#include "widgets/dock_thing.h"

#include <gtest/gtest.h>

#include <memory>

#include "dock_fixture.h"
#include "platform/forms.h"
#include "widgets/drag.h"

using namespace dock_test;

namespace {

// A dock that keeps the rectangle it is given, so that it is easy to hit.
class TFixedDock : public TFramedDock {
 public:
  explicit TFixedDock(TComponent* owner) : TFramedDock(owner) {}
  // The base pass runs first so that the items are placed. The work rectangle it arrived at is
  // then replaced by the committed one. Without this the dock would wrap its items in its frame, a
  // 20 x 10 gadget giving 24 x 14, and a drop at (50, 50) would miss it.
  void ComputeLayout() override {
    TFramedDock::ComputeLayout();
    WorkAroundRect = AroundRect;
  }
  // Previews are computed by a separate pass, which needs the same override or the dock would
  // change size during a drag.
  void ComputePreviewLayout() override {
    TFramedDock::ComputePreviewLayout();
    WorkAroundRect = AroundRect;
  }
};

// A dock that takes nothing: placing an item fails.
class TRefusingDock : public TFixedDock {
 public:
  explicit TRefusingDock(TComponent* owner) : TFixedDock(owner) {}
  // The exception leaves through Drag->Drop(), so the failure comes when the drop is already under
  // way.
  void PlaceItem(TDockItem*, const TRect&, const TPoint&) override { throw Exception("no room"); }
};

// SetUp zeroes this count last, so frees from an earlier test are not counted.
int Freed = 0;
class TCountedGadget : public TValueGadget {
 public:
  explicit TCountedGadget(TComponent* owner) : TValueGadget(owner) {}
  ~TCountedGadget() override { ++Freed; }
};

class DockThingTest : public DockFixture {
 protected:
  void SetUp() override {
    DockFixture::SetUp();
    InitializeDrag();
    Form = std::make_unique<TForm>(nullptr);
    // With the form at (100, 100) the two docks split it at its middle, and screen points outside
    // x 100 to 500 or y 100 to 300 hit neither of them.
    Form->SetBounds(100, 100, 400, 200);
    Left = MakeFixed({0, 0, 200, 200});
    Right = MakeFixed({200, 0, 400, 200});
    Form->Show();
    Gadget = new TCountedGadget(nullptr);
    Gadget->SetBounds(0, 0, 20, 10);
    ASSERT_TRUE(InsertAt(Left, Gadget, Gadgets, {10, 10, 30, 20}));
    Freed = 0;
  }
  void TearDown() override {
    // A failed assertion can leave a drag running. It is cancelled while the docks it previews
    // still exist. The docks have no owner, so they are deleted here, before their parent form.
    Drag->Cancel();
    delete Left;
    delete Right;
    Form.reset();
    FinalizeDrag();
    DockFixture::TearDown();
  }
  TFixedDock* MakeFixed(const TRect& bounds) {
    auto* dock = new TFixedDock(nullptr);
    dock->SetParent(Form.get());
    dock->SetBoundsRect(bounds);
    dock->Show();
    return dock;
  }
  // A drag puts several docks in preview mode at once, so the whole list is searched for one that
  // was not taken out of it.
  static bool AnyPreview() {
    for (TDock* dock : DockList->Items)
      if (dock->PreviewMode) return true;
    return false;
  }

  std::unique_ptr<TForm> Form;
  TFixedDock* Left = nullptr;
  TFixedDock* Right = nullptr;
  TCountedGadget* Gadget = nullptr;
};

TEST_F(DockThingTest, AGadgetMovesToTheDockItIsDroppedOn) {
  TDockThing* thing = TDockThing::Create(Gadget, Gadgets, 5, 5, false);
  EXPECT_EQ(thing->SourceDock, Left);
  EXPECT_FALSE(Gadget->Visible());
  EXPECT_TRUE(Left->PreviewMode && Right->PreviewMode);
  // The gadget is held at (5, 5), so a pointer at (50, 50) puts its corner at (45, 45), and its 20
  // x 10 size gives {45, 45, 65, 55}.
  Drag->MoveTo(Right->ClientToScreen({50, 50}));
  EXPECT_EQ(thing->TargetDock, Right);
  EXPECT_EQ(Right->PreviewKind, dpInsert);
  EXPECT_EQ(Left->PreviewKind, dpRemove);
  EXPECT_EQ(Right->PreviewPlacedRect, (TRect{45, 45, 65, 55}));
  Drag->Drop();
  EXPECT_EQ(Left->Count(), 0);
  ASSERT_EQ(Right->IndexOfControl(Gadget), 0);
  EXPECT_EQ(Right->GetItem(0)->AroundRect, (TRect{45, 45, 65, 55}));
  EXPECT_TRUE(Gadget->Visible());
  EXPECT_FALSE(AnyPreview());
}

TEST_F(DockThingTest, AControlDroppedOutsideReturnsOrIsFreed) {
  // Not a box: back to its place, shown, still owned by its dock.
  TDockThing::Create(Gadget, Gadgets, 5, 5, false);
  Drag->MoveTo({20, 500});
  EXPECT_EQ(Left->PreviewKind, dpRemove);
  Drag->Drop();
  ASSERT_EQ(Left->IndexOfControl(Gadget), 0);
  EXPECT_EQ(Left->GetItem(0)->AroundRect, (TRect{10, 10, 30, 20}));
  EXPECT_TRUE(Gadget->Visible());
  EXPECT_EQ(Gadget->Parent(), Left);
  EXPECT_FALSE(AnyPreview());

  // A lost capture cancels: the same.
  TDockThing::Create(Gadget, Gadgets, 5, 5, false);
  Drag->MoveTo(Right->ClientToScreen({50, 50}));
  // The pointer is over Right at this moment, which shows that a cancel ignores the current
  // target.
  ReleaseCapture();
  EXPECT_FALSE(Drag->Dragging);
  EXPECT_EQ(Left->IndexOfControl(Gadget), 0);
  EXPECT_EQ(Right->Count(), 0);
  EXPECT_TRUE(Gadget->Visible());
  EXPECT_FALSE(AnyPreview());

  // Dragged from the designer with DeleteIfOutside: freed.
  TDockThing::Create(Gadget, Gadgets, 5, 5, true);
  Drag->MoveTo({20, 500});
  Drag->Drop();
  // Gadget dangles from here on and must not be used again.
  EXPECT_EQ(Freed, 1);
  EXPECT_EQ(Left->Count(), 0);
}

TEST_F(DockThingTest, AFailedInsertPutsTheControlBack) {
  auto* refusing = new TRefusingDock(nullptr);
  refusing->SetParent(Form.get());
  refusing->SetBoundsRect({0, 0, 400, 200});
  refusing->Show();
  // This dock covers both others, so it has to be in front for the pointer to hit it.
  refusing->BringToFront();
  TDockThing::Create(Gadget, Gadgets, 5, 5, false);
  Drag->MoveTo(refusing->ClientToScreen({300, 50}));
  // Checked before the drop, since a drop on Left or Right would succeed and test nothing.
  ASSERT_EQ(Drag->Target, refusing);
  EXPECT_THROW(Drag->Drop(), Exception);
  ASSERT_EQ(Left->IndexOfControl(Gadget), 0);
  EXPECT_EQ(Left->GetItem(0)->AroundRect, (TRect{10, 10, 30, 20}));
  EXPECT_TRUE(Gadget->Visible());
  EXPECT_EQ(refusing->Count(), 0);
  EXPECT_FALSE(AnyPreview());
  // TearDown deletes just Left and Right, so this dock goes here, before the form.
  delete refusing;
}

TEST_F(DockThingTest, ADockFloatsOutsideAndDocksAgain) {
  TFramedDock* box = MakeDock();
  ASSERT_TRUE(InsertAt(box, MakeGadget(1, 30, 20), Gadgets, {0, 0, 30, 20}));
  // The 30 x 20 gadget and a frame of 2 on each side make 34 x 24, hence {50, 50, 84, 74}.
  ASSERT_TRUE(InsertAt(Left, box, Docks, {50, 50, 84, 74}));
  ASSERT_EQ(box->Width(), 34);
  TDockThing* thing = TDockThing::Create(box, Docks, 3, 3, false);
  // Copied because the drop ends the drag and the thing may not be read afterwards.
  const TPoint hotSpot = thing->HotSpot;
  Drag->MoveTo({600, 450});
  EXPECT_EQ(thing->TargetDock, nullptr);
  Drag->Drop();
  EXPECT_EQ(Left->IndexOfControl(box), -1);
  EXPECT_EQ(box->Parent(), nullptr);
  EXPECT_EQ(box->Root, box);
  EXPECT_TRUE(box->Visible());
  EXPECT_EQ(box->Left(), 600 - hotSpot.X);
  EXPECT_EQ(box->Top(), 450 - hotSpot.Y);
  EXPECT_EQ(box->Width(), 34);

  // Back into a dock: the floating dock has no source to leave.
  thing = TDockThing::Create(box, Docks, 3, 3, false);
  EXPECT_EQ(thing->SourceDock, nullptr);
  Drag->MoveTo(Right->ClientToScreen({20, 20}));
  EXPECT_EQ(thing->TargetDock, Right);
  Drag->Drop();
  EXPECT_EQ(Right->IndexOfControl(box), 0);
  EXPECT_EQ(box->Root, Right);
  EXPECT_TRUE(box->Visible());
  EXPECT_FALSE(AnyPreview());
}

TEST_F(DockThingTest, AControlFreedMidDragCancelsIt) {
  TDockThing::Create(Gadget, Gadgets, 5, 5, false);
  Drag->MoveTo(Right->ClientToScreen({50, 50}));
  // The delete alone ends the drag, with no call to Drop or Cancel.
  delete Gadget;
  EXPECT_FALSE(Drag->Dragging);
  EXPECT_EQ(Left->Count(), 0);
  EXPECT_EQ(Right->PreviewControl, nullptr);
  EXPECT_FALSE(AnyPreview());
  EXPECT_THROW(TDockThing::Create(nullptr, Gadgets, 0, 0, false), Exception);
}

}  // namespace
