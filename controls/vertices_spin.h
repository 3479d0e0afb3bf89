#pragma once
// TVerticesSpin: the number of corners of regular polygons and stars, 3..25,
// bound to the editor; a larger count set elsewhere shows as 25.
#include "widgets/spin.h"
#include "widgets/spin_factory.h"

class TVerticesSpin : public TSpin {
 public:
  explicit TVerticesSpin(TComponent* owner);
  static const TControlClass Class;
  ~TVerticesSpin() override;
  bool IsUpdating = false;
  void Changed() override;
  // As wide as three digits.
  void Measure(int32_t min, int32_t max) override;

 protected:
  std::string ClassName() const override { return "TVerticesSpin"; }

 private:
  void UpdateValue();
  void EditorChanged(TObject* sender, int32_t flags);
};

class TVerticesSpinFactory : public TSpinFactory {
 public:
  TVerticesSpinFactory(TFactoryCategory* category, const std::string& id, const std::string& caption,
                       const std::string& hint);
  std::string ClassName() const override { return "TVerticesSpinFactory"; }
};
