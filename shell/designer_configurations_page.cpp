// The Configurations page: the listed configuration files, used, saved
// under a name asked for, and removed.
#include <sys/stat.h>

#include <cstdio>

#include "foundation/program_paths.h"
#include "foundation/texts/txt_designer.h"
#include "platform/canvas.h"
#include "platform/colors.h"
#include "platform/exceptions.h"
#include "platform/owner_drawn_list_box.h"
#include "shell/designer_form.h"
#include "widgets/input_form.h"
#include "widgets/message_dialog.h"

namespace {

std::string WithoutExtension(const std::string& name) {
  // Only the last dot counts: "my.set.cfg" becomes "my.set".
  const size_t dot = name.rfind('.');
  return dot == std::string::npos ? name : name.substr(0, dot);
}

// The text with Name in place of its "%".
std::string Fill(const std::string& text, const std::string& name) {
  // Only the first "%" is replaced, and the inserted name isn't searched, so a name may contain
  // "%" itself.
  const size_t at = text.find('%');
  return at == std::string::npos ? text : text.substr(0, at) + name + text.substr(at + 1);
}

// Creates the missing folders from the outermost in, open to the owner only. False means that one
// of them could not be made.
bool CreateFolders(const std::string& folder) {
  std::string native = NativePath(folder), path;
  for (size_t i = 0; i < native.size(); ++i) {
    path += native[i];
    // The path is tried at each separator and at its end, so a trailing separator is optional. The
    // second look after a failed mkdir accepts a folder that someone else has created in the
    // meantime.
    if (native[i] == '/' || i + 1 == native.size())
      if (!IsExistingFolder(path) && mkdir(path.c_str(), 0700) != 0 && !IsExistingFolder(path)) return false;
  }
  return true;
}

}  // namespace

void TDesignerForm::FillConfigurations() {
  const int32_t selected = ConfigurationListBox->ItemIndex();
  // Row i of the list box must stay entry i of Configurations, as the drawing and the buttons use
  // one index for both.
  Configurations = ListConfigurations();
  std::vector<std::string> names;
  for (const TConfigurationEntry& entry : Configurations) names.push_back(WithoutExtension(entry.FileName));
  ConfigurationListBox->SetItems(names);
  const int32_t count = static_cast<int32_t>(names.size());
  // Keeps the row number, not the name. With the last of five rows selected and one removed, 4 is
  // not below 4, so row 3 is taken; an empty list gives -1.
  ConfigurationListBox->SetItemIndex(selected < count ? selected : count - 1);
  UpdateConfigurationButtons();
}

void TDesignerForm::ConfigurationListBoxDrawItem(TWinControl*, int32_t index, const TRect& rect,
                                                 uint8_t state, TCanvas* canvas) {
  canvas->FillRect(rect);
  // A row not found in both lists gets its background only. The two can differ in length for a
  // moment, while FillConfigurations has replaced one and not yet the other.
  if (index < 0 || index >= static_cast<int32_t>(Configurations.size()) ||
      index >= ConfigurationListBox->Count())
    return;
  // A selected row keeps the text colour given for the highlight.
  if (Configurations[size_t(index)].IsProtected && !(state & odSelected)) {
    // Half the text colour, half pure green.
    const TColor text = ColorToRGB(canvas->Font.GetColor());
    // Black text becomes (0, 127, 0) and white text (127, 255, 127).
    canvas->Font.SetColor(RGBColor(uint8_t(GetRValue(text) / 2), uint8_t((GetGValue(text) + 255) / 2),
                                   uint8_t(GetBValue(text) / 2)));
  }
  // The text is drawn without a background of its own, over the fill made above.
  canvas->Brush.SetStyle(bsClear);
  const std::string& text = ConfigurationListBox->Items()[size_t(index)];
  canvas->TextOut(rect.Left + 4, rect.Top + (rect.Height() - canvas->TextHeight(text)) / 2, text);
}

// Use acts on the chosen row and Remove on a chosen row of the user's own;
// Save asks for a name and needs none.
void TDesignerForm::UpdateConfigurationButtons() {
  const int32_t index = ConfigurationListBox->ItemIndex();
  const bool chosen = index >= 0 && index < static_cast<int32_t>(Configurations.size());
  ConfigurationUseButton->SetEnabled(chosen);
  ConfigurationRemoveButton->SetEnabled(chosen && !Configurations[size_t(index)].IsProtected);
}

void TDesignerForm::UseConfiguration() {
  const int32_t index = ConfigurationListBox->ItemIndex();
  if (index < 0 || index >= static_cast<int32_t>(Configurations.size())) return;
  if (OnUseConfiguration) OnUseConfiguration(this, Configurations[size_t(index)].Path);
  // The configuration just used may have changed anything the dialog shows, so more than this page
  // is refreshed.
  RefreshAll();
}

void TDesignerForm::SaveConfiguration() {
  const int32_t index = ConfigurationListBox->ItemIndex();
  std::string name;
  // A protected row leaves the suggestion empty, so that the name of a shipped configuration is
  // not put forward.
  if (index >= 0 && index < static_cast<int32_t>(Configurations.size()) &&
      !Configurations[size_t(index)].IsProtected)
    name = WithoutExtension(Configurations[size_t(index)].FileName);
  TInputForm input(nullptr);
  // The dialog writes its answer into name; a cancelled dialog and an empty name both end the
  // save.
  if (!input.Execute(dsgSaveCaption, dsgSavePrompt, name, FormHelpContext) || name.empty()) return;
  const std::string folder = DesignerUserFolder();
  const std::string target = folder + name + ".cfg";
  if (IsExistingFile(target)) {
    // Comes before the question about overwriting, so the user isn't asked to agree to something
    // that is then refused.
    if (IsRefusedSaveTarget(target)) {
      ShowMessageDialog(Fill(dsgSaveRefused, name), mtError, {mbOK}, 0);
      return;
    }
    if (ShowMessageDialog(Fill(dsgSaveOverwrite, name), mtConfirmation, mbYesNoCancel, 0) != mrYes) return;
  }
  // A folder that can't be made, a missing handler and an exception from the handler all end in
  // the same message.
  try {
    if (!CreateFolders(folder)) throw Exception(Fill(dsgSaveFailed, target));
    if (!OnSaveConfiguration) throw Exception(Fill(dsgSaveFailed, target));
    OnSaveConfiguration(this, target);
  } catch (const std::exception&) {
    ShowMessageDialog(Fill(dsgSaveFailed, target), mtError, {mbOK}, 0);
  }
  // Also done after a failure, so the list shows what is really on disk.
  FillConfigurations();
  // The saved configuration becomes the selected row.
  for (size_t i = 0; i < Configurations.size(); ++i)
    if (Configurations[i].Path == target) ConfigurationListBox->SetItemIndex(static_cast<int32_t>(i));
  // FillConfigurations has set the buttons for the row selected before; the selection may have
  // moved since.
  UpdateConfigurationButtons();
}

void TDesignerForm::RemoveConfiguration() {
  const int32_t index = ConfigurationListBox->ItemIndex();
  if (index < 0 || index >= static_cast<int32_t>(Configurations.size())) return;
  // A copy, because FillConfigurations replaces the vector that the entry comes from.
  const TConfigurationEntry entry = Configurations[size_t(index)];
  // The Delete key gets here without passing the button, so its disabled state is not enough to
  // protect a shipped file.
  if (entry.IsProtected) return;
  if (ShowMessageDialog(Fill(dsgRemoveQuestion, WithoutExtension(entry.FileName)), mtConfirmation,
                        mbYesNoCancel, 0) != mrYes)
    return;
  // A refusal of the file system is not reported: the list shows what is left.
  std::remove(NativePath(entry.Path).c_str());
  FillConfigurations();
}

void TDesignerForm::ConfigurationUseButtonClick(TObject*) { UseConfiguration(); }
void TDesignerForm::ConfigurationSaveButtonClick(TObject*) { SaveConfiguration(); }
void TDesignerForm::ConfigurationRemoveButtonClick(TObject*) { RemoveConfiguration(); }
void TDesignerForm::ConfigurationListBoxClick(TObject*) { UpdateConfigurationButtons(); }
void TDesignerForm::ConfigurationListBoxDblClick(TObject*) { UseConfiguration(); }

void TDesignerForm::ConfigurationListBoxKeyDown(TObject*, uint16_t& key, TShiftState) {
  if (key == VK_DELETE) {
    // Zero marks the key as handled, so the list box doesn't act on it as well.
    key = 0;
    RemoveConfiguration();
  }
}
