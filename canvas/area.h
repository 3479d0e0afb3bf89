#pragma once
// TArea: the one drawing area of the program. It shows the current frame of the
// current document zoomed, with a margin, scroll bars, pixel grid,
// transparent-pixel marks and onion skins, and hands mouse, pen, key and wheel
// input to the current tool (TTask). It owns the three picture-size buffers the
// tools compose and paint into, the pen history the painting tools read, and a
// change notifier watched by the main form, the navigator and the zoom controls.
#include <array>
#include <cstdint>
#include <memory>

#include "foundation/changes.h"
#include "foundation/tablet.h"
#include "widgets/scrolling.h"

class TTask;
class TPixels;
class TImages;

// One pen sample: client pixels of the mouse event, picture coordinates in 16.16
// fixed point (a pixel's centre is its whole coordinate plus $8000) and the
// tablet's signed pressure.
struct TPenSample {
  int32_t ScreenX = 0;
  int32_t ScreenY = 0;
  int32_t X = 0;
  int32_t Y = 0;
  int32_t Pressure = 0;
  friend bool operator==(const TPenSample&, const TPenSample&) = default;
};

// What the current tool shows: picture size, zoomed size and the scrolled
// extent (client pixels); all 0 when nothing is shown.
struct TAreaGeometry {
  int32_t ImageWidth = 0;
  int32_t ImageHeight = 0;
  int32_t ZoomedWidth = 0;
  int32_t ZoomedHeight = 0;
  int32_t ExtentWidth = 0;
  int32_t ExtentHeight = 0;
  friend bool operator==(const TAreaGeometry&, const TAreaGeometry&) = default;
};

// The neighbouring frames drawn as onion skins: a set of these bits.
using TOnionSkins = uint8_t;
enum : TOnionSkins { osPrevTwo = 1, osPrev = 2, osNext = 4 };

// The point of the zoomed picture that the next layout keeps under a client point.
struct TZoomAnchor {
  int32_t AnchorX = 0;  // zoomed-picture pixels from the picture's top left
  int32_t AnchorY = 0;
  int32_t AnchorZoomedWidth = 0;  // zoomed size when the anchor was taken (0: none)
  int32_t AnchorZoomedHeight = 0;
  int32_t AnchorClientX = 0;  // the client point where it stays
  int32_t AnchorClientY = 0;
  int32_t AnchorClientWidth = 0;  // client size when taken; 0: use the client centre
  int32_t AnchorClientHeight = 0;
};

// Change flags of TArea::Changes.
enum : int32_t {
  acStatus = 0x1,
  acOnionSkins = 0x10,
  acTask = 0x80,
  acScroll = 0x100,
  acZoom = 0x200,
  acZoomMarks = 0x400,
  acGeometry = 0xF000,
  acDirty = 0xF0000,
};

constexpr int32_t MinZoom = 5;
constexpr int32_t MaxZoom = 25600;
// The zoom steps of the zoom commands, the zoom box and the wheel.
inline constexpr std::array<int32_t, 29> ZoomLevels = {
    5,    10,   20,   25,   33,   50,   100,  200,  300,  400,  500,  600,   700,   800,  1000,
    1200, 1400, 1600, 2000, 2400, 2800, 3200, 4000, 4800, 6400, 9600, 12800, 19200, 25600};

class TArea : public TScrollingWidget {
 public:
  explicit TArea(TComponent* owner);
  ~TArea() override;

  std::unique_ptr<TChanges> Changes;
  std::unique_ptr<TTablet> Tablet;
  TTask* Task = nullptr;  // the current tool, nil allowed
  bool IsSettingTask = false;
  TTask* LastShapeTask = nullptr;
  TTask* LastDrawingTask = nullptr;
  TTask* LastMultiPointTask = nullptr;
  TTask* PreviousTask = nullptr;
  TAreaGeometry Geometry;
  TRect ImageRect;                            // client rectangle of the zoomed picture
  std::unique_ptr<TPixels> BackgroundPixels;  // paper and onion skins
  std::unique_ptr<TPixels> DisplayPixels;     // background, working picture, overlays
  std::unique_ptr<TPixels> Pixels;            // working copy of the current frame's picture
  std::array<TPenSample, 4> Samples{};        // pen history, index 3 newest
  TRect DirtyRect;                            // picture rectangle changed in the current bracket
  TOnionSkins OnionSkins = 0;
  TOnionSkins LastOnionSkins = osPrev;
  int32_t ScrollX = 0;
  int32_t ScrollY = 0;
  bool IsInLayout = false;
  int32_t Zoom = 400;
  int32_t LastZoom = 400;
  bool IsGrid = true;
  bool IsTransparent = true;
  TZoomAnchor ZoomAnchor;
  bool NeedsRepaint = false;

  // ---- Mapping between client and picture coordinates (area_layout.cpp) ----
  TPoint ClientToImage(const TPoint& p) const;
  TRect ClientToImageRect(const TRect& r) const;
  TRect ClientToImageRectOuter(const TRect& r) const;
  TPoint ImageToClient(const TPoint& p) const;
  TRect ImageToClientRect(const TRect& r) const;
  TRect ImageToClientRectOuter(const TRect& r) const;

  // ---- Buffers and repaint (area.cpp) ----
  // Let the current tool recompose R of its buffer (clip set to R meanwhile).
  void ComposeBackgroundRect(const TRect& r);
  void ComposeDisplayRect(const TRect& r);
  // R in picture pixels: recompose the display there and repaint the client part.
  void RefreshRect(const TRect& r);
  // Repaints R (client) at once.
  void InvalidateClientRect(const TRect& r);
  void InvalidateImage();
  void InvalidateImageRect(const TRect& r);
  void ResetDirtyRect(TObject* sender);
  void PaintThumbnail(TPixels* pixels, const TRect& rect);
  void PaintClient(TPixels* pixels) override;

  // ---- View, zoom and tools (area_layout.cpp, area.cpp) ----
  void SetZoom(int32_t zoom, bool isGrid, bool isTransparent);
  int32_t NextZoom(int32_t direction) const;
  void SetZoomAnchor(int32_t anchorX, int32_t anchorY, int32_t clientX, int32_t clientY);
  void SetScrollPos(const TPoint& p);
  void ScrollContents(int32_t dx, int32_t dy) override;
  void SetOnionSkins(TOnionSkins value);
  TOnionSkins SetLastOnionSkins(TOnionSkins value);
  void SetTask(TTask* task);
  void UpdateGeometry(bool recompose);
  void UpdateImageRect(bool reanchor);
  void UpdateScrollBars();

  // ---- Pen history (area_input.cpp) ----
  // Takes the tablet's state into the history: 0 nothing changed, 1 only the
  // pressure, 2 a new sample (the history shifted).
  int32_t UpdateSamples();
  // The picture moved under a pointer that did not (the area moved or was
  // resized, scrolled or zoomed): the pointer's real place goes to the tools
  // as a pen move, or, when the area is no longer under it, the area stops
  // being the hot object. Nothing during a stroke or while the area lays out.
  void FollowStillPointer();
  // The picture scrolled under the pointer during a drag (the edge scrolling
  // with the pointer held still): the drag goes on to the pixel the pointer is
  // over now, as if the pointer had moved there, so a marquee, a dragged float
  // or a stroke keeps up with it.
  void FollowDragPointer();

  void ImagesEndUpdate(TObject* sender);
  void WndProc(TMessage& message) override;

  // Opens the area's context menu at a screen point when the menu key asks
  // for it; set by whoever owns the menus.
  TMethodPointer<void(TObject* sender, TComponent* menu, TPoint screenPoint)> OnPopupMenu;

 protected:
  std::string ClassName() const override { return "TArea"; }
  void CreateWnd() override;
  void DestroyWnd() override;
  void MouseDown(TMouseButton button, TShiftState shift, int32_t x, int32_t y) override;
  void MouseMove(TShiftState shift, int32_t x, int32_t y) override;
  void MouseUp(TMouseButton button, TShiftState shift, int32_t x, int32_t y) override;
  bool DoMouseWheel(TShiftState shift, int32_t wheelDelta, TPoint mousePos) override;
  void KeyDown(uint16_t& key, TShiftState shift) override;
  void KeyUp(uint16_t& key, TShiftState shift) override;
  void MouseEnter() override;
  void MouseLeave() override;
  void FocusChanged() override;

 private:
  void TabletMessage(TMessage& message);
  void ContextMenu(TMessage& message);
  // Hands the pointer's present client place to the tablet as a move.
  void TakePointerPlace();
  // The document list whose end-update list holds ImagesEndUpdate.
  TImages* SubscribedImages = nullptr;
};

// The drawing area, set by the main form while it exists.
extern TArea* Area;
