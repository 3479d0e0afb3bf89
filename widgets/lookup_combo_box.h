#pragma once
// TLookupComboBox: a combo box with incremental completion. Typed text is
// completed to the best-matching item with the completed part selected, so
// that typing goes on over it; Up and Down step from the best match; text set
// from outside selects the matching item. It reports focus entry and exit as
// events and can be designed like a gadget.
#include <cstdint>
#include <string>

#include "platform/combo_box.h"
#include "widgets/gadgets.h"
#include "widgets/widget_factories.h"

class TLookupComboBox : public TComboBox {
 public:
  explicit TLookupComboBox(TComponent* owner);
  static const TControlClass Class;

  TNotifyEvent OnFocusEnter;
  TNotifyEvent OnFocusLeave;
  // While set, every message of the combo box and its edit part is offered
  // to it first; true swallows it.
  TDesignHookEvent DesignHook;
  // A printable key was pressed since the last change.
  bool Typed = false;

  virtual void HandleCreated() {}
  virtual void Changed() {}
  virtual void FocusEnter();
  virtual void FocusLeave();
  virtual void Signal1() {}
  virtual void Signal2() {}

  // The item that Text most resembles; -1 without items.
  int32_t FindBestItem(const std::string& text) const;

  // Only while the window is visible and enabled.
  bool CanFocus() override;
  void SetFocus() override;
  void SetParent(TWinControl* parent) override;
  void WndProc(TMessage& message) override;
  void EditWndProc(TMessage& message) override;

 protected:
  std::string ClassName() const override { return "TLookupComboBox"; }
  void CreateWnd() override;
  void Change() override;
  void KeyDown(uint16_t& key, TShiftState shift) override;
  void KeyPress(char32_t& key) override;

 private:
  // Focus messages of either window: the focus path, then the events.
  void FocusMessage(const TMessage& message);
};

// The UI font's height in pixels, whatever the sign of its stored height.
int32_t UIFontPixelHeight();

class TLookupComboBoxFactory : public TFactory {
 public:
  TLookupComboBoxFactory(TFactoryCategory* category, const std::string& id, const std::string& caption);
  void BeginDesign(TControl* control, TDesignHookEvent hook) override;
  void EndDesign(TControl* control) override;
  void ControlSignal1(TControl* control) override;
  void ControlSignal2(TControl* control) override;
  // 64 wide, as high as an edit of the UI font.
  bool GetPreferredSize(TControl* control, int32_t& width, int32_t& height) override;
  std::string ClassName() const override { return "TLookupComboBoxFactory"; }
};
