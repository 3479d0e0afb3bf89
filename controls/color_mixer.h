#pragma once
// TColorMixer: a small mixing palette. The user puts down paint of the
// current colour with a soft round brush, smears it into neighbouring paint,
// rubs it out with a negative pressure and picks a mixed colour back as the
// current colour (a click without moving, or Ctrl). It has its own tablet
// and reads only that tablet's messages. The palette lives in memory only
// and is wiped when the control changes size. While the pick-colour tool is
// current the mixer is a colour source for it.
#include <cstdint>
#include <memory>

#include "foundation/rgba_colors.h"
#include "widgets/widget.h"
#include "widgets/widget_factories.h"

class TPickColorTask;
class TTablet;

enum TMixerMode : uint8_t { mmNone = 0, mmPaint = 1, mmSmear = 2, mmPick = 3, mmErase = 4 };

// How far a paint press may move and still count as a click.
constexpr int32_t MixerDragDistance = 4;

class TColorMixer : public TWidget {
 public:
  explicit TColorMixer(TComponent* owner);
  static const TControlClass Class;
  ~TColorMixer() override;

  std::unique_ptr<TTablet> Tablet;
  TPickColorTask* PickColorTask() const { return FPickColorTask; }
  void SetPickColorTask(TPickColorTask* task);
  TRGBA BrushColor{};
  std::unique_ptr<TPixels> Palette;  // the client size
  std::unique_ptr<TPixels> Blot;     // 17 x 17
  TMixerMode Mode = mmNone;
  int32_t PaintLoad = 0;
  int32_t LastX = 0;
  int32_t LastY = 0;
  bool IsClickPending = false;
  bool IsSettingColor = false;

  // Paints or smears from the last position to (X, Y).
  void Stroke(int32_t x, int32_t y, int32_t pressure);

  void PaintClient(TPixels* pixels) override;
  bool GetPreferredSize(int32_t& width, int32_t& height) override;
  void WndProc(TMessage& message) override;

 protected:
  std::string ClassName() const override { return "TColorMixer"; }
  void CreateWnd() override;
  void DestroyWnd() override;
  void MouseDown(TMouseButton button, TShiftState shift, int32_t x, int32_t y) override;
  void MouseMove(TShiftState shift, int32_t x, int32_t y) override;
  void MouseUp(TMouseButton button, TShiftState shift, int32_t x, int32_t y) override;
  void Resize() override;

 private:
  bool IsToolCurrent() const;
  bool Inside(int32_t x, int32_t y) const;
  TRGBA PixelUnder(int32_t x, int32_t y) const;
  void SetEditorColor(TRGBA color);
  void PenDown();
  void PenMove();
  void PenUp();
  void Erase(int32_t x, int32_t y, int32_t pressure, bool line);
  void UpdateCursor();
  void EditorChanged(TObject* sender, int32_t flags);
  void AreaChanged(TObject* sender, int32_t flags);

  TPickColorTask* FPickColorTask = nullptr;
};

class TColorMixerFactory : public TWidgetFactory {
 public:
  TColorMixerFactory(TFactoryCategory* category, const std::string& id, const std::string& caption,
                     TPickColorTask* pickColorTask);
  TPickColorTask* PickColorTask;
  void InitControl(TControl* control) override;
  std::string ClassName() const override { return "TColorMixerFactory"; }
};

// The 17 x 17 soft brush: opaque within 4 pixels, fading to nothing at 8.
void BuildMixerBlot(TPixels* blot);
