#pragma once
// TColorTin: a pot of paint of one medium, filled with a colour of its own.
// Dipping the pen (or the mouse with the left button) and stirring mixes the
// tin colour into the current colour like wet paint, faster with harder
// pressure and faster stirring; a ripple in the new colour follows the pen
// and fades once the pen rests. A negative pressure (right button, eraser
// end) takes the tin colour exactly. While the pick-colour tool is current a
// tin is a colour source for it. Tins feed their tool box's tablet and read
// only that tablet's messages.
//
// TColorTinController steps every animating tin on one 10 ms timer that runs
// only while a tin animates.
#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/rgba_colors.h"
#include "platform/timer.h"
#include "widgets/gadgets.h"
#include "widgets/widget_factories.h"

class TColorSkin;
class TNib;
class TPainter;
class TPickColorTask;
class TSkinBase;
class TTablet;

class TColorTin : public TGadget {
 public:
  explicit TColorTin(TComponent* owner);
  static const TControlClass Class;
  ~TColorTin() override;

  TPickColorTask* PickColorTask() const { return FPickColorTask; }
  void SetPickColorTask(TPickColorTask* task);
  TRGBA Color() const { return FColor; }
  // Also becomes the colour of the next new tin.
  void SetColor(TRGBA value);
  std::unique_ptr<TColorSkin> Skin;
  TNib* Nib = nullptr;
  TPainter* Painter = nullptr;

  bool IsDipping = false;
  bool IsAnimating = false;
  TRGBA StartColor{};
  int32_t MixAmount = 0;  // 0..$FFFFFF; bits 16..23 are the mixing weight
  int32_t PenX = 0;
  int32_t PenY = 0;
  int32_t PenPressure = 0;
  int32_t StirDistance = 0;  // 1/256 pixel, at most $10000
  bool HasInput = false;
  std::unique_ptr<TPixels> Ripple;  // S x S
  int32_t RippleLife = 0;

  // One mixing step with input, or one fading step without.
  void Step();
  void EndDip();
  // The tin side S: 128 pixels at the skin size, at least 1.
  static int32_t TinSide();

  void SetParent(TWinControl* parent) override;
  void MouseEnter() override;
  void Paint(TPixels* pixels) override;
  bool GetPreferredSize(int32_t& width, int32_t& height) override;
  void Load(TData* data) override;
  void Save(TData* data) override;
  void WndProc(TMessage& message) override;

 protected:
  std::string ClassName() const override { return "TColorTin"; }
  void MouseDown(TMouseButton button, TShiftState shift, int32_t x, int32_t y) override;
  void MouseMove(TShiftState shift, int32_t x, int32_t y) override;
  void MouseUp(TMouseButton button, TShiftState shift, int32_t x, int32_t y) override;
  void Resize() override;

 private:
  bool IsToolCurrent() const;
  void PenDown(const TTablet* tablet);
  void PenMove(const TTablet* tablet);
  void BeginDip();
  void UpdateCursor();
  void AreaChanged(TObject* sender, int32_t flags);

  TPickColorTask* FPickColorTask = nullptr;
  TRGBA FColor{};
};

class TColorTinController : public TTimer {
 public:
  TColorTinController();
  std::vector<TColorTin*> Tins;  // not owned
  int32_t PassIndex = -1;
  void Add(TColorTin* tin);
  void Remove(TColorTin* tin);
  // One pass: every listed tin steps once, also when tins leave or join during it.
  void Tick(TObject* sender = nullptr);

 protected:
  std::string ClassName() const override { return "TColorTinController"; }
};

class TColorTinFactory : public TGadgetFactory {
 public:
  TColorTinFactory(TFactoryCategory* category, const std::string& id, const std::string& caption,
                   TPickColorTask* pickColorTask, TNib* nib, TPainter* painter, const std::string& skinFile);
  ~TColorTinFactory() override;
  TPickColorTask* PickColorTask;
  TNib* Nib;
  TPainter* Painter;
  std::unique_ptr<TSkinBase> SkinBase;
  void InitControl(TControl* control) override;
  void ShowDesignFrame(TComponent* control, TWinControl* parent) override;
  void HideDesignFrame() override;
  std::string ClassName() const override { return "TColorTinFactory"; }
};

// The colour of new tins; opaque red at start-up.
extern TRGBA DefaultTinColor;
extern TColorTinController* ColorTinController;

void InitializeColorTins();
void FinalizeColorTins();
