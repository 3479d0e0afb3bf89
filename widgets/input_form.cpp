/*
 * Builds a small modal form in code and runs it to ask for one line of text. Execute first lets an
 * installed responder answer; otherwise it fills the form, fits it to the prompt, shows it and
 * reads the edit back. FormKeyDown and the buttons end the modal run.
 */
#include "widgets/input_form.h"

#include <algorithm>

#include "foundation/texts/text_tables.h"
#include "foundation/texts/txt_consts.h"
#include "platform/colors.h"
#include "raster/text_layout.h"
#include "widgets/appearance.h"
#include "widgets/dialog_parts.h"

namespace {
TInputResponder InputResponder;
// The box's own width and the margins of its parts from the right.
constexpr int32_t BaseClientWidth = 288, TextRightMargin = 8, EditRightMargin = 15, OKFromRight = 176,
                  CancelFromRight = 88;
}  // namespace

TInputResponder SetInputResponder(TInputResponder responder) {
  TInputResponder previous = std::move(InputResponder);
  InputResponder = std::move(responder);
  return previous;
}

TInputForm::TInputForm(TComponent* owner) : TForm(owner) {
  Name = "InputForm";
  SetBorderStyle(bsDialog);
  SetColor(clBtnFace);
  // The form must get keys before the focused edit does, or FormKeyDown would miss Enter and
  // Escape.
  KeyPreview = true;
  Position = poScreenCenter;
  SetClientSize(BaseClientWidth, 120);
  Edit = new TEdit(this);
  Edit->Name = "Edit";
  Edit->SetParent(this);
  Edit->SetBounds(16, 40, 257, 21);
  OKButton = NewOKButton(this, "OKButton", MakeBounds(112, 80, 73, 25));
  OKButton->SetCaption("&OK");
  CancelButton = NewCancelButton(this, "CancelButton", MakeBounds(200, 80, 73, 25));
  CancelButton->SetCaption("&Cancel");
  Text = new TLabel(this);
  Text->Name = "Text";
  Text->SetParent(this);
  Text->SetBounds(8, 16, 272, 17);
  OnKeyDown = TKeyEvent(this, &TInputForm::FormKeyDown);
  // Called last because it sets the captions of both buttons, which must exist by then.
  FormCreate(this);
}

void TInputForm::FormCreate(TObject*) {
  UseInterfaceFont(Font());
  OKButton->SetCaption(txtButtonOK);
  CancelButton->SetCaption(txtButtonCancel);
}

// Enter closes as OK and Escape as Cancel, so that what was typed is kept on Enter.
void TInputForm::FormKeyDown(TObject*, uint16_t& key, TShiftState) {
  if (key == VK_RETURN) {
    SetModalResult(mrOk);
    // A zero key counts as handled, so neither the edit nor a button acts on it again.
    key = 0;
  } else if (key == VK_ESCAPE) {
    SetModalResult(mrCancel);
    key = 0;
  }
}

bool TInputForm::Execute(const std::string& caption, const std::string& prompt, std::string& value,
                         int32_t helpCtx) {
  const bool caretAfter = CaretAfterValue;
  // Cleared before a responder can return, so the flag holds for a single call either way.
  CaretAfterValue = false;
  if (InputResponder) return InputResponder(caption, prompt, value);
  HelpContext = helpCtx;
  SetCaption(caption);
  FitPrompt(prompt);
  Edit->SetText(value);
  Edit->AutoSelect = !caretAfter;
  if (caretAfter) {
    // The caret position counts decoded characters, not bytes: a text of 3 bytes that decodes to 2
    // characters puts it at 2.
    Edit->SetSelStart(int32_t(DecodeTextChars(value).size()));
    Edit->SetSelLength(0);
  } else {
    Edit->SelectAll();
  }
  SetActiveControl(Edit);
  SetModalResult(mrNone);
  TModalResult result = ShowModal();
  // The edited text is copied back after Cancel too, so callers go by the result.
  value = Edit->Text();
  return result == mrOk;
}

void TInputForm::FitPrompt(const std::string& prompt) {
  Text->SetCaption(prompt);
  TMeasureCanvas measure(Font());
  // A prompt 300 wide gives 8 + 300 + 8 = 316, so the edit becomes 316 - 16 - 15 = 285 wide and
  // the buttons move to 140 and 228. A short prompt gives 288 and the constructor's layout.
  const int32_t width =
      std::max(BaseClientWidth, Text->Left() + measure.Canvas.TextWidth(prompt) + TextRightMargin);
  SetClientSize(width, ClientHeight());
  Text->SetWidth(width - Text->Left() - TextRightMargin);
  Edit->SetWidth(width - Edit->Left() - EditRightMargin);
  OKButton->SetLeft(width - OKFromRight);
  CancelButton->SetLeft(width - CancelFromRight);
}
