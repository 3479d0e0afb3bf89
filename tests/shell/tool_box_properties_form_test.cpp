// The tool box properties dialog through its controls: fields shown and read
// back, the size locks of tool windows only, titles kept unique, the
// association list without unnamed associations (and a box holding one
// keeping it), and Cancel or Escape leaving every field as it was.
#include "shell/tool_box_properties_form.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "dialog_fixture.h"
#include "widgets/tool_box.h"
#include "widgets/tool_box_associations.h"
#include "widgets/tool_box_factory.h"
#include "widgets/tool_box_registry.h"

namespace {

using namespace dialog_test;

// Drives the properties dialog through its controls while it runs. A test fills the form's public
// fields with Preset, posts a lambda to Later, and calls Execute; the lambda works the controls
// and ends the dialog, and the fields are then checked against what was done. The form, two titled
// tool boxes and two associations, one without a name, are made afresh for each test. The
// registries have to be initialised before these objects and finalised after they are gone.
class ToolBoxPropertiesFormTest : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    InitializeToolBoxes();
    InitializeToolBoxAssociations();
    // Both associations are made before the form, because a test reads the form's rows before any
    // Execute and expects "Mine" among them.
    Unnamed = new TToolBoxAssociation(12, "", false);
    Named = new TToolBoxAssociation(13, "Mine", false);
    Factory = std::make_unique<TToolBoxFactory>(nullptr, "ToolBox", "ToolBox", TToolBoxTitleDragEvent{},
                                                TToolBoxAfterLoadEvent{});
    // These captions are the titles in use: "Colours" plays the other box, while "Tools" is the
    // one Preset gives the dialog as its own.
    for (const char* caption : {"Colours", "Tools"}) {
      auto* box = static_cast<TToolBox*>(Factory->CreateControl());
      box->SetCaption(caption);
      Boxes.emplace_back(box);
    }
    Form = std::make_unique<TToolBoxPropertiesForm>(nullptr);
  }
  void TearDown() override {
    // Released by hand, in reverse order of making, since members left to the destructor would
    // outlive the registries finalised below.
    Form.reset();
    Boxes.clear();
    Factory.reset();
    FinalizeToolBoxAssociations();
    FinalizeToolBoxes();
    DialogTest::TearDown();
  }
  // Sets fields only; the controls take them up when Execute runs. Neighbouring flags get opposite
  // values, so a control tied to the wrong field shows up.
  void Preset(bool isToolWindow) {
    Form->IsToolWindow = isToolWindow;
    Form->BoxCaption = "Tools";
    Form->TitleAlign = 2;
    Form->IsTitleWhenDocked = true, Form->IsTitleWhenFloat = false;
    Form->Kind = 0;
    Form->IsWidthLocked = true, Form->IsHeightLocked = false, Form->IsExpandLocked = true;
    Form->IsVisible = true, Form->IsLocked = false;
    Form->Association = Named;
  }
  std::vector<std::string> Rows() const { return Form->AssociationLookupComboBox->Items(); }

  TToolBoxAssociation* Unnamed = nullptr;
  TToolBoxAssociation* Named = nullptr;
  std::unique_ptr<TToolBoxFactory> Factory;
  std::vector<std::unique_ptr<TToolBox>> Boxes;
  std::unique_ptr<TToolBoxPropertiesForm> Form;
};

TEST_F(ToolBoxPropertiesFormTest, ControlsShowTheFieldsAndOkReadsThemBack) {
  Preset(true);
  Later.Post([&] {
    EXPECT_EQ(Form->CaptionEdit->Text(), "Tools");
    EXPECT_EQ(Form->TitleAlignLookupComboBox->ItemIndex(), 2);
    EXPECT_TRUE(Form->TitleWhenDockedCheckBox->Checked());
    // Kind 0 is the horizontal button and 1 the vertical one, which is what the read-back below
    // expects after the click.
    EXPECT_TRUE(Form->HorzRadioButton->Checked());
    EXPECT_FALSE(Form->VertRadioButton->Checked());
    // Each size box shows the negation of its lock.
    EXPECT_FALSE(Form->IsWidthCheckBox->Checked());
    EXPECT_TRUE(Form->IsHeightCheckBox->Checked());
    EXPECT_FALSE(Form->IsExpandCheckBox->Checked());
    EXPECT_EQ(Rows()[size_t(Form->AssociationLookupComboBox->ItemIndex())], "Mine");
    Form->CaptionEdit->SetText("Paints");
    Form->TitleAlignLookupComboBox->SetItemIndex(1);
    Form->TitleWhenFloatCheckBox->Click();
    ClickAt(Form->VertRadioButton, {4, 8});
    EXPECT_FALSE(Form->HorzRadioButton->Checked());
    ClickAt(Form->IsWidthCheckBox, {4, 8});
    Form->LockedCheckBox->Click();
    Form->VisibleCheckBox->Click();
    // Row 0 stands for no association and is read back as a null pointer.
    Form->AssociationLookupComboBox->SetItemIndex(0);
    Form->OkButton->Click();
  });
  ASSERT_TRUE(Form->Execute());
  EXPECT_EQ(Form->BoxCaption, "Paints");
  EXPECT_EQ(Form->TitleAlign, 1);
  EXPECT_TRUE(Form->IsTitleWhenFloat);
  EXPECT_TRUE(Form->IsTitleWhenDocked);
  EXPECT_EQ(Form->Kind, 1);
  // The width began locked, so its box was clear; one click checked it and OK stored the negation,
  // false. The other two boxes weren't touched and keep their locks.
  EXPECT_FALSE(Form->IsWidthLocked);
  EXPECT_FALSE(Form->IsHeightLocked);
  EXPECT_TRUE(Form->IsExpandLocked);
  EXPECT_FALSE(Form->IsVisible);
  EXPECT_TRUE(Form->IsLocked);
  EXPECT_EQ(Form->Association, nullptr);
}

TEST_F(ToolBoxPropertiesFormTest, SizeLocksBelongToToolWindowsOnly) {
  Preset(false);
  Later.Post([&] {
    for (TCheckBox* box : {Form->IsWidthCheckBox, Form->IsHeightCheckBox, Form->IsExpandCheckBox}) {
      EXPECT_FALSE(box->Enabled()) << box->Name;
      // A click on a disabled box must change nothing, so the checks below still find the negated
      // preset locks, and OK hands the same locks back.
      ClickAt(box, {4, 8});
    }
    EXPECT_FALSE(Form->IsWidthCheckBox->Checked());
    EXPECT_FALSE(Form->IsHeightCheckBox->Checked());
    EXPECT_TRUE(Form->IsExpandCheckBox->Checked());
    Form->OkButton->Click();
  });
  ASSERT_TRUE(Form->Execute());
  EXPECT_TRUE(Form->IsWidthLocked);
  EXPECT_FALSE(Form->IsHeightLocked);
  EXPECT_TRUE(Form->IsExpandLocked);
}

TEST_F(ToolBoxPropertiesFormTest, TitleOfAnotherBoxDisablesOk) {
  Preset(false);
  struct TStep {
    const char* Text;
    bool OkEnabled;
  };
  // The comparison ignores case, so "colours" clashes with "Colours". "tOOLS" is accepted although
  // a box named "Tools" exists, because that is the title the dialog was opened with.
  const TStep steps[] = {
      {"colours", false}, {"COLOURS", false}, {"tOOLS", true}, {"New box", true}, {"Tools", true}};
  Later.Post([&] {
    for (const TStep& s : steps) {
      Form->CaptionEdit->SetText(s.Text);
      EXPECT_EQ(Form->OkButton->Enabled(), s.OkEnabled) << s.Text;
    }
    // Cancels with a clashing title still in the edit, so the dialog closes while OK is disabled;
    // this is the state the second run must not inherit.
    Form->CaptionEdit->SetText("Colours");
    Form->CancelButton->Click();
  });
  EXPECT_FALSE(Form->Execute());
  // The next run starts with OK enabled again.
  Later.Post([&] {
    EXPECT_TRUE(Form->OkButton->Enabled());
    Form->OkButton->Click();
  });
  EXPECT_TRUE(Form->Execute());
}

TEST_F(ToolBoxPropertiesFormTest, UnnamedAssociationsAreNotListedAndAreKept) {
  const std::vector<std::string> rows = Rows();
  ASSERT_FALSE(rows.empty());
  EXPECT_EQ(std::count(rows.begin(), rows.end(), ""), 0);
  EXPECT_EQ(rows.back(), "Mine");
  // One row for no association, plus the registered ones, less the unnamed one: 5 associations
  // would give 1 + 5 - 1 = 5 rows.
  EXPECT_EQ(int32_t(rows.size()), 1 + ToolBoxes->AssociationCount() - 1);  // all but the unnamed one
  Preset(false);
  Form->Association = Unnamed;
  Later.Post([&] {
    // With its association not listed, no row is selected, and OK must take -1 as "leave the field
    // alone" rather than as no association.
    EXPECT_EQ(Form->AssociationLookupComboBox->ItemIndex(), -1);
    Form->OkButton->Click();
  });
  ASSERT_TRUE(Form->Execute());
  EXPECT_EQ(Form->Association, Unnamed);
  // Choosing a row replaces it.
  Later.Post([&] {
    // "Mine" is the last row, as checked above, so its index is the row count less one.
    Form->AssociationLookupComboBox->SetItemIndex(int32_t(rows.size()) - 1);
    Form->OkButton->Click();
  });
  ASSERT_TRUE(Form->Execute());
  EXPECT_EQ(Form->Association, Named);
}

TEST_F(ToolBoxPropertiesFormTest, CancelAndEscapeLeaveEveryField) {
  // Both ways out run on the same form, so Preset fills the fields again before each.
  for (bool byEscape : {false, true}) {
    Preset(true);
    Later.Post([&] {
      Form->CaptionEdit->SetText("Other");
      Form->VertRadioButton->Click();
      // Each edit would show if it were stored: this click would turn the height lock on, and row
      // 0 below would make the association null.
      Form->IsHeightCheckBox->Click();
      Form->AssociationLookupComboBox->SetItemIndex(0);
      if (byEscape)
        Escape(Form->CaptionEdit);
      else
        Form->CancelButton->Click();
    });
    EXPECT_FALSE(Form->Execute());
    EXPECT_EQ(Form->BoxCaption, "Tools");
    EXPECT_EQ(Form->Kind, 0);
    EXPECT_FALSE(Form->IsHeightLocked);
    EXPECT_EQ(Form->Association, Named);
  }
}

}  // namespace
