// The main form's keys: the application's short-cut hook that runs the
// commands bound to a key, and the system-wide hot keys.
#include <algorithm>

#include "canvas/area.h"
#include "platform/after_first_paint.h"
#include "platform/combo_box.h"
#include "platform/edits.h"
#include "platform/hot_keys.h"
#include "platform/owner_drawn_list_box.h"
#include "platform/tree_view.h"
#include "shell/commands.h"
#include "shell/global_menu.h"
#include "shell/main_form.h"
#include "shell/short_cut_dispatch.h"
#include "widgets/command.h"
#include "widgets/short_cuts.h"

namespace {
// The dialog codes a focused window answers when it wants this key itself.
uint32_t DialogCodeMask(uint16_t key) {
  if (key == VK_TAB) return DLGC_WANTTAB;
  if (key >= VK_LEFT && key <= VK_DOWN) return DLGC_WANTARROWS;
  if (key == VK_RETURN || key == VK_ESCAPE || key == VK_CANCEL || key == VK_EXECUTE) return DLGC_WANTALLKEYS;
  return 0;
}

// The controls typing goes to: they keep the keys an edit keeps.
bool IsEditLikeControl(TWinControl* control) {
  return dynamic_cast<TCustomEdit*>(control) || dynamic_cast<TComboBox*>(control) ||
         dynamic_cast<TTreeView*>(control) || dynamic_cast<TListBox*>(control);
}

uint32_t HotKeyModifiers(TShortCut code) {
  uint32_t modifiers = 0;
  if (code & scAlt) modifiers |= MOD_ALT;
  if (code & scCtrl) modifiers |= MOD_CONTROL;
  if (code & scShift) modifiers |= MOD_SHIFT;
  return modifiers;
}
}  // namespace

void TMainForm::ApplicationShortCut(TWMKey& message, bool& handled) {
  const uint16_t key = message.CharCode;
  // A modal dialog keeps its keys, as the disabled main window of the class
  // library would: Alt and a dialog's letter is the dialog's.
  if (ShortCutForm || !IsWindowEnabled(Handle()) || key == VK_MENU ||
      (Application && Application->ModalLevel() > 0))
    return;
  const TShortCut code = KeyMessageToShortCut(message);

  HWND focus = GetFocus();
  if (!focus) focus = GetActiveWindow();
  if (focus) {
    const uint32_t mask = DialogCodeMask(key);
    if (mask && (static_cast<uint32_t>(SendMessage(focus, WM_GETDLGCODE, 0, 0)) & mask)) return;
    TWinControl* control = nullptr;
    for (HWND window = focus; window && !control; window = GetParent(window)) control = FindControl(window);
    if (control) {
      if (IsEditLikeControl(control) && IsEditControlKey(code)) return;
      if (control->Perform(CM_WANTSPECIALKEY, key, 0) != 0) return;
    }
  }

  if (ExecuteShortCut(code, this)) {
    message.Result = 0;
    handled = true;
    return;
  }
  if ((code & scCtrl) && Area) {
    const TPoint step = CtrlArrowScroll(key, Area->ClientWidth(), Area->ClientHeight(), Area->Zoom);
    if (step.X != 0 || step.Y != 0) {
      Area->ScrollBy(step.X, step.Y);
      message.Result = 0;
      handled = true;
    }
  }
}

bool TMainForm::IsHotKeyCode(TShortCut code) {
  // Only PrintScreen keys and keys held with Ctrl or Alt: a plain letter
  // grabbed for the whole desktop would be dead in every other program.
  return (code & 0xFF) == VK_SNAPSHOT || (code & (scCtrl | scAlt)) != 0;
}

std::vector<TShortCut> TMainForm::HotKeyCodes() {
  std::vector<TShortCut> codes;
  if (!CommandList) return codes;
  const auto add = [&](TShortCut code) {
    if (std::find(codes.begin(), codes.end(), code) == codes.end()) codes.push_back(code);
  };
  // Switched-off commands leave their keys to the other programs.
  for (int32_t i = 0; i < CommandList->Count(); ++i) {
    TCommand* command = CommandList->Items(i);
    if (!command->IsOn()) continue;
    for (int32_t k = 0; k < command->ShortCuts->Count(); ++k)
      if ((command->ShortCuts->Items(k) & 0xFF) == VK_SNAPSHOT) add(command->ShortCuts->Items(k));
  }
  if (CommandSet && CommandSet->OtherSnapshotWindow && CommandSet->OtherSnapshotWindow->IsOn()) {
    TCommandShortCuts* shortCuts = CommandSet->OtherSnapshotWindow->ShortCuts;
    for (int32_t k = 0; k < shortCuts->Count(); ++k) {
      const TShortCut code = shortCuts->Items(k);
      if ((code & 0xFF) != VK_SNAPSHOT && IsHotKeyCode(code)) add(code);
    }
  }
  return codes;
}

void TMainForm::RegisterHotKeys() {
  HotKeys.clear();
  if (!HandleAllocated()) return;
  for (TShortCut code : HotKeyCodes())
    if (RegisterHotKey(Handle(), code, HotKeyModifiers(code), code & 0xFF)) HotKeys.push_back(code);
}

void TMainForm::RefreshHotKeys() {
  if (FHotKeysQueued) return;
  FHotKeysQueued = true;
  // The form may go before the task runs: the task finds the form of then.
  RunAfterFirstPaint([] {
    if (!MainForm || !MainForm->FHotKeysQueued) return;
    MainForm->FHotKeysQueued = false;
    MainForm->UnregisterHotKeys();
    MainForm->RegisterHotKeys();
  });
}

void TMainForm::UnregisterHotKeys() {
  if (HandleAllocated())
    for (TShortCut code : HotKeys) UnregisterHotKey(Handle(), code);
  HotKeys.clear();
}

void TMainForm::HotKeyPressed(TMessage& message) {
  if (ShortCutForm) {
    ShortCutForm->Perform(message.Msg, message.WParam, message.LParam);
    return;
  }
  // Only the keys this window registered run commands.
  const WPARAM code = message.WParam;
  if (IsWindowEnabled(Handle()) && code >= 1 && code <= 0xFFFF &&
      std::find(HotKeys.begin(), HotKeys.end(), static_cast<TShortCut>(code)) != HotKeys.end() &&
      ExecuteShortCut(static_cast<TShortCut>(code), this)) {
    message.Result = 0;
    return;
  }
  TForm::WndProc(message);
}

void TMainForm::CommandListChanged(TObject*, int32_t flags) {
  if (static_cast<uint32_t>(flags) & (ccIsOn | ccVisible | ccList)) {
    UpdateMainMenu();
    if (GlobalMenu) GlobalMenu->RebuildToolBoxItems();
  }
  if (flags & (ccIsOn | ccShortCuts)) RefreshHotKeys();
}
