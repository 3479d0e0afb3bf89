// The separator and label factories: the controls they make, stored under
// their keys and read back through the factory, and the designer panel they
// put at the bottom of the designer's window.
#include "widgets/separator_factories.h"

#include <gtest/gtest.h>

#include <memory>

#include "foundation/settings_data.h"
#include "foundation/texts/text_tables.h"
#include "platform/forms.h"
#include "widgets/appearance.h"
#include "widgets/design_frames.h"
#include "widgets/label_gadget.h"
#include "widgets/separators.h"

namespace {

class SeparatorFactoriesTest : public testing::Test {
 protected:
  void SetUp() override {
    InitializeForms();
    InitializeAppearance();
    InitializeTextTables();
    InitializeFactories();
  }
  void TearDown() override { FinalizeFactories(); }

  // A new control of the factory registered under Id, read from Data.
  static std::unique_ptr<TControl> Reload(const char* id, TData& data) {
    TFactory* factory = FactoryList->FindById(id);
    std::unique_ptr<TControl> control(factory->CreateControl());
    factory->LoadControl(control.get(), &data);
    return control;
  }
};

TEST_F(SeparatorFactoriesTest, SeparatorsTakeTheFactorysKindAndKeepTheirSize) {
  new TSeparatorFactory(RootFactoryCategory, "Tool Bar|Line", "Line", skVertical);
  new TSeparatorFactory(RootFactoryCategory, "Tool Bar|Odd", "Odd", 7);
  TFactory* factory = FactoryList->FindById("tool bar|line");
  ASSERT_NE(factory, nullptr);
  EXPECT_EQ(factory->ControlClass(), &TSeparator::Class);

  std::unique_ptr<TControl> control(factory->CreateControl());
  auto* separator = dynamic_cast<TSeparator*>(control.get());
  ASSERT_NE(separator, nullptr);
  EXPECT_EQ(separator->Kind, skVertical);
  int32_t w = 0, h = 0;
  ASSERT_TRUE(factory->GetPreferredSize(control.get(), w, h));
  EXPECT_EQ(separator->Width(), w);  // sized at once
  EXPECT_EQ(separator->Height(), h);
  EXPECT_EQ(w, DefaultSeparatorSize);

  separator->SetSize(30, true);
  TData data;
  factory->SaveControl(control.get(), &data);
  int32_t kind = -1, size = -1;
  bool percent = false;
  data.ReadInteger("Kind", kind, -1);
  data.ReadInteger("Size", size, -1);
  data.ReadBool("SizeIsPercent", percent, false);
  EXPECT_EQ(kind, skVertical);
  EXPECT_EQ(size, 30);
  EXPECT_TRUE(percent);

  // Read back through a factory of another kind: the stored kind wins.
  std::unique_ptr<TControl> back = Reload("Tool Bar|Odd", data);
  auto* loaded = dynamic_cast<TSeparator*>(back.get());
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(loaded->Kind, skVertical);
  EXPECT_EQ(loaded->Size, 30);
  EXPECT_TRUE(loaded->SizeIsPercent);

  // A kind outside the three leaves new separators horizontal.
  std::unique_ptr<TControl> odd(FactoryList->FindById("Tool Bar|Odd")->CreateControl());
  EXPECT_EQ(dynamic_cast<TSeparator&>(*odd).Kind, skHorizontal);
}

TEST_F(SeparatorFactoriesTest, LabelsKeepTheirTextAndTheDesignPanelSitsAtTheBottom) {
  auto* factory = new TLabelGadgetFactory(RootFactoryCategory, "Tool Window|Label", "Label");
  std::unique_ptr<TControl> control(factory->CreateControl());
  auto* label = dynamic_cast<TLabelGadget*>(control.get());
  ASSERT_NE(label, nullptr);
  label->SetCaption("Opacity");
  TData data;
  factory->SaveControl(control.get(), &data);
  std::string text;
  data.ReadString("Text", text, "");
  EXPECT_EQ(text, "Opacity");
  EXPECT_EQ(Reload("tool window|label", data)->Caption(), "Opacity");

  TForm form(nullptr);
  form.SetBounds(20, 20, 500, 300);
  form.Show();
  factory->ShowDesignFrame(label, &form);
  TLabelGadgetDesignFrame* frame = LabelGadgetDesignFrame();
  EXPECT_EQ(frame->Label, label);
  EXPECT_EQ(frame->Parent(), &form);
  EXPECT_TRUE(frame->Visible());
  EXPECT_EQ(frame->Top(), form.ClientHeight() - frame->Height());
  factory->HideDesignFrame();
  EXPECT_EQ(frame->Label, nullptr);
  EXPECT_FALSE(frame->Visible());
  frame->SetParent(nullptr);
}

}  // namespace
