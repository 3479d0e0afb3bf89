#pragma once
// TPickColorTask: the eyedropper. While current it follows the pixel of the
// working picture under the pen and tells its colour in the status text (RGB,
// HSV and transparency in the user's colour-code format); a press and release
// applies the colour to the editor and returns to the last shape tool. The
// colour controls feed it their colours through SetColor while it is current.
#include <cstdint>
#include <memory>

#include "canvas/paint_tasks.h"
#include "foundation/rgba_colors.h"

class TChanges;

// Flags of TPickColorTask::Changes.
enum : int32_t { pcColorPicked = 1, pcColorApplied = 2 };

class TPickColorTask : public TPictureTask {
 public:
  explicit TPickColorTask(const std::string& name);
  ~TPickColorTask() override;

  void Activate() override;
  void Deactivate() override;
  void DoBeginOperation() override;
  void DoFinishOperation() override;
  void GetStatusText(std::string& text) override;
  void PenDown() override;
  void PenUp() override;
  void PenMove(int32_t kind) override;
  void ImagesChanged(TObject* sender, int32_t flags) override;
  bool KeyCommand(int32_t dx, int32_t dy, bool isEnter, bool isEscape) override;

  void SetColor(TRGBA color);
  // A colour with some opacity becomes the editor's; then back to the last shape tool.
  void Apply();
  // Takes the colour under the newest pen sample.
  void Track();

  std::unique_ptr<TChanges> Changes;  // pcColorPicked, pcColorApplied
  bool HasColor = false;
  TRGBA Color{};

 private:
  void Changed();
  void ColorFormatChanged(TObject* sender, int32_t flags);
};
