// Dock settings blocks: a layout of several docks saved and read back gives
// the same keys as text; a damaged block loads what it can; a reader that
// throws leaves the settings in the block it started in.
#include <gtest/gtest.h>

#include <stdexcept>

#include "dock_fixture.h"
#include "widgets/dock.h"

using namespace dock_test;

namespace {

// A gadget whose reader refuses a stored value it cannot use.
class TPickyGadget : public TValueGadget {
 public:
  explicit TPickyGadget(TComponent* owner) : TValueGadget(owner) {}
  static const TControlClass Class;
  void Load(TData* data) override {
    TValueGadget::Load(data);
    if (Value < 0) throw std::range_error("negative value");
  }
};
constinit const TControlClass TPickyGadget::Class{"TPickyGadget", &TValueGadget::Class,
                                                  NewControl<TPickyGadget>};

class TPickyGadgetFactory : public TGadgetFactory {
 public:
  explicit TPickyGadgetFactory(const std::string& id) : TGadgetFactory(nullptr, id, id, {}, {}) {
    SetControlClass(&TPickyGadget::Class);
  }
};

class DockPersistenceTest : public DockFixture {
 protected:
  // Two floating docks, the first with a gadget and a nested dock holding another.
  void MakeLayout() {
    First = MakeDock();
    First->SetCaption("First");
    First->SetBounds(100, 120, 0, 0);
    ASSERT_TRUE(InsertAt(First, MakeGadget(7), Gadgets, {0, 0, 20, 10}));
    TFramedDock* nested = MakeDock();
    ASSERT_TRUE(InsertAt(nested, MakeGadget(9, 30, 6), Gadgets, {0, 0, 30, 6}));
    ASSERT_TRUE(InsertAt(First, nested, Docks, {0, 10, 34, 20}));
    First->Show();
    Second = MakeDock();
    Second->SetBounds(400, 300, 0, 0);
    ASSERT_TRUE(InsertAt(Second, MakeGadget(3, 16, 16), Gadgets, {0, 0, 16, 16}));
  }
  static void SaveLayout(TData& data, TDock* first, TDock* second) {
    data.EnterKey("Desktop");
    data.EnterKey("ToolBar[0]");
    first->Save(&data);
    data.LeaveKey();
    data.EnterKey("ToolBar[1]");
    second->Save(&data);
    data.LeaveKey();
    data.LeaveKey();
  }
  TDock* LoadDock(TData& data, const std::string& key) {
    TDock* dock = MakeDock();
    data.EnterKey("Desktop");
    data.EnterKey(key);
    Docks->LoadControl(dock, &data);
    data.LeaveKey();
    data.LeaveKey();
    Docks->AfterLoad(dock);
    return dock;
  }

  TDock* First = nullptr;
  TDock* Second = nullptr;
};

TEST_F(DockPersistenceTest, ALayoutReloadsToTheSameKeys) {
  MakeLayout();
  TData saved;
  SaveLayout(saved, First, Second);
  const std::string text = DataText(saved);
  delete First;
  delete Second;

  TData read;
  DataFromText(read, text);
  TDock* first = LoadDock(read, "ToolBar[0]");
  TDock* second = LoadDock(read, "ToolBar[1]");
  TData again;
  SaveLayout(again, first, second);
  EXPECT_EQ(DataText(again), text);
  ASSERT_EQ(first->Count(), 2);
  EXPECT_EQ(static_cast<TValueGadget*>(first->GetItem(0)->Control)->Value, 7);
  auto* nested = dynamic_cast<TDock*>(first->GetItem(1)->Control);
  ASSERT_NE(nested, nullptr);
  EXPECT_EQ(nested->Root, first);
  EXPECT_EQ(first->AroundRect, (TRect{100, 120, 138, 144}));
  EXPECT_EQ(first->BoundsRect(), first->AroundRect);
  EXPECT_TRUE(first->Visible());
  EXPECT_FALSE(second->Visible());
}

TEST_F(DockPersistenceTest, ADamagedBlockLoadsWhatItCan) {
  const std::string text =
      "Caption = Broken\n"
      "AroundRect.Left = 99999999999\n"
      "AroundRect.Top = -7\n"
      "AroundRect.Width = 50\n"
      "AroundRect.Height = -40\n"
      "Visible = perhaps\n"
      "Origin.X = 123456789\n"
      "Unknown = 5\n"
      "List:\n"
      "  Count = 2147483647\n"
      "  Item[0]:\n"
      "    FactoryId = No|Such\n"
      "  END\n"
      "  Item[2]:\n"
      "    FactoryId = test|gadget\n"
      "    AroundRect.Left = -2147483648\n"
      "    AroundRect.Width = 2147483647\n"
      "    TabOrder = 99\n"
      "    Control:\n"
      "      Value = 4\n"
      "    END\n"
      "  END\n"
      "  Item[3]:\n"
      "    FactoryId = Test|Dock\n"
      "    Dock:\n"
      "      List:\n"
      "        Count = -3\n"
      "      END\n"
      "    END\n"
      "  END\n"
      "  Item[4]:\n"
      "    FactoryId = Test|Gadget\n"
      "  END\n"
      "END\n";
  TData data;
  DataFromText(data, text);
  TDock* dock = MakeDock();
  Docks->LoadControl(dock, &data);
  // The floating dock was put back on the desktop with its stored width.
  const TRect desktop = Screen->DesktopRect();
  EXPECT_TRUE(IsRectInRect(desktop, dock->AroundRect));
  EXPECT_EQ(dock->AroundRect.Width(), 50);
  EXPECT_EQ(dock->AroundRect.Height(), 0);
  Docks->AfterLoad(dock);
  EXPECT_EQ(dock->Caption(), "Broken");
  // The unknown factory and the missing block are skipped; the rest loads.
  ASSERT_EQ(dock->Count(), 3);
  auto* gadget = dynamic_cast<TValueGadget*>(dock->GetItem(0)->Control);
  ASSERT_NE(gadget, nullptr);
  EXPECT_EQ(gadget->Value, 4);
  EXPECT_LE(dock->GetItem(0)->AroundRect.Width(), 1 << 15);
  EXPECT_EQ(dynamic_cast<TDock*>(dock->GetItem(1)->Control)->Count(), 0);
  EXPECT_EQ(dynamic_cast<TValueGadget*>(dock->GetItem(2)->Control)->Value, -1);
}

TEST_F(DockPersistenceTest, AReaderThatThrowsLeavesTheSettingsWhereTheyWere) {
  new TPickyGadgetFactory("Test|Picky");
  // The refused value sits three blocks below the dock's: List, Item[1], Control.
  const std::string text =
      "Desktop:\n"
      "  ToolBar[0]:\n"
      "    List:\n"
      "      Count = 2\n"
      "      Item[0]:\n"
      "        FactoryId = Test|Gadget\n"
      "        Control:\n"
      "          Value = 3\n"
      "        END\n"
      "      END\n"
      "      Item[1]:\n"
      "        FactoryId = Test|Picky\n"
      "        Control:\n"
      "          Value = -5\n"
      "        END\n"
      "      END\n"
      "    END\n"
      "  END\n"
      "  Next = 1\n"
      "END\n";
  TData data;
  DataFromText(data, text);
  data.EnterKey("Desktop");
  data.EnterKey("ToolBar[0]");
  const TDataList* dockBlock = data.GetCurrent();
  TDock* dock = MakeDock();
  EXPECT_THROW(Docks->LoadControl(dock, &data), std::range_error);
  EXPECT_EQ(data.GetCurrent(), dockBlock);
  // What the caller reads next comes from where it expects.
  data.LeaveKey();
  int32_t next = 0;
  data.ReadInteger("Next", next, 0);
  EXPECT_EQ(next, 1);
  delete dock;
}

}  // namespace
