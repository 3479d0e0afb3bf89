/*
 * Declares a gadget that paints itself and reports its own preferred size, with a private handler
 * shaped for change events, and the factory type for it; the static Class record is what a factory
 * uses to create such a control.
 */
#pragma once
// The motif preview: the motif's tiling as painting reveals it, on white.
#include "widgets/gadgets.h"
#include "widgets/widget_factories.h"

class TMotifPreview : public TGadget {
 public:
  explicit TMotifPreview(TComponent* owner);
  static const TControlClass Class;
  ~TMotifPreview() override;
  void Paint(TPixels* pixels) override;
  bool GetPreferredSize(int32_t& width, int32_t& height) override;

 protected:
  std::string ClassName() const override { return "TMotifPreview"; }

 private:
  void EditorChanged(TObject* sender, int32_t flags);
};

class TMotifPreviewFactory : public TGadgetFactory {
 public:
  TMotifPreviewFactory(TFactoryCategory* category, const std::string& id, const std::string& caption);
  std::string ClassName() const override { return "TMotifPreviewFactory"; }
};
