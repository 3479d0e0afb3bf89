#pragma once
// TLabelGadget: a gadget that shows its caption centred, sizes itself to it
// and keeps it in its settings as "Text".
#include "widgets/gadgets.h"

class TLabelGadget : public TGadget {
 public:
  explicit TLabelGadget(TComponent* owner);
  static const TControlClass Class;

  bool Loading = false;

  void Paint(TPixels* pixels) override;
  // The caption's ink size; 8 x 8 without a caption.
  bool GetPreferredSize(int32_t& width, int32_t& height) override;
  void Load(TData* data) override;
  void Save(TData* data) override;
  void WndProc(TMessage& message) override;

 protected:
  std::string ClassName() const override { return "TLabelGadget"; }
};

// Asks the dock that holds a control to lay out again (set by the docks);
// nil or False: the control is not in a dock.
using TDockRelayoutHook = bool (*)(TControl* control);
extern TDockRelayoutHook DockRelayoutHook;
