// The main form's reactions: the caption after document and area changes,
// the modified mark of external-edit mode, and the files of a second start.
#include <algorithm>

#include "canvas/area.h"
#include "canvas/document_container.h"
#include "canvas/free_hand_tasks.h"
#include "document/document_changes.h"
#include "document/image_list.h"
#include "foundation/command_line.h"
#include "foundation/messages.h"
#include "foundation/single_instance.h"
#include "foundation/txt_consts.h"
#include "raster/pixels.h"
#include "shell/main_form.h"

void TMainForm::UpdateCaption() {
  if (!Images || Images->Changes->GetUpdating()) return;
  const bool isPreview = Area && PreviewTask && Area->Task == PreviewTask;
  const TImage* image = Images->CurrentImage;
  std::string caption = FormatText(txtTitleTemplate, image ? image->Title : std::string());
  if (isPreview) {
    caption += " [" + txtPreviewModeWord + "]";
  } else if (image) {
    if (const TFrame* frame = Images->CurrentFrame) {
      if (Images->CurrentPhase && Images->CurrentPhase->GetFrameCount() >= 2)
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
  if (flags & acTask) RecordShapeVariant(Area->Task);
  if (static_cast<uint32_t>(flags) & 0xFFF00FFCu) UpdateCommands();
  if (flags & (acTask | acZoom)) UpdateCaption();
}

void TMainForm::PollTimer(TObject*) { PollFileListReceiver(); }

bool TMainForm::FileListReceived(const std::vector<std::string>& names) {
  if (ExternalEditMode || IsOnePicture) return false;
  if (names.empty()) {
    if (Application) Application->BringToFront();
    return true;
  }
  // The sender waits for the answer: the files open after it has it.
  const bool posted = !FReceivedFiles.empty();
  FReceivedFiles.insert(FReceivedFiles.end(), names.begin(), names.end());
  if (!posted) PostMessage(Handle(), WM_OPENRECEIVEDFILES, 0, 0);
  return true;
}

void TMainForm::OpenReceivedFiles() {
  if (FIsClosing) return;
  std::vector<std::string> files;
  files.swap(FReceivedFiles);
  for (const std::string& file : files) {
    try {
      OpenImages(file);
    } catch (...) {
      if (Application) Application->HandleException(this);
    }
  }
  if (Application) Application->BringToFront();
}

void TMainForm::WndProc(TMessage& message) {
  if (message.Msg == WM_OPENRECEIVEDFILES) {
    OpenReceivedFiles();
    return;
  }
  if (message.Msg == WM_HOTKEY) {
    HotKeyPressed(message);
    return;
  }
  TForm::WndProc(message);
}
