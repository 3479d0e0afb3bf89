/*
 * A tab sheet with a switchable body texture and a group box that paints itself. The box measures
 * its caption, draws the frame with the caption's rectangle clipped out, restores the clip and
 * then writes the text into the gap.
 */
#include "widgets/xp_controls.h"

#include "platform/canvas.h"
#include "platform/colors.h"
#include "widgets/xp_themes.h"

constinit const TControlClass TXPTabSheet::Class{"TXPTabSheet", &TTabSheet::Class, NewControl<TXPTabSheet>};
constinit const TControlClass TXPGroupBox::Class{"TXPGroupBox", &TGroupBox::Class, NewControl<TXPGroupBox>};

TXPTabSheet::TXPTabSheet(TComponent* owner) : TTabSheet(owner) {}

void TXPTabSheet::SetBodyTexture(bool value) {
  if (value == FBodyTexture) return;
  FBodyTexture = value;
  if (!PageControl()) {
    // Before the window exists the new value is only stored; on an inactive page no repaint is
    // asked for either.
    if (HandleAllocated()) RecreateWnd();
  } else if (PageControl()->ActivePage() == this) {
    Invalidate();
  }
}

void TXPTabSheet::CreateParams(TCreateParams& params) {
  TTabSheet::CreateParams(params);
  // Cleared after the inherited call, which could otherwise set the bit again.
  params.Style &= ~static_cast<uint32_t>(WS_CLIPCHILDREN);
}

TXPGroupBox::TXPGroupBox(TComponent* owner) : TGroupBox(owner) {}

TRect TXPGroupBox::CaptionRect(int32_t captionWidth, int32_t height, bool hasText, int32_t boxWidth,
                               bool rightToLeft) {
  // A 40-pixel text gives 7 to 49 from the left; right to left in a box 200 wide it gives 151 to
  // 193.
  const int32_t extra = hasText ? 2 : 0;
  if (rightToLeft) return {boxWidth - captionWidth - extra - 7, 0, boxWidth - 7, height};
  return {7, 0, captionWidth + extra + 7, height};
}

// The classic drawing: no theme library exists on our platforms, so the
// themed frame never applies (IsThemed is false).
void TXPGroupBox::Paint() {
  TCanvas* c = Canvas();
  if (!c) return;
  c->Font.Assign(Font());
  const int32_t h = c->TextHeight("0");
  // The top line runs through the middle of the caption's height: with h = 13 it lies at y = 6.
  const TRect frame{0, h / 2, Width(), Height()};
  const bool hasText = !Caption().empty();
  const int32_t captionWidth = hasText ? c->TextWidth(Caption()) : 0;
  const bool rightToLeft = UseRightToLeftAlignment();
  TRect caption = CaptionRect(captionWidth, h, hasText, frame.Right, rightToLeft);

  const TRect savedClip = c->GetClipRect();
  const bool wasClipped = c->IsClipped();
  c->ExcludeClipRect(caption);
  c->Brush.SetStyle(bsSolid);
  if (Ctl3D) {
    // An etched line: the highlight one pixel right of and below the shadow,
    // both inside the box.
    c->Brush.SetColor(ColorToRGB(clBtnHighlight));
    c->FrameRect({frame.Left + 1, frame.Top + 1, frame.Right, frame.Bottom});
    c->Brush.SetColor(ColorToRGB(clBtnShadow));
    // Drawn second, so the shadow wins where the two outlines cross.
    c->FrameRect({frame.Left, frame.Top, frame.Right - 1, frame.Bottom - 1});
  } else {
    c->Brush.SetColor(ColorToRGB(clWindowFrame));
    c->FrameRect(frame);
  }
  if (wasClipped)
    c->SetClipRect(savedClip);
  else
    c->ResetClip();

  if (!hasText) return;
  // One pixel in from the frame's end the caption starts at.
  if (rightToLeft)
    caption.Right -= 1;
  else
    caption.Left += 1;
  // A clear brush keeps the second, shadow-coloured text of a disabled box from wiping out the
  // highlight copy drawn one pixel lower right.
  c->Brush.SetStyle(bsClear);
  const TTextFormat flags = tfSingleLine | tfNoClip | (rightToLeft ? tfRight : 0);
  if (!Enabled()) {
    c->Font.SetColor(ColorToRGB(clBtnHighlight));
    c->TextRect({caption.Left + 1, caption.Top + 1, caption.Right + 1, caption.Bottom + 1}, Caption(), flags);
    c->Font.SetColor(ColorToRGB(clBtnShadow));
    c->TextRect(caption, Caption(), flags);
  } else {
    c->TextRect(caption, Caption(), flags);
  }
  c->Brush.SetStyle(bsSolid);
}
