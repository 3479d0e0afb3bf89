// The frame of a tool window: the minimise button beside the close button,
// its glyph pointing toward the side the window collapses to, the resize
// edges a floating window offers by its locks, and the part of the title
// that must stay on the desktop.
#include <algorithm>

#include "foundation/geometry.h"
#include "platform/colors.h"
#include "raster/pixels.h"
#include "widgets/appearance.h"
#include "widgets/tool_box_title.h"
#include "widgets/tool_window.h"

namespace {

constexpr int32_t EdgeSize = 4;

TTitleAlign Opposite(TTitleAlign side) {
  switch (side) {
    case TTitleAlign::taLeft:
      return TTitleAlign::taRight;
    case TTitleAlign::taTop:
      return TTitleAlign::taBottom;
    case TTitleAlign::taRight:
      return TTitleAlign::taLeft;
    default:
      return TTitleAlign::taTop;
  }
}

// A filled triangle with its apex toward Toward, its base 2 D + 1 long and
// D from the apex, around the centre (Cx, Cy).
void FillTriangle(TPixels* pixels, int32_t cx, int32_t cy, int32_t d, TTitleAlign toward, TRGBA color) {
  const int32_t g = d / 2;
  for (int32_t i = 0; i <= d; ++i) {
    switch (toward) {
      case TTitleAlign::taLeft:
        pixels->FillRectOver({cx - g + i, cy - i, cx - g + i + 1, cy + i + 1}, color);
        break;
      case TTitleAlign::taRight:
        pixels->FillRectOver({cx + g - i, cy - i, cx + g - i + 1, cy + i + 1}, color);
        break;
      case TTitleAlign::taTop:
        pixels->FillRectOver({cx - i, cy - g + i, cx + i + 1, cy - g + i + 1}, color);
        break;
      case TTitleAlign::taBottom:
        pixels->FillRectOver({cx - i, cy + g - i, cx + i + 1, cy + g - i + 1}, color);
        break;
    }
  }
}

}  // namespace

bool TToolWindow::TitleSideNow(TTitleAlign& side) {
  if (!TitleSide(side)) return false;
  if (TDock* dock = ParentDock()) {
    // Turned toward the dock's border.
    const TAlign a = dock->Align();
    if (a == alTop && side == TTitleAlign::taBottom) side = TTitleAlign::taTop;
    if (a == alBottom && side == TTitleAlign::taTop) side = TTitleAlign::taBottom;
    if (a == alLeft && side == TTitleAlign::taRight) side = TTitleAlign::taLeft;
    if (a == alRight && side == TTitleAlign::taLeft) side = TTitleAlign::taRight;
    return true;
  }
  // Floating: the edge the placement holds, which the window collapses to.
  uint8_t horz = 0, vert = 0;
  GetAnchoring(horz, vert);
  if (side == TTitleAlign::taTop || side == TTitleAlign::taBottom)
    side = vert <= 1 ? TTitleAlign::taTop : TTitleAlign::taBottom;
  else
    side = horz <= 1 ? TTitleAlign::taLeft : TTitleAlign::taRight;
  return true;
}

void TMinMaxNC::Paint(TPixels* pixels) {
  if (!Visible) return;
  const bool pressed = Down && Hot;
  PaintNCButtonFace(Width, Height, true, pressed, pixels);
  if (FWindow->IsDocked())
    PaintNCButtonInset(Width, Height, true, pressed, pixels);
  else
    PaintNCButtonBevel(Width, Height, true, pressed, pixels);
  const int32_t s = std::min(Width, Height);
  const int32_t d = (s - 2) / 2 - 1;
  TTitleAlign side;
  if (d <= 0 || !FWindow->TitleSideNow(side)) return;
  int32_t cx = (Width - 1) / 2, cy = (Height - 1) / 2;
  if (pressed) ++cx, ++cy;
  const TRGBA color =
      ColorToRGBA(FWindow->IsTitleActive() ? clCaptionText : clInactiveCaptionText, Hot ? 255 : 128);
  // Toward the title side while open, away from it while minimised.
  FillTriangle(pixels, cx, cy, d, FWindow->IsMinimized ? Opposite(side) : side, color);
}

void TToolWindow::LayoutTitle(int32_t windowWidth, int32_t windowHeight) {
  TToolBox::LayoutTitle(windowWidth, windowHeight);
  if (!MinMax) return;
  const TRect t = GetTitleRect(windowWidth, windowHeight);
  TTitleAlign side;
  if (!HasTitle() || IsEmptyRect(t) || !TitleSide(side) || (Parent() && !IsDocked())) {
    MinMax->SetBounds(0, 0, 0, 0);
    MinMax->SetVisible(false);
    return;
  }
  if (side == TTitleAlign::taTop || side == TTitleAlign::taBottom) {
    const int32_t s = t.Height();
    MinMax->SetBounds(t.Left + t.Width() - 2 * s + 1, t.Top + 1, s - 2, s - 2);
    if (Title) Title->TextEnd = MinMax->Left - t.Left - 1;
  } else {
    const int32_t s = t.Width();
    MinMax->SetBounds(t.Left + 1, t.Top + s + 1, s - 2, s - 2);
    if (Title) Title->Inset += s;
  }
  MinMax->SetVisible(true);
}

void TToolWindow::AdjustTitleRect(TRect& rect) {
  TToolBox::AdjustTitleRect(rect);
  TTitleAlign side;
  if (IsEmptyRect(rect) || !IsFloating() || !HasTitle() || !TitleSide(side)) return;
  // The minimise button need not stay on the desktop either.
  if (side == TTitleAlign::taTop || side == TTitleAlign::taBottom)
    rect.Right -= TitleSize;
  else
    rect.Top += TitleSize;
}

int32_t TToolWindow::HitTestEdges(const TPoint& p) {
  if (IsMinimized || Parent() || !HandleAllocated()) return 0;
  if (!DesignMode && IsWidthLocked && IsHeightLocked) return 0;
  TRect r;
  if (!GetWindowRect(WindowHandle(), r) || !IsPointInRect(r, p)) return 0;
  const bool top = p.Y < r.Top + EdgeSize, bottom = p.Y >= r.Bottom - EdgeSize;
  const bool left = p.X < r.Left + EdgeSize, right = p.X >= r.Right - EdgeSize;
  if (!DesignMode && IsWidthLocked) return bottom ? HTBOTTOM : top ? HTTOP : 0;
  if (!DesignMode && IsHeightLocked) return right ? HTRIGHT : left ? HTLEFT : 0;
  if (bottom) return p.X >= r.Right - EdgeSize ? HTBOTTOMRIGHT : left ? HTBOTTOMLEFT : HTBOTTOM;
  if (top) return left ? HTTOPLEFT : p.X < r.Right - EdgeSize ? HTTOP : HTTOPRIGHT;
  if (right) return HTRIGHT;
  if (left) return HTLEFT;
  return 0;
}

void TToolWindow::WndProc(TMessage& message) {
  if (message.Msg == WM_NCHITTEST) {
    if (const int32_t edge = HitTestEdges(LParamToPoint(message.LParam))) {
      message.Result = edge;
      return;
    }
  }
  if (message.Msg == CM_VISIBLECHANGED && message.WParam == 0) CloseState = 0;
  TToolBox::WndProc(message);
}
