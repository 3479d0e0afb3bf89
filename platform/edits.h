#pragma once
// The class library's text edits, drawn by the layer: TEdit (one line) and
// TMemo (several lines). They take typed characters, move the caret and the
// selection by keys and mouse, cut, copy and paste through the clipboard, and
// report every change of their text through Change (OnChange), also when the
// program sets it. Ctrl+Z undoes the user's editing step by step (a run of
// typing is one step, ended by a caret move or by leaving the edit),
// Ctrl+Shift+Z and Ctrl+Y redo it; text set by the program starts the
// history again and replaces the selection: a focused edit has the whole
// new text selected, ready to be typed over; one without the focus has the
// caret before it, so that it shows the text from its start.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/controls.h"
#include "platform/forms.h"

class TCustomEdit : public TWinControl {
 public:
  explicit TCustomEdit(TComponent* owner);

  TAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TAlignment value);
  // bsSingle: a sunken two-pixel border; bsNone: none.
  TFormBorderStyle BorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TFormBorderStyle value);
  // All text is selected when the edit gets the focus from the keyboard.
  bool AutoSelect = true;
  bool ReadOnly = false;
  // The most characters typing and pasting may leave in the edit; 0: no limit.
  int32_t MaxLength = 0;
  bool MultiLine() const { return FMultiLine; }

  // Caret and selection in characters (code points) of Text.
  int32_t SelStart() const;
  void SetSelStart(int32_t value);
  int32_t SelLength() const;
  void SetSelLength(int32_t value);
  void SelectAll();
  std::string SelText() const;
  // Replaces the selection (or inserts at the caret).
  void SetSelText(const std::string& text);
  void CutToClipboard();
  void CopyToClipboard();
  void PasteFromClipboard();

  TNotifyEvent OnChange;

  void WndProc(TMessage& message) override;
  void DefaultHandler(TMessage& message) override;

 protected:
  std::string ClassName() const override { return "TCustomEdit"; }
  virtual void Change();
  void SetMultiLine(bool value) { FMultiLine = value; }
  void PaintWindow(HDC dc) override;

 private:
  void KeyCommand(uint16_t key, TShiftState shift);
  void Type(char32_t ch);
  void MoveCaret(int32_t position, bool extend);
  int32_t PositionAt(int32_t x, int32_t y);
  void ReplaceSelection(const std::u32string& text);
  TRect TextArea() const;
  // The history of the user's edits: a step is the text and selection
  // before it (the undo list) or after it (the redo list).
  struct TEditState {
    std::string Text;
    int32_t Anchor;
    int32_t Caret;
  };
  enum TEditKind : uint8_t { ekOther, ekTyping, ekDeleting };
  // Records the state before an edit of Kind; a run of typing or deleting
  // at the caret the last one left is one step.
  void BeginEdit(TEditKind kind);
  // Goes back (or forth) one step: the current state onto the other list.
  void StepHistory(std::vector<TEditState>& from, std::vector<TEditState>& to);

  TAlignment FAlignment = taLeftJustify;
  TFormBorderStyle FBorderStyle = bsSingle;
  bool FMultiLine = false;
  // Anchor and caret of the selection; the selection lies between them.
  int32_t FAnchor = 0;
  int32_t FCaret = 0;
  int32_t FScrollX = 0;
  int32_t FScrollY = 0;
  std::vector<TEditState> FUndo;
  std::vector<TEditState> FRedo;
  TEditKind FRunKind = ekOther;
  int32_t FRunCaret = -1;
  // Set while the edit changes its own text: the history stays.
  bool FOwnChange = false;
};

class TEdit : public TCustomEdit {
 public:
  explicit TEdit(TComponent* owner) : TCustomEdit(owner) {}

 protected:
  std::string ClassName() const override { return "TEdit"; }
};

// Several lines: Enter starts a new line, Up and Down move between lines.
class TMemo : public TCustomEdit {
 public:
  explicit TMemo(TComponent* owner);

 protected:
  std::string ClassName() const override { return "TMemo"; }
};
