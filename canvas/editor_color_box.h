#pragma once
// TEditorColorBox: the colour box bound to the editor's current colour in both
// directions. Picking sends the colour to the editor (HSV from the HSV face,
// RGB from the others) and keeps the editor's alpha; a colour set elsewhere
// shows in the box.
#include <cstdint>

#include "canvas/color_box.h"

class TEditorColorBox : public TColorBox {
 public:
  explicit TEditorColorBox(TComponent* owner);
  static const TControlClass Class;
  ~TEditorColorBox() override;

  void DoChange() override;

  // Guards the copy in either direction against coming back.
  bool IsUpdating = false;

 protected:
  std::string ClassName() const override { return "TEditorColorBox"; }

 private:
  void EditorChanged(TObject* sender, int32_t flags);
  void TakeEditorColor();
};
