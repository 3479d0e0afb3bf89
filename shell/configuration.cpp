// Loading and saving a whole configuration: the sections in file order
// ("Editor", "Desktop", "Commands", "FileHistory", "PaperStyles"), the tool
// boxes rebuilt, and the interface refreshed afterwards.
#include "shell/configuration.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "brushes/editor.h"
#include "canvas/area.h"
#include "canvas/document_container.h"
#include "document/file_history.h"
#include "document/image_defaults.h"
#include "foundation/command_line.h"
#include "foundation/program_paths.h"
#include "foundation/settings_data.h"
#include "platform/after_first_paint.h"
#include "shell/configuration_folders.h"
#include "shell/configuration_sections.h"
#include "shell/designer_form.h"
#include "shell/global_menu.h"
#include "shell/main_form.h"
#include "shell/paper_styles.h"
#include "widgets/command.h"
#include "widgets/file_dialogs.h"
#include "widgets/skin.h"
#include "widgets/skins_ahead.h"
#include "widgets/tool_box.h"
#include "widgets/tool_box_registry.h"

namespace {

constexpr int32_t MaxPictureSide = 16384;

// The path to open: the existing file in any letter case, else as given.
std::string SystemPath(const std::string& fileName) {
  const std::string resolved = ResolvePath(fileName);
  return resolved.empty() ? NativePath(fileName) : resolved;
}

void FreeToolBoxes() {
  if (GlobalMenu) GlobalMenu->ClearToolBoxItems();
  if (!ToolBoxes) return;
  const std::vector<TToolBox*> boxes = ToolBoxes->Boxes;
  for (auto box = boxes.rbegin(); box != boxes.rend(); ++box) delete *box;
}

void LoadCommands(TData& data) {
  TDataKeyScope block(data, "Commands");
  if (CommandList) CommandList->Load(&data);
}

void SaveCommands(TData& data) {
  TDataKeyScope block(data, "Commands");
  if (!CommandList) return;
  for (int32_t i = 0; i < CommandList->Count(); ++i) {
    TCommand* command = CommandList->Items(i);
    if (!command->IsStored()) continue;
    TDataKeyScope commandBlock(data, command->Id);
    command->Save(&data);
  }
}

void LoadFileHistory(TData& data, bool atStartup) {
  if (!data.KeyExists("FileHistory") || !FileHistory) return;
  TDataKeyScope block(data, "FileHistory");
  FileHistory->LoadHistory(data, atStartup);
  if (UseLastFolder && !FileHistory->LastDir.empty()) {
    if (FileOpenDialog) FileOpenDialog->InitialDir = FileHistory->LastDir;
    if (FileSaveDialog) FileSaveDialog->InitialDir = FileHistory->LastDir;
  }
}

// The defaults of new pictures. A paper picture that cannot be read leaves
// the paper as SetPaper left it.
void LoadPictureDefaults(TData& data) {
  TDataKeyScope block(data, "Default");
  int32_t width, height, color, jpegQuality;
  data.ReadInteger("Width", width, ImageDefaults.Width);
  data.ReadInteger("Height", height, ImageDefaults.Height);
  ImageDefaults.Width = std::clamp(width, 1, MaxPictureSide);
  ImageDefaults.Height = std::clamp(height, 1, MaxPictureSide);
  data.ReadInteger("PaperColor", color, static_cast<int32_t>(ImageDefaults.PaperColor));
  ImageDefaults.PaperColor = static_cast<TColor>(color);
  std::string paperFile;
  data.ReadString("PaperFileName", paperFile, "");
  uint8_t layout;
  data.ReadByte("PaperLayout", layout, 0);
  layout = paperFile.empty() ? 0 : std::min<uint8_t>(layout, plTile);
  try {
    SetPaper(paperFile, static_cast<TPaperLayout>(layout));
  } catch (...) {
  }
  data.ReadBool("IsZip", ImageDefaults.IsZip, true);
  data.ReadInteger("JPegQuality", jpegQuality, ImageDefaults.JPegQuality);
  ImageDefaults.JPegQuality = std::clamp(jpegQuality, 0, 100);
  data.ReadBool("IsPNGAlphaChannel", ImageDefaults.IsPNGAlphaChannel, true);
}

void SavePictureDefaults(TData& data) {
  TDataKeyScope styles(data, "PaperStyles");
  SavePaperStyles(&data);
  TDataKeyScope block(data, "Default");
  data.WriteInteger("Width", ImageDefaults.Width);
  data.WriteInteger("Height", ImageDefaults.Height);
  data.WriteInteger("PaperColor", static_cast<int32_t>(ImageDefaults.PaperColor));
  data.WriteString("PaperFileName", ImageDefaults.PaperFileName);
  data.WriteInteger("PaperLayout", ImageDefaults.PaperFileName.empty() ? 0 : ImageDefaults.PaperLayout);
  data.WriteBool("IsZip", ImageDefaults.IsZip);
  data.WriteInteger("JPegQuality", ImageDefaults.JPegQuality);
  data.WriteBool("IsPNGAlphaChannel", ImageDefaults.IsPNGAlphaChannel);
}

// The configuration whose icon waits for the first paint; a later load
// takes the place of one still waiting.
std::string IconAfterFirstPaint;

void LoadIconOf(const std::string& fileName, bool atStartup) {
  if (!atStartup) {
    IconAfterFirstPaint.clear();
    LoadApplicationIcon(fileName);
    return;
  }
  const bool queued = !IconAfterFirstPaint.empty();
  IconAfterFirstPaint = fileName;
  if (!queued)
    RunAfterFirstPaint([] {
      if (!IconAfterFirstPaint.empty())
        LoadApplicationIcon(std::exchange(IconAfterFirstPaint, std::string()));
    });
}

// The tree applied inside the brackets: every section in file order.
void ApplyConfiguration(TMainForm* form, TData& data, const std::string& fileName, bool atStartup) {
  // Held back to one notification each, closed in reverse order on every path.
  std::optional<TUpdateScope> areaBracket, commandBracket, editorBracket, boxBracket;
  if (Area) areaBracket.emplace(*Area->Changes);
  if (CommandList) commandBracket.emplace(*CommandList->Changes);
  if (Editor) editorBracket.emplace(*Editor->Changes);
  if (ToolBoxes) boxBracket.emplace(ToolBoxes->Changes);

  FreeToolBoxes();
  if (Skins) Skins->InvalidateAll(nullptr);
  {
    TDataKeyScope block(data, "Editor");
    if (Editor) LoadEditorSection(data);
  }
  {
    TDataKeyScope block(data, "Desktop");
    LoadDesktopSection(form, data);
  }
  if (DesignerForm) DesignerForm->ShowBehaviourOptions();
  // Once the desktop section has shown the main window: a window made while
  // an icon is set receives that icon twice (256 x 256 pixels and more, all
  // sent to the display), a window made before receives it once. At start-up
  // it waits for the first paint, which it has no part in.
  LoadIconOf(fileName, atStartup);
  LoadCommands(data);
  LoadFileHistory(data, atStartup);
  if (data.KeyExists("PaperStyles")) {
    TDataKeyScope block(data, "PaperStyles");
    LoadPaperStyles(&data);
    LoadPictureDefaults(data);
  } else {
    ResetPaperStyles();
  }
  boxBracket.reset();
  editorBracket.reset();
  commandBracket.reset();
  areaBracket.reset();
}

// What follows every load, whole or broken off: the menus, commands and
// caption follow the new workspace and the picture takes the focus. The
// Customize dialog that asked for the load shows the new lists and stays in
// front with the keyboard: the main window, shown again, went above it.
void RefreshInterface(TMainForm* form) {
  form->UpdateCaption();
  form->UpdateCommands();
  // Tins stored visible show only the painter's own, whether the painter
  // changed in the load or not.
  form->UpdateColorTins();
  form->UpdateMainMenu();
  if (GlobalMenu) GlobalMenu->RebuildToolBoxItems();
  const bool customizing = DesignerForm && DesignerForm->Visible();
  if (Area && Area->CanFocus()) {
    // The picture has the focus once the main window is active again.
    if (customizing)
      form->SetActiveControl(Area);
    else
      Area->SetFocus();
  }
  if (customizing) {
    DesignerForm->RefreshAll();
    DesignerForm->Show();
  }
}

}  // namespace

void LoadConfiguration(TMainForm* form, const std::string& fileName, bool atStartup) {
  // The whole file is read before anything changes.
  auto data = std::make_unique<TData>();
  data->LoadFromFile(SystemPath(fileName));
  // A load changes skins' files and sizes: none may still be loading ahead.
  FinishLoadingSkinsAhead();
  form->Hide();
  try {
    ApplyConfiguration(form, *data, fileName, atStartup);
  } catch (...) {
    if (!form->Visible()) form->Show();
    try {
      RefreshInterface(form);
    } catch (...) {
    }
    throw;
  }
  if (!form->Visible()) form->Show();
  RefreshInterface(form);
}

void SaveConfiguration(TMainForm* form, const std::string& fileName) {
  TData data;
  {
    TDataKeyScope block(data, "Editor");
    if (Editor) SaveEditorSection(data);
  }
  {
    TDataKeyScope block(data, "Desktop");
    SaveDesktopSection(form, data);
  }
  SaveCommands(data);
  if (FileHistory) {
    TDataKeyScope block(data, "FileHistory");
    FileHistory->SaveHistory(data);
  }
  SavePictureDefaults(data);
  data.SaveToFile(NativePath(fileName));
}
