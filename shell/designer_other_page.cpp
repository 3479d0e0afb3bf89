// The Other page: the stamps folder, the colour-code format, the size of
// the tool box icons, the skin picture and the two behaviour options.
#include <algorithm>

#include "canvas/document_container.h"
#include "canvas/paint_tasks.h"
#include "controls/stamp_boxes.h"
#include "foundation/changes.h"
#include "foundation/color_formats.h"
#include "foundation/program_paths.h"
#include "foundation/standard_folders.h"
#include "foundation/text_conversion.h"
#include "foundation/texts/txt_designer.h"
#include "platform/folder_chooser.h"
#include "shell/designer_form.h"
#include "widgets/lookup_combo_box.h"
#include "widgets/skin.h"
#include "widgets/skin_size.h"

void TDesignerForm::ShowStampFolder() { StampFolderEdit->SetText(MakeRelativeFolder(StampsFolder)); }

void TDesignerForm::ShowBehaviourOptions() {
  IsOnePictureCheckBox->SetChecked(IsOnePicture);
  IsDrawOnDragCheckBox->SetChecked(IsDrawOnDrag);
}

void TDesignerForm::ApplyStampFolder(const std::string& folder) {
  SetStampFolder(MakeAbsoluteFolder(folder));
  ShowStampFolder();
}

void TDesignerForm::StampFolderEditExit(TObject*) { ApplyStampFolder(StampFolderEdit->Text()); }

void TDesignerForm::StampFolderEditKeyDown(TObject*, uint16_t& key, TShiftState) {
  if (key != VK_RETURN) return;
  key = 0;
  ApplyStampFolder(StampFolderEdit->Text());
}

void TDesignerForm::StampFolderLoadFlatButtonClick(TObject*) {
  // In the system's form: the folder is kept with a "\" at its end, which
  // names no folder here, and the chooser would open at its root instead.
  std::string folder = ResolvePath(StampsFolder);
  if (SelectDirectory(dsgStampFolderChoose, ExeFolder, folder)) ApplyStampFolder(folder);
}

// Hands the current folder over again: the stamp controls read it afresh,
// and an edit the user left half typed shows the folder in use.
void TDesignerForm::StampFolderClearFlatButtonClick(TObject*) { ApplyStampFolder(StampsFolder); }

void TDesignerForm::ColorFormatLookupComboBoxChange(TObject*) {
  const int32_t index = ColorFormatLookupComboBox->ItemIndex();
  if (IsUpdating || index < 0 || index > 2) return;
  IsUpdating = true;
  ColorFormat = static_cast<TColorFormat>(index);
  if (ColorFormatChanges) {
    // One bracket: both the change and the end-of-update handlers hear it.
    TUpdateScope bracket(*ColorFormatChanges);
    ColorFormatChanges->Changed(1);
  }
  IsUpdating = false;
}

void TDesignerForm::ColorFormatChanged(TObject*, int32_t) {
  if (IsUpdating) return;
  IsUpdating = true;
  ColorFormatLookupComboBox->SetItemIndex(static_cast<int32_t>(ColorFormat));
  IsUpdating = false;
}

void TDesignerForm::ApplyIconsSize() {
  int32_t value = SkinSize();
  bool isPercent = false;
  if (!ParseNumberPercent(IconsSizeEdit->Text(), value, isPercent)) value = SkinSize();
  // The registry clamps to 10..100; every gadget scales by its size.
  if (Skins) Skins->SetSize(value);
  IconsSizeEdit->SetText(std::to_string(SkinSize()) + "%");
}

void TDesignerForm::IconsSizeEditKeyDown(TObject*, uint16_t& key, TShiftState) {
  if (key != VK_RETURN) return;
  key = 0;
  ApplyIconsSize();
}

void TDesignerForm::IconsSizeEditExit(TObject*) { ApplyIconsSize(); }

void TDesignerForm::SkinEditChange(TObject*) {
  if (!IsUpdating && GlobalSkin) GlobalSkin->SetFileName(SkinEdit->Text());
}

void TDesignerForm::SkinEditExit(TObject*) {
  IsUpdating = true;
  SkinEdit->SetText(GlobalSkin ? GlobalSkin->FileName : std::string());
  IsUpdating = false;
}

void TDesignerForm::SkinLoadFlatButtonClick(TObject*) {
  OpenDialog->FileName = GlobalSkin ? FindSkinFile(SkinsFolder, GlobalSkin->FileName) : std::string();
  if (!OpenDialog->Execute()) return;
  const std::string& name = OpenDialog->FileName;
  const size_t slash = name.find_last_of("/\\");
  if (slash != std::string::npos) OpenDialog->InitialDir = name.substr(0, slash + 1);
  SkinEdit->SetText(name);
}

void TDesignerForm::SkinClearFlatButtonClick(TObject*) { SkinEdit->SetText(""); }

void TDesignerForm::SkinChanged(TObject* sender) {
  // The docks and the scheme follow in WatchSkinChanges; here the field.
  if (!GlobalSkin || sender != GlobalSkin || SkinEdit->Focused()) return;
  IsUpdating = true;
  SkinEdit->SetText(GlobalSkin->FileName);
  IsUpdating = false;
}
