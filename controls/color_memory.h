#pragma once
// TColorMemory: a swatch that keeps one colour of its own. A left click makes
// it the current colour; a right click arms it (the pick-colour tool becomes
// current) and while armed it takes every picked colour and every change of
// the current colour. Several memories may be armed at once. Its long hint
// tells its colour in the colour-code format; the colour is saved with the
// tool box layout.
#include <cstdint>
#include <vector>

#include "foundation/rgba_colors.h"
#include "widgets/gadgets.h"
#include "widgets/widget_factories.h"

class TPickColorTask;

class TColorMemory : public TFlatGadget {
 public:
  explicit TColorMemory(TComponent* owner);
  static const TControlClass Class;
  ~TColorMemory() override;

  TPickColorTask* PickColorTask() const { return FPickColorTask; }
  void SetPickColorTask(TPickColorTask* task);
  TRGBA Color() const { return FColor; }
  void SetColor(TRGBA value);
  bool Large = false;
  bool IsRightPressed = false;

  void MouseEnter() override;
  void MouseLeave() override;
  void CheckedChanged() override;
  void Paint(TPixels* pixels) override;
  bool GetPreferredSize(int32_t& width, int32_t& height) override;
  void Load(TData* data) override;
  void Save(TData* data) override;
  void Click() override;

 protected:
  std::string ClassName() const override { return "TColorMemory"; }
  void MouseDown(TMouseButton button, TShiftState shift, int32_t x, int32_t y) override;
  void MouseUp(TMouseButton button, TShiftState shift, int32_t x, int32_t y) override;

 private:
  bool IsToolCurrent() const;
  void UpdateCursor();
  void UpdateHint();
  void EditorChanged(TObject* sender, int32_t flags);
  void AreaChanged(TObject* sender, int32_t flags);
  void TaskChanged(TObject* sender, int32_t flags);
  void FormatChanged(TObject* sender, int32_t flags);

  TPickColorTask* FPickColorTask = nullptr;
  TRGBA FColor{};
};

class TColorMemoryFactory : public TFlatGadgetFactory {
 public:
  TColorMemoryFactory(TFactoryCategory* category, const std::string& id, const std::string& caption,
                      bool large, TPickColorTask* pickColorTask);
  TPickColorTask* PickColorTask;
  bool Large;
  void InitControl(TControl* control) override;
  void ShowDesignFrame(TComponent* control, TWinControl* parent) override;
  void HideDesignFrame() override;
  std::string ClassName() const override { return "TColorMemoryFactory"; }
};

// Every memory, in creation order; exists between InitializeColorMemories and
// FinalizeColorMemories.
extern std::vector<TColorMemory*>* ColorMemories;
// The colour of new memories; the design frame writes its red, green and blue.
extern TRGBA DefaultMemoryColor;

// The swatch a memory and a preview paint: the colour over white with a black
// middle third, inset by one pixel, and a sunken edge.
void PaintColorSwatch(TPixels* pixels, int32_t width, int32_t height, TRGBA color);
void PaintSwatchEdge(TPixels* pixels, int32_t width, int32_t height);

void InitializeColorMemories();
void FinalizeColorMemories();
