#pragma once
// TNibSizeSpin: the size of the current pen nib as a number, 1..100. With a
// file nib current it changes only its own display.
#include "widgets/spin.h"
#include "widgets/spin_factory.h"

class TNibSizeSpin : public TSpin {
 public:
  explicit TNibSizeSpin(TComponent* owner);
  static const TControlClass Class;
  ~TNibSizeSpin() override;
  bool IsUpdating = false;
  void Changed() override;
  void Apply();
  void ShowCurrent();

 protected:
  std::string ClassName() const override { return "TNibSizeSpin"; }

 private:
  void EditorChanged(TObject* sender, int32_t flags);
};

class TNibSizeSpinFactory : public TSpinFactory {
 public:
  TNibSizeSpinFactory(TFactoryCategory* category, const std::string& id, const std::string& caption);
  int32_t HelpContext;
  void InitControl(TControl* control) override;
  std::string ClassName() const override { return "TNibSizeSpinFactory"; }
};
