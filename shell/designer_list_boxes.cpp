// The Customize dialog's two list boxes. They live apart from the pages
// because the list box header cannot meet the menus header in one file.
#include "platform/owner_drawn_list_box.h"
#include "shell/designer_form.h"

void TDesignerForm::CreateConfigurationListBox(TWinControl* page) {
  ConfigurationListBox = new TListBox(this);
  ConfigurationListBox->Name = "ConfigurationListBox";
  ConfigurationListBox->SetParent(page);
  ConfigurationListBox->SetBounds(0, 0, 209, 193);
  ConfigurationListBox->SetStyle(lbOwnerDrawFixed);
  ConfigurationListBox->SetItemHeight(16);
  ConfigurationListBox->OnClick = TNotifyEvent(this, &TDesignerForm::ConfigurationListBoxClick);
  ConfigurationListBox->OnDblClick = TNotifyEvent(this, &TDesignerForm::ConfigurationListBoxDblClick);
  ConfigurationListBox->OnKeyDown = TKeyEvent(this, &TDesignerForm::ConfigurationListBoxKeyDown);
  ConfigurationListBox->OnDrawItem = TDrawItemEvent(this, &TDesignerForm::ConfigurationListBoxDrawItem);
}

void TDesignerForm::CreateShortCutsListBox(TWinControl* page) {
  ShortCutsListBox = new TListBox(this);
  ShortCutsListBox->Name = "ShortCutsListBox";
  ShortCutsListBox->SetParent(page);
  ShortCutsListBox->SetBounds(264, 24, 153, 121);
  ShortCutsListBox->SetItemHeight(13);
  ShortCutsListBox->OnClick = TNotifyEvent(this, &TDesignerForm::ShortCutsListBoxClick);
  ShortCutsListBox->OnDblClick = TNotifyEvent(this, &TDesignerForm::ShortCutsListBoxDblClick);
}

void TDesignerForm::ShowShortCutRows(const std::vector<std::string>& rows) {
  // The chosen row stays chosen while it still exists.
  const int32_t selected = ShortCutsListBox->ItemIndex();
  ShortCutsListBox->SetItems(rows);
  if (selected < ShortCutsListBox->Count()) ShortCutsListBox->SetItemIndex(selected);
}

int32_t TDesignerForm::ChosenShortCutRow() const { return ShortCutsListBox->ItemIndex(); }
