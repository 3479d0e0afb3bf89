// The "Desktop" section: skin, colour model, onion skins, zoom, behaviour,
// the main window's placement, the four border docks with the boxes docked
// in them, the floating tool bars and tool windows, and the association
// flags. Docked boxes are items of their border dock; floating ones are
// numbered blocks of their own, from 0 without gaps.
#include <algorithm>
#include <string>
#include <vector>

#include "canvas/area.h"
#include "canvas/color_box.h"
#include "canvas/document_container.h"
#include "canvas/paint_tasks.h"
#include "controls/stamp_boxes.h"
#include "foundation/color_formats.h"
#include "foundation/geometry.h"
#include "foundation/program_paths.h"
#include "foundation/settings_data.h"
#include "foundation/standard_folders.h"
#include "foundation/texts/txt_consts.h"
#include "platform/forms.h"
#include "shell/configuration_sections.h"
#include "shell/main_form.h"
#include "shell/splash_form.h"
#include "widgets/border_dock.h"
#include "widgets/factory.h"
#include "widgets/skin.h"
#include "widgets/tool_bar.h"
#include "widgets/tool_box_registry.h"
#include "widgets/tool_window.h"

namespace {

// Carries the workspace's look and layout between a settings tree and the running program, one
// named block at a time. Loading applies each value straight to shared objects such as the area,
// the skins and the tool box registry: first appearance and behaviour, then the main window, then
// the border docks, then the floating boxes, which are created anew, and last a round that tells
// the loaded controls the layout is complete. Saving walks the same blocks under the same keys, so
// a key changed on one side must change on the other. A block stays open as long as its scope
// object lives, so the C++ braces decide where each value lands in the tree.
std::string NumberedKey(const char* name, int32_t n) {
  return std::string(name) + "[" + std::to_string(n) + "]";
}

// The form's own factory wins over the one registered under the id. The result can be null, and
// both the loading and the saving of floating boxes then do nothing.
TFactory* ToolBarMaker(TMainForm* form) {
  if (form->ToolBarFactory) return form->ToolBarFactory;
  return FactoryList ? FactoryList->FindById("ToolBar") : nullptr;
}

TFactory* ToolWindowMaker(TMainForm* form) {
  if (form->ToolWindowFactory) return form->ToolWindowFactory;
  return FactoryList ? FactoryList->FindById("ToolWindow") : nullptr;
}

// The border docks in the order the section holds them.
struct TDockEntry {
  // Key names the block in the file. Dock may be null, so users of the entry test it before
  // handing it to the factory.
  const char* Key;
  TBorderDock* Dock;
};
// Loading and saving both walk this list, so its order is the order of the dock blocks in the
// file.
std::vector<TDockEntry> BorderDocks(TMainForm* form) {
  return {{"TopDock", form->TopDock},
          {"BottomDock", form->BottomDock},
          {"LeftDock", form->LeftDock},
          {"RightDock", form->RightDock}};
}

// Trailing slashes are dropped before comparing, so "/art/stamps/" equals "/art/stamps". The size
// test keeps a lone "/" from shrinking to nothing. Letter case still counts in the comparison
// itself.
bool SameFolderText(const std::string& a, const std::string& b) {
  std::string x = NativePath(a), y = NativePath(b);
  while (x.size() > 1 && x.back() == '/') x.pop_back();
  while (y.size() > 1 && y.back() == '/') y.pop_back();
  return x == y;
}

// The fallbacks here are fixed values, not the running ones: a file without these keys sets the
// size to 32 instead of keeping the present size.
void LoadAppearance(TData& data) {
  TDataKeyScope block(data, "Appearance");
  int32_t size;
  data.ReadInteger("Skin.Size", size, 32);
  if (Skins) Skins->SetSize(size);
  std::string skin;
  data.ReadString("Skin.FileName", skin, "");
  if (GlobalSkin) GlobalSkin->SetFileName(skin);
}

void LoadColor(TData& data) {
  TDataKeyScope block(data, "Color");
  int32_t model, format;
  data.ReadInteger("Model", model, cmHSV);
  // Clamped before the cast, so a number outside the three models still gives one of them: 7
  // becomes 2 and -1 becomes 0.
  if (ColorBoxList) ColorBoxList->SetModel(static_cast<TColorModel>(std::clamp(model, 0, 2)));
  data.ReadInteger("Format", format, cfDecimal);
  ColorFormat = static_cast<TColorFormat>(std::clamp(format, 0, 2));
}

void LoadOnionSkins(TData& data) {
  TDataKeyScope block(data, "OnionSkins");
  // Folds three separate yes/no keys into one bit set. With useCurrent a missing key keeps its bit
  // from current; without it a missing key means off. Prev and Next true with PrevTwo false give
  // osPrev | osNext.
  const auto readSet = [&data](const char* prevTwo, const char* prev, const char* next, TOnionSkins current,
                               bool useCurrent) {
    bool a, b, c;
    data.ReadBool(prevTwo, a, useCurrent && (current & osPrevTwo));
    data.ReadBool(prev, b, useCurrent && (current & osPrev));
    data.ReadBool(next, c, useCurrent && (current & osNext));
    return static_cast<TOnionSkins>((a ? osPrevTwo : 0) | (b ? osPrev : 0) | (c ? osNext : 0));
  };
  // A file that lacks these keys turns the shown skins off.
  const TOnionSkins shown = readSet("PrevTwo", "Prev", "Next", 0, false);
  TDataKeyScope last(data, "Last");
  // Read inside the nested "Last" block, with the running set as fallback, or osPrev alone when
  // there is no area.
  const TOnionSkins remembered =
      readSet("LastPrevTwo", "LastPrev", "LastNext", Area ? Area->LastOnionSkins : TOnionSkins(osPrev), true);
  if (!Area) return;
  // The remembered set is applied second, so the stored one stands whatever the first call does to
  // it.
  Area->SetOnionSkins(shown);
  Area->SetLastOnionSkins(remembered);
}

// Level, grid and transparency go to the area in one call. Missing keys give 100 with both options
// on, not the present view.
void LoadZoom(TData& data) {
  TDataKeyScope block(data, "Zoom");
  int32_t level;
  bool grid, transparent;
  data.ReadInteger("Level", level, 100);
  data.ReadBool("IsGrid", grid, true);
  data.ReadBool("IsTransparent", transparent, true);
  if (Area) Area->SetZoom(level, grid, transparent);
}

void LoadBehavior(TData& data) {
  TDataKeyScope block(data, "Behavior");
  data.ReadBool("IsOnePicture", IsOnePicture, false);
  data.ReadBool("IsDrawOnDrag", IsDrawOnDrag, false);
  // Without a stored folder the stamps return to the one under the program's folder, even if
  // another is in use now.
  std::string folder = ExeFolder + txtStampsFolder;
  if (data.KeyExists("StampsDir")) data.ReadString("StampsDir", folder, folder);
  // One folder in another spelling is no move.
  if (SameFolderText(MakeAbsoluteFolder(folder), StampsFolder)) return;
  SetStampFolder(MakeAbsoluteFolder(folder));
}

// The stored rectangle keeps its size, up to the desktop's, and moves inside it.
void LoadMainPlacement(TMainForm* form, TData& data) {
  TRect bounds;
  bool maximized;
  {
    // The nested "AltLayout" block has an "IsMaximized" of its own, so the two flags do not
    // collide. When it is missing, the alternate layout takes the opposite of the main window's
    // state.
    TDataKeyScope block(data, "Main");
    data.ReadRect("BoundsRect", bounds, form->BoundsRect());
    data.ReadBool("IsMaximized", maximized, form->WindowState() == wsMaximized);
    TDataKeyScope alt(data, "AltLayout");
    data.ReadBool("IsMaximized", AltLayout.IsMaximized, !maximized);
    data.ReadInteger("ZoomLevel", AltLayout.ZoomLevel, 100);
    AltLayout.ZoomLevel = std::clamp(AltLayout.ZoomLevel, MinZoom, MaxZoom);
  }
  const TRect desktop = Screen ? Screen->DesktopRect() : TRect{};
  if (!IsEmptyRect(desktop)) {
    // The size is limited before the place, because the right and bottom limits depend on it. On a
    // desktop from 0 to 1920, a window stored at left 1800 with width 800 moves to 1920 - 800 =
    // 1120; a stored width of 2500 becomes 1920 and left becomes 0.
    const int32_t width = std::clamp(bounds.Width(), 1, desktop.Width());
    const int32_t height = std::clamp(bounds.Height(), 1, desktop.Height());
    const int32_t left = std::clamp(bounds.Left, desktop.Left, desktop.Right - width);
    const int32_t top = std::clamp(bounds.Top, desktop.Top, desktop.Bottom - height);
    bounds = MoveRectInside(MakeBounds(left, top, width, height), desktop);
  }
  // Placed, sized and in its state before it is shown, so that it appears
  // where it stays; the stored place stands for centring on the screen.
  form->SetWindowState(wsNormal);
  // Set while the window is in its normal state and before any maximizing, so the stored rectangle
  // is the one for the unmaximized window.
  form->SetBoundsRect(bounds);
  if (maximized) form->SetWindowState(wsMaximized);
  const TPosition position = form->Position;
  form->Position = poDesigned;
  form->Show();
  // Put back so that the load does not change the form's own positioning mode for good.
  form->Position = position;
}

// Every block Name[0], Name[1], ... while it exists becomes a new box.
void LoadFloatingBoxes(TData& data, const char* name, TFactory* factory) {
  if (!factory) return;
  // Stops at the first missing number: with blocks 0, 1 and 3 only two boxes are made. The block
  // closes at the end of each turn, so the next key is looked up beside it and not inside it.
  for (int32_t n = 0; data.KeyExists(NumberedKey(name, n)); ++n) {
    TDataKeyScope block(data, NumberedKey(name, n));
    TControl* box = factory->CreateControl();
    if (box) factory->LoadControl(box, &data);
  }
}

// Every loaded control hears that the whole layout is in.
void AfterLoad(TMainForm* form) {
  // The loops run over copies of the lists, so a handler that adds or removes entries cannot
  // invalidate them. Within a box its items are told before the box itself, and the border docks
  // come last.
  if (ToolBoxes)
    for (TToolBox* box : std::vector<TToolBox*>(ToolBoxes->Boxes)) {
      for (TDockItem* item : std::vector<TDockItem*>(box->Items))
        if (item->Factory && item->Control) item->Factory->AfterLoad(item->Control);
      if (box->Factory) box->Factory->AfterLoad(box);
    }
  if (BorderDockFactory)
    for (TBorderDock* dock : {form->TopDock, form->LeftDock, form->RightDock, form->BottomDock})
      if (dock) BorderDockFactory->AfterLoad(dock);
}

void SaveFloatingBoxes(TData& data, const char* name, TFactory* factory) {
  if (!factory || !ToolBoxes) return;
  int32_t n = 0;
  for (TToolBox* box : ToolBoxes->Boxes) {
    // Docked boxes are left to their dock's block. The number advances only for boxes written,
    // which keeps the numbering free of the gaps that would end a load early.
    if (box->Factory != factory || box->IsDocked()) continue;
    TDataKeyScope block(data, NumberedKey(name, n++));
    factory->SaveControl(box, &data);
  }
}

// Counts undocked boxes whatever their factory: two bars and three windows give 5.
int32_t FloatingBoxCount() {
  int32_t count = 0;
  if (ToolBoxes)
    for (const TToolBox* box : ToolBoxes->Boxes)
      if (!box->IsDocked()) ++count;
  return count;
}

}  // namespace

// Expects the caller to have opened the "Desktop" block and removed the old tool boxes, since the
// floating boxes read here are added as new ones.
void LoadDesktopSection(TMainForm* form, TData& data) {
  LoadAppearance(data);
  LoadColor(data);
  LoadOnionSkins(data);
  LoadZoom(data);
  LoadBehavior(data);
  // Without this block the window keeps its bounds and stays hidden here; LoadConfiguration shows
  // it afterwards.
  if (data.KeyExists("Main")) LoadMainPlacement(form, data);
  for (const TDockEntry& entry : BorderDocks(form)) {
    TDataKeyScope block(data, entry.Key);
    if (entry.Dock && BorderDockFactory) BorderDockFactory->LoadControl(entry.Dock, &data);
  }
  // "Count" is written for readers of the file; the blocks themselves tell.
  int32_t count;
  data.ReadInteger("Count", count, 0);
  (void)count;
  LoadFloatingBoxes(data, "ToolBar", ToolBarMaker(form));
  LoadFloatingBoxes(data, "ToolWindow", ToolWindowMaker(form));
  // The main window may just have been shown above the splash form.
  if (SplashForm) SplashForm->BringToTop();
  AfterLoad(form);
  // This block stays open to the end of the function, so anything read after this line would be
  // looked up inside "Associations".
  TDataKeyScope block(data, "Associations");
  if (ToolBoxes) ToolBoxes->LoadFlags(&data);
}

void SaveDesktopSection(TMainForm* form, TData& data) {
  {
    TDataKeyScope block(data, "Appearance");
    data.WriteInteger("Skin.Size", Skins ? Skins->Size : 32);
    data.WriteString("Skin.FileName", GlobalSkin ? GlobalSkin->FileName : std::string());
  }
  {
    TDataKeyScope block(data, "Color");
    data.WriteInteger("Model", ColorBoxList ? ColorBoxList->Model : cmHSV);
    data.WriteInteger("Format", ColorFormat);
  }
  {
    TDataKeyScope block(data, "OnionSkins");
    const TOnionSkins shown = Area ? Area->OnionSkins : 0;
    const TOnionSkins last = Area ? Area->LastOnionSkins : TOnionSkins(osPrev);
    data.WriteBool("PrevTwo", shown & osPrevTwo);
    data.WriteBool("Prev", shown & osPrev);
    data.WriteBool("Next", shown & osNext);
    TDataKeyScope remembered(data, "Last");
    data.WriteBool("LastPrevTwo", last & osPrevTwo);
    data.WriteBool("LastPrev", last & osPrev);
    data.WriteBool("LastNext", last & osNext);
  }
  {
    TDataKeyScope block(data, "Zoom");
    data.WriteInteger("Level", Area ? Area->Zoom : 100);
    data.WriteBool("IsGrid", Area ? Area->IsGrid : true);
    data.WriteBool("IsTransparent", Area ? Area->IsTransparent : true);
  }
  {
    TDataKeyScope block(data, "Behavior");
    data.WriteBool("IsOnePicture", IsOnePicture);
    data.WriteBool("IsDrawOnDrag", IsDrawOnDrag);
    // Written relative to match LoadBehavior, which makes the stored folder absolute again before
    // comparing or using it.
    data.WriteString("StampsDir", MakeRelativeFolder(StampsFolder));
  }
  {
    TDataKeyScope block(data, "Main");
    data.WriteRect("BoundsRect", form->BoundsRect());
    data.WriteBool("IsMaximized", form->WindowState() == wsMaximized);
    TDataKeyScope alt(data, "AltLayout");
    data.WriteBool("IsMaximized", AltLayout.IsMaximized);
    data.WriteInteger("ZoomLevel", AltLayout.ZoomLevel);
  }
  for (const TDockEntry& entry : BorderDocks(form)) {
    TDataKeyScope block(data, entry.Key);
    if (entry.Dock && BorderDockFactory) BorderDockFactory->SaveControl(entry.Dock, &data);
  }
  // No inner block is open here, so the number lands directly in the section, beside the dock and
  // box blocks.
  data.WriteInteger("Count", FloatingBoxCount());
  SaveFloatingBoxes(data, "ToolBar", ToolBarMaker(form));
  SaveFloatingBoxes(data, "ToolWindow", ToolWindowMaker(form));
  TDataKeyScope block(data, "Associations");
  if (ToolBoxes)
    for (const TToolBoxAssociation* association : ToolBoxes->Associations)
      data.WriteString("Flags[" + std::to_string(association->Id) + "]", std::to_string(association->Flags));
}
