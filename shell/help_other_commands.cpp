// The help commands (the help index, context help from the control under
// the pointer, the guide pages, About) and the other commands: reload the
// skins, swap to the other layout, and take a snapshot of the active window.
#include <algorithm>
#include <memory>

#include "canvas/area.h"
#include "canvas/document_container.h"
#include "canvas/task.h"
#include "document/document_changes.h"
#include "document/document_list.h"
#include "document/frames.h"
#include "document/images.h"
#include "foundation/changes.h"
#include "foundation/texts/txt_stampanim.h"
#include "foundation/undo.h"
#include "platform/controls.h"
#include "platform/forms.h"
#include "platform/menus.h"
#include "raster/foreground_capture.h"
#include "raster/pixels.h"
#include "shell/about_form.h"
#include "shell/command_families.h"
#include "shell/commands.h"
#include "shell/guide_pages.h"
#include "shell/help_context_walk.h"
#include "shell/main_form.h"
#include "widgets/dock.h"
#include "widgets/dock_item.h"
#include "widgets/gadgets.h"
#include "widgets/skin.h"
#include "widgets/tool_box_registry.h"
#include "widgets/widget.h"

// A null control gives 0 too, because both casts then yield null. ContextHelpFor relies on that
// when it passes on what FindControl returns.
int32_t OwnHelpContext(const TControl* control) {
  if (const auto* widget = dynamic_cast<const TWidget*>(control)) return widget->HelpContext;
  if (const auto* gadget = dynamic_cast<const TGadget*>(control)) return gadget->HelpContext;
  return 0;
}

// The nearest context wins: a button without one, in a box with 12, gives 12. A null Control skips
// the loop and gives 0, so the caller goes on to its next source.
int32_t HelpContextUnder(const TControl* control) {
  for (; control; control = control->Parent())
    if (int32_t context = OwnHelpContext(control)) return context;
  return 0;
}

// The sources are tried from the most particular to the most general, and the first non-zero
// context ends the search. A menu item as Sender skips the pointer, the focus and the modes, and
// goes straight to the level page.
int32_t ContextHelpFor(const TCommands& set, TObject* sender) {
  if (!dynamic_cast<TMenuItem*>(sender)) {
    // Disabled controls too: their page says why they are off.
    if (int32_t context = HelpContextUnder(FindDragTarget(GetCursorPos(), true))) return context;
    // This walk climbs window handles, not control parents, so a window with no context of its
    // own, or with no control behind it, is passed over and its parent is tried.
    for (HWND wnd = GetFocus(); wnd; wnd = GetParent(wnd))
      if (int32_t context = OwnHelpContext(FindControl(wnd))) return context;
    // The modes count when the area itself has the focus and nothing above gave a context. A
    // context set on the area or on one of its parent windows would hide both mode pages.
    const bool areaFocused = Area && Area->Focused();
    if (areaFocused && SelectionTask && SelectionTask->IsCurrent) return set.SelectionModeHelpContext;
    if (areaFocused && PreviewTask && PreviewTask->IsCurrent) return set.PreviewModeHelpContext;
  }
  // One-picture mode has two levels, told apart by whether the selection commands are on. With
  // several pictures that switch plays no part.
  if (IsOnePicture) return set.SelectionCommandsOn ? set.JuniorLevelHelpContext : set.SimpleLevelHelpContext;
  return set.AdvancedLevelHelpContext;
}

namespace {

void ReloadSkin(TCommand*, TObject*) {
  // The skins are invalidated before the docks, so that the repaints asked for below come after
  // the old skins were given up. Without a dock list the work ends here.
  if (Skins) Skins->InvalidateAll(nullptr);
  if (!DockList) return;
  for (TDock* dock : DockList->Items) {
    dock->Invalidate();
    for (TDockItem* item : dock->Items) {
      auto* widget = dynamic_cast<TWidget*>(item->Control);
      if (!widget) continue;
      // The frame around a widget is invalidated apart from its client area, so both calls are
      // needed. The rectangle covers the widget's full size.
      widget->InvalidateNC(MakeSizeRect(widget->Width(), widget->Height()));
      widget->Invalidate();
    }
  }
}

// Exchanges the window state and zoom with those in AltLayout, so a second run swaps back. A
// normal window at zoom 4 with a maximised 8 stored becomes maximised at 8, and AltLayout then
// holds normal and 4.
void SwapLayout(TCommand*, TObject*) {
  // Held by pointer because there may be no tool-box registry. The scope stays open until the
  // function returns, so it also covers the relayout at the end.
  std::unique_ptr<TUpdateScope> bracket;
  if (ToolBoxes) bracket = std::make_unique<TUpdateScope>(ToolBoxes->Changes);
  const bool wasMaximized = MainForm && MainForm->WindowState() == wsMaximized;
  // Both live values are read before anything is set; read later, they would already be the
  // alternate ones. Without an area the stored zoom is written back unchanged.
  const int32_t zoom = Area ? Area->Zoom : AltLayout.ZoomLevel;
  if (MainForm) MainForm->SetWindowState(AltLayout.IsMaximized ? wsMaximized : wsNormal);
  if (Area) Area->SetZoom(AltLayout.ZoomLevel, Area->IsGrid, Area->IsTransparent);
  AltLayout.IsMaximized = wasMaximized;
  AltLayout.ZoomLevel = zoom;
  RelayoutRequestedDocks();
}

// The frame takes the snapshot as its picture, hot spot in its middle, and
// keeps its paper.
void SetUpFromSnapshot(TFrame* frame, TPixels* shot) {
  // The halves are whole numbers, rounded down: a shot of 101 by 50 gets its hot spot at (50, 25).
  frame->Setup(shot, frame->PaperColor, TPoint{shot->Width / 2, shot->Height / 2}, frame->PaperPicture.get());
}

// In one-picture mode the shot replaces the current frame; otherwise it becomes a new image after
// the selection. When the capture yields nothing, the document stays untouched.
void SnapshotWindow(TCommand*, TObject*) {
  std::unique_ptr<TPixels> shot(CaptureForegroundWindow());
  if (!shot) return;
  if (IsOnePicture) {
    // While an update of the images is running, or with no current frame, the shot is dropped.
    if (!Images->Changes->GetUpdating() && Images->CurrentFrame)
      SetUpFromSnapshot(Images->CurrentFrame, shot.get());
    return;
  }
  TUpdateScope bracket(*Images->Changes);
  const TRangeSelection selection = Images->ImageSelection;
  // The place just behind the selection: First 2 and Count 3 give 5.
  int32_t index = selection.First + selection.Count;
  if (selection.Count == 1 && selection.Current >= 0 && selection.Current < Images->GetImageCount() &&
      Images->GetImage(selection.Current)->IsUntouched) {
    // The snapshot takes the place of the new picture nobody has used yet.
    Images->DeleteImages(selection.Current, 1);
    // Deleting moves the later images down by one. With image 2 selected alone, index was 3 and
    // becomes 2, the place just freed.
    if (selection.Current < index) --index;
  }
  // Keeps the index valid for an insertion; the image count itself is allowed and appends at the
  // end.
  index = std::clamp(index, 0, Images->GetImageCount());
  Images->NewImage(index, true, true, nfDefault);
  TImage* image = Images->GetImage(index);
  SetUpFromSnapshot(image->GetPhase(0)->GetFrame(0), shot.get());
  Images->RenumberTitles(std::string());
  // The snapshot is where the picture starts: nothing to undo back to.
  if (image->History && image->History->Count() > 0) image->History->DeleteOldest(0);
}

void InstallHelpCommands(TCommands& set) {
  // The F1 routine keeps this pointer, so the command set must live as long as the routes can run.
  TCommands* s = &set;
  auto none = [](TCommand*) {};
  set.Route(
      set.HelpHelpTopics,
      [](TCommand*, TObject*) {
        if (Application) Application->HelpCommand(HELP_FINDER, 0);
      },
      none);
  set.Route(
      set.HelpF1,
      [s](TCommand*, TObject* sender) {
        if (Application) Application->HelpContext(ContextHelpFor(*s, sender));
      },
      none);
  const std::pair<TCommand*, const std::string*> guides[] = {{set.HelpQuickStartGuide, &txtGuideQuickStart},
                                                             {set.HelpProgramTour, &txtGuideProgramTour},
                                                             {set.HelpActivityGuide, &txtGuideActivity},
                                                             {set.HelpReferenceGuide, &txtGuideReference},
                                                             {set.HelpLatestInfo, &txtGuideLatestInfo}};
  for (const auto& guide : guides) {
    // The pointer is copied out because the array is gone once this function returns. The text
    // behind it is read when the command runs, not when it is installed.
    const std::string* name = guide.second;
    set.Route(
        guide.first, [name](TCommand*, TObject*) { OpenGuidePage(*name); }, none);
  }
  set.Route(
      set.HelpAbout,
      [](TCommand*, TObject*) {
        // A new form is made for each call and freed when the modal run is over.
        std::unique_ptr<TAboutForm> form = std::make_unique<TAboutForm>(nullptr);
        form->ShowModal();
      },
      none);
}

}  // namespace

void InstallHelpOtherRoutines(TCommands& set) {
  InstallHelpCommands(set);
  set.Route(set.OtherReloadSkin, ReloadSkin);
  set.Route(set.OtherAltLayout, SwapLayout);
  set.Route(set.OtherSnapshotWindow, SnapshotWindow);
}
