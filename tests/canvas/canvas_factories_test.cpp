// The factories of the navigator and the editor's colour box: each control is
// made from its stored Id, saved into a layout block and made again from it,
// with the size, face, help topic and context menu its factory gives.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>

#include "brushes/editor.h"
#include "canvas/color_box.h"
#include "canvas/editor_color_box.h"
#include "canvas/editor_color_box_factory.h"
#include "canvas/zoom_box.h"
#include "canvas/zoom_box_factory.h"
#include "foundation/help.h"
#include "foundation/settings_data.h"
#include "foundation/texts/text_tables.h"
#include "foundation/texts/txt_factories.h"
#include "platform/forms.h"
#include "widgets/appearance.h"

namespace {

class CanvasFactoriesTest : public testing::Test {
 protected:
  void SetUp() override {
    InitializeTextTables();
    InitializeHelp();
    InitializeForms();
    InitializeAppearance();
    InitializeEditor();
    InitializeColorBoxes();
    InitializeFactories();
  }
  void TearDown() override {
    FinalizeFactories();
    FinalizeColorBoxes();
    FinalizeEditor();
    FinalizeHelp();
  }

  // Stores the control under its factory's Id as a layout does, then makes
  // a new control from the stored Id (looked up in another letter case).
  static std::unique_ptr<TControl> SaveAndMakeAgain(TFactory* factory, TControl* control) {
    TData saved;
    saved.EnterKey("Items[0]");
    saved.WriteString("Factory", factory->Id());
    factory->SaveControl(control, &saved);
    saved.LeaveKey();
    std::stringstream text;
    saved.SaveToText(text);

    TData loaded;
    loaded.LoadFromText(text);
    loaded.EnterKey("Items[0]");
    std::string id;
    loaded.ReadString("Factory", id, "");
    TFactory* found = FactoryList->FindById(id == "Zoom|Box" ? "zoom|box" : "COLOR|BOX");
    EXPECT_EQ(found, factory) << id;
    if (!found) return nullptr;
    std::unique_ptr<TControl> made(found->CreateControl());
    found->LoadControl(made.get(), &loaded);
    loaded.LeaveKey();
    found->AfterLoad(made.get());
    return made;
  }
};

TEST_F(CanvasFactoriesTest, NavigatorIsMadeAtNinetySixBySixtyFour) {
  auto* factory = new TZoomBoxFactory(RootFactoryCategory, "Zoom|Box", facZoomBox);
  EXPECT_EQ(factory->Caption, "Navigator");
  EXPECT_EQ(factory->ControlClass(), &TZoomBox::Class);
  EXPECT_TRUE(TZoomBox::Class.InheritsFrom(&TWidget::Class));

  std::unique_ptr<TControl> box(factory->CreateControl());
  ASSERT_NE(dynamic_cast<TZoomBox*>(box.get()), nullptr);
  EXPECT_EQ(box->Owner(), nullptr);
  EXPECT_EQ(box->Width(), 96);
  EXPECT_EQ(box->Height(), 64);
  int32_t w = 0, h = 0;
  EXPECT_TRUE(factory->GetPreferredSize(box.get(), w, h));
  EXPECT_EQ(w, 32);
  EXPECT_EQ(h, 32);

  box->SetBounds(0, 0, 120, 80);
  std::unique_ptr<TControl> again = SaveAndMakeAgain(factory, box.get());
  ASSERT_NE(dynamic_cast<TZoomBox*>(again.get()), nullptr);
  EXPECT_EQ(again->Width(), 96);
  EXPECT_EQ(again->Height(), 64);
}

TEST_F(CanvasFactoriesTest, ColourBoxTakesTheSharedFaceTheHelpTopicAndTheMenu) {
  // Any component serves as the context menu here.
  auto menu = std::make_unique<TComponent>(nullptr);
  auto* factory = new TEditorColorBoxFactory(RootFactoryCategory, "Color|Box", facColorBox, menu.get());
  EXPECT_EQ(factory->Caption, "Colour box");
  EXPECT_EQ(factory->ControlClass(), &TEditorColorBox::Class);
  EXPECT_TRUE(TEditorColorBox::Class.InheritsFrom(&TColorBox::Class));
  EXPECT_EQ(GetHelpTopicName(factory->HelpContext),
            "ExploringTheWorkspace\\ToolbarsAndToolWindows\\TheColorSettingsToolWindow\\index.htm");

  ColorBoxList->SetModel(cmPalette);
  std::unique_ptr<TControl> control(factory->CreateControl());
  auto* box = dynamic_cast<TEditorColorBox*>(control.get());
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->Model, cmPalette);
  EXPECT_EQ(box->HelpContext, factory->HelpContext);
  EXPECT_EQ(box->PopupMenu(), menu.get());
  EXPECT_EQ(box->Width(), ColorBoxFaceSize);
  EXPECT_EQ(box->Height(), ColorBoxFaceSize);

  ColorBoxList->SetModel(cmRGB);
  std::unique_ptr<TControl> again = SaveAndMakeAgain(factory, box);
  auto* second = dynamic_cast<TEditorColorBox*>(again.get());
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->Model, cmRGB);
  EXPECT_EQ(second->PopupMenu(), menu.get());
  // A box made from it follows the editor's colour like any editor box.
  Editor->SetColor(TRGBA{0, 0, 255, 200});
  EXPECT_EQ(second->ColorRGB.B, 255);
  EXPECT_EQ(second->ColorRGB.R, 0);

  // The menu going away leaves the boxes without one.
  menu.reset();
  EXPECT_EQ(box->PopupMenu(), nullptr);
  EXPECT_EQ(second->PopupMenu(), nullptr);
}

}  // namespace
