/*
 * Adds completion and best-match stepping to the combo box. KeyPress only notes that a printable
 * key came; the text is completed later in Change, when the edit already holds the new character.
 * Messages of the combo window and of its edit part take the same path: design hook first, then
 * the base class, then FocusMessage. The factory names the control's Class and hands hooks and
 * signals on to the control.
 */
#include "widgets/lookup_combo_box.h"

#include <algorithm>
#include <cstdlib>

#include "foundation/text_conversion.h"
#include "platform/keys.h"
#include "widgets/appearance.h"
#include "widgets/widget_focus.h"

constinit const TControlClass TLookupComboBox::Class{"TLookupComboBox", &TWinControl::Class,
                                                     NewControl<TLookupComboBox>};

namespace {

constexpr int32_t EdgeHeight = 2;  // the system's 3-D edge

// Code points in UTF-8 text.
int32_t CharCount(const std::string& text) {
  // Continuation bytes look like 10xxxxxx and are not counted, so "né", three bytes, gives 2.
  int32_t n = 0;
  for (unsigned char c : text)
    if ((c & 0xC0) != 0x80) ++n;
  return n;
}

char FoldAscii(char c) { return c >= 'a' && c <= 'z' ? char(c - 32) : c; }

// Item starts with Text, ASCII letters compared without case.
bool StartsWithText(const std::string& item, const std::string& text) {
  if (item.size() < text.size()) return false;
  for (size_t i = 0; i < text.size(); ++i)
    if (FoldAscii(item[i]) != FoldAscii(text[i])) return false;
  return true;
}

}  // namespace

int32_t UIFontPixelHeight() { return std::abs(UITextAttr.Height); }

TLookupComboBox::TLookupComboBox(TComponent* owner) : TComboBox(owner) {
  SetItemHeight(2 + UIFontPixelHeight());
}

void TLookupComboBox::CreateWnd() {
  TComboBox::CreateWnd();
  SetEditItemHeight(4 + UIFontPixelHeight());
  HandleCreated();
}

void TLookupComboBox::FocusEnter() {
  if (OnFocusEnter) OnFocusEnter(this);
}

void TLookupComboBox::FocusLeave() {
  if (OnFocusLeave) OnFocusLeave(this);
}

int32_t TLookupComboBox::FindBestItem(const std::string& text) const { return FindBestMatch(text, Items(), 0); }

bool TLookupComboBox::CanFocus() {
  return HandleAllocated() && IsWindowVisible(WindowHandle()) && IsWindowEnabled(WindowHandle());
}

void TLookupComboBox::SetFocus() {
  if (CanFocus()) TComboBox::SetFocus();
}

void TLookupComboBox::SetParent(TWinControl* parent) {
  // The window is destroyed while the old parent is still set; a call with the same parent keeps
  // the handle.
  if (parent != Parent() && HandleAllocated()) DestroyHandle();
  TComboBox::SetParent(parent);
}

void TLookupComboBox::FocusMessage(const TMessage& message) {
  if (message.Msg == WM_SETFOCUS) {
    RememberFocusPath(this);
    FocusEnter();
  } else if (message.Msg == WM_KILLFOCUS) {
    FocusLeave();
  }
}

void TLookupComboBox::WndProc(TMessage& message) {
  if (DesignHook && HandleAllocated() && DesignHook(this, WindowHandle(), message)) return;
  if (message.Msg == WM_SETTEXT && HandleAllocated() && !HasFocus()) {
    // Text set from outside selects the last item equal to it.
    if (const auto* text = reinterpret_cast<const std::string*>(message.LParam))
      for (int32_t i = ItemCount() - 1; i >= 0; --i)
        if (SameKeyText(Items()[static_cast<size_t>(i)], *text)) {
          SetItemIndex(i);
          break;
        }
  }
  TComboBox::WndProc(message);
  FocusMessage(message);
}

void TLookupComboBox::EditWndProc(TMessage& message) {
  TComboBoxEdit* edit = EditPart();
  if (DesignHook && edit->HandleAllocated() && DesignHook(this, edit->WindowHandle(), message)) return;
  TComboBox::EditWndProc(message);
  FocusMessage(message);
}

void TLookupComboBox::KeyPress(char32_t& key) {
  TComboBox::KeyPress(key);
  // Backspace is 8 and stays below 32, so deleting does not by itself complete the text again.
  if (key >= 32) Typed = true;
}

void TLookupComboBox::Change() {
  if (Typed) {
    // Cleared before the item is set, so a change raised from in here would not complete a second
    // time.
    Typed = false;
    if (ItemCount() > 0) {
      const std::string text = Text();
      int32_t length = CharCount(text);
      int32_t i = FindBestItem(text);
      // The best match may merely resemble the text; only an item that begins with it may replace
      // it.
      if (i >= 0 && StartsWithText(Items()[static_cast<size_t>(i)], text)) {
        // Taken before SetItemIndex replaces the edit text. Typing "Ar" with the item "Arial"
        // gives start 2 and item length 5, so the last 3 characters are selected and the next key
        // overwrites them.
        int32_t start = std::min(SelStart(), length);
        SetItemIndex(i);
        int32_t itemLength = CharCount(Items()[static_cast<size_t>(i)]);
        SetSelStart(start);
        SetSelLength(itemLength - start);
      }
    }
  }
  Changed();
  TComboBox::Change();
}

void TLookupComboBox::KeyDown(uint16_t& key, TShiftState shift) {
  TComboBox::KeyDown(key, shift);
  if (key == 0 || ItemCount() == 0) return;
  if (key == VK_PRIOR || key == VK_UP) {
    int32_t i = FindBestItem(Text());
    // Text equal to item 3 steps to item 2, while text that only resembles item 3 goes to item 3
    // first. Item 0 stays where it is.
    if (i > 0 && SameKeyText(Text(), Items()[static_cast<size_t>(i)])) --i;
    SetItemIndex(std::max(i, 0));
    Change();
    key = 0;
  } else if (key == VK_NEXT || key == VK_DOWN) {
    // With five items and the best match at 4, 4 + 1 is cut back to 4.
    int32_t i = std::min(FindBestItem(Text()) + 1, ItemCount() - 1);
    SetItemIndex(i);
    Change();
    key = 0;
  }
}

// ---- The factory ----

TLookupComboBoxFactory::TLookupComboBoxFactory(TFactoryCategory* category, const std::string& id,
                                               const std::string& caption)
    : TFactory(category, id, caption) {
  SetControlClass(&TLookupComboBox::Class);
}

void TLookupComboBoxFactory::BeginDesign(TControl* control, TDesignHookEvent hook) {
  if (auto* combo = dynamic_cast<TLookupComboBox*>(control)) combo->DesignHook = hook;
}

void TLookupComboBoxFactory::EndDesign(TControl* control) {
  if (auto* combo = dynamic_cast<TLookupComboBox*>(control)) combo->DesignHook = {};
}

void TLookupComboBoxFactory::ControlSignal1(TControl* control) {
  if (auto* combo = dynamic_cast<TLookupComboBox*>(control)) combo->Signal1();
}

void TLookupComboBoxFactory::ControlSignal2(TControl* control) {
  if (auto* combo = dynamic_cast<TLookupComboBox*>(control)) combo->Signal2();
}

bool TLookupComboBoxFactory::GetPreferredSize(TControl*, int32_t& width, int32_t& height) {
  width = 64;
  // A font 13 pixels high gives 4 + 13 + 6 = 23.
  height = 2 * EdgeHeight + UIFontPixelHeight() + 6;
  return true;
}
