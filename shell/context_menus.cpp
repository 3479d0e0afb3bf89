/*
 * Owns the eleven context menus from creation to release and lends them to the controls that open
 * them. InitializeContextMenus builds them along with one watcher, which hears the command list
 * and refreshes item visibility when commands go on or off. AttachContextMenus then hands out
 * pointers, and does nothing before the menus are made. FinalizeContextMenus works backwards: it
 * withdraws the lent pointers and handlers, deletes the watcher, and last frees the menus.
 */
#include "shell/context_menus.h"

#include <initializer_list>
#include <unordered_set>

#include "canvas/area.h"
#include "canvas/document_container.h"
#include "canvas/preview_color_popup.h"
#include "canvas/preview_task.h"
#include "canvas/selection_task.h"
#include "foundation/changes.h"
#include "shell/commands.h"
#include "shell/factories.h"
#include "shell/menu_pictures.h"
#include "widgets/command.h"

// This pointer also serves as the mark that the menus exist: InitializeContextMenus returns at
// once when it is set.
TBrushLocalMenu* BrushLocalMenu = nullptr;
TColorLocalMenu* ColorLocalMenu = nullptr;
TFrameLocalMenu* FrameLocalMenu = nullptr;
TPhaseLocalMenu* PhaseLocalMenu = nullptr;
TImageLocalMenu* ImageLocalMenu = nullptr;
TPreviewLocalMenu* PreviewLocalMenu = nullptr;
TOnionSkinLocalMenu* OnionSkinLocalMenu = nullptr;
TSelectionLocalMenu* SelectionLocalMenu = nullptr;
TStampLocalMenu* StampLocalMenu = nullptr;
TTransparencyLocalMenu* TransparencyLocalMenu = nullptr;
TZoomLocalMenu* ZoomLocalMenu = nullptr;

TCommandMenuItem* TCommandLocalMenu::AddCommand(TCommand* command, const char* picture, TMenuItem* parent) {
  // A nil command is passed on as it is, so the item is still made and keeps its place in the
  // order.
  TCommandMenuItem* item =
      TCommandMenuItem::CreateForCommand(command, picture ? MenuPicture(picture) : nullptr);
  (parent ? parent : Items())->Add(item);
  return item;
}

TCommandMenuItem* TCommandLocalMenu::AddRadio(TCommand* command, TMenuItem* parent) {
  TCommandMenuItem* item = AddCommand(command, nullptr, parent);
  item->RadioItem = true;
  return item;
}

TCommandMenuItem* TCommandLocalMenu::AddLine(TMenuItem* parent) { return AddHeader("-", parent); }

// The item answered can be given as Parent to later calls, which is how sub-menus are built.
TCommandMenuItem* TCommandLocalMenu::AddHeader(const std::string& caption, TMenuItem* parent) {
  TCommandMenuItem* item = TCommandMenuItem::CreateWithCaption(caption, nullptr, "");
  (parent ? parent : Items())->Add(item);
  return item;
}

namespace {

// Keeps the menus' item visibility in step with the commands being switched
// on and off, and opens the drawing area's menus for the area.
class TContextMenuWatcher : public TObject {
 public:
  void CommandListChanged(TObject*, int32_t flags) {
    // Other changes to the commands leave visibility alone, so only a change with the ccIsOn bit
    // costs a pass over the menus.
    if ((uint32_t(flags) & ccIsOn) == 0) return;
    UpdateAll();
  }
  static void UpdateAll() {
    for (TMenu* menu : std::initializer_list<TMenu*>{
             BrushLocalMenu, ColorLocalMenu, FrameLocalMenu, PhaseLocalMenu, ImageLocalMenu, PreviewLocalMenu,
             OnionSkinLocalMenu, SelectionLocalMenu, StampLocalMenu, TransparencyLocalMenu, ZoomLocalMenu})
      if (menu) UpdateMenuVisibility(menu);
  }
  void AreaPopup(TObject*, TComponent* menu, TPoint screen) {
    // The handler receives a plain component; one that is no local menu, or a missing area, opens
    // nothing.
    auto* local = dynamic_cast<TLocalMenu*>(menu);
    if (!local || !Area) return;
    local->PopupComponent = Area;
    local->PopupEx(screen.X, screen.Y, 0, TRect{});
  }
};

TContextMenuWatcher* Watcher = nullptr;

// Items whose command is gone (the command list was made anew while the
// menus lived) forget it without touching it.
void ForgetDeadCommands(TMenuItem* item, const std::unordered_set<const TCommand*>& live) {
  // The pointer is only compared by address with the live commands, because reading through it
  // would touch freed memory. The recursion below reaches items in sub-menus too.
  if (auto* commandItem = dynamic_cast<TCommandMenuItem*>(item))
    if (commandItem->Command && !live.count(commandItem->Command)) commandItem->Command = nullptr;
  for (int32_t i = 0; i < item->Count(); ++i) ForgetDeadCommands(item->Items(i), live);
}

template <typename T>
void Free(T*& menu, const std::unordered_set<const TCommand*>& live) {
  // Forgetting comes before the delete, so destroying the items meets no pointer to a command that
  // is gone. The menu is taken by reference so that the global itself becomes nil.
  if (menu) ForgetDeadCommands(menu->Items(), live);
  delete menu;
  menu = nullptr;
}

}  // namespace

void InitializeContextMenus() {
  if (BrushLocalMenu) return;
  // The command set must exist by now: the organiser menus read CommandSet in their constructors
  // without a test.
  BrushLocalMenu = new TBrushLocalMenu();
  ColorLocalMenu = new TColorLocalMenu();
  FrameLocalMenu = new TFrameLocalMenu();
  PhaseLocalMenu = new TPhaseLocalMenu();
  ImageLocalMenu = new TImageLocalMenu();
  PreviewLocalMenu = new TPreviewLocalMenu();
  OnionSkinLocalMenu = new TOnionSkinLocalMenu();
  SelectionLocalMenu = new TSelectionLocalMenu();
  StampLocalMenu = new TStampLocalMenu();
  TransparencyLocalMenu = new TTransparencyLocalMenu();
  ZoomLocalMenu = new TZoomLocalMenu();
  Watcher = new TContextMenuWatcher();
  if (CommandList)
    CommandList->Changes->AddChangeHandler(MakeMethod(Watcher, &TContextMenuWatcher::CommandListChanged));
  // The handler hears only later changes, so the first state has to be set here, once all the
  // menus stand.
  TContextMenuWatcher::UpdateAll();
}

void FinalizeContextMenus() {
  // The handler must leave the list before the watcher is deleted, or the next change would call a
  // freed object.
  if (Watcher && CommandList)
    CommandList->Changes->RemoveChangeHandler(MakeMethod(Watcher, &TContextMenuWatcher::CommandListChanged));
  // Each loan is withdrawn only if it is still ours; a menu or handler set by someone else since
  // then stays in place.
  if (Area && Watcher && Area->OnPopupMenu == MakeMethod(Watcher, &TContextMenuWatcher::AreaPopup))
    Area->OnPopupMenu = {};
  if (auto* selection = dynamic_cast<TSelectionTask*>(SelectionTask))
    if (selection->PopupMenu == SelectionLocalMenu) selection->PopupMenu = nullptr;
  if (auto* preview = dynamic_cast<TPreviewTask*>(PreviewTask))
    if (preview->PopupMenu == PreviewLocalMenu) preview->PopupMenu = nullptr;
  if (PreviewColorPopup && PreviewColorPopup->PopupMenu() == ColorLocalMenu)
    PreviewColorPopup->SetPopupMenu(nullptr);
  delete Watcher;
  Watcher = nullptr;
  // Without a command list this set stays empty, and every item then forgets its command.
  std::unordered_set<const TCommand*> live;
  if (CommandList)
    for (int32_t i = 0; i < CommandList->Count(); ++i) live.insert(CommandList->Items(i));
  Free(BrushLocalMenu, live);
  Free(ColorLocalMenu, live);
  Free(FrameLocalMenu, live);
  Free(PhaseLocalMenu, live);
  Free(ImageLocalMenu, live);
  Free(PreviewLocalMenu, live);
  Free(OnionSkinLocalMenu, live);
  Free(SelectionLocalMenu, live);
  Free(StampLocalMenu, live);
  Free(TransparencyLocalMenu, live);
  Free(ZoomLocalMenu, live);
}

void AttachContextMenus() {
  if (!Watcher) return;
  // The cast gives nil for a missing task as well as for one of another class, so either is passed
  // over.
  if (auto* selection = dynamic_cast<TSelectionTask*>(SelectionTask))
    selection->PopupMenu = SelectionLocalMenu;
  if (auto* preview = dynamic_cast<TPreviewTask*>(PreviewTask)) preview->PopupMenu = PreviewLocalMenu;
  if (PreviewColorPopup) PreviewColorPopup->SetPopupMenu(ColorLocalMenu);
  if (Area) Area->OnPopupMenu = MakeMethod(Watcher, &TContextMenuWatcher::AreaPopup);
}

void FillFactoryMenus(TFactoryMenus& menus) {
  // These are copies of the pointers as they stand now, so the struct has to be filled after
  // InitializeContextMenus. The preview menu is not among them; AttachContextMenus places it.
  menus.Brush = BrushLocalMenu;
  menus.Stamp = StampLocalMenu;
  menus.Color = ColorLocalMenu;
  menus.Frame = FrameLocalMenu;
  menus.Image = ImageLocalMenu;
  menus.OnionSkin = OnionSkinLocalMenu;
  menus.Phase = PhaseLocalMenu;
  menus.Selection = SelectionLocalMenu;
  menus.Transparency = TransparencyLocalMenu;
  menus.Zoom = ZoomLocalMenu;
}

void PopupStampMenu(const TRect& dropRect, TPoint screenPoint, TLocalMenu* menu) {
  if (!menu) menu = StampLocalMenu;
  if (!menu || !Area) return;
  // Stored before the menu opens, so that a command picked from it finds the rectangle.
  if (CommandSet) CommandSet->StampDropRect = dropRect;
  // The area holds the menu while it is up, so help and hints find it there.
  Area->SetPopupMenu(menu);
  menu->PopupComponent = Area;
  try {
    menu->Popup(screenPoint.X, screenPoint.Y);
  } catch (...) {
    // An exception must not leave the area holding this menu, so both links are undone here as on
    // the normal way out, and the exception goes on to the caller.
    menu->PopupComponent = nullptr;
    Area->SetPopupMenu(nullptr);
    throw;
  }
  menu->PopupComponent = nullptr;
  Area->SetPopupMenu(nullptr);
}
