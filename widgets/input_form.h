#pragma once
// TInputForm: the one-line input box that asks for a text under a caption and
// a prompt. Enter is OK and Escape is Cancel. An input responder answers in
// place of the user (headless runs and tests); without one the box waits for
// input on every platform.
#include <functional>
#include <string>

#include "platform/buttons.h"
#include "platform/edits.h"
#include "platform/forms.h"
#include "platform/labels.h"

class TInputForm : public TForm {
 public:
  explicit TInputForm(TComponent* owner);

  TEdit* Edit = nullptr;
  TButton* OKButton = nullptr;
  TButton* CancelButton = nullptr;
  TLabel* Text = nullptr;
  // The next Execute puts the caret after the offered text instead of
  // selecting it: a key typed elsewhere began the value and typing goes on.
  bool CaretAfterValue = false;

  // Shows the box with Value in the edit, all of it selected (or the caret
  // after it, see CaretAfterValue). True when it closed by OK; Value then
  // holds the edited text.
  bool Execute(const std::string& caption, const std::string& prompt, std::string& value, int32_t helpCtx);
  // Shows Prompt whole on one line in the form's font: the box grows to hold
  // it, never below its own width, and the edit and buttons keep to its right.
  void FitPrompt(const std::string& prompt);

  void FormCreate(TObject* sender);
  void FormKeyDown(TObject* sender, uint16_t& key, TShiftState shift);

 protected:
  std::string ClassName() const override { return "TInputForm"; }
};

// Answers an input box in place of the user: True with the text in Value, or
// False for Cancel. Returns the previous responder; empty restores the box.
using TInputResponder =
    std::function<bool(const std::string& caption, const std::string& prompt, std::string& value)>;
TInputResponder SetInputResponder(TInputResponder responder);
