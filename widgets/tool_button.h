#pragma once
// TToolButton: the button of tool bars. It mirrors one command (caption,
// checked, enabled, help context, hint) and runs it: a repeating command on
// press and while held, any other once on release. Its icon is a four-state
// strip skin sized by the skin size; without a skin it shows its caption.
#include <cstdint>

#include "widgets/gadgets.h"

class TCommand;
class TToolSkin;

class TToolButton : public TFlatGadget {
 public:
  explicit TToolButton(TComponent* owner);
  static const TControlClass Class;
  ~TToolButton() override;

  // Neither is owned: the command belongs to the command list, the skin to
  // the factory.
  TCommand* Command = nullptr;
  TToolSkin* Skin = nullptr;

  void SetCommand(TCommand* command);
  // Nil shows the caption.
  void SetSkin(TToolSkin* skin);

  void Click() override;
  void Execute() override;
  void Paint(TPixels* pixels) override;
  bool GetPreferredSize(int32_t& width, int32_t& height) override;

 protected:
  std::string ClassName() const override { return "TToolButton"; }

 private:
  void CommandChanged(TObject* sender, int32_t flags);
  void CopyFromCommand(uint32_t flags);
};
