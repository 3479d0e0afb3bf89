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

constinit const TControlClass TTextEdit::Class{"TTextEdit", &TMemoControl::Class, NewControl<TTextEdit>};

TTextEdit::TTextEdit(TComponent* owner) : TMemoControl(owner) {}

TTextEdit::~TTextEdit() { SetTextTask(nullptr); }

void TTextEdit::SetTextTask(TTextTask* task) {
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
    SetText(FTextTask->Text);
  } catch (...) {
    IsUpdating = false;
    throw;
  }
  IsUpdating = false;
}

void TTextEdit::Change() {
  if (!IsUpdating && FTextTask) FTextTask->SetText(Text());
  TMemoControl::Change();
}

void TTextEdit::TaskChanged(TObject*, int32_t flags) {
  if (flags & tcActivation) {
    if (!FTextTask->IsCurrent || !dynamic_cast<TToolBox*>(Parent())) return;
    SetControlFocus(this);
  }
  if ((flags & tcText) && !Focused()) UpdateText();
}

void TTextEdit::KeyDown(uint16_t& key, TShiftState shift) {
  TMemoControl::KeyDown(key, shift);
  if (key != VK_ESCAPE) return;
  bool handled = false;
  if (FTextTask && FTextTask->IsCurrent) handled = FTextTask->KeyCommand(0, 0, false, true);
  if (!handled && Parent()) handled = Parent()->Perform(CM_DIALOGKEY, VK_ESCAPE, 0) != 0;
  if (handled) key = 0;
}

void TTextEdit::WndProc(TMessage& message) {
  if (message.Msg == WM_WIDGET_WANTFOCUS) {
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
  height = 2 * 2 + cell.Height() + 4;  // two system edges of 2 pixels
  return true;
}
