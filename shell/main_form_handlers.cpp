// The main form's reactions: the caption after document and area changes,
// the modified mark of external-edit mode, the files of a second start, the
// boxes a factory made, activation, moves and system colours.
#include <algorithm>
#include <vector>

#include "canvas/area.h"
#include "canvas/document_container.h"
#include "canvas/free_hand_tasks.h"
#include "canvas/shown_frame.h"
#include "canvas/task.h"
#include "document/document_changes.h"
#include "document/document_list.h"
#include "foundation/command_line.h"
#include "foundation/error_messages.h"
#include "foundation/single_instance.h"
#include "foundation/texts/txt_consts.h"
#include "raster/pixels.h"
#include "shell/main_form.h"
#include "widgets/appearance.h"
#include "widgets/dock_item.h"
#include "widgets/menu_bar.h"
#include "widgets/skin.h"
#include "widgets/toggle_tool_button.h"
#include "widgets/tool_box.h"
#include "widgets/tool_box_associations.h"
#include "widgets/tool_box_registry.h"

void TMainForm::UpdateCaption() {
  if (!Images || Images->Changes->GetUpdating()) return;
  const bool isPreview = Area && PreviewTask && Area->Task == PreviewTask;
  const TImage* image = Images->CurrentImage;
  std::string caption = FormatText(txtTitleTemplate, image ? image->Title : std::string());
  if (isPreview) {
    caption += " [" + txtPreviewModeWord + "]";
  } else if (image) {
    if (const TFrame* frame = ShownFrame()) {
      if (frame->Owner && frame->Owner->GetFrameCount() >= 2)
        caption += " - #" + std::to_string(frame->Index + 1);
      if (frame->Picture)
        caption +=
            " - " + std::to_string(frame->Picture->Width) + "x" + std::to_string(frame->Picture->Height);
    }
    if (Area && Area->Zoom != 100) caption += " [" + std::to_string(Area->Zoom) + "%]";
  }
  SetCaption(caption);
}

void TMainForm::ImagesChanged(TObject*, int32_t flags) {
  UpdateCommands();
  if (ExternalEditMode && (flags & dcmImageModified)) ExternalImage.IsModified = true;
  UpdateCaption();
}

void TMainForm::ImagesEndUpdate(TObject*) {
  if (CommandsUpdatePending) {
    CommandsUpdatePending = false;
    UpdateCommands();
  }
  UpdateCaption();
}

namespace {

// Remembers which variant of its shape group the current tool is.
void RecordShapeVariant(const TTask* task) {
  if (!task) return;
  const TTask* const groups[ShapeGroupCount][3] = {
      {FreeHandDotsTask, FreeHandCurveTask, nullptr},
      {LineSingleTask, LineRaysTask, nullptr},
      {EllipseOutlineTask, EllipseFilledTask, nullptr},
      {RectangleOutlineTask, RectangleFilledTask, nullptr},
      {RegularPolygonSimpleTask, RegularPolygonFilledTask, nullptr},
      {StarTask, StarFilledTask, nullptr},
      {SplineSimpleTask, SplineClosedTask, SplineFilledTask},
      {PolygonSimpleTask, PolygonClosedTask, PolygonFilledTask},
      {FillAreaTask, FillReplaceTask, nullptr},
  };
  for (int32_t g = 0; g < ShapeGroupCount; ++g)
    for (int32_t v = 0; v < 3; ++v)
      if (groups[g][v] == task) ShapeVariants[static_cast<size_t>(g)] = static_cast<uint8_t>(v);
}

}  // namespace

void TMainForm::AreaChanged(TObject*, int32_t flags) {
  if (flags & acStatus) {
    std::string status;
    if (Area->Task) Area->Task->GetStatusText(status);
    Area->SetHint(status);
  }
  if (flags & acTask) {
    RecordShapeVariant(Area->Task);
    // The shape toggles show the variant just used.
    UpdateToggleToolButtons();
  }
  if (static_cast<uint32_t>(flags) & 0xFFF00FFCu) UpdateCommands();
  if (flags & (acTask | acZoom)) UpdateCaption();
}

void TMainForm::PollTimer(TObject*) {
  PollFileListReceiver();
  if (CanOpenReceivedFiles()) ScheduleReceivedFiles();
}

void TMainForm::ToolBoxAfterLoad(TToolBox* box) {
  if (!box || !TextAssociation || box->Association != TextAssociation) return;
  const bool active = Area && TextTask && Area->Task == TextTask;
  box->LayoutVisible = active;
  if (TDock* dock = box->ParentDock()) {
    const int32_t index = dock->IndexOfControl(box);
    if (index >= 0) dock->Items[static_cast<size_t>(index)]->Visible = active;
  }
}

void TMainForm::ActivationMessage(TMessage& message) {
  TForm::WndProc(message);
  // Another application becomes active: no menu bar stays in menu mode.
  if (message.WParam == 0 && MenuBars)
    for (TMenuBar* bar : std::vector<TMenuBar*>(*MenuBars)) bar->LeaveMenuMode();
  // The window manager draws the frame's active look; the controls hear it.
  Broadcast(message);
}

void TMainForm::SystemColorsChanged() {
  TPixels* picture = GlobalSkin ? GlobalSkin->GetPicture() : nullptr;
  SetSchemeTint(picture && !picture->GetEmpty() ? picture->AverageColor() : TRGBA{});
  if (Skins) Skins->InvalidateAll(nullptr);
}

// A start that only asks for this instance brings it forward in every mode:
// only files are refused in one-picture and external-edit mode.
bool TMainForm::FileListReceived(const std::vector<std::string>& names) {
  if (names.empty()) {
    ComeForward();
    return true;
  }
  if (ExternalEditMode || IsOnePicture) return false;
  // The sender waits for the answer: the files open after it has it.
  FReceivedFiles.insert(FReceivedFiles.end(), names.begin(), names.end());
  ScheduleReceivedFiles();
  return true;
}

// A dialog's answer (a name to save under, settings to apply) goes to the
// picture it was asked for, and a stroke stays whole in its picture: a file
// opened meanwhile would become the current picture under them.
bool TMainForm::CanOpenReceivedFiles() const {
  return !FIsClosing && !(Application && Application->ModalLevel() > 0) &&
         !(Images && Images->Changes->GetUpdating()) && !(Area && Area->Task && Area->Task->IsBusy);
}

void TMainForm::ScheduleReceivedFiles() {
  if (FReceivedFiles.empty() || FReceivedPosted) return;
  FReceivedPosted = true;
  PostMessage(Handle(), WM_OPENRECEIVEDFILES, 0, 0);
}

void TMainForm::OpenReceivedFiles() {
  FReceivedPosted = false;
  if (!CanOpenReceivedFiles()) return;
  std::vector<std::string> files;
  files.swap(FReceivedFiles);
  OpenEachFile(files);
  ComeForward();
}

void TMainForm::ComeForward() {
  if (!Application) return;
  if (WindowState() == wsMinimized) Application->Restore();
  Application->BringToFront();
}

void TMainForm::WndProc(TMessage& message) {
  if (message.Msg == WM_OPENRECEIVEDFILES) {
    OpenReceivedFiles();
    return;
  }
  switch (message.Msg) {
    case WM_HOTKEY:
      HotKeyPressed(message);
      return;
    case WM_DROPFILES:
      FilesDropped(message);
      return;
    case WM_USECONFIGURATION:
      if (OnLoadConfiguration) OnLoadConfiguration(PendingConfigFile, false);
      return;
    case WM_WINDOWPOSCHANGED: {
      TForm::WndProc(message);
      auto* pos = reinterpret_cast<const TWindowPos*>(message.LParam);
      const uint32_t flags = pos ? pos->flags : 0;
      if (!Visible() || (flags & (SWP_NOSIZE | SWP_NOMOVE)) == (SWP_NOSIZE | SWP_NOMOVE)) return;
      WindowMoved();
      // Floating boxes keep their place relative to the main window.
      if (ToolBoxes && !ToolBoxes->Changes.GetUpdating() && !(ComponentState() & csDestroying) &&
          WindowState() != wsMinimized)
        for (TToolBox* box : std::vector<TToolBox*>(ToolBoxes->Boxes)) box->FloatingRelayout();
      return;
    }
    case WM_ACTIVATEAPP:
      ActivationMessage(message);
      return;
    case WM_NCACTIVATE:
      // The caption's active look follows the application, not the window.
      message.Result = 1;
      return;
    case WM_SYSCOLORCHANGE:
      TForm::WndProc(message);
      SystemColorsChanged();
      return;
    case CM_WANTSPECIALKEY:
      if (message.WParam == VK_RETURN || message.WParam == VK_ESCAPE) {
        message.Result = 1;
        return;
      }
      break;
    case CM_DIALOGKEY:
      if (message.Result == 0 && DialogKey(static_cast<uint16_t>(message.WParam),
                                           KeyDataToShiftState(static_cast<int32_t>(message.LParam)))) {
        message.Result = 1;
        return;
      }
      break;
    default:
      break;
  }
  TForm::WndProc(message);
}
