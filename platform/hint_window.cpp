#include "platform/hint_window.h"

#include "platform/canvas.h"
#include "platform/fonts.h"
#include "platform/forms.h"

namespace {
// Room between the text and the border on each side.
constexpr int32_t TextMarginX = 3;
constexpr int32_t TextMarginY = 1;
}  // namespace

THintWindow::THintWindow(TComponent* owner) : TCustomControl(owner) {
  SetVisible(false);
  SetColor(clInfoBk);
  Font()->SetColor(clInfoText);
  // A top-level window of the application's: without a parent window it
  // would never get one of its own.
  if (Application) SetParentWindow(Application->Handle());
}

void THintWindow::CreateParams(TCreateParams& params) {
  TCustomControl::CreateParams(params);
  params.Style = WS_POPUP;
  // Input passes through to what lies below, and the window manager leaves
  // it alone: the pointer never enters it, so the control under it keeps
  // its hover.
  params.ExStyle = WS_EX_TOPMOST | WS_EX_NOACTIVATE | WS_EX_TOOLWINDOW | WS_EX_TRANSPARENT;
  params.WndParent = Application ? Application->Handle() : 0;
  params.Popup = TPopupKind::Hint;
}

TRect THintWindow::CalcHintRect(const std::string& text) const {
  const TFont* font = Font();
  const bool bold = font->GetStyle().Contains(fsBold);
  const bool italic = font->GetStyle().Contains(fsItalic);
  const int32_t width = MeasureText(font->GetName(), font->GetHeight(), bold, italic, text);
  const int32_t height = GetFontMetrics(font->GetName(), font->GetHeight(), bold, italic).Height;
  // The border takes one pixel on each side.
  return {0, 0, width + 2 * TextMarginX + 2, height + 2 * TextMarginY + 2};
}

void THintWindow::ActivateHint(const TRect& rect, const std::string& text) {
  SetText(text);
  SetBounds(rect.Left, rect.Top, rect.Width(), rect.Height());
  SetVisible(true);
  Invalidate();
}

void THintWindow::ReleaseHint() { SetVisible(false); }

void THintWindow::Paint() {
  TCanvas* canvas = Canvas();
  const TRect client = ClientRect();
  canvas->Brush.SetColor(Color());
  canvas->FillRect(client);
  // A one-pixel frame in the text's colour sets the box off from what lies below.
  canvas->Brush.SetColor(Font()->GetColor());
  canvas->FrameRect(client);
  canvas->Font.Assign(Font());
  canvas->Brush.SetStyle(bsClear);
  canvas->TextOut(1 + TextMarginX, 1 + TextMarginY, Text());
}
