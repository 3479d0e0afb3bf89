#pragma once
// The program's message boxes: a form built at run time around the message,
// sized in dialog units of the message font, with the kind's icon and title
// and any set of the standard buttons left to right; it answers with the
// modal result of the pressed button. A message-box responder installed in
// the platform layer (SetMessageDlgResponder) answers in place of the user;
// without one the box waits for input on every platform.
#include <cstdint>
#include <string>

#include "platform/dialogs.h"
#include "platform/forms.h"

class TCanvas;

class TMessageForm : public TForm {
 public:
  explicit TMessageForm(TComponent* owner);
  std::string HelpFile;
  // Opens the help topic of HelpContext.
  void HelpClick(TObject* sender);

 protected:
  std::string ClassName() const override { return "TMessageForm"; }
};

// The average width of the letters A..Z, a..z and their height in the
// canvas's font.
TPoint GetAveCharSize(TCanvas* canvas);

// The form of one box, owned by the application; the caller shows and frees it.
TMessageForm* CreateMessageForm(const std::string& msg, TMsgDlgType kind, TMsgDlgButtons buttons);

// Shows the box modally and answers the modal result of its button. X and Y
// place it (a negative one keeps the centred coordinate).
TModalResult ShowMessageDialog(const std::string& msg, TMsgDlgType kind, TMsgDlgButtons buttons,
                               int32_t helpCtx);
TModalResult ShowMessageDialogAt(int32_t x, int32_t y, const std::string& msg, TMsgDlgType kind,
                                 TMsgDlgButtons buttons, int32_t helpCtx);
TModalResult ShowMessageDialogAtHelp(int32_t x, int32_t y, const std::string& msg, TMsgDlgType kind,
                                     TMsgDlgButtons buttons, int32_t helpCtx, const std::string& helpFile);
// A box with the application's title, no icon and one OK button.
TModalResult ShowInfoDialog(const std::string& msg);
TModalResult ShowInfoDialogAt(int32_t x, int32_t y, const std::string& msg);
