#pragma once
// Short-cut codes in their textual and captured forms: the text menus and the
// Customize dialog show, the code of a key message, and the small modal form
// that waits for one key combination.
#include <string>
#include <vector>

#include "platform/forms.h"
#include "platform/keys.h"

// The display text: modifiers first ("Shift + Ctrl + Alt + key"); a
// modifier-only key gives an empty text.
std::string ShortCutToDisplayText(TShortCut code);
// The code of a key message: 0 for key 0 or above 255; Shift, Ctrl and Alt
// from the key data.
TShortCut KeyMessageToShortCut(const TWMKey& message);

// Waits for one key combination: plain Esc cancels, modifier keys alone
// leave it open, any other key with a display text closes it with OK.
class TShortCutForm : public TForm {
 public:
  explicit TShortCutForm(TComponent* owner);
  ~TShortCutForm() override;

  // The code captured last.
  TShortCut ShortCut = 0;
  std::string LabelCaption;

  void WndProc(TMessage& message) override;

 protected:
  std::string ClassName() const override { return "TShortCutForm"; }

 private:
  void FormCreate();
  void Capture(TShortCut code, bool fromKey);
  // PrintScreen alone and with every mix of Alt, Ctrl and Shift never
  // arrives as a key press: while shown, the form holds them as hot keys.
  void RegisterPrintScreenKeys();
  void UnregisterPrintScreenKeys();
  std::vector<TShortCut> FHotKeys;
};

// The form while ExecuteShortCutDialog shows it; nil otherwise.
extern TShortCutForm* ShortCutForm;

// Shows the form modally and frees it; true with the captured code on OK.
bool ExecuteShortCutDialog(TShortCut& code);
