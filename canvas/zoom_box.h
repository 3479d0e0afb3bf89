#pragma once
// TZoomBox: the navigator a tool bar or tool window can hold. It shows a
// thumbnail of the whole current picture with a raised frame around the part
// the drawing area shows; clicking outside the frame centres the view there,
// dragging moves the view, and the wheel zooms the area about the picture
// point under the pointer. It follows the area's change notifications and
// redraws only the part of the thumbnail the area reports dirty.
#include <cstdint>
#include <memory>

#include "widgets/widget.h"

class TArea;
class TImages;
class TPixels;

class TZoomBox : public TWidget {
 public:
  explicit TZoomBox(TComponent* owner);
  static const TControlClass Class;
  ~TZoomBox() override;

  void PaintClient(TPixels* pixels) override;
  bool GetPreferredSize(int32_t& width, int32_t& height) override;

  // Sizes and places the thumbnail, the extent and the view frame.
  void UpdateLayout();
  // The view frame after a scroll or zoom.
  void UpdateView();
  // Scrolls the area so that the view frame is centred on the box point (X, Y).
  void MoveView(int32_t x, int32_t y);
  // R in picture pixels: that part of the thumbnail is drawn again.
  void InvalidateThumb(const TRect& r);

  std::unique_ptr<TPixels> Thumbnail;  // of the client size
  TRect ThumbDirty{};
  int32_t ViewWidth = 0;
  int32_t ViewHeight = 0;
  TRect ViewRect{};
  int32_t ThumbWidth = 0;
  int32_t ThumbHeight = 0;
  TRect ThumbRect{};
  int32_t ExtentWidth = 0;
  int32_t ExtentHeight = 0;
  TRect ExtentRect{};
  TPoint GrabOffset{};        // where inside ViewRect the last press fell
  bool NeedsRepaint = false;  // a paint during a document change left ThumbDirty

 protected:
  std::string ClassName() const override { return "TZoomBox"; }
  void Resize() override;
  void MouseDown(TMouseButton button, TShiftState shift, int32_t x, int32_t y) override;
  void MouseMove(TShiftState shift, int32_t x, int32_t y) override;
  bool DoMouseWheel(TShiftState shift, int32_t wheelDelta, TPoint mousePos) override;

 private:
  void AreaChanged(TObject* sender, int32_t flags);
  // The view frame's left and top for the area's present scroll position.
  TPoint ViewOrigin() const;
  void ImagesEndUpdate(TObject* sender);
  TArea* SubscribedArea = nullptr;
  TImages* SubscribedImages = nullptr;
};
