#pragma once
// TPreviewTask: the tool that turns the drawing area into the animation
// preview. It plays the frames chosen from the document selection, each for
// its own delay, forward, backward or stopped, looping or stopping at the end,
// over a background colour or picture. The shown frame is a sprite the user
// drags, or throws with Shift or Ctrl so that it moves a fixed step with every
// frame and wraps around the edges; for heading images the motion follows the
// direction of the shown phase. At most one frame step happens between two
// idle moments of the program, so a slow repaint drops frames instead of
// queueing them.
#include <cstdint>
#include <memory>
#include <vector>

#include "canvas/task.h"
#include "foundation/geometry.h"
#include "platform/method.h"

class TFrame;
class TMMTimer;
class TPixels;
class TGraphic;
class TComponent;

enum TPlayMode : uint8_t { pmStop = 0, pmBackward = 1, pmForward = 2 };

class TPreviewTask : public TTask {
 public:
  explicit TPreviewTask(const std::string& name);
  ~TPreviewTask() override;

  void Activate() override;
  void Deactivate() override;
  void DoBeginOperation() override;
  void DoCancelOperation() override;
  void DoFinishOperation() override;
  void MouseDown(TMouseButton button, TShiftState shift, int32_t x, int32_t y) override;
  void MouseMove(TShiftState shift, int32_t x, int32_t y) override;
  void MouseUp(TMouseButton button, TShiftState shift, int32_t x, int32_t y) override;
  void MouseWheel(TShiftState shift, int32_t wheelDelta, TPoint& mousePos) override;
  void GetGeometry(TAreaGeometry& geometry) override;
  void PaintThumbnail(TPixels* pixels, const TRect& rect) override;
  void AreaChanged(TObject* sender, int32_t flags) override;
  void ImagesChanged(TObject* sender, int32_t flags) override;
  bool KeyCommand(int32_t dx, int32_t dy, bool isEnter, bool isEscape) override;
  void Paint(TPixels* pixels) override;

  void SetPlayMode(TPlayMode mode);
  // Called by the program's idle handler: the next tick may step again.
  void AcceptTick();
  void SetBackgroundColor(TColor color);
  // Nil removes the picture; a picture is kept flattened over the colour.
  void SetBackgroundPicture(TGraphic* graphic);
  // The timer's delivery: at most one step until AcceptTick.
  void TimerTick(TObject* sender, int32_t ticksCount);
  void StepForward();
  void StepBackward();

  // ---- Fields, read directly ----
  std::vector<TFrame*> Frames;  // not owned
  TRect Bounds{};               // every frame with its hot spot at the origin
  TPoint Origin{};              // the centre of Bounds
  int32_t FrameIndex = 0;
  bool IsLoop = true;
  TFloatPoint Velocity{};  // sprite step per frame step
  TFloatPoint Position{};  // sprite position, in Origin's coordinates
  bool IsHeading = false;
  double HeadingAngle = 0;  // degrees, 0 up, clockwise
  bool VelocityIsHeading = false;
  TPoint DragStart{};
  TPoint DragCurrent{};
  TPlayMode PlayMode = pmStop;
  TPlayMode LastPlayMode = pmForward;
  TColor BackgroundColor;
  std::unique_ptr<TPixels> BackgroundPicture;
  TRect DirtyRect{};  // client rectangle of the sprite painted last
  std::unique_ptr<TMMTimer> Timer;
  bool TickPending = false;
  TComponent* PopupMenu = nullptr;  // the preview's context menu, set by the main form
  TNotifyEvent OnChange;

 private:
  void BuildFrameList();
  void WrapPosition();
  void UpdateTimer();
  void Changed();
  void InvalidateSprite();
  // The centre of the area's image rectangle.
  TPoint ImageCentre() const;
  // The pointer (client) in Origin's coordinates.
  TPoint DragPoint(int32_t x, int32_t y) const;
  // The shown frame's picture rectangle on the client.
  TRect SpriteRect() const;
  bool IsUpdating() const;
};
