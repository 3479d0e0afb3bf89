#pragma once
// TLocalEdit: a one-line edit with centred text that reports the focus
// coming and going; the spin's in-place edit is one.
#include "platform/edits.h"

class TLocalEdit : public TEdit {
 public:
  explicit TLocalEdit(TComponent* owner);

  TNotifyEvent OnFocusEnter;
  TNotifyEvent OnFocusLeave;
  virtual void FocusEnter();
  virtual void FocusLeave();

  void WndProc(TMessage& message) override;

 protected:
  std::string ClassName() const override { return "TLocalEdit"; }
};
