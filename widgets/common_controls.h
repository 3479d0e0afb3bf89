#pragma once
// Button controls and a memo that tool windows place beside the program's
// gadgets and that can be designed like gadgets: while a design hook is set,
// every message of the control is offered to it first.
#include <cstdint>

#include "platform/buttons.h"
#include "platform/edits.h"
#include "widgets/gadgets.h"

class TCommonControl : public TButtonControl {
 public:
  explicit TCommonControl(TComponent* owner);
  static const TControlClass Class;

  TDesignHookEvent DesignHook;
  bool Updating = false;

  virtual bool ShouldBeEnabled() { return true; }
  virtual void Signal1() {}
  virtual void Signal2() {}
  virtual bool GetPreferredSize(int32_t& width, int32_t& height);

  bool CanFocus() override;
  void SetFocus() override;
  void WndProc(TMessage& message) override;

 protected:
  std::string ClassName() const override { return "TCommonControl"; }
};

// A check box or radio button whose check mark changes only through
// SetChecked; it measures its caption for its preferred size. Right to left,
// its caption stands left of the box.
class TCommonCheckBox : public TCommonControl {
 public:
  explicit TCommonCheckBox(TComponent* owner);
  static const TControlClass Class;
  bool GetChecked() const { return FChecked; }
  virtual void SetChecked(bool value);
  bool GetPreferredSize(int32_t& width, int32_t& height) override;
  void WndProc(TMessage& message) override;

 protected:
  std::string ClassName() const override { return "TCommonCheckBox"; }
  void CreateWnd() override;

 private:
  bool FChecked = false;
};

// A radio button is a tab stop exactly while it is checked.
class TCommonRadioButton : public TCommonCheckBox {
 public:
  explicit TCommonRadioButton(TComponent* owner);
  static const TControlClass Class;
  void SetChecked(bool value) override;

 protected:
  std::string ClassName() const override { return "TCommonRadioButton"; }
};

class TMemoControl : public TMemo {
 public:
  explicit TMemoControl(TComponent* owner) : TMemo(owner) {}
  static const TControlClass Class;
  TDesignHookEvent DesignHook;
  virtual void Signal1() {}
  virtual void Signal2() {}
  void WndProc(TMessage& message) override;

 protected:
  std::string ClassName() const override { return "TMemoControl"; }
};
