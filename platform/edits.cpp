/*
 * Implements a text box with caret, selection, undo history and painting. The selection lies
 * between FAnchor and FCaret, both counted in code points and equal when nothing is selected. An
 * edit by the user calls BeginEdit, which saves the old state, and then ReplaceSelection, which
 * writes the text with FOwnChange set; by that flag WndProc tells it from a text set by the
 * program, which resets selection and history. DefaultHandler turns input messages into
 * KeyCommand, Type and MoveCaret. PaintWindow settles the scroll offsets that PositionAt then uses
 * for hit testing.
 */
#include "platform/edits.h"

#include <algorithm>
#include <cstdlib>

#include "platform/canvas.h"
#include "platform/clipboard_bridge.h"
#include "platform/colors.h"
#include "platform/edit_layout.h"
#include "platform/sunken_frame.h"
#include "platform/text_codec.h"

namespace {

bool IsWordChar(char32_t ch) { return ch == U'_' || IsLetterOrDigit(ch); }

// The most steps the history keeps.
constexpr size_t kHistorySteps = 100;

}  // namespace

TCustomEdit::TCustomEdit(TComponent* owner) : TWinControl(owner) {
  ControlStyle = csCaptureMouse | csSetCaption | csDoubleClicks | csFixedHeight;
  SetTabStop(true);
  SetCursor(crIBeam);
  SetBounds(0, 0, 121, 21);
}

void TCustomEdit::SetAlignment(TAlignment value) {
  if (value == FAlignment) return;
  FAlignment = value;
  Invalidate();
}

void TCustomEdit::SetBorderStyle(TFormBorderStyle value) {
  if (value == FBorderStyle) return;
  FBorderStyle = value;
  Invalidate();
}

int32_t TCustomEdit::SelStart() const { return std::min(FAnchor, FCaret); }
int32_t TCustomEdit::SelLength() const { return std::abs(FCaret - FAnchor); }

// Drops the selection by putting anchor and caret on the same place, so a caller sets the start
// first and the length after it.
void TCustomEdit::SetSelStart(int32_t value) {
  int32_t length = static_cast<int32_t>(Utf8ToUtf32(Text()).size());
  FAnchor = FCaret = std::clamp(value, 0, length);
  Invalidate();
}

void TCustomEdit::SetSelLength(int32_t value) {
  int32_t length = static_cast<int32_t>(Utf8ToUtf32(Text()).size());
  // Re-anchors at the left end, whichever way the selection was made. In a text of 10 characters,
  // start 7 and length 5 give anchor 7 and caret 10.
  FAnchor = SelStart();
  FCaret = std::clamp(FAnchor + value, 0, length);
  Invalidate();
}

void TCustomEdit::SelectAll() {
  FAnchor = 0;
  FCaret = static_cast<int32_t>(Utf8ToUtf32(Text()).size());
  Invalidate();
}

std::string TCustomEdit::SelText() const {
  std::u32string text = Utf8ToUtf32(Text());
  return Utf32ToUtf8(text.substr(static_cast<size_t>(SelStart()), static_cast<size_t>(SelLength())));
}

// Neither looks at ReadOnly nor calls BeginEdit: the program can use it on a read-only box, and it
// saves no undo step.
void TCustomEdit::SetSelText(const std::string& text) { ReplaceSelection(Utf8ToUtf32(text)); }

// Puts insert in place of the selection and leaves the caret behind it with nothing selected; an
// empty insert just deletes.
void TCustomEdit::ReplaceSelection(const std::u32string& insert) {
  std::u32string text = Utf8ToUtf32(Text());
  int32_t start = std::min(SelStart(), static_cast<int32_t>(text.size()));
  std::u32string piece = insert;
  // A single-line box drops line breaks, so a pasted "a\r\nb" becomes "ab".
  if (!FMultiLine)
    piece.erase(
        std::remove_if(piece.begin(), piece.end(), [](char32_t c) { return c == U'\n' || c == U'\r'; }),
        piece.end());
  const size_t replaced =
      std::min(static_cast<size_t>(SelLength()), text.size() - static_cast<size_t>(start));
  // The limit cuts the insert, not the text that stays. With MaxLength 10 and 9 characters, 2 of
  // them selected, the room is 10 - 7 = 3; a text already over the limit leaves room 0.
  if (MaxLength > 0) {
    const size_t kept = text.size() - replaced;
    const size_t room = kept < size_t(MaxLength) ? size_t(MaxLength) - kept : 0;
    if (piece.size() > room) piece.resize(room);
  }
  text.replace(static_cast<size_t>(start), replaced, piece);
  // Set before SetText, so that a handler of the text change finds the caret in its new place.
  FAnchor = FCaret = start + static_cast<int32_t>(piece.size());
  FOwnChange = true;
  SetText(Utf32ToUtf8(text));
  FOwnChange = false;
  Invalidate();
}

// Must run before the edit, while the text and selection are still the old ones. An edit joins the
// current run, and saves no state, when it is of the same kind, the caret stands where the last
// one left it and nothing is selected; "abc" typed in one go is thus undone in one step. ekOther
// never joins a run.
void TCustomEdit::BeginEdit(TEditKind kind) {
  const bool run = kind != ekOther && kind == FRunKind && FCaret == FRunCaret && SelLength() == 0;
  if (!run) {
    FUndo.push_back({Text(), FAnchor, FCaret});
    if (FUndo.size() > kHistorySteps) FUndo.erase(FUndo.begin());
  }
  // The undone steps no longer follow from the text once it is edited anew.
  FRedo.clear();
  FRunKind = kind;
}

// Serves undo and redo alike, depending on which list is given as from: the present state goes
// onto to, and the last state of from takes its place.
void TCustomEdit::StepHistory(std::vector<TEditState>& from, std::vector<TEditState>& to) {
  FRunKind = ekOther;
  if (ReadOnly) return;
  // A step that changed nothing (typing at MaxLength) is none.
  while (!from.empty() && from.back().Text == Text()) from.pop_back();
  if (from.empty()) return;
  to.push_back({Text(), FAnchor, FCaret});
  TEditState state = std::move(from.back());
  from.pop_back();
  // Without the flag WndProc would take this for a new text and clear both lists.
  FOwnChange = true;
  SetText(state.Text);
  FOwnChange = false;
  const int32_t length = static_cast<int32_t>(Utf8ToUtf32(Text()).size());
  FAnchor = std::clamp(state.Anchor, 0, length);
  FCaret = std::clamp(state.Caret, 0, length);
  Invalidate();
}

void TCustomEdit::CutToClipboard() {
  // Copying comes before the read-only check, so Cut in a read-only box still copies.
  CopyToClipboard();
  if (ReadOnly || SelLength() == 0) return;
  BeginEdit(ekOther);
  ReplaceSelection({});
}

void TCustomEdit::CopyToClipboard() {
  // With nothing selected the clipboard keeps what it has.
  if (SelLength() > 0) WriteClipboardText(SelText());
}

void TCustomEdit::PasteFromClipboard() {
  if (ReadOnly) return;
  BeginEdit(ekOther);
  ReplaceSelection(Utf8ToUtf32(ReadClipboardText()));
}

void TCustomEdit::Change() {
  if (OnChange) OnChange(this);
}

void TCustomEdit::WndProc(TMessage& message) {
  if (message.Msg == CM_TEXTCHANGED) {
    TWinControl::WndProc(message);
    const int32_t length = static_cast<int32_t>(Utf8ToUtf32(Text()).size());
    if (FOwnChange) {
      // During a history step the anchor and caret still belong to the former text here, so they
      // are brought inside the new one before OnChange runs.
      FAnchor = std::min(FAnchor, length);
      FCaret = std::min(FCaret, length);
    } else {
      // The old selection means nothing in a new text (a part of it kept
      // would have typing replace only that part). A focused box has the
      // new text selected whole, as when it is entered from the keyboard
      // or an item is chosen from a list; another shows it from its start.
      FAnchor = 0;
      FCaret = Focused() ? length : 0;
      FUndo.clear();
      FRedo.clear();
      FRunKind = ekOther;
    }
    Change();
    return;
  }
  TWinControl::WndProc(message);
}

void TCustomEdit::MoveCaret(int32_t position, bool extend) {
  // A caret moved by a key or the mouse ends a run of typing, even where
  // it stays.
  FRunKind = ekOther;
  FCaret = position;
  // With extend the anchor stays put and the selection stretches from it to the caret.
  if (!extend) FAnchor = position;
  Invalidate();
}

TRect TCustomEdit::TextArea() const {
  TRect r = GetClientRect();
  int32_t inset = FBorderStyle == bsSingle ? 3 : 1;
  // A centred line stands where it stands whatever the side margins, so a
  // borderless one lends them to the text: a number box measured to its
  // widest value shows that value whole, neither clipped nor scrolled.
  int32_t side = FBorderStyle != bsSingle && !FMultiLine && FAlignment == taCenter ? 0 : inset;
  return {r.Left + side, r.Top + inset, r.Right - side, r.Bottom - inset};
}

int32_t TCustomEdit::PositionAt(int32_t x, int32_t y) {
  TEditLayout layout(Text(), FMultiLine, Font());
  TRect area = TextArea();
  int32_t line = 0;
  if (FMultiLine)
    line = std::clamp((y - area.Top + FScrollY) / layout.LineHeight, 0,
                      static_cast<int32_t>(layout.Lines.size()) - 1);
  int32_t left = area.Left - FScrollX + layout.LineLeft(line, area.Width(), FAlignment);
  return layout.Lines[static_cast<size_t>(line)].Start + layout.ColumnAt(line, x - left);
}

void TCustomEdit::Type(char32_t ch) {
  if (ReadOnly) return;
  // Enter arrives as '\r' but is stored as '\n', the character SplitEditLines breaks at.
  if (ch == U'\r') {
    if (!FMultiLine) return;
    BeginEdit(ekTyping);
    ReplaceSelection(U"\n");
  } else if (ch >= 0x20 && ch != 0x7F) {
    BeginEdit(ekTyping);
    ReplaceSelection(std::u32string(1, ch));
  } else {
    return;
  }
  // The next character joins this run only if BeginEdit still finds the caret here.
  FRunCaret = FCaret;
}

// Works on a layout of the text as it was before the command, so positions taken from it hold only
// until the text is replaced.
void TCustomEdit::KeyCommand(uint16_t key, TShiftState shift) {
  TEditLayout layout(Text(), FMultiLine, Font());
  int32_t length = static_cast<int32_t>(layout.Text.size());
  bool extend = shift.Contains(ssShift);
  bool ctrl = shift.Contains(ssCtrl);
  int32_t line = EditLineOf(layout.Lines, FCaret);
  const TEditLine& l = layout.Lines[static_cast<size_t>(line)];
  switch (key) {
    case VK_LEFT:
      // Without Shift, the arrow keys first collapse a selection to its edge: with places 1 to 3
      // selected, Left goes to 1 and Right to 3.
      if (!extend && SelLength() > 0) return MoveCaret(SelStart(), false);
      if (ctrl) {
        // Passes the gap before the caret, then the word: in "ab cd " from 6 to 3.
        int32_t p = FCaret;
        while (p > 0 && !IsWordChar(layout.Text[static_cast<size_t>(p - 1)])) --p;
        while (p > 0 && IsWordChar(layout.Text[static_cast<size_t>(p - 1)])) --p;
        return MoveCaret(p, extend);
      }
      return MoveCaret(std::max(0, FCaret - 1), extend);
    case VK_RIGHT:
      if (!extend && SelLength() > 0) return MoveCaret(SelStart() + SelLength(), false);
      if (ctrl) {
        // Passes the rest of the word, then the gap, to the next word's start: in "ab cd" from 0
        // to 3.
        int32_t p = FCaret;
        while (p < length && IsWordChar(layout.Text[static_cast<size_t>(p)])) ++p;
        while (p < length && !IsWordChar(layout.Text[static_cast<size_t>(p)])) ++p;
        return MoveCaret(p, extend);
      }
      return MoveCaret(std::min(length, FCaret + 1), extend);
    case VK_HOME:
      return MoveCaret(ctrl ? 0 : l.Start, extend);
    case VK_END:
      return MoveCaret(ctrl ? length : l.Start + l.Length, extend);
    case VK_UP:
    case VK_DOWN: {
      if (!FMultiLine) return;
      int32_t to = line + (key == VK_UP ? -1 : 1);
      if (to < 0 || to >= static_cast<int32_t>(layout.Lines.size())) return;
      // Carries over the pixel offset, not the column, since characters differ in width. It is
      // measured anew at every move, so passing through a short line loses the former offset.
      int32_t x = layout.Advance(line, FCaret - l.Start);
      return MoveCaret(layout.Lines[static_cast<size_t>(to)].Start + layout.ColumnAt(to, x), extend);
    }
    case VK_BACK:
      if (ReadOnly) return;
      // Leaves before BeginEdit, so a Backspace at the very start keeps the redo list.
      if (SelLength() == 0 && FCaret == 0) return;
      BeginEdit(ekDeleting);
      // Selects the character before the caret for ReplaceSelection to delete. This has to follow
      // BeginEdit, which continues a run only when nothing is selected.
      if (SelLength() == 0) FAnchor = FCaret - 1;
      ReplaceSelection({});
      FRunCaret = FCaret;
      return;
    case VK_DELETE:
      // Comes before the read-only check because CutToClipboard makes its own and still copies.
      if (extend) return CutToClipboard();
      if (ReadOnly) return;
      if (SelLength() == 0 && FCaret == length) return;
      BeginEdit(ekDeleting);
      if (SelLength() == 0) FAnchor = FCaret + 1;
      ReplaceSelection({});
      // Backspace and Delete share ekDeleting, so presses of both in a row form one undo step.
      FRunCaret = FCaret;
      return;
    case VK_INSERT:
      if (ctrl) CopyToClipboard();
      if (extend) PasteFromClipboard();
      return;
    case 'A':
      if (ctrl) SelectAll();
      return;
    case 'C':
      if (ctrl) CopyToClipboard();
      return;
    case 'X':
      if (ctrl) CutToClipboard();
      return;
    case 'V':
      if (ctrl) PasteFromClipboard();
      return;
    case 'Z':
      // The pair with Shift is tested first, since ctrl alone holds for it too.
      if (ctrl && extend)
        StepHistory(FRedo, FUndo);
      else if (ctrl)
        StepHistory(FUndo, FRedo);
      return;
    case 'Y':
      if (ctrl) StepHistory(FRedo, FUndo);
      return;
    default:
      return;
  }
}

void TCustomEdit::DefaultHandler(TMessage& message) {
  switch (message.Msg) {
    case WM_GETDLGCODE:
      // A multi-line box also claims the remaining keys, Enter among them, which Type makes a line
      // break.
      message.Result =
          DLGC_WANTCHARS | DLGC_WANTARROWS | DLGC_HASSETSEL | (FMultiLine ? uint32_t(DLGC_WANTALLKEYS) : 0u);
      return;
    case WM_KEYDOWN:
      KeyCommand(static_cast<uint16_t>(message.WParam),
                 KeyDataToShiftState(static_cast<int32_t>(message.LParam)));
      return;
    case WM_CHAR:
      // Ctrl without Alt is a shortcut that KeyCommand has handled, so its character is dropped.
      // Ctrl with Alt passes, because AltGr reports both and types ordinary characters.
      if (GetKeyState(VK_CONTROL) < 0 && GetKeyState(VK_MENU) >= 0) return;
      Type(static_cast<char32_t>(message.WParam));
      return;
    case WM_SETFOCUS:
      // With the left button down, the press itself places the caret, so nothing is selected here.
      if (AutoSelect && !FMultiLine && GetKeyState(VK_LBUTTON) >= 0) SelectAll();
      Invalidate();
      TWinControl::DefaultHandler(message);
      return;
    case WM_KILLFOCUS:
      // Typing once the keyboard is back is a step of its own: Ctrl+Z then
      // takes back what was typed since, not the text typed before as well
      // (the Text tool's box keeps its text while the tool is away).
      FRunKind = ekOther;
      Invalidate();
      TWinControl::DefaultHandler(message);
      return;
    case WM_LBUTTONDOWN:
      if (CanFocus() && !Focused()) SetFocus();
      // A plain press sets the anchor too, and the moves that follow with the button down extend
      // from it.
      MoveCaret(PositionAt(GetXLParam(message.LParam), GetYLParam(message.LParam)),
                (message.WParam & MK_SHIFT) != 0);
      return;
    case WM_LBUTTONDBLCLK:
      SelectAll();
      return;
    case WM_MOUSEMOVE:
      if (message.WParam & MK_LBUTTON)
        MoveCaret(PositionAt(GetXLParam(message.LParam), GetYLParam(message.LParam)), true);
      return;
    default:
      TWinControl::DefaultHandler(message);
  }
}

// Fixes the scroll offsets first, as all drawing depends on them, then draws the lines with the
// selected part over them, and the caret last.
void TCustomEdit::PaintWindow(HDC dc) {
  TRect client = GetClientRect();
  if (FBorderStyle == bsSingle) {
    DrawSunkenFrame(*dc, client);
    // The inner bottom and right lines in the face colour.
    int32_t r = client.Right - 1, b = client.Bottom - 1;
    DrawFrameLine(*dc, r - 1, 1, r - 1, b - 1, clBtnFace);
    DrawFrameLine(*dc, 1, b - 1, r, b - 1, clBtnFace);
  }
  TEditLayout layout(Text(), FMultiLine, Font());
  TRect area = TextArea();
  bool focused = Focused();
  int32_t caretLine = EditLineOf(layout.Lines, FCaret);
  // Counted from the left of the text area, before scrolling.
  int32_t caretX = layout.LineLeft(caretLine, area.Width(), FAlignment) +
                   layout.Advance(caretLine, FCaret - layout.Lines[static_cast<size_t>(caretLine)].Start);
  // Scroll no further than the text needs: a text shorter than the one that
  // scrolled the box (typed over or put in by the program) shows from its
  // start, not with its first letters hidden to the left.
  int32_t textRight = 0;
  for (size_t i = 0; i < layout.Lines.size(); ++i) {
    const int32_t line = static_cast<int32_t>(i);
    textRight = std::max(textRight, layout.LineLeft(line, area.Width(), FAlignment) + layout.LineWidth(line));
  }
  // The caret after the last character may stand in the margin right of
  // the text area, so a text that just fits is not scrolled for it.
  FScrollX = std::clamp(FScrollX, 0, std::max(0, textRight - area.Width()));
  // The same limit downwards: 5 lines of 13 pixels in an area 40 high scroll by 25 at most.
  FScrollY = std::min(
      FScrollY, std::max(0, static_cast<int32_t>(layout.Lines.size()) * layout.LineHeight - area.Height()));
  // Keep the caret in view.
  if (caretX - FScrollX > area.Width()) FScrollX = caretX - area.Width();
  if (caretX < FScrollX) FScrollX = caretX;
  int32_t caretY = caretLine * layout.LineHeight;
  if (caretY + layout.LineHeight - FScrollY > area.Height())
    FScrollY = caretY + layout.LineHeight - area.Height();
  // Tested after the lower edge, so in an area lower than one line the top of the caret's line
  // wins.
  if (caretY < FScrollY) FScrollY = caretY;
  if (FScrollY < 0) FScrollY = 0;

  int32_t top = area.Top;
  if (!FMultiLine) top = area.Top + (area.Height() - layout.LineHeight) / 2;
  // Kept because the caret needs a clip of its own, one pixel wider than the text's.
  const TRect paintClip = dc->GetClipRect();
  dc->IntersectClipRect(area);
  dc->Font.Assign(Font());
  dc->Brush.SetStyle(bsClear);
  int32_t selStart = SelStart(), selEnd = SelStart() + SelLength();
  for (size_t i = 0; i < layout.Lines.size(); ++i) {
    int32_t line = static_cast<int32_t>(i);
    int32_t y = top + line * layout.LineHeight - FScrollY;
    if (y + layout.LineHeight < area.Top || y > area.Bottom) continue;
    int32_t x = area.Left - FScrollX + layout.LineLeft(line, area.Width(), FAlignment);
    // Set for each line, since drawing a selection leaves the highlight colour in the font.
    dc->Font.SetColor(Enabled() ? Font()->GetColor() : clGrayText);
    dc->TextOut(x, y, Utf32ToUtf8(layout.LineText(line)));
    const TEditLine& l = layout.Lines[i];
    // The selection cut to this line, in columns: places 2 to 8 on a line of 10 characters
    // starting at 5 give 0 to 3. A line it does not touch gives from >= to.
    int32_t from = std::max(selStart, l.Start) - l.Start, to = std::min(selEnd, l.Start + l.Length) - l.Start;
    if (focused && from < to) {
      int32_t x1 = x + layout.Advance(line, from), x2 = x + layout.Advance(line, to);
      dc->Brush.SetStyle(bsSolid);
      dc->Brush.SetColor(clHighlight);
      dc->FillRect({x1, y, x2, y + layout.LineHeight});
      dc->Brush.SetStyle(bsClear);
      dc->Font.SetColor(clHighlightText);
      dc->TextOut(x1, y,
                  Utf32ToUtf8(layout.LineText(line).substr(static_cast<size_t>(from),
                                                           static_cast<size_t>(to - from))));
    }
  }
  if (focused && !ReadOnly) {
    int32_t x = area.Left - FScrollX + caretX;
    int32_t y = top + caretY - FScrollY;
    // The extra pixel on the right shows a caret standing after a line that fills the area; the
    // clip of the paint itself still bounds it.
    dc->SetClipRect({std::max(paintClip.Left, area.Left), std::max(paintClip.Top, area.Top),
                     std::min(paintClip.Right, area.Right + 1), std::min(paintClip.Bottom, area.Bottom)});
    dc->Brush.SetStyle(bsSolid);
    dc->Brush.SetColor(Font()->GetColor());
    dc->FillRect({x, y, x + 1, y + layout.LineHeight});
  }
}

// Turns the single-line box that the base constructor sets up into a multi-line one, taking off
// csFixedHeight and replacing the size of 121 by 21.
TMemo::TMemo(TComponent* owner) : TCustomEdit(owner) {
  SetMultiLine(true);
  AutoSelect = false;
  ControlStyle &= ~csFixedHeight;
  SetBounds(0, 0, 185, 89);
}
