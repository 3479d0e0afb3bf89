/*
 * Implements a text edit and its multi-line variant by drawing and handling input itself.
 * Positions count Unicode characters, not bytes, so methods decode the UTF-8 text before they use
 * one. DefaultHandler routes keys and mouse to KeyCommand, Type and MoveCaret, and text edits end
 * in ReplaceSelection. FAnchor and FCaret share the selection state: the anchor stays while the
 * caret moves, and equal values mean no selection. PaintWindow scrolls the caret into view, and
 * PositionAt relies on the scroll offsets it leaves.
 */
#include "platform/edits.h"

#include <QClipboard>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QString>
#include <algorithm>

#include "platform/canvas.h"
#include "platform/colors.h"
#include "platform/qt/qt_surface.h"
#include "platform/sunken_frame.h"

namespace {

std::u32string Decode(const std::string& text) { return QString::fromStdString(text).toStdU32String(); }
std::string Encode(const std::u32string& text) { return QString::fromStdU32String(text).toStdString(); }

// The lines of a text: start index and length of each, in characters.
struct TLine {
  int32_t Start;
  int32_t Length;
};
// There is at least one line, even for an empty text. "ab\ncd" gives {0, 2} and {3, 2}: the line
// break belongs to neither. Without multiLine a line break is an ordinary character.
std::vector<TLine> SplitLines(const std::u32string& text, bool multiLine) {
  std::vector<TLine> lines;
  int32_t start = 0;
  for (int32_t i = 0; i <= static_cast<int32_t>(text.size()); ++i)
    if (i == static_cast<int32_t>(text.size()) || (multiLine && text[static_cast<size_t>(i)] == U'\n')) {
      lines.push_back({start, i - start});
      start = i + 1;
    }
  return lines;
}

int32_t LineOf(const std::vector<TLine>& lines, int32_t position) {
  for (size_t i = 0; i < lines.size(); ++i)
    if (position <= lines[i].Start + lines[i].Length) return static_cast<int32_t>(i);
  return static_cast<int32_t>(lines.size()) - 1;
}

bool IsWordChar(char32_t ch) { return ch == U'_' || QChar::isLetterOrNumber(ch); }

}  // namespace

// The text laid out in the edit's font: lines and the x of every caret place.
struct TCustomEdit::TLayout {
  std::u32string Text;
  std::vector<TLine> Lines;
  QFontMetrics Metrics;
  int32_t LineHeight;

  // Members are initialized in the order of their declaration, so Text must stay declared before
  // Lines, and Metrics before LineHeight. The height is at least 1 because PositionAt divides by
  // it.
  TLayout(const TCustomEdit& edit)
      : Text(Decode(edit.Text())),
        Lines(SplitLines(Text, edit.MultiLine())),
        Metrics(QtFont(*edit.Font())),
        LineHeight(std::max(1, Metrics.height())) {}

  std::u32string LineText(int32_t line) const {
    const TLine& l = Lines[static_cast<size_t>(line)];
    return Text.substr(static_cast<size_t>(l.Start), static_cast<size_t>(l.Length));
  }
  // Measures the whole text before the column in one go, because single character widths need not
  // add up to it where glyphs are kerned or combined.
  int32_t Advance(int32_t line, int32_t column) const {
    std::u32string t = LineText(line).substr(0, static_cast<size_t>(column));
    return Metrics.horizontalAdvance(QString::fromStdU32String(t));
  }
  int32_t LineWidth(int32_t line) const { return Advance(line, Lines[static_cast<size_t>(line)].Length); }
  // The x where a line starts in an area of Width pixels.
  int32_t LineLeft(int32_t line, int32_t width, TAlignment alignment) const {
    // A line as wide as the area or wider starts at 0 and is reached by scrolling. In 100 pixels a
    // line of 40 starts at 30 when centred and at 59 when right-aligned, which leaves the last
    // pixel, 99, for the caret.
    int32_t w = LineWidth(line);
    if (w >= width) return 0;
    switch (alignment) {
      case taCenter:
        return (width - w) / 2;
      case taRightJustify:
        return width - w - 1;
      default:
        return 0;
    }
  }
  // The caret place on a line nearest to X (relative to the line's start).
  int32_t ColumnAt(int32_t line, int32_t x) const {
    int32_t length = Lines[static_cast<size_t>(line)].Length;
    int32_t best = 0;
    int32_t bestDistance = INT32_MAX;
    for (int32_t c = 0; c <= length; ++c) {
      int32_t d = std::abs(Advance(line, c) - x);
      // On a tie the earlier column wins. An x left of the line gives column 0, and one beyond its
      // end gives the line's length.
      if (d < bestDistance) bestDistance = d, best = c;
    }
    return best;
  }
};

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

void TCustomEdit::SetSelStart(int32_t value) {
  int32_t length = static_cast<int32_t>(Decode(Text()).size());
  FAnchor = FCaret = std::clamp(value, 0, length);
  Invalidate();
}

// The caret goes to the end of the new selection. A negative value selects backwards: from start
// 4, a value of -2 selects 2 to 4.
void TCustomEdit::SetSelLength(int32_t value) {
  int32_t length = static_cast<int32_t>(Decode(Text()).size());
  FAnchor = SelStart();
  FCaret = std::clamp(FAnchor + value, 0, length);
  Invalidate();
}

void TCustomEdit::SelectAll() {
  FAnchor = 0;
  FCaret = static_cast<int32_t>(Decode(Text()).size());
  Invalidate();
}

// The start must not lie beyond the text, or substr throws; WndProc keeps this true by clamping
// both ends whenever the text changes.
std::string TCustomEdit::SelText() const {
  std::u32string text = Decode(Text());
  return Encode(text.substr(static_cast<size_t>(SelStart()), static_cast<size_t>(SelLength())));
}

void TCustomEdit::SetSelText(const std::string& text) { ReplaceSelection(Decode(text)); }

// Typing, pasting, deleting and SetSelText all come through here. An empty insert deletes the
// selection, and without one the text goes in at the caret. ReadOnly isn't checked, so callers
// must do that where it matters.
void TCustomEdit::ReplaceSelection(const std::u32string& insert) {
  std::u32string text = Decode(Text());
  int32_t start = std::min(SelStart(), static_cast<int32_t>(text.size()));
  std::u32string piece = insert;
  if (!FMultiLine)
    piece.erase(
        std::remove_if(piece.begin(), piece.end(), [](char32_t c) { return c == U'\n' || c == U'\r'; }),
        piece.end());
  const size_t replaced =
      std::min(static_cast<size_t>(SelLength()), text.size() - static_cast<size_t>(start));
  if (MaxLength > 0) {
    const size_t kept = text.size() - replaced;
    // Room is what MaxLength leaves beside the kept text. With MaxLength 5, "abcd" and "b"
    // selected, 3 characters are kept, so "xyz" is cut to "xy" and the result is "axycd".
    const size_t room = kept < size_t(MaxLength) ? size_t(MaxLength) - kept : 0;
    if (piece.size() > room) piece.resize(room);
  }
  text.replace(static_cast<size_t>(start), replaced, piece);
  // Set before SetText, so that code run by the text change already finds the new caret.
  FAnchor = FCaret = start + static_cast<int32_t>(piece.size());
  SetText(Encode(text));
  Invalidate();
}

// In a read-only edit this only copies.
void TCustomEdit::CutToClipboard() {
  CopyToClipboard();
  if (!ReadOnly && SelLength() > 0) ReplaceSelection({});
}

void TCustomEdit::CopyToClipboard() {
  // Without a selection the clipboard keeps its content.
  if (SelLength() > 0) QGuiApplication::clipboard()->setText(QString::fromStdString(SelText()));
}

void TCustomEdit::PasteFromClipboard() {
  if (!ReadOnly) ReplaceSelection(QGuiApplication::clipboard()->text().toStdU32String());
}

void TCustomEdit::Change() {
  if (OnChange) OnChange(this);
}

void TCustomEdit::WndProc(TMessage& message) {
  if (message.Msg == CM_TEXTCHANGED) {
    TWinControl::WndProc(message);
    int32_t length = static_cast<int32_t>(Decode(Text()).size());
    // A shorter text may leave both ends beyond its length. They are clamped before Change, so an
    // OnChange handler finds valid positions.
    FAnchor = std::min(FAnchor, length);
    FCaret = std::min(FCaret, length);
    Change();
    return;
  }
  TWinControl::WndProc(message);
}

void TCustomEdit::MoveCaret(int32_t position, bool extend) {
  FCaret = position;
  if (!extend) FAnchor = position;
  Invalidate();
}

TRect TCustomEdit::TextArea() const {
  TRect r = GetClientRect();
  int32_t inset = FBorderStyle == bsSingle ? 3 : 1;
  return {r.Left + inset, r.Top + inset, r.Right - inset, r.Bottom - inset};
}

// Must use the same area, alignment and scroll offsets as PaintWindow, or clicks would miss the
// characters drawn. Points above or below the text go to its first or last line.
int32_t TCustomEdit::PositionAt(int32_t x, int32_t y) {
  TLayout layout(*this);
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
  // Enter arrives as a carriage return but is stored as a line feed, the only break SplitLines
  // knows. A single-line edit ignores it.
  if (ch == U'\r') {
    if (FMultiLine) ReplaceSelection(U"\n");
    return;
  }
  // Control characters are dropped; Backspace does its work in KeyCommand.
  if (ch < 0x20 || ch == 0x7F) return;
  ReplaceSelection(std::u32string(1, ch));
}

void TCustomEdit::KeyCommand(uint16_t key, TShiftState shift) {
  TLayout layout(*this);
  int32_t length = static_cast<int32_t>(layout.Text.size());
  bool extend = shift.Contains(ssShift);
  bool ctrl = shift.Contains(ssCtrl);
  int32_t line = LineOf(layout.Lines, FCaret);
  const TLine& l = layout.Lines[static_cast<size_t>(line)];
  switch (key) {
    case VK_LEFT:
      // Without Shift, Left and Right first collapse a selection to its near edge instead of
      // moving on from the caret.
      if (!extend && SelLength() > 0) return MoveCaret(SelStart(), false);
      if (ctrl) {
        // Skips back over separators, then over the word before them. In "ab  cd" this goes from 6
        // to 4, and from 4 to 0.
        int32_t p = FCaret;
        while (p > 0 && !IsWordChar(layout.Text[static_cast<size_t>(p - 1)])) --p;
        while (p > 0 && IsWordChar(layout.Text[static_cast<size_t>(p - 1)])) --p;
        return MoveCaret(p, extend);
      }
      return MoveCaret(std::max(0, FCaret - 1), extend);
    case VK_RIGHT:
      if (!extend && SelLength() > 0) return MoveCaret(SelStart() + SelLength(), false);
      if (ctrl) {
        // Passes the rest of the word and then the separators, to the start of the next word: in
        // "ab  cd" from 0 to 4.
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
      // Keeps the distance in pixels from the line's start, not the column. It is measured afresh
      // on each move, so passing through a short line loses the former place.
      int32_t x = layout.Advance(line, FCaret - l.Start);
      return MoveCaret(layout.Lines[static_cast<size_t>(to)].Start + layout.ColumnAt(to, x), extend);
    }
    case VK_BACK:
      if (ReadOnly) return;
      // With nothing selected, the character before the caret is selected first and then deleted
      // like any selection.
      if (SelLength() == 0 && FCaret > 0) FAnchor = FCaret - 1;
      if (SelLength() > 0) ReplaceSelection({});
      return;
    case VK_DELETE:
      // Shift+Delete cuts. This comes before the ReadOnly test because CutToClipboard still copies
      // in a read-only edit.
      if (extend) return CutToClipboard();
      if (ReadOnly) return;
      if (SelLength() == 0 && FCaret < length) FAnchor = FCaret + 1;
      if (SelLength() > 0) ReplaceSelection({});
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
    default:
      return;
  }
}

void TCustomEdit::DefaultHandler(TMessage& message) {
  switch (message.Msg) {
    case WM_GETDLGCODE:
      message.Result =
          DLGC_WANTCHARS | DLGC_WANTARROWS | DLGC_HASSETSEL | (FMultiLine ? uint32_t(DLGC_WANTALLKEYS) : 0u);
      return;
    case WM_KEYDOWN:
      KeyCommand(static_cast<uint16_t>(message.WParam),
                 KeyDataToShiftState(static_cast<int32_t>(message.LParam)));
      return;
    case WM_CHAR:
      // Characters typed with Ctrl alone are dropped, as KeyCommand handles those shortcuts. With
      // Alt also down they pass, since AltGr can report itself as Ctrl+Alt.
      if (GetKeyState(VK_CONTROL) < 0 && GetKeyState(VK_MENU) >= 0) return;
      Type(static_cast<char32_t>(message.WParam));
      return;
    case WM_SETFOCUS:
      // Focus gained by a mouse click doesn't select everything, because the click is about to
      // place the caret.
      if (AutoSelect && !FMultiLine && GetKeyState(VK_LBUTTON) >= 0) SelectAll();
      Invalidate();
      TWinControl::DefaultHandler(message);
      return;
    case WM_KILLFOCUS:
      Invalidate();
      TWinControl::DefaultHandler(message);
      return;
    case WM_LBUTTONDOWN:
      // Focus comes first, so that a selection made on gaining it can't undo the caret placed by
      // this click.
      if (CanFocus() && !Focused()) SetFocus();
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

// Also updates the scroll offsets: painting is where a moved caret is brought back into view.
void TCustomEdit::PaintWindow(HDC dc) {
  TRect client = GetClientRect();
  if (FBorderStyle == bsSingle) {
    DrawSunkenFrame(*dc, client);
    // The inner bottom and right lines in the face colour.
    int32_t r = client.Right - 1, b = client.Bottom - 1;
    DrawFrameLine(*dc, r - 1, 1, r - 1, b - 1, clBtnFace);
    DrawFrameLine(*dc, 1, b - 1, r, b - 1, clBtnFace);
  }
  TLayout layout(*this);
  TRect area = TextArea();
  bool focused = Focused();
  int32_t caretLine = LineOf(layout.Lines, FCaret);
  int32_t caretX = layout.LineLeft(caretLine, area.Width(), FAlignment) +
                   layout.Advance(caretLine, FCaret - layout.Lines[static_cast<size_t>(caretLine)].Start);
  // Keep the caret in view.
  if (caretX - FScrollX > area.Width() - 1) FScrollX = caretX - area.Width() + 1;
  if (caretX < FScrollX) FScrollX = caretX;
  int32_t caretY = caretLine * layout.LineHeight;
  if (caretY + layout.LineHeight - FScrollY > area.Height())
    FScrollY = caretY + layout.LineHeight - area.Height();
  // Checked last, so if the area is lower than one line, the top of the caret's line wins.
  if (caretY < FScrollY) FScrollY = caretY;
  if (FScrollY < 0) FScrollY = 0;

  int32_t top = area.Top;
  if (!FMultiLine) top = area.Top + (area.Height() - layout.LineHeight) / 2;
  // Set after the frame is drawn, so scrolled text can't paint over the border.
  dc->IntersectClipRect(area);
  dc->Font.Assign(Font());
  dc->Brush.SetStyle(bsClear);
  int32_t selStart = SelStart(), selEnd = SelStart() + SelLength();
  for (size_t i = 0; i < layout.Lines.size(); ++i) {
    int32_t line = static_cast<int32_t>(i);
    int32_t y = top + line * layout.LineHeight - FScrollY;
    if (y + layout.LineHeight < area.Top || y > area.Bottom) continue;
    int32_t x = area.Left - FScrollX + layout.LineLeft(line, area.Width(), FAlignment);
    dc->Font.SetColor(Enabled() ? Font()->GetColor() : clGrayText);
    dc->TextOut(x, y, Encode(layout.LineText(line)));
    const TLine& l = layout.Lines[i];
    // Cuts the selection down to this line. With 1 to 4 selected in "ab\ncd", the first line gets
    // 1 to 2 and the second 0 to 1; a line outside the selection gets from >= to and no highlight.
    int32_t from = std::max(selStart, l.Start) - l.Start, to = std::min(selEnd, l.Start + l.Length) - l.Start;
    if (focused && from < to) {
      int32_t x1 = x + layout.Advance(line, from), x2 = x + layout.Advance(line, to);
      dc->Brush.SetStyle(bsSolid);
      dc->Brush.SetColor(clHighlight);
      // The line is already drawn in its normal colour; the fill covers the selected part, which
      // is then drawn again in the highlight colour.
      dc->FillRect({x1, y, x2, y + layout.LineHeight});
      dc->Brush.SetStyle(bsClear);
      dc->Font.SetColor(clHighlightText);
      dc->TextOut(
          x1, y,
          Encode(layout.LineText(line).substr(static_cast<size_t>(from), static_cast<size_t>(to - from))));
    }
  }
  // The caret is a filled bar one pixel wide in the font's colour, left out in a read-only edit.
  if (focused && !ReadOnly) {
    int32_t x = area.Left - FScrollX + caretX;
    int32_t y = top + caretY - FScrollY;
    dc->Brush.SetStyle(bsSolid);
    dc->Brush.SetColor(Font()->GetColor());
    dc->FillRect({x, y, x + 1, y + layout.LineHeight});
  }
}

// The base constructor has already set up a single-line edit, so its fixed height, select-on-focus
// and size are replaced here.
TMemo::TMemo(TComponent* owner) : TCustomEdit(owner) {
  SetMultiLine(true);
  AutoSelect = false;
  ControlStyle &= ~csFixedHeight;
  SetBounds(0, 0, 185, 89);
}
