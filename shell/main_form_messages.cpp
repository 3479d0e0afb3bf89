// The main form's application hooks and window messages: hints, help, the
// message filter, dropped files, the use-configuration message, Enter and
// Esc, which collapse the organiser's selections to the current item, the
// main window's size-move, and Alt alone, which shows hidden menu bars.
#include <string>
#include <vector>

#include "canvas/area.h"
#include "canvas/document_container.h"
#include "canvas/paint_tasks.h"
#include "controls/hint_gadgets.h"
#include "document/document_changes.h"
#include "document/document_list.h"
#include "document/images.h"
#include "document/phases.h"
#include "foundation/help.h"
#include "foundation/standard_folders.h"
#include "platform/check_boxes.h"
#include "platform/dropped_files.h"
#include "platform/menu_keys.h"
#include "shell/main_form.h"
#include "widgets/help_page.h"
#include "widgets/tool_box.h"
#include "widgets/tool_box_associations.h"
#include "widgets/tool_box_registry.h"

// Hooks called by the application and the window end here and are turned into state changes or
// calls on the form's other methods. Work that must wait is posted, and the form's window
// procedure picks it up; Enter and Esc come from there too, and the returned bool tells it whether
// the key was used. The message and menu-key hooks ask an earlier handler first. SplitHintParts
// cuts at each bar, so "a|b" gives two parts, an empty hint gives one empty part, and text beyond
// part number MaxHintParts is dropped.
std::vector<std::string> SplitHintParts(const std::string& hint) {
  std::vector<std::string> parts;
  size_t start = 0;
  while (parts.size() < MaxHintParts) {
    const size_t bar = hint.find('|', start);
    parts.push_back(hint.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
    if (bar == std::string::npos) break;
    start = bar + 1;
  }
  return parts;
}

void TMainForm::ApplicationHint(TObject*) {
  if (!Application) return;
  if (OnHintParts)
    OnHintParts(SplitHintParts(Application->Hint()));
  else
    ShowHintInGadgets(Application->Hint());
}

bool TMainForm::ApplicationHelp(uint16_t command, intptr_t data, bool& callHelp) {
  callHelp = false;
  const std::string helpFile = Application ? Application->HelpFile : std::string();
  if (command == HELP_CONTEXT) {
    const std::string topic = GetHelpTopicName(static_cast<int32_t>(data));
    // A context number without a topic name opens nothing, yet the request still counts as
    // answered.
    if (!topic.empty()) ShowHelpPage(helpFile, topic);
  } else {
    // The finder and every other request: the help's own index.
    ShowHelpPage(helpFile, std::string());
  }
  return true;
}

void TMainForm::ApplicationMessage(TMsg& message, bool& handled) {
  // The earlier hook sees every message first, and one it handles goes no further.
  if (FNextMessageHook) {
    FNextMessageHook(message, handled);
    if (handled) return;
  }
  // While a window has captured the mouse this branch is skipped, and the wheel message takes its
  // normal way.
  if (message.message == WM_MOUSEWHEEL && !GetCapture()) {
    // The wheel scrolls what is under the mouse, not what has the focus.
    TControl* control = FindDragTarget(message.pt, false);
    while (control && !dynamic_cast<TWinControl*>(control)) control = control->Parent();
    // The climb through the parents ended at a control with a window of its own. With none under
    // the mouse, handled stays false.
    if (control) {
      control->Perform(WM_MOUSEWHEEL, message.wParam, message.lParam);
      handled = true;
    }
    return;
  }
  const uint32_t id = message.message;
  if (id == 3 || id == 4 || (id >= 6 && id <= 8) || (id >= 0x100 && id <= 0x108) || id == 0x200)
    UpdateCommands();
}

void TMainForm::UseConfiguration(const std::string& name) {
  // The posted message carries no data, so the path waits in this field; a second call before the
  // message arrives replaces it. The name is appended directly, so ConfigFolder has to end with
  // its separator.
  PendingConfigFile = ConfigFolder + name;
  PostMessage(Handle(), WM_USECONFIGURATION, 0, 0);
}

void TMainForm::IsOnePictureClick(TObject* sender) {
  auto* box = dynamic_cast<TCheckBox*>(sender);
  if (!box) return;
  // While this is set, FileListReceived refuses the files of a second start.
  IsOnePicture = box->Checked();
  UpdateCommands();
  UpdateCaption();
}

void TMainForm::IsDrawOnDragClick(TObject* sender) {
  if (auto* box = dynamic_cast<TCheckBox*>(sender)) IsDrawOnDrag = box->Checked();
}

void TMainForm::FilesDropped(TMessage& message) {
  auto* drop = reinterpret_cast<HDROP>(message.WParam);
  // The index 0xFFFFFFFF asks for the number of files instead of a name.
  const uint32_t count = DragQueryFile(drop, 0xFFFFFFFFu, FDroppedName);
  if (count == 0) return;
  std::vector<std::string> files;
  for (uint32_t i = 0; i < count; ++i) {
    std::string name;
    if (DragQueryFile(drop, i, name) > 0) files.push_back(name);
  }
  // This frees the memory behind the drop handle, so all names are copied before it.
  DragFinish(drop);
  message.Result = 0;
  OpenEachFile(files);
}

void TMainForm::OpenEachFile(const std::vector<std::string>& files) {
  const int32_t before = Images ? Images->GetImageCount() : 0;
  for (const std::string& file : files) {
    // Each file has its own try: one that fails is reported, and the rest still open.
    try {
      OpenImages(file);
    } catch (...) {
      if (Application) Application->HandleException(this);
    }
  }
  // Images are counted, not files: going from 3 to 5 shows the organiser, while one new image or a
  // failed file does not.
  if (Images && Images->GetImageCount() - before >= 2 && OrganizerAssociation)
    OrganizerAssociation->ShowBoxes(0);
}

bool TMainForm::CollapseSelections() {
  if (!Images || Images->Changes->GetUpdating() || Images->GetImageCount() == 0) return false;
  if (Images->ImageSelection.Count == 1 && Images->CurrentPhase &&
      Images->CurrentPhase->FrameSelection.Count == 1)
    return false;
  bool collapse = false;
  // Several items or none selected: one level to collapse, to its current
  // item, or the first one when nothing is selected.
  const auto examine = [&](const TRangeSelection& selection, int32_t count) -> int32_t {
    // Examples: 3 selected of 6 with current 4 gives 4 and asks for a collapse; none selected
    // gives 0 and asks too; a current index out of range falls back to 0. An empty level gives -1,
    // which ends the descent.
    if (count <= 0) return -1;
    if (selection.Count != 1) collapse = true;
    const int32_t index = selection.Count == 0 ? 0 : selection.Current;
    return index >= 0 && index < count ? index : 0;
  };
  const int32_t imageIndex = examine(Images->ImageSelection, Images->GetImageCount());
  TImage* image = imageIndex >= 0 ? Images->GetImage(imageIndex) : nullptr;
  const int32_t phaseIndex = image ? examine(image->PhaseSelection, image->GetPhaseCount()) : -1;
  TPhase* phase = phaseIndex >= 0 ? image->GetPhase(phaseIndex) : nullptr;
  const int32_t frameIndex = phase ? examine(phase->FrameSelection, phase->GetFrameCount()) : -1;
  if (collapse) {
    // The three levels change inside one update, during which UpdateCaption returns at once, so no
    // caption is built from half-collapsed selections.
    TUpdateScope bracket(*Images->Changes);
    Images->SetImageSelection({imageIndex, 1, imageIndex});
    if (image && phaseIndex >= 0) image->SetPhaseSelection({phaseIndex, 1, phaseIndex});
    if (phase && frameIndex >= 0) phase->SetFrameSelection({frameIndex, 1, frameIndex});
  }
  return true;
}

bool TMainForm::DialogKey(uint16_t key, TShiftState shift) {
  if ((key != VK_RETURN && key != VK_ESCAPE) || shift.Contains(ssShift) || shift.Contains(ssCtrl) ||
      shift.Contains(ssAlt))
    return false;
  // Leaving design mode uses up the key, so the selections and the focus stay as they are.
  if (ToolBoxes && ToolBoxes->DesignMode) {
    ToolBoxes->SetDesignMode(false);
    return true;
  }
  const HWND focus = GetFocus();
  // With the focus on the form, the picture or nowhere, a false result lets the key go on to the
  // default handling.
  if (focus == 0 || focus == Handle() || (Area && Area->HandleAllocated() && focus == Area->Handle()))
    return CollapseSelections();
  // From a control elsewhere the key takes the focus back to the picture,
  // and the box of that control forgets it: activated later, the box keeps
  // the keyboard itself.
  TToolBox* box = nullptr;
  for (HWND window = focus; window && !box; window = GetParent(window))
    box = dynamic_cast<TToolBox*>(FindControl(window));
  if (Area && Area->CanFocus()) {
    Area->SetFocus();
    if (box) {
      // Cleared after SetFocus, so that nothing the focus change may note in the box outlasts it.
      box->SetFocusTarget(nullptr);
      box->ChildHadFocus = false;
    }
  }
  return true;
}

void TMainForm::SizeMoveChanged(int32_t state) {
  // The loop runs over a copy, so a box may join or leave the registry during the calls.
  if (ToolBoxes)
    for (TToolBox* box : std::vector<TToolBox*>(ToolBoxes->Boxes))
      box->SetSizeMoveState(static_cast<uint8_t>(state));
  if (OnSizeMove) OnSizeMove(state);
}

bool TMainForm::MenuKey(uint32_t character) {
  if (FNextMenuKey && FNextMenuKey(character)) return true;
  // Alt alone is the key of hidden menu bars, as long as none is shown.
  if (character != 0 || !HasShowMenuBarsItem || !Enabled() || (Application && Application->ModalLevel() > 0))
    return false;
  ShowHiddenMenuBars();
  return true;
}

void TMainForm::InstallMenuKey() {
  // A second install would fetch this form's own handler as the next one, and MenuKey would then
  // call itself without end.
  if (FMenuKeyInstalled) return;
  FNextMenuKey = GetMenuKeyHandler();
  SetMenuKeyHandler([this](uint32_t character) { return MenuKey(character); });
  FMenuKeyInstalled = true;
}

void TMainForm::RemoveMenuKey() {
  if (!FMenuKeyInstalled) return;
  // This puts back the handler found at install time, so handlers set later must be removed first.
  // It must run before the form goes, because the installed handler holds a pointer to it.
  SetMenuKeyHandler(FNextMenuKey);
  FNextMenuKey = nullptr;
  FMenuKeyInstalled = false;
}
