/*
 * Turns short-cut codes into display text and captures a code from the keyboard. A code holds the
 * virtual key in its low byte and the modifiers as flags above it. In the form, key messages and
 * the PrintScreen hot keys both lead to Capture, which closes the form once the code has a display
 * text. KeyText therefore decides not only what is shown but also which keys the form accepts.
 */
#include "widgets/short_cuts.h"

#include <memory>

#include "foundation/texts/txt_consts.h"
#include "platform/canvas.h"
#include "platform/hot_keys.h"
#include "widgets/appearance.h"

TShortCutForm* ShortCutForm = nullptr;

namespace {
// Uses the low byte only and keeps a leading zero: 10 gives "0A".
std::string Hex2(uint32_t value) {
  static const char digits[] = "0123456789ABCDEF";
  return {digits[(value >> 4) & 15], digits[value & 15]};
}

// Encodes one code point in one to four bytes, the lead byte first; 0xE9 becomes C3 A9.
std::string Utf8(uint32_t c) {
  std::string s;
  if (c < 0x80) {
    s += char(c);
  } else if (c < 0x800) {
    s += char(0xC0 | (c >> 6));
    s += char(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    s += char(0xE0 | (c >> 12));
    s += char(0x80 | ((c >> 6) & 0x3F));
    s += char(0x80 | (c & 0x3F));
  } else {
    s += char(0xF0 | (c >> 18));
    s += char(0x80 | ((c >> 12) & 0x3F));
    s += char(0x80 | ((c >> 6) & 0x3F));
    s += char(0x80 | (c & 0x3F));
  }
  return s;
}

std::string KeyText(uint32_t k) {
  switch (k) {
    case 0:
      return txtKeyNone;
    case VK_BACK:
      return txtKeyBackspace;
    case VK_TAB:
      return txtKeyTab;
    case VK_RETURN:
      return txtKeyEnter;
    case VK_PAUSE:
      return txtKeyPause;
    case VK_ESCAPE:
      return txtKeyEsc;
    case VK_SPACE:
      return txtKeySpace;
    // This is the key that the numeric pad's 5 sends while Num Lock is off.
    case VK_CLEAR:
      return txtKeyNumPad + " 5";
    case VK_PRIOR:
      return txtKeyPageUp;
    case VK_NEXT:
      return txtKeyPageDown;
    case VK_END:
      return txtKeyEnd;
    case VK_HOME:
      return txtKeyHome;
    case VK_LEFT:
      return txtKeyLeft;
    case VK_UP:
      return txtKeyUp;
    case VK_RIGHT:
      return txtKeyRight;
    case VK_DOWN:
      return txtKeyDown;
    case VK_SNAPSHOT:
      return txtKeyPrintScreen;
    case VK_INSERT:
      return txtKeyInsert;
    case VK_DELETE:
      return txtKeyDelete;
    case VK_MULTIPLY:
      return txtKeyNumPad + " *";
    case VK_ADD:
      return txtKeyNumPad + " +";
    case VK_SUBTRACT:
      return txtKeyNumPad + " -";
    case VK_DECIMAL:
      return txtKeyNumPad + " .";
    case VK_DIVIDE:
      return txtKeyNumPad + " /";
    default:
      break;
  }
  // Modifier, lock and input-method keys have no text of their own.
  if ((k >= 16 && k <= 18) || k == 20 || k == 21 || (k >= 23 && k <= 25) || (k >= 28 && k <= 31) ||
      k == 144 || k == 145 || (k >= 160 && k <= 165))
    return "";
  // The virtual key codes of digits and letters equal their ASCII characters.
  if ((k >= '0' && k <= '9') || (k >= 'A' && k <= 'Z')) return std::string(1, char(k));
  if (k >= VK_NUMPAD0 && k <= VK_NUMPAD0 + 9) return txtKeyNumPad + " " + char('0' + (k - VK_NUMPAD0));
  // VK_F1 is 112, so subtracting 111 gives 1.
  if (k >= VK_F1 && k <= VK_F24) return txtKeyFunction + std::to_string(k - 111);
  // The key's distance from 186 picks the character: 191 is the sixth, "/". These texts are fixed
  // and do not follow the keyboard layout.
  if (k >= 186 && k <= 192) return std::string(1, ";=,-./`"[k - 186]);
  if (k >= 219 && k <= 222) return std::string(1, "[\\]'"[k - 219]);
  uint32_t c = MapVirtualKeyToChar(static_cast<uint16_t>(k));
  // Control characters, the space and DEL show nothing readable, so such keys get the code alone;
  // others show the character with the code in brackets.
  if (c >= 33 && c != 0x7F) return Utf8(c) + " (" + txtKeyCode + Hex2(k) + ")";
  return txtKeyCode + Hex2(k);
}
}  // namespace

// Each modifier is put in front of the text so far, so the one tested last, Shift, ends up first.
// A key without text stays empty whatever the modifiers, which is how Capture recognises a lone
// modifier.
std::string ShortCutToDisplayText(TShortCut code) {
  std::string text = KeyText(code & 0xFF);
  if (text.empty()) return text;
  if (code & scAlt) text = txtKeyAlt + " + " + text;
  if (code & scCtrl) text = txtKeyCtrl + " + " + text;
  if (code & scShift) text = txtKeyShift + " + " + text;
  return text;
}

TShortCut KeyMessageToShortCut(const TWMKey& message) {
  // A larger key value would spill out of the low byte into the modifier flags.
  if (message.CharCode == 0 || message.CharCode > 255) return 0;
  return ShortCut(message.CharCode, KeyDataToShiftState(message.KeyData));
}

// ---- TShortCutForm ----

TShortCutForm::TShortCutForm(TComponent* owner) : TForm(owner) {
  SetBorderStyle(bsDialog);
  Position = poScreenCenter;
  SetColor(clBtnFace);
  SetClientSize(241, 31);
  FormCreate();
}

TShortCutForm::~TShortCutForm() { UnregisterPrintScreenKeys(); }

void TShortCutForm::RegisterPrintScreenKeys() {
  if (!HandleAllocated()) return;
  // The identifier of each is its short-cut code: PrintScreen, then with
  // Alt, Ctrl, Shift, Ctrl+Alt, Shift+Alt, Shift+Ctrl and all three.
  static constexpr uint32_t Combinations[] = {0,
                                              MOD_ALT,
                                              MOD_CONTROL,
                                              MOD_SHIFT,
                                              MOD_CONTROL | MOD_ALT,
                                              MOD_SHIFT | MOD_ALT,
                                              MOD_SHIFT | MOD_CONTROL,
                                              MOD_SHIFT | MOD_CONTROL | MOD_ALT};
  for (uint32_t modifiers : Combinations) {
    TShortCut code = VK_SNAPSHOT;
    if (modifiers & MOD_ALT) code |= scAlt;
    if (modifiers & MOD_CONTROL) code |= scCtrl;
    if (modifiers & MOD_SHIFT) code |= scShift;
    // Only successful registrations are remembered, so a combination already taken elsewhere is
    // skipped and not unregistered later. As the identifier is the code, WM_HOTKEY delivers the
    // short cut ready in WParam.
    if (RegisterHotKey(WindowHandle(), code, modifiers, VK_SNAPSHOT)) FHotKeys.push_back(code);
  }
}

void TShortCutForm::UnregisterPrintScreenKeys() {
  if (HandleAllocated())
    for (TShortCut code : FHotKeys) UnregisterHotKey(WindowHandle(), code);
  FHotKeys.clear();
}

void TShortCutForm::FormCreate() {
  Font()->SetName(UITextAttr.Name);
  Font()->SetHeight(UITextAttr.Height);
  SetCaption(txtShortCutFormCaption);
  LabelCaption = txtShortCutFormLabel;
}

// Stores the code even when it cancels or leaves the form open, so ShortCut counts only after
// mrOk. Esc is compared with the whole code: Shift+Esc does not cancel but is captured like other
// keys.
void TShortCutForm::Capture(TShortCut code, bool fromKey) {
  ShortCut = code;
  if (fromKey && code == VK_ESCAPE) {
    SetModalResult(mrCancel);
    return;
  }
  if (code != 0 && !ShortCutToDisplayText(code).empty()) SetModalResult(mrOk);
}

void TShortCutForm::WndProc(TMessage& message) {
  switch (message.Msg) {
    case WM_GETDLGCODE:
      // Every key, Tab, arrows and Esc included, is a candidate.
      message.Result = DLGC_WANTALLKEYS | DLGC_WANTARROWS | DLGC_WANTTAB | DLGC_WANTCHARS;
      return;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN: {
      TWMKey key{message.Msg, static_cast<uint16_t>(message.WParam), static_cast<int32_t>(message.LParam), 0};
      // The message does not go on to TForm, so combinations such as Alt+F4 are captured instead
      // of acting on the form.
      Capture(KeyMessageToShortCut(key), true);
      message.Result = 0;
      return;
    }
    case WM_HOTKEY:
      Capture(static_cast<TShortCut>(message.WParam), false);
      return;
    case CM_SHOWINGCHANGED:
      // Hiding releases the hot keys before the inherited handling, while showing registers them
      // after it, since both need the window handle. The test for an empty list keeps a repeated
      // message from registering them twice.
      if (!Showing()) UnregisterPrintScreenKeys();
      TForm::WndProc(message);
      if (Showing() && FHotKeys.empty()) RegisterPrintScreenKeys();
      return;
    case WM_CHAR:
    case WM_SYSCHAR:
    case WM_KEYUP:
    case WM_SYSKEYUP:
      // The rest of a captured key press is swallowed here.
      message.Result = 0;
      return;
    case WM_PAINT: {
      auto* dc = reinterpret_cast<HDC>(message.WParam);
      // WParam carries the canvas to draw on; without one the inherited painting runs.
      if (!dc) break;
      dc->Brush.SetColor(clBtnFace);
      dc->FillRect(GetClientRect());
      dc->Font.Assign(Font());
      dc->Font.SetColor(clBtnText);
      dc->Brush.SetStyle(bsClear);
      dc->TextOut(8, 8, LabelCaption);
      return;
    }
    default:
      break;
  }
  TForm::WndProc(message);
}

bool ExecuteShortCutDialog(TShortCut& code) {
  auto form = std::make_unique<TShortCutForm>(nullptr);
  ShortCutForm = form.get();
  // Declared after the form and so destroyed before it: the global pointer is cleared before the
  // form is freed, also when ShowModal throws.
  struct TClear {
    ~TClear() { ShortCutForm = nullptr; }
  } clear;
  bool ok = form->ShowModal() == mrOk;
  // After a cancel the caller's code stays as it was.
  if (ok) code = form->ShortCut;
  return ok;
}
