/*
 * Floats editable text over the picture in a framed box and paints it into the current frame when
 * it is applied. Text, font or image size changes go through Relayout, which measures the glyphs
 * and places Box; Render then makes the glyph pixels on demand, and ComposeDisplay blends them
 * into the display buffer without touching the picture. Changes to the box run between HideBox and
 * ShowBox, which count nested calls in ShowCount and gather the areas to repaint. Apply sends the
 * same pixels through the editor's painter. IsApplying tells the document handlers that a change
 * is the tool's own, so they do not write the text again or close the box.
 */
#include "canvas/text_task.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>

#include "brushes/editor.h"
#include "brushes/painter.h"
#include "canvas/area.h"
#include "canvas/canvas_rendering.h"
#include "canvas/popup_point.h"
#include "document/document_changes.h"
#include "document/document_list.h"
#include "document/frames.h"
#include "document/images.h"
#include "foundation/error_messages.h"
#include "foundation/geometry.h"
#include "foundation/lookup_tables.h"
#include "foundation/numbers.h"
#include "foundation/rgba_colors.h"
#include "foundation/texts/txt_consts.h"
#include "platform/timer.h"
#include "raster/pixels.h"
#include "raster/text_drawing.h"
#include "widgets/tool_box_associations.h"
#include "widgets/tool_box_registry.h"

namespace {

// A missing undo list counts as not updating, while missing Images counts as updating in the next
// helper, so callers that test both leave the documents alone.
bool UndoListUpdating() { return UndoList && UndoList->Changes.GetUpdating(); }
bool ImagesUpdating() { return !Images || Images->Changes->GetUpdating(); }
TFrame* CurrentFrame() { return Images ? Images->CurrentFrame : nullptr; }
TImage* CurrentImage() { return Images ? Images->CurrentImage : nullptr; }

// Division rounding toward minus infinity.
int32_t FloorDiv(int32_t a, int32_t b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

// An eighth-pixel rectangle in whole pixels, covering every eighth it touches.
TRect EighthsToPixels(const TRect& r) {
  // Right and Bottom are exclusive, hence the step back and forth by one: eighths from -3 to 17
  // give FloorDiv(-3, 8) = -1 and FloorDiv(16, 8) + 1 = 3, so pixels -1 to 3.
  return TRect{FloorDiv(r.Left, 8), FloorDiv(r.Top, 8), FloorDiv(r.Right - 1, 8) + 1,
               FloorDiv(r.Bottom - 1, 8) + 1};
}

// Pairs with a HideBox call made just before it is declared. The destructor also runs on early
// returns and exceptions, which keeps ShowCount balanced.
struct TShowBoxOnExit {
  TTextTask* Task;
  ~TShowBoxOnExit() { Task->ShowBox(); }
};

// A pixel p mirrors to sum - p. With size 100 and axis 0.5 the sum is 99, so pixel 0 goes to 99
// and pixel 10 to 89.
TRect PictureBounds() { return MakeSizeRect(Area->Pixels->Width, Area->Pixels->Height); }

// The mirror sums of symmetric painting: twice the axes, rounded.
int32_t MirrorSum(int32_t size, double axis) { return int32_t(std::lround((size - 1) * axis * 2)); }

}  // namespace

// ---------------------------------------------------------------------------
// TTextTaskUndo

TTextTaskUndo::TTextTaskUndo(TUndoHistory* history, TTextTask* task)
    : TUndo(history, txtUndoText), Task(task) {
  DeleteAfterUndo = true;
  // Counts the placeholders that still point at the task; the task's destructor uses it to decide
  // whether the undo list must drop those pointers.
  ++Task->UndoRefCount;
}

TTextTaskUndo::~TTextTaskUndo() {
  // Task is null here once ForgetObject has run, and the counter of a task being destroyed is then
  // left alone.
  if (Task) --Task->UndoRefCount;
  Task = nullptr;
}

// During a drag only the gesture is cancelled and the box stays open; otherwise the box closes
// without writing its text. A task that is no longer current is left as it is.
void TTextTaskUndo::Undo() {
  if (!Task || !Task->IsCurrent) return;
  if (Task->IsBusy)
    Task->CancelOperation();
  else
    Task->Close(false);
}

void TTextTaskUndo::ForgetObject(TObject* obj) {
  if (obj == Task) Task = nullptr;
}

// ---------------------------------------------------------------------------
// Construction

TTextTask::TTextTask(const std::string& name, TComponent* popupMenu)
    : TPaintTask(name), PopupMenu(popupMenu) {
  Changes = std::make_unique<TChanges>(this);
  BlinkTimer = std::make_unique<TTimer>();
  // The timer stays off until Activate, since the frame pulses only while the tool is in use.
  BlinkTimer->SetEnabled(false);
  BlinkTimer->SetInterval(100);
  BlinkTimer->SetOnTimer(TNotifyEvent(this, &TTextTask::BlinkTimerTick));
}

TTextTask::~TTextTask() {
  // The timer goes first so that no tick can reach a half-destroyed task. Placeholders still on a
  // history are then told to forget this task, or their Undo would use a dangling pointer.
  BlinkTimer.reset();
  TextPixels.reset();
  if (UndoRefCount > 0 && UndoList) UndoList->ForgetObject(this);
}

// True when TextInfo holds its measures in eighths of a pixel. Relayout and DoBeginOperation must
// convert them before mixing them with picture coordinates.
bool TTextTask::EightTimes() const { return Editor->IsAntiAliasing && TextInfo.IsTrueType; }

// ---------------------------------------------------------------------------
// Text and layout

void TTextTask::SetText(const std::string& text) {
  // Equal text returns before the half-step state is reset, so setting the same text again changes
  // nothing and notifies nobody.
  if (text == Text) return;
  TUpdateScope scope(*Changes);
  HideBox();
  {
    // The inner block ends before Changed is called, so observers of tcText find the box already
    // laid out and shown again.
    TShowBoxOnExit show{this};
    HalfStepX = HalfStepY = 0;
    Text = text;
    Relayout(false);
  }
  Changes->Changed(tcText);
}

void TTextTask::StoreAnchor() {
  // Anchor is the layout rectangle in picture coordinates, shifted so that its ink part falls on
  // Box. The image size is kept with it, so that Relayout can scale the anchor after the picture
  // is resized.
  Anchor = OffsetRectXY(LayoutBounds, Box.Left - InkBounds.Left, Box.Top - InkBounds.Top);
  AnchorImageWidth = Area->Pixels->Width;
  AnchorImageHeight = Area->Pixels->Height;
}

// Measures the text and places the box in one of three ways: centred in the visible picture when
// no anchor exists yet, against StartBox while a handle is dragged, or from the stored anchor. It
// changes Box and AreaRect without repainting, so callers hide the box before and show it after.
void TTextTask::Relayout(bool keepInView) {
  // Empty text is measured as one blank, which gives the box a line height to lay out.
  const std::string shown = Text.empty() ? std::string(" ") : Text;
  LayoutText(shown, Editor->TextAttr, Editor->IsAntiAliasing ? trAntiAliased : trMonochrome, TextInfo);
  if (EightTimes()) {
    InkBounds = EighthsToPixels(TextInfo.InkRect);
    LayoutBounds = EighthsToPixels(TextInfo.LayoutRect);
  } else {
    InkBounds = TextInfo.InkRect;
    LayoutBounds = TextInfo.LayoutRect;
  }
  // The old pixels no longer match the new InkBounds, so they are dropped here and drawn again by
  // the next Render.
  IsRendered = false;
  TextPixels.reset();
  const int32_t w = InkBounds.Right - InkBounds.Left, h = InkBounds.Bottom - InkBounds.Top;
  const int32_t iw = Area->Pixels->Width, ih = Area->Pixels->Height;
  if (AnchorImageWidth == 0 || AnchorImageHeight == 0) {
    const TRect visible = IntersectRects(Area->ClientToImageRect(Area->ClientRect()), PictureBounds());
    const int32_t x = (visible.Left + visible.Right - 1) / 2, y = (visible.Top + visible.Bottom - 1) / 2;
    Box = MoveRectInside(MakeBounds(x - w / 2, y - h / 2, w, h), PictureBounds());
  } else if (IsBusy && (DragHandleX != 0 || DragHandleY != 0)) {
    // The edge opposite the dragged handle stays in place, and an axis without a handle keeps its
    // centre. With StartBox from 10 to 50 and a new width of 60, the left handle gives left = 50 -
    // 60 = -10 and the top handle gives (60 - 60) / 2 = 0.
    int32_t left = (StartBox.Left + StartBox.Right - w) / 2, top = (StartBox.Top + StartBox.Bottom - h) / 2;
    if (DragHandleX < 0) left = StartBox.Right - w;
    if (DragHandleX > 0) left = StartBox.Left;
    if (DragHandleY < 0) top = StartBox.Bottom - h;
    if (DragHandleY > 0) top = StartBox.Top;
    Box = MakeBounds(left, top, w, h);
  } else {
    // Scales a horizontal anchor position from the image width it was stored for to the present
    // one.
    auto sx = [&](int32_t v) { return MulDivRound(v, iw, AnchorImageWidth); };
    int32_t left;
    switch (Editor->TextAttr.Alignment) {
      case taLeft:
        left = sx(Anchor.Left) + InkBounds.Left - LayoutBounds.Left;
        break;
      case taRight:
        // Keeps the last layout column in place. With an unscaled Anchor.Right of 100, a layout
        // from 0 to 60 and ink starting at 2, left is 99 + 2 - 60 + 1 = 42, so the layout again
        // ends at 100.
        left = sx(Anchor.Right - 1) + InkBounds.Left - LayoutBounds.Right + 1;
        break;
      default:
        left = sx((Anchor.Left + Anchor.Right - 1) / 2) + InkBounds.Left -
               (LayoutBounds.Left + LayoutBounds.Right - 1) / 2;
        break;
    }
    const int32_t top = MulDiv64(Anchor.Top, ih, AnchorImageHeight) - LayoutBounds.Top + InkBounds.Top;
    TRect bounds = PictureBounds();
    // On activation the box is pulled into the part of the picture that is on screen; in other
    // cases it only has to fit the picture. If nothing of the picture is visible, the whole
    // picture is used.
    if (keepInView) {
      const TRect visible = IntersectRects(Area->ClientToImageRect(Area->ClientRect()), bounds);
      if (!IsEmptyRect(visible)) bounds = visible;
    }
    Box = MoveRectInside(MakeBounds(left, top, w, h), bounds);
  }
  // The anchor is taken from the final position, after clamping, so the next layout starts from
  // where the box really is.
  StoreAnchor();
  UpdateAreaRect();
}

void TTextTask::MoveBox(const TRect& rect) {
  if (rect == Box) return;
  HideBox();
  TShowBoxOnExit show{this};
  Box = rect;
  StoreAnchor();
  UpdateAreaRect();
}

void TTextTask::UpdateAreaRect() {
  // AreaRect covers the box and its mirrored copies. It must follow each change of Box, of the
  // symmetry settings or of the picture size, because HideBox and ShowBox repaint just this area.
  AreaRect = Box;
  if (!Editor->IsSymmetry) return;
  const TEditorSymmetry* s = Editor->Symmetry.get();
  const int32_t my = MirrorSum(Area->Pixels->Height, s->AxisY), mx = MirrorSum(Area->Pixels->Width, s->AxisX);
  if (s->IsHorz) AreaRect = UnionRects(AreaRect, MirrorRect(Box, 0, my, false, true));
  if (s->IsVert) AreaRect = UnionRects(AreaRect, MirrorRect(Box, mx, 0, true, false));
  if (s->IsHorz && s->IsVert) AreaRect = UnionRects(AreaRect, MirrorRect(Box, mx, my, true, true));
}

void TTextTask::Render() {
  if (IsRendered) return;
  // Set before the size test, so a box without ink is not tried again until Relayout or a colour
  // change clears the flag; TextPixels then stays null, which callers must check.
  IsRendered = true;
  const int32_t w = InkBounds.Right - InkBounds.Left, h = InkBounds.Bottom - InkBounds.Top;
  TextPixels.reset();
  if (w <= 0 || h <= 0) return;
  auto pixels = std::make_unique<TPixels>(w, h);
  pixels->Clear();
  TRGBA colour = Editor->Color;
  // The pixels are drawn opaque, as ComposeDisplay adds the editor's alpha when blending. A change
  // of alpha alone therefore needs no new rendering.
  colour.A = 255;
  DrawText(*pixels, -InkBounds.Left, -InkBounds.Top, Text.empty() ? std::string(" ") : Text, Editor->TextAttr,
           colour, Editor->IsAntiAliasing);
  TextPixels = std::move(pixels);
}

// ---------------------------------------------------------------------------
// Display

void TTextTask::ComposeDisplay() {
  TPaintTask::ComposeDisplay();
  // A hidden box is left out here, so recomposing an area after HideBox removes the text from the
  // display.
  if (!IsShown) return;
  Render();
  if (!TextPixels) return;
  TPixels* display = Area->DisplayPixels.get();
  const uint8_t alpha = Editor->Color.A;
  display->BlendOpacity(Box.Left, Box.Top, TextPixels.get(), alpha);
  if (!Editor->IsSymmetry) return;
  const TEditorSymmetry* s = Editor->Symmetry.get();
  const int32_t my = MirrorSum(Area->Pixels->Height, s->AxisY), mx = MirrorSum(Area->Pixels->Width, s->AxisX);
  // The mirrored copies are a preview and are blended more weakly than the text itself.
  const uint8_t faint = MultiplyTable[64][alpha];
  TPixels flipped(TextPixels->Width, TextPixels->Height);
  auto blendFlipped = [&](bool horizontal, bool vertical, int32_t x, int32_t y) {
    flipped.CopyOriented(0, 0, TextPixels.get(), horizontal, vertical, false);
    display->BlendOpacity(x, y, &flipped, faint);
  };
  // Bottom and Right are exclusive, hence the + 1. With a sum of 99, a box from 10 to 30 mirrors
  // to 99 - 30 + 1 = 70 and covers 70 to 90.
  if (s->IsHorz) blendFlipped(false, true, Box.Left, my - Box.Bottom + 1);
  if (s->IsVert) blendFlipped(true, false, mx - Box.Right + 1, Box.Top);
  if (s->IsHorz && s->IsVert) blendFlipped(true, true, mx - Box.Right + 1, my - Box.Bottom + 1);
}

// Only the step from 1 to 0 hides the box. The old area is noted but not recomposed yet, so a
// hide, a move and a show cost one recomposition that covers both places.
void TTextTask::HideBox() {
  if (--ShowCount != 0) return;
  IsShown = false;
  RecomposeRect = UnionRects(RecomposeRect, AreaRect);
  InvalidBounds = UnionRects(InvalidBounds, InflateRectXY(Area->ImageToClientRect(AreaRect), 1, 1));
}

void TTextTask::ShowBox() {
  // Only the step from 0 to 1 shows the box. While the tool is inactive the count rests at 0, so a
  // pair of HideBox and ShowBox goes to -1 and back without showing anything.
  if (ShowCount++ != 0) return;
  IsShown = true;
  RecomposeRect = UnionRects(RecomposeRect, AreaRect);
  if (!IsEmptyRect(RecomposeRect)) {
    InvalidBounds = UnionRects(InvalidBounds, InflateRectXY(Area->ImageToClientRect(RecomposeRect), 1, 1));
    // IsShown must already be True here, as ComposeDisplay tests it. RecomposeRect holds the area
    // left behind by HideBox as well as the new one.
    Area->ComposeDisplayRect(RecomposeRect);
    RecomposeRect = TRect{};
  }
  Redraw(false);
}

void TTextTask::Redraw(bool updateNow) {
  // UpdateFrame adds the new frame's bounds to InvalidBounds, which still holds the old frame's
  // bounds from Paint, so it has to run before the invalidation.
  if (IsCurrent) UpdateFrame();
  if (!IsEmptyRect(InvalidBounds) && Area->HandleAllocated()) Area->InvalidateRect(InvalidBounds);
  InvalidBounds = TRect{};
  if (updateNow && Area->HandleAllocated()) Area->Update();
  UpdateCursor();
}

// Rebuilds the frame in client pixels, two pixels outside the box. During a gesture it is a plain
// rectangle; otherwise it has gaps for the corner and middle handles. Rasters are cleared first,
// so shapes that are not set again draw nothing.
void TTextTask::UpdateFrame() {
  for (TRaster& r : FrameLines) ClearRaster(r);
  for (TRaster& r : HandleShapes) ClearRaster(r);
  PaintedBounds = TRect{};
  const TAreaGeometry& g = Area->Geometry;
  if (g.ImageWidth == 0 || g.ImageHeight == 0 || IsEmptyRect(Box)) return;
  const TRect client = Area->ClientRect();
  const int32_t e = MulDiv64(Box.Left, g.ZoomedWidth, g.ImageWidth) + Area->ImageRect.Left - 2;
  const int32_t d = MulDiv64(Box.Right, g.ZoomedWidth, g.ImageWidth) + Area->ImageRect.Left + 2;
  const int32_t gy = MulDiv64(Box.Top, g.ZoomedHeight, g.ImageHeight) + Area->ImageRect.Top - 2;
  const int32_t hb = MulDiv64(Box.Bottom, g.ZoomedHeight, g.ImageHeight) + Area->ImageRect.Top + 2;
  TRect bounds;
  if (IsBusy) {
    RasterClippedLine(e, gy, d, gy, client, FrameLines[0]);
    RasterClippedLine(e, hb, d, hb, client, FrameLines[1]);
    RasterClippedLine(e, gy + 1, e, hb - 1, client, FrameLines[2]);
    RasterClippedLine(d, gy + 1, d, hb - 1, client, FrameLines[3]);
    bounds = TRect{e, gy, d + 1, hb + 1};
  } else {
    // f is the handle length, reduced for narrow boxes, and n is the start of the middle handle.
    // For e = 0 and d = 100, f is 8 and n is 49 - 4 = 45, so the top line runs from 8 to 45 and
    // from 53 to 92.
    const int32_t f = std::min(8, (d - e) / 2), n = (e + d - 1) / 2 - f / 2;
    RasterClippedLine(e + f, gy, n, gy, client, FrameLines[0]);
    RasterClippedLine(n + f, gy, d - f, gy, client, FrameLines[1]);
    RasterClippedLine(e + f, hb, n, hb, client, FrameLines[2]);
    RasterClippedLine(n + f, hb, d - f, hb, client, FrameLines[3]);
    RasterClippedLine(e, gy + f / 2, e, hb - f / 2, client, FrameLines[4]);
    RasterClippedLine(d, gy + f / 2, d, hb - f / 2, client, FrameLines[5]);
    // Corner L-shapes three pixels thick, mirrored from the top-left one.
    auto corner = [&](int32_t x0, int32_t y0, int32_t sx, int32_t sy, TRaster& raster) {
      // The signs sx and sy point into the box. For the corner at (10, 20) with f = 8, one arm
      // reaches x = 18 and the other y = 24, both centred on the frame line.
      const TPoint p[6] = {{x0 + sx * f, y0 - sy},       {x0 - sx, y0 - sy}, {x0 - sx, y0 + sy * (f / 2)},
                           {x0 + sx, y0 + sy * (f / 2)}, {x0 + sx, y0 + sy}, {x0 + sx * f, y0 + sy}};
      RasterPolygon(6, p, true, raster);
    };
    corner(e, gy, 1, 1, HandleShapes[0]);
    corner(d, gy, -1, 1, HandleShapes[1]);
    corner(e, hb, 1, -1, HandleShapes[2]);
    corner(d, hb, -1, -1, HandleShapes[3]);
    const TPoint top[4] = {{n, gy - 1}, {n + f, gy - 1}, {n + f, gy + 1}, {n, gy + 1}};
    const TPoint bottom[4] = {{n, hb - 1}, {n + f, hb - 1}, {n + f, hb + 1}, {n, hb + 1}};
    RasterPolygon(4, top, true, HandleShapes[4]);
    RasterPolygon(4, bottom, true, HandleShapes[5]);
    for (TRaster& r : HandleShapes) {
      TRect b;
      GetRasterBounds(r, false, b);
      if (!RectsOverlap(b, client)) ClearRaster(r);
    }
    bounds = TRect{e - 1, gy - 1, d + 2, hb + 2};
  }
  PaintedBounds = bounds;
  InvalidBounds = UnionRects(InvalidBounds, bounds);
}

void TTextTask::Paint(TPixels* pixels) {
  TPaintTask::Paint(pixels);
  if (!IsShown) return;
  // A triangle wave that repeats every 32 ticks: tick 0 gives 383 * 255 / 512 = 190 and tick 16
  // gives 129 * 255 / 512 = 64. BlinkTick wraps at 256, a multiple of 32, so the pulse does not
  // jump.
  const int32_t c = ((std::abs(255 - (BlinkTick * 16) % 512) + 128) * 255) / 512;
  const uint8_t level = uint8_t(c), grey = uint8_t(std::min(255, c + 64));
  for (const TRaster& r : FrameLines) pixels->DrawRaster(r, TRGBA{level, level, level, level}, false);
  for (const TRaster& r : HandleShapes) {
    if (r.Count == 0) continue;
    pixels->FillRaster(r, TRGBA{grey, grey, grey, level}, false);
    pixels->DrawRaster(r, TRGBA{level, level, level, level}, false);
  }
  // Hands the painted frame to the next timer tick, which invalidates it and so causes the next
  // Paint; this loop keeps the pulse going.
  InvalidBounds = UnionRects(InvalidBounds, PaintedBounds);
}

void TTextTask::BlinkTimerTick(TObject*) {
  if (!IsShown) return;
  ++BlinkTick;
  if (!IsEmptyRect(InvalidBounds) && Area->HandleAllocated()) Area->InvalidateRect(InvalidBounds);
  InvalidBounds = TRect{};
}

// Tests the newest pointer sample, not mouse arguments. The inside of the box gives 0, 0 and means
// a move; the handles lie in a band from 2 pixels inside to 4 pixels outside the box.
bool TTextTask::HitTest(int32_t& hx, int32_t& hy) {
  hx = hy = 0;
  if (!IsShown || IsEmptyRect(Box)) return false;
  const TRect r = Area->ImageToClientRect(Box);
  const TPoint p{Area->Samples[3].ScreenX, Area->Samples[3].ScreenY};
  if (IsPointInRect(InflateRectXY(r, -2, -2), p)) return true;
  if (!IsPointInRect(InflateRectXY(r, 4, 4), p)) return false;
  // For a box with client edges 100, 50, 200, 90, the point (98, 55) gives hx = -1 as 98 < 104 and
  // hy = -1 as 55 < 58, the top-left corner.
  hx = p.X < r.Left + 4 ? -1 : p.X > r.Right - 4 ? 1 : 0;
  hy = p.Y < r.Top + 8 ? -1 : p.Y > r.Bottom - 8 ? 1 : 0;
  // Away from the corners, the top and bottom edges resize only within 16 pixels of their middle;
  // elsewhere they move the box.
  if (hx == 0 && std::abs(p.X - (r.Left + r.Right - 1) / 2) > 16) hy = 0;
  return true;
}

void TTextTask::UpdateCursor() {
  // During a gesture the cursor chosen at its start stays, even when the pointer leaves the
  // handle.
  if (!IsCurrent || IsBusy) return;
  int32_t hx, hy;
  if (!HitTest(hx, hy)) {
    RegisterPaintCursor();
    Area->SetCursor(crPaint);
    return;
  }
  TCursor cursor = crDefault;
  // Opposite signs mean the top-right or bottom-left corner, equal signs the other two. The side
  // edges have no vertical part and keep the default cursor, since dragging them moves the box.
  if (hx != 0 && hx == -hy)
    cursor = crSizeNESW;
  else if (hx == 0 && hy != 0)
    cursor = crSizeNS;
  else if (hx != 0 && hx == hy)
    cursor = crSizeNWSE;
  Area->SetCursor(cursor);
}

// ---------------------------------------------------------------------------
// Applying

void TTextTask::Apply(bool erase) {
  // Without a frame, during a document update or without ink, nothing is painted. Outside an
  // operation the result goes straight into the frame; inside one it is collected for the end of
  // the gesture.
  TFrame* frame = CurrentFrame();
  if (!frame || ImagesUpdating()) return;
  Render();
  if (!TextPixels) return;
  TPainter* painter = Editor->Painter;
  Editor->BeginSession(Area->Pixels.get(), frame->Picture.get(), ColorToRGBA(frame->PaperColor, 255),
                       frame->PaperPicture.get());
  TRect stroke;
  try {
    painter->BeginStroke();
    painter->PaintShape(FloatToFixed((Box.Left + Box.Right) / 2.0),
                        FloatToFixed((Box.Top + Box.Bottom) / 2.0), erase ? -128 : 128, Box.Left, Box.Top,
                        TextPixels.get(), TextPixels->Bounds);
    painter->EndStroke();
    stroke = painter->StrokeRect;
  } catch (...) {
    // The stroke is closed on failure too, and the session as well unless an operation is running
    // and still needs it.
    painter->EndStroke();
    if (!IsBusy) Editor->EndSession();
    throw;
  }
  if (!IsBusy) Editor->EndSession();
  if (IsEmptyRect(stroke)) return;
  // The frame is not written here. ChangedRect grows by the stroke, and DoFinishOperation lets the
  // base commit it.
  if (IsBusy) {
    ChangedRect = UnionRects(ChangedRect, stroke);
    Area->RefreshRect(stroke);
    return;
  }
  // Raised around the write so that ImagesBeginUpdate, if it is notified, does not apply the text
  // a second time or close the box.
  IsApplying = true;
  try {
    frame->SetPictureRect(Area->Pixels.get(), IntersectRects(stroke, PictureBounds()));
  } catch (...) {
    IsApplying = false;
    throw;
  }
  IsApplying = false;
  Area->RefreshRect(stroke);
}

void TTextTask::Close(bool apply) {
  // Hiding first means that a Deactivate started by SetTask finds IsShown False and does not write
  // the text, so apply alone decides. Without another drawing tool to return to, the box appears
  // again on exit.
  HideBox();
  TShowBoxOnExit show{this};
  if (apply) Apply(false);
  if (Area->LastDrawingTask && Area->LastDrawingTask != this) Area->SetTask(Area->LastDrawingTask);
}

void TTextTask::PushPlaceholder() {
  TImage* image = CurrentImage();
  if (UndoListUpdating() || ImagesUpdating() || !image || !image->History) return;
  TUndoHistory* history = image->History.get();
  const int32_t current = history->Current();
  // One placeholder is enough: if the current history entry already belongs to this task, no
  // second one is added.
  if (current >= 0 && current < history->Count())
    if (auto* undo = dynamic_cast<TTextTaskUndo*>(history->Items(current)); undo && undo->Task == this)
      return;
  new TTextTaskUndo(history, this);
}

// ---------------------------------------------------------------------------
// Activation

void TTextTask::Activate() {
  TUpdateScope scope(*Changes);
  IsFirstMove = true;
  PaintedBounds = InvalidBounds = AreaRect = RecomposeRect = TRect{};
  TPaintTask::Activate();
  BlinkTimer->SetEnabled(true);
  BlinkTick = 0;
  Area->SetPopupMenu(PopupMenu);
  Area->Invalidate();
  // The layout must be ready before ShowBox, which recomposes AreaRect and builds the frame from
  // Box.
  Relayout(true);
  PushPlaceholder();
  // The font, size and edit boxes come with the tool: typing goes to the edit.
  if (TextAssociation) TextAssociation->ShowBoxes(0);
  ShowBox();
  Changes->Changed(tcActivation);
}

void TTextTask::Deactivate() {
  TUpdateScope scope(*Changes);
  // Remembered before hiding. Switching to another tool directly writes the text, while Close has
  // already hidden the box and so discards what it did not apply.
  const bool wasShown = IsShown;
  HideBox();
  if (TextAssociation) TextAssociation->MakeBoxesInvisible(0);
  // The placeholder is removed before the text is written, so that it does not remain below the
  // real change. While the undo list or the documents are updating, the history is left untouched.
  if (!UndoListUpdating() && !ImagesUpdating())
    if (TImage* image = CurrentImage(); image && image->History) {
      TUndoHistory* history = image->History.get();
      const int32_t current = history->Current();
      if (current >= 0 && current < history->Count())
        if (auto* undo = dynamic_cast<TTextTaskUndo*>(history->Items(current))) delete undo;
    }
  IsLeaving = true;
  try {
    if (wasShown) Apply(false);
  } catch (...) {
    IsLeaving = false;
    throw;
  }
  IsLeaving = false;
  Area->SetCursor(crDefault);
  Area->SetPopupMenu(nullptr);
  BlinkTimer->SetEnabled(false);
  TPaintTask::Deactivate();
  // No ShowBox follows to use up the gathered area, so the text is taken off the display here.
  if (!IsEmptyRect(RecomposeRect)) Area->RefreshRect(RecomposeRect);
  RecomposeRect = TRect{};
  if (!IsEmptyRect(InvalidBounds) && Area->HandleAllocated()) Area->InvalidateRect(InvalidBounds);
  InvalidBounds = TRect{};
  for (TRaster& r : FrameLines) ClearRaster(r);
  for (TRaster& r : HandleShapes) ClearRaster(r);
  IsRendered = false;
  TextPixels.reset();
  Changes->Changed(tcActivation);
}

// ---------------------------------------------------------------------------
// Pointer and keys

void TTextTask::MouseDown(TMouseButton button, TShiftState shift, int32_t x, int32_t y) {
  TPaintTask::MouseDown(button, shift, x, y);
  // Another button pressed during a drag is ignored. A press on the box starts a gesture, and a
  // press outside applies the text and leaves the tool, the right button erasing with the text's
  // shape.
  if (IsBusy) return;
  int32_t hx, hy;
  if (HitTest(hx, hy)) {
    DragHandleX = hx;
    DragHandleY = hy;
    BeginOperation();
    return;
  }
  const bool wasShown = IsShown;
  HideBox();
  TShowBoxOnExit show{this};
  DragHandleX = DragHandleY = 0;
  if (wasShown) Apply(button == mbRight);
  Close(false);
}

void TTextTask::DoBeginOperation() {
  TPaintTask::DoBeginOperation();
  StartClientPos = TPoint{Area->Samples[3].ScreenX, Area->Samples[3].ScreenY};
  StartPenPos = TPoint{Area->Samples[3].X, Area->Samples[3].Y};
  // The drag is computed from these start values and not from the last move, so rounding does not
  // add up.
  StartBox = Box;
  StartHeight = TextInfo.Ascent + TextInfo.Descent;
  if (EightTimes()) StartHeight = FloorDiv(StartHeight, 8);
  IsFirstMove = true;
  Redraw(true);
  StatusChanged();
}

void TTextTask::MouseMove(TShiftState shift, int32_t x, int32_t y) {
  TPaintTask::MouseMove(shift, x, y);
  UpdateCursor();
  if (!IsBusy) return;
  // Ctrl at the first move leaves a copy of the text at the starting place, before the box moves
  // away. Later moves of the same drag do not repeat it.
  if (IsFirstMove && shift.Contains(ssCtrl)) Apply(shift.Contains(ssRight));
  IsFirstMove = false;
  // Samples are fixed-point with 16 fraction bits; the differences become whole picture pixels,
  // cut toward zero.
  const int32_t dx = (Area->Samples[3].X - StartPenPos.X) / 65536,
                dy = (Area->Samples[3].Y - StartPenPos.Y) / 65536;
  // The top handles give -4 to -2 and the bottom ones 2 to 4; the side edges and the inside give
  // -1 to 1 and move the box.
  const int32_t code = 3 * DragHandleY + DragHandleX;
  if (code <= -2 && code >= -4 && TextInfo.LineCount != 0) {
    TTextAttr attr = Editor->TextAttr;
    // The drag is shared among the lines: with 3 lines, a start height of 20 and dy = -30, the
    // height becomes 20 + 10 = 30. The editor's change notice then leads to Relayout through
    // EditorChanged.
    attr.Height = std::max(1, StartHeight - dy / TextInfo.LineCount);
    Editor->SetTextAttr(attr);
  } else if (code >= 2 && code <= 4 && TextInfo.LineCount != 0) {
    TTextAttr attr = Editor->TextAttr;
    attr.Height = std::max(1, StartHeight + dy / TextInfo.LineCount);
    Editor->SetTextAttr(attr);
  } else {
    MoveBox(OffsetRectXY(StartBox, dx, dy));
  }
  if (Area->HandleAllocated()) Area->Update();
}

void TTextTask::MouseUp(TMouseButton button, TShiftState shift, int32_t x, int32_t y) {
  TPaintTask::MouseUp(button, shift, x, y);
  if (IsBusy) FinishOperation();
}

void TTextTask::DoCancelOperation() {
  TPaintTask::DoCancelOperation();
  Redraw(false);
}

void TTextTask::DoFinishOperation() {
  // A copy stamped with Ctrl is committed by the base here, and the flag marks that write as the
  // tool's own.
  IsApplying = !IsEmptyRect(ChangedRect);
  try {
    TPaintTask::DoFinishOperation();
  } catch (...) {
    IsApplying = false;
    throw;
  }
  IsApplying = false;
  Redraw(false);
}

void TTextTask::KeyDown(uint16_t& key, TShiftState shift) {
  bool handled = false;
  int32_t dx = 0, dy = 0;
  switch (key) {
    case VK_RETURN:
      handled = KeyCommand(0, 0, true, false);
      break;
    case VK_ESCAPE:
      handled = KeyCommand(0, 0, false, true);
      break;
    case VK_LEFT:
      dx = -1;
      break;
    case VK_RIGHT:
      dx = 1;
      break;
    case VK_UP:
      dy = -1;
      break;
    case VK_DOWN:
      dy = 1;
      break;
    case VK_DELETE:
      Close(false);
      handled = true;
      break;
    default:
      break;
  }
  // Arrows with Ctrl are not handled and keep their key code. Alt moves by 10 pixels, and Shift by
  // half the box size.
  if ((dx != 0 || dy != 0) && !shift.Contains(ssCtrl)) {
    if (!shift.Contains(ssShift)) {
      const int32_t step = shift.Contains(ssAlt) ? 10 : 1;
      handled = KeyCommand(dx * step, dy * step, false, false);
    } else {
      const int32_t w = std::max(2, Box.Right - Box.Left), h = std::max(2, Box.Bottom - Box.Top);
      int32_t mx = 0, my = 0;
      // HalfStepX makes two half steps add up to the full size: a width of 5 moves right by 2,
      // then by 3. After the first step, going left moves by (5 + 1 - 1) / 2 = 2, back to the
      // start.
      if (dx < 0) mx = -((w + 1 - HalfStepX) / 2);
      if (dx > 0) mx = (w + HalfStepX) / 2;
      if (dy < 0) my = -((h + 1 - HalfStepY) / 2);
      if (dy > 0) my = (h + HalfStepY) / 2;
      handled = KeyCommand(mx, my, false, false);
      if (handled) {
        if (dx != 0) HalfStepX ^= 1;
        if (dy != 0) HalfStepY ^= 1;
      }
    }
  }
  if (handled) key = 0;
}

bool TTextTask::KeyCommand(int32_t dx, int32_t dy, bool isEnter, bool isEscape) {
  if (isEscape) {
    // Esc works in stages: it ends a drag and keeps its result, then brings the focus back to the
    // area, and then closes the box.
    if (IsBusy)
      FinishOperation();
    else if (!Area->Focused() && Area->CanFocus())
      Area->SetFocus();
    else
      Close(false);  // Esc cancels: the box closes without writing its text
    return true;
  }
  if (isEnter) {
    // The gesture ends first, so Apply finds IsBusy False and writes into the frame at once. The
    // box is not closed, and the text can be placed again.
    FinishOperation();
    Apply(false);
    return true;
  }
  if (dx != 0 || dy != 0) {
    FinishOperation();
    MoveBox(OffsetRectXY(Box, dx, dy));
    return true;
  }
  return TPaintTask::KeyCommand(dx, dy, isEnter, isEscape);
}

void TTextTask::GetPopupPoint(TPoint& point) {
  if (IsCurrent && IsShown && !IsEmptyRect(Box)) {
    point = PopupPointOver(Area->ImageToClientRect(Box), Area->ClientRect());
    return;
  }
  TPaintTask::GetPopupPoint(point);
}

// ---------------------------------------------------------------------------
// Reactions

void TTextTask::AreaChanged(TObject* sender, int32_t flags) {
  TPaintTask::AreaChanged(sender, flags);
  // The frame is stored in client pixels, so scrolling or zooming makes it stale although Box
  // itself has not changed.
  if (IsCurrent && (flags & (acScroll | acZoom | acZoomMarks | acGeometry))) {
    UpdateFrame();
    UpdateCursor();
  }
}

void TTextTask::EditorChanged(TObject* sender, int32_t flags) {
  TPaintTask::EditorChanged(sender, flags);
  constexpr int32_t watched = edTextAttr | edAntiAliasing | edColorRGB | edColorAlpha | edSymmetry |
                              edSymmetryHorz | edSymmetryVert | edSymmetryAxes;
  if (!IsCurrent || !(flags & watched)) return;
  HideBox();
  TShowBoxOnExit show{this};
  // New font settings or smoothing change the size and need a full layout; a new colour only needs
  // new pixels. A change of alpha alone does neither, as hiding and showing already recompose the
  // display.
  if (flags & (edTextAttr | edAntiAliasing)) {
    Relayout(false);
  } else {
    if (flags & edColorRGB) IsRendered = false;
    if (flags & (edSymmetry | edSymmetryHorz | edSymmetryVert | edSymmetryAxes)) UpdateAreaRect();
  }
}

bool TTextTask::HasPendingEdit() {
  if (!IsCurrent || !IsShown) return false;
  // An empty box, or one of blanks only, writes nothing.
  Render();
  // Render may leave no pixels at all, and blanks leave only transparent ones; both count as
  // nothing pending.
  return TextPixels && TextPixels->AnyAlpha();
}

// Runs before a change of the documents: it removes the placeholder, writes the shown text unless
// the change is the tool's own, and hides the box. Errors are shown here and not passed on to the
// code making the change.
void TTextTask::ImagesBeginUpdate(TObject* sender) {
  TPaintTask::ImagesBeginUpdate(sender);
  if (!IsCurrent) return;
  try {
    if (!UndoListUpdating() && CurrentImage() && CurrentImage()->History) {
      TUndoHistory* history = CurrentImage()->History.get();
      const int32_t current = history->Current();
      if (current >= 0 && current < history->Count())
        if (auto* undo = dynamic_cast<TTextTaskUndo*>(history->Items(current))) delete undo;
    }
    if (!IsApplying && IsShown && !UndoListUpdating() && CurrentFrame()) Apply(false);
    HideBox();
    // For the tool's own write the box stays hidden until ImagesEndUpdate. For other changes Close
    // goes from count 0 to -1 and back, so the box does not flash up during the update.
    if (!IsApplying) {
      Close(false);
      // Still current (no drawing tool to return to): the end of the update shows the box.
      if (!IsCurrent) ShowBox();
    }
  } catch (...) {
    ShowCurrentException();
  }
}

void TTextTask::ImagesEndUpdate(TObject* sender) {
  TPaintTask::ImagesEndUpdate(sender);
  if (!IsCurrent) return;
  // Balances the HideBox of ImagesBeginUpdate. A task that stopped being current during the update
  // has already restored its count there and returns above.
  ShowBox();
  if (!IsLeaving) PushPlaceholder();
}
