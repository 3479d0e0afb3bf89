/*
 * Keeps a memo and a text task in step. Typing goes through Change to the task with CR LF line
 * ends; the task's notifications come back through TaskChanged and UpdateText with LF alone.
 * IsUpdating stops a text set by UpdateText from being sent back, and a focused edit is not
 * refreshed, so typing is left undisturbed. The edit only observes the task and does not own it.
 */
#include "controls/text_edit.h"

#include "canvas/area.h"
#include "canvas/text_task.h"
#include "foundation/changes.h"
#include "platform/keys.h"
#include "platform/messages.h"
#include "raster/text_attributes.h"
#include "raster/text_layout.h"
#include "widgets/appearance.h"
#include "widgets/tool_box.h"
#include "widgets/widget_focus.h"
#include "widgets/widget_messages.h"

namespace {

// The edit ends its lines with LF alone; the text tool's layout breaks a line
// at CR (CR LF pairs), so the text changes its line ends on the way across:
// every CR LF, lone CR and lone LF becomes LineEnd.
std::string WithLineEnds(const std::string& text, const char* lineEnd) {
  std::string result;
  result.reserve(text.size() + text.size() / 16);
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\r' || c == '\n') {
      result += lineEnd;
      // Steps over the LF of a pair so that it counts as one break: "a\r\nb" becomes "a\nb" with
      // LF line ends, not "a\n\nb".
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      result += c;
    }
  }
  return result;
}

}  // namespace

constinit const TControlClass TTextEdit::Class{"TTextEdit", &TMemoControl::Class, NewControl<TTextEdit>};

TTextEdit::TTextEdit(TComponent* owner) : TMemoControl(owner) {}

// Takes the handler off the task, which would otherwise go on calling a destroyed edit.
TTextEdit::~TTextEdit() { SetTextTask(nullptr); }

void TTextEdit::SetTextTask(TTextTask* task) {
  // Setting the same task again must not add a second handler. A null task only detaches, and the
  // edit keeps its last text.
  if (task == FTextTask) return;
  if (FTextTask) FTextTask->Changes->RemoveChangeHandler(TChangeEvent(this, &TTextEdit::TaskChanged));
  FTextTask = task;
  if (task) {
    task->Changes->AddChangeHandler(TChangeEvent(this, &TTextEdit::TaskChanged));
    UpdateText();
  }
}

void TTextEdit::UpdateText() {
  if (IsUpdating || !FTextTask) return;
  IsUpdating = true;
  try {
    SetText(WithLineEnds(FTextTask->Text, "\n"));
  } catch (...) {
    IsUpdating = false;
    throw;
  }
  IsUpdating = false;
}

void TTextEdit::Change() {
  if (!IsUpdating && FTextTask) FTextTask->SetText(WithLineEnds(Text(), "\r\n"));
  TMemoControl::Change();
}

void TTextEdit::TaskChanged(TObject*, int32_t flags) {
  if (flags & tcActivation) {
    // An activation that is not for this edit ends here, before the text flag is looked at.
    if (!FTextTask->IsCurrent || !dynamic_cast<TToolBox*>(Parent())) return;
    SetControlFocus(this);
  }
  if ((flags & tcText) && !Focused()) UpdateText();
}

void TTextEdit::KeyDown(uint16_t& key, TShiftState shift) {
  TMemoControl::KeyDown(key, shift);
  // The base class has had the key first and may have changed it.
  if (key != VK_ESCAPE) return;
  bool handled = false;
  if (FTextTask && FTextTask->IsCurrent) handled = FTextTask->KeyCommand(0, 0, false, true);
  if (!handled && Parent()) handled = Parent()->Perform(CM_DIALOGKEY, VK_ESCAPE, 0) != 0;
  // A zeroed key counts as consumed; an Esc nobody took keeps its value.
  if (handled) key = 0;
}

void TTextEdit::WndProc(TMessage& message) {
  if (message.Msg == WM_WIDGET_WANTFOCUS) {
    // The edit asks for the focus only if it is a tab stop.
    message.Result = TabStop() ? 1 : 0;
    return;
  }
  TMemoControl::WndProc(message);
}

TTextEditFactory::TTextEditFactory(TFactoryCategory* category, const std::string& id,
                                   const std::string& caption, TTextTask* textTask)
    : TMemoControlFactory(category, id, caption), TextTask(textTask) {
  SetControlClass(&TTextEdit::Class);
}

void TTextEditFactory::InitControl(TControl* control) {
  TMemoControlFactory::InitControl(control);
  static_cast<TTextEdit*>(control)->SetTextTask(TextTask);
}

bool TTextEditFactory::GetPreferredSize(TControl*, int32_t& width, int32_t& height) {
  TRect cell;
  GetTextCellSize(UITextAttr, trDevice, cell);
  width = 128;
  // The height allows for one line of text: a cell of 16 gives 24.
  height = 2 * 2 + cell.Height() + 4;  // two system edges of 2 pixels
  return true;
}
