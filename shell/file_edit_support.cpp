/*
 * Answers the questions the File and Edit routines ask before acting, from the globals Images,
 * Area, Clipboard and the two tool tasks. The predicates only read that state; SelectWholePicture
 * is the one function here that changes it. Commands find their deciding control first and pass it
 * to IsFrameLevel to learn whether they act on frames or phases.
 */
#include "shell/file_edit_support.h"

#include "canvas/area.h"
#include "canvas/document_container.h"
#include "canvas/selection_task.h"
#include "canvas/text_task.h"
#include "controls/frame_box.h"
#include "controls/image_box.h"
#include "controls/phase_box.h"
#include "document/document_changes.h"
#include "document/document_clipboard.h"
#include "document/document_list.h"
#include "document/foreign_pictures.h"
#include "foundation/clipboard.h"
#include "foundation/texts/txt_file_edit.h"
#include "platform/clipboard_bridge.h"
#include "platform/controls.h"
#include "raster/pixels.h"
#include "widgets/command.h"

namespace fileedit {

// No image list counts as busy, so callers may dereference Images once this returns false.
bool IsBusy() { return !Images || Images->Changes->GetUpdating(); }

TComponent* DecidingControl(TCommand* command) {
  if (command && command->Component()) return command->Component();
  return FindControl(GetFocus());
}

bool IsImageBox(const TComponent* control) { return dynamic_cast<const TImageBox*>(control) != nullptr; }
bool IsPhaseBox(const TComponent* control) { return dynamic_cast<const TPhaseBox*>(control) != nullptr; }
bool IsFrameBox(const TComponent* control) { return dynamic_cast<const TFrameBox*>(control) != nullptr; }

// A nil command or component counts as the canvas, since a dynamic_cast of nil yields nil and all
// three tests fail.
bool FromCanvas(TCommand* command) {
  const TComponent* component = command ? command->Component() : nullptr;
  return !IsImageBox(component) && !IsPhaseBox(component) && !IsFrameBox(component);
}

TSelectionTask* CurrentSelectionTask() {
  // The tool must be the one the area is running now; a task that merely exists does not count.
  if (!Area || !SelectionTask || Area->Task != SelectionTask) return nullptr;
  return dynamic_cast<TSelectionTask*>(SelectionTask);
}

TSelectionTask* ActiveFloat() {
  TSelectionTask* task = CurrentSelectionTask();
  return task && !task->IsEmpty && task->Mode != smDefine ? task : nullptr;
}

TTextTask* CurrentTextTask() {
  if (!Area || !TextTask || Area->Task != TextTask) return nullptr;
  return dynamic_cast<TTextTask*>(TextTask);
}

bool OneFrameSelected() { return Images && Images->CurrentPhase && Images->FrameSelection.Count == 1; }

TClipboardFormat ClipboardFormat() {
  if (!Clipboard) return 0;
  // The order is the priority: when several formats are present, the richer ones win over the
  // plain bitmap. A format whose value is 0 is skipped, because 0 is the answer for none.
  for (TClipboardFormat format :
       {SelectionClipboardFormat, ImagesClipboardFormat, ImageClipboardFormat, PhaseClipboardFormat,
        TClipboardFormat(CF_BITMAP), TClipboardFormat(CF_METAFILEPICT)})
    if (format != 0 && Clipboard->HasFormat(format)) return format;
  // Another program's PNG or bitmap: both paste as a plain picture, the DIB
  // format standing for them.
  if (HasForeignPicture()) return ClipboardDIBFormat;
  return 0;
}

bool IsPlainPicture(TClipboardFormat format) {
  return format == CF_BITMAP || format == CF_METAFILEPICT || format == ClipboardDIBFormat;
}

bool IsFrameLevel(TComponent* deciding) {
  if (IsPhaseBox(deciding)) return false;
  // While busy the answer is true without touching Images, which may be nil. The phase strip has
  // already been ruled out above.
  if (IsBusy() || IsFrameBox(deciding)) return true;
  TImage* image = Images->CurrentImage;
  if (!image || Images->PhaseSelection.Count != 1) return false;
  // An image with a single phase always gives frames; one with five phases does so only if
  // IsOneFramePerPhase is false.
  return image->GetPhaseCount() < 2 || !image->IsOneFramePerPhase();
}

std::string ItemNoun(TLevel level, int32_t count) {
  // A count of 0 takes the singular word, as 1 does.
  const bool many = count > 1;
  switch (level) {
    case TLevel::Images:
      return many ? txtItemImages : txtItemImage;
    case TLevel::Phases:
      return many ? txtItemPhases : txtItemPhase;
    default:
      return many ? txtItemFrames : txtItemFrame;
  }
}

void SelectWholePicture() {
  TFrame* frame = Images ? Images->CurrentFrame : nullptr;
  auto* task = dynamic_cast<TSelectionTask*>(SelectionTask);
  if (!frame || !task || !Area) return;
  // A float already showing is dropped before the new one replaces it.
  if (Area->Task == task && task->IsFloatShown) task->DropFloat(true);
  Area->SetTask(task);
  task->SetFloat(TRect{0, 0, frame->Picture->Width, frame->Picture->Height}, frame->Picture.get(), true,
                 frame->PaperColor);
  // ActiveFloat ignores a task in smDefine, so the mode must change for the lifted picture to
  // count as an active float.
  if (task->Mode == smDefine) task->SetMode(smResize);
}

}  // namespace fileedit
