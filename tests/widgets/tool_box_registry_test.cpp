// The tool-box registry and associations: one announcement per operation,
// captions found from the last box, association flags from a settings file,
// ids outside the table refused, groups shown in one combined notification,
// and design mode switched for every box.
#include "widgets/tool_box_registry.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dock_fixture.h"
#include "platform/exceptions.h"
#include "widgets/command.h"
#include "widgets/tool_box.h"
#include "widgets/tool_box_associations.h"
#include "widgets/tool_box_factory.h"

using namespace dock_test;

namespace {

// Keeps the flags of each change notification in order, so a test can check both how many were
// sent and which bits each carried.
struct TListener {
  std::vector<uint32_t> Calls;
  void Changed(TObject*, int32_t flags) { Calls.push_back(static_cast<uint32_t>(flags)); }
};

class ToolBoxRegistryTest : public DockFixture {
 protected:
  // The listener is attached last, so nothing announced while the units start or the factory is
  // made gets into its record.
  void SetUp() override {
    DockFixture::SetUp();
    InitializeCommands();
    InitializeToolBoxes();
    InitializeToolBoxAssociations();
    Boxes = new TToolBoxFactory(nullptr, "ToolBox", "ToolBox", {}, {});
    ToolBoxes->Changes.AddChangeHandler(TChangeEvent(&Listener, &TListener::Changed));
  }
  // The units end in the reverse of their starting order. The listener is never detached, but as a
  // fixture member it outlives this call, so a late notification still finds it.
  void TearDown() override {
    FinalizeToolBoxAssociations();
    FinalizeToolBoxes();
    FinalizeCommands();
    DockFixture::TearDown();
  }
  TToolBox* MakeBox() { return static_cast<TToolBox*>(Boxes->CreateControl()); }

  TToolBoxFactory* Boxes = nullptr;
  TListener Listener;
};

TEST_F(ToolBoxRegistryTest, BoxesComeAndGoWithOneAnnouncementEach) {
  TToolBox* first = MakeBox();
  TToolBox* second = MakeBox();
  ASSERT_EQ(ToolBoxes->BoxCount(), 2);
  // Drops whatever making the two boxes recorded, so that the count below belongs to the deletion
  // alone.
  Listener.Calls.clear();
  delete first;
  ASSERT_EQ(ToolBoxes->BoxCount(), 1);
  EXPECT_EQ(ToolBoxes->GetBox(0), second);
  ASSERT_EQ(Listener.Calls.size(), 1u);
  // Masked, because the notification may carry other bits as well.
  EXPECT_EQ(Listener.Calls[0] & tbcBoxes, tbcBoxes);

  second->SetCaption("Colours");
  TToolBox* third = MakeBox();
  third->SetCaption("colours");
  // After the deletion the second box has index 0 and the third index 1. Their captions differ
  // only in case, so an answer of 1 shows that case is ignored and the last match wins.
  EXPECT_EQ(ToolBoxes->IndexOfCaption("COLOURS"), 1);
  EXPECT_EQ(ToolBoxes->IndexOfCaption("Brushes"), -1);
}

TEST_F(ToolBoxRegistryTest, AssociationFlagsComeFromTheSettings) {
  // Unreadable or missing text gives 0, a negative number is raised to 0, and one too big for 32
  // bits stops at 2147483647.
  struct TCase {
    const char* Stored;  // nullptr: no key
    uint32_t Want;
  } cases[] = {{"2", 2}, {"abc", 0}, {nullptr, 0}, {"99999999999", 2147483647u}, {"-5", 0}};
  for (const TCase& c : cases) {
    TData data;
    if (c.Stored) data.WriteString("Flags[6]", c.Stored);
    // A value no case expects: it shows that loading overwrites the flags even without a key, and
    // that no result is left over from the case before.
    TextAssociation->Flags = 77;
    ToolBoxes->LoadFlags(&data);
    EXPECT_EQ(TextAssociation->Flags, c.Want) << (c.Stored ? c.Stored : "missing");
  }
}

TEST_F(ToolBoxRegistryTest, IdsOutsideTheTableAreRefused) {
  const int32_t before = ToolBoxes->AssociationCount();
  for (int32_t id : {16, -1, 1000}) {
    EXPECT_THROW(new TToolBoxAssociation(id, "Outside", false), Exception) << id;
    // The refused constructor must not leave a half-registered entry behind.
    EXPECT_EQ(ToolBoxes->AssociationCount(), before) << id;
  }
  EXPECT_EQ(ToolBoxes->FindAssociation(8), MotifAssociation);
  EXPECT_EQ(ToolBoxes->FindAssociation(0), nullptr);
  EXPECT_EQ(ToolBoxes->FindAssociation(16), nullptr);
  // A box loaded with an id of no association gets none.
  TData data;
  data.WriteInteger("Association", 12);
  TToolBox* box = MakeBox();
  box->LoadProperties(&data);
  EXPECT_EQ(box->Association, nullptr);
}

TEST_F(ToolBoxRegistryTest, GroupsShowInOneCombinedNotification) {
  TToolBox* a = MakeBox();
  TToolBox* b = MakeBox();
  // Belongs to no group, and so shows that the group's operations leave other boxes alone.
  TToolBox* other = MakeBox();
  a->SetAssociation(TextAssociation);
  b->SetAssociation(TextAssociation);
  EXPECT_TRUE(TextAssociation->HasBoxes());
  EXPECT_FALSE(TextAssociation->IsAnyShown());
  Listener.Calls.clear();
  TextAssociation->ShowBoxes(2);
  ASSERT_EQ(Listener.Calls.size(), 1u);
  // Both bits must arrive in the same call; two boxes shown still make one notification.
  EXPECT_EQ(Listener.Calls[0] & (tbcVisible | tbcShown), tbcVisible | tbcShown);
  EXPECT_TRUE(a->IsShown && b->IsShown);
  EXPECT_FALSE(other->IsShown);
  EXPECT_EQ(TextAssociation->Flags, 2u);
  EXPECT_TRUE(TextAssociation->IsAnyShown());
  TextAssociation->HideBoxes(0);
  EXPECT_FALSE(a->IsShown || b->IsShown);
  // A group without boxes only stores its flags.
  EXPECT_FALSE(MotifAssociation->HasBoxes());
  Listener.Calls.clear();
  MotifAssociation->ShowBoxes(1);
  EXPECT_EQ(MotifAssociation->Flags, 1u);
  EXPECT_TRUE(Listener.Calls.empty());
}

TEST_F(ToolBoxRegistryTest, DesignModeSwitchesEveryBox) {
  class TWatchedBox : public TToolBox {
   public:
    explicit TWatchedBox(TComponent* owner) : TToolBox(owner) {}
    // Starts as true, so the test also fails if EndDesign is never called.
    bool SelectedWhenLeaving = true;
    void EndDesign() override {
      // Read before the base class runs, which shows that the selection was already cleared when
      // the box was told to leave design mode.
      SelectedWhenLeaving = Selected;
      TToolBox::EndDesign();
    }
  };
  auto* box = new TWatchedBox(nullptr);
  TToolBox* plain = MakeBox();
  Listener.Calls.clear();
  ToolBoxes->SetDesignMode(true);
  // Setting the mode it already has must announce nothing, hence the single call expected below.
  ToolBoxes->SetDesignMode(true);
  ASSERT_EQ(Listener.Calls.size(), 1u);
  EXPECT_EQ(Listener.Calls[0] & tbcDesignMode, tbcDesignMode);
  EXPECT_TRUE(box->DesignMode && plain->DesignMode);
  // Boxes made in design mode enter it at once.
  EXPECT_TRUE(MakeBox()->DesignMode);
  // Selecting one deselects the others.
  box->SetSelected(true);
  plain->SetSelected(true);
  EXPECT_FALSE(box->Selected);
  // Selects the box again, so that there is a selection for leaving design mode to clear.
  box->SetSelected(true);
  ToolBoxes->SetDesignMode(false);
  EXPECT_FALSE(box->SelectedWhenLeaving);
  EXPECT_FALSE(box->DesignMode || plain->DesignMode);
  // Outside design mode nothing is selected.
  box->SetSelected(true);
  EXPECT_FALSE(box->Selected);
}

}  // namespace
