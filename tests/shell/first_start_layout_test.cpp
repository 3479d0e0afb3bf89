// The shipped layouts at their first-start window size: with the text tool
// chosen and the stamps shown, every box a border dock shows lies whole
// inside its dock and the dock inside the main window. A box the layout
// anchors past its column's end runs off it, out of the user's sight.
#include <gtest/gtest.h>

#include <string>

#include "configuration_fixture.h"
#include "foundation/geometry.h"
#include "shell/commands.h"
#include "shell/configuration.h"
#include "tests/support/test_folders.h"
#include "widgets/border_dock.h"
#include "widgets/dock_item.h"
#include "widgets/dock_thing.h"
#include "widgets/tool_box.h"
#include "widgets/tool_box_associations.h"
#include "widgets/tool_box_registry.h"

namespace {

using configuration_test::ConfigurationTest;

bool Contains(const TRect& outer, const TRect& inner) {
  return inner.Left >= outer.Left && inner.Top >= outer.Top && inner.Right <= outer.Right &&
         inner.Bottom <= outer.Bottom;
}

std::string RectText(const TRect& r) {
  return "(" + std::to_string(r.Left) + ", " + std::to_string(r.Top) + ") - (" + std::to_string(r.Right) +
         ", " + std::to_string(r.Bottom) + ")";
}

class FirstStartLayoutTest : public ConfigurationTest {
 protected:
  // Every box shown in a border dock lies inside the dock, every dock inside
  // the main window.
  void ExpectBoxesWhole() {
    Application->ProcessMessages();
    const TRect window = ScreenBoundsOf(Form);
    for (TBorderDock* dock : {Form->TopDock, Form->LeftDock, Form->RightDock, Form->BottomDock}) {
      const TRect column = ScreenBoundsOf(dock);
      if (dock->Visible()) {
        EXPECT_TRUE(Contains(window, column)) << RectText(column) << " in " << RectText(window);
      }
      for (TDockItem* item : dock->Items) {
        auto* box = dynamic_cast<TToolBox*>(item->Control);
        if (!box || !box->IsShown) continue;
        const TRect r = ScreenBoundsOf(box);
        EXPECT_TRUE(Contains(column, r))
            << box->Caption() << " " << RectText(r) << " in " << RectText(column);
      }
    }
  }

  static bool Shown(const char* caption) {
    const int32_t index = ToolBoxes->IndexOfCaption(caption);
    return index >= 0 && ToolBoxes->GetBox(index)->IsShown;
  }
};

TEST_F(FirstStartLayoutTest, EveryBoxShowsWholeWithEachToolAtEveryLevel) {
  for (const char* name : {"Pictavo.cfg", "Simple.cfg", "Junior.cfg", "Advanced.cfg"}) {
    SCOPED_TRACE(name);
    LoadConfiguration(Form, std::string(TestSourceDir()) + "/resources/config/" + name, true);
    Form->SetBounds(80, 60, 1120, 680);
    Form->Show();
    {
      SCOPED_TRACE("first start");
      ExpectBoxesWhole();
    }
    {
      SCOPED_TRACE("text tool");
      CommandSet->ShapeText->Execute(nullptr);
      ASSERT_TRUE(Shown("Text"));
      ExpectBoxesWhole();
    }
    if (ToolBoxes->IndexOfCaption("Stamps") >= 0) {
      SCOPED_TRACE("text tool and stamps");
      StampsAssociation->ShowBoxes(0);
      ASSERT_TRUE(Shown("Stamps"));
      ExpectBoxesWhole();
    }
    {
      SCOPED_TRACE("back to drawing");
      CommandSet->ShapeText->Execute(nullptr);
      ASSERT_FALSE(Shown("Text"));
      ExpectBoxesWhole();
    }
  }
}

}  // namespace
