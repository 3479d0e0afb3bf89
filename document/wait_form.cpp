/*
 * Runs a progress dialog inside the caller's own loop: ExecuteBegin disables the other visible
 * forms and shows it, Progress turns positions into a whole percentage and lets messages through,
 * and ExecuteEnd puts the windows back. A click on the button is handled while messages run, so
 * cancelling is only a flag, set by FormClose and reported when Progress returns. Active ties the
 * calls together: while it is false, Progress answers true and ExecuteEnd does nothing, so callers
 * need no special case when ExecuteBegin shows no dialog.
 */
#include "document/wait_form.h"

#include <algorithm>
#include <iterator>

#include "foundation/error_messages.h"
#include "foundation/text_conversion.h"
#include "foundation/texts/text_tables.h"
#include "platform/canvas.h"
#include "platform/drag_in_progress.h"
#include "raster/text_attributes.h"

TWaitForm* WaitForm = nullptr;
const TTextAttr* WaitFormTextAttr = nullptr;

namespace {

// The dialog's own two texts: the label and the button. The label has the
// 60 pixels before the bar, so its text is a short one.
constexpr TTextKey WaitTextsStart{0x3C5A, 0x0E71, 0x2F1B};
// The order must match the pointers in FormCreate, label then button, and decoding must start from
// the same WaitTextsStart.
constexpr std::string_view WaitTextsPlain[] = {"Working...", "Cancel"};
constexpr auto WaitTextsScrambled =
    ScrambleTexts<TotalTextLength(WaitTextsPlain), std::size(WaitTextsPlain)>(WaitTextsStart, WaitTextsPlain);

}  // namespace

void TWaitLabel::Paint() {
  TCanvas* canvas = Canvas();
  canvas->Brush.SetStyle(bsClear);
  canvas->Font.Assign(Font());
  canvas->TextOut(0, 0, Caption());
}

void TWaitProgressBar::SetPosition(int32_t value) {
  // The inner max keeps clamp's bounds in order when Max is below Min; the result is then Min.
  value = std::clamp(value, Min, std::max(Min, Max));
  if (value == Position) return;
  Position = value;
  Invalidate();
}

void TWaitProgressBar::Paint() {
  TCanvas* canvas = Canvas();
  TRect r = ClientRect();
  canvas->Brush.SetColor(clWindow);
  canvas->FillRect(r);
  canvas->Brush.SetColor(clBtnShadow);
  canvas->FrameRect(r);
  int64_t range = static_cast<int64_t>(Max) - Min;
  if (range > 0 && r.Width() > 2) {
    // Multiplied in 64 bits before dividing. A bar 360 wide has 358 pixels inside its frame, so
    // position 25 of 0 to 100 fills 25 * 358 / 100 = 89.
    int32_t filled = static_cast<int32_t>((static_cast<int64_t>(Position) - Min) * (r.Width() - 2) / range);
    canvas->Brush.SetColor(clHighlight);
    canvas->FillRect({r.Left + 1, r.Top + 1, r.Left + 1 + filled, r.Bottom - 1});
  }
}

TWaitButton::TWaitButton(TComponent* owner) : TCustomControl(owner) { SetTabStop(true); }

void TWaitButton::Paint() {
  TCanvas* canvas = Canvas();
  TRect r = ClientRect();
  canvas->Brush.SetColor(clBtnFace);
  canvas->FillRect(r);
  canvas->Brush.SetColor(clBtnShadow);
  canvas->FrameRect(r);
  canvas->Brush.SetStyle(bsClear);
  canvas->Font.Assign(Font());
  TSize extent = canvas->TextExtent(Caption());
  canvas->TextOut((r.Width() - extent.cx) / 2, (r.Height() - extent.cy) / 2, Caption());
}

TWaitForm::TWaitForm(TComponent* owner) : TForm(owner) {
  Name = "WaitForm";
  SetBorderStyle(bsDialog);
  SetColor(clBtnFace);
  KeyPreview = true;
  // Qualified because this class has its own Position, the operation's progress, which hides the
  // form's placement.
  TCustomForm::Position = poScreenCenter;
  SetClientSize(439, 72);
  TextLabel = new TWaitLabel(this);
  TextLabel->SetParent(this);
  TextLabel->SetBounds(8, 16, 60, 16);
  ProgressBar = new TWaitProgressBar(this);
  ProgressBar->SetParent(this);
  ProgressBar->SetBounds(72, 16, 360, 16);
  ProgressBar->SetAnchors({akLeft, akTop, akRight});
  CancelButton = new TWaitButton(this);
  CancelButton->SetParent(this);
  CancelButton->SetBounds(351, 40, 75, 25);
  CancelButton->SetAnchors({akTop, akRight});
  CancelButton->OnClick = MakeMethod(this, &TWaitForm::CancelButtonClick);
  OnClose = MakeMethod(this, &TWaitForm::FormClose);
  // Comes last because it sets the captions of the label and button made above.
  FormCreate(this);
}

TWaitForm::~TWaitForm() {
  // Destroyed in mid-operation, the form must still enable the windows it disabled, or they would
  // stay dead to input.
  if (Active) RestoreWindows();
  if (WaitForm == this) WaitForm = nullptr;
}

void TWaitForm::FormCreate(TObject*) {
  std::string labelText, buttonText;
  std::string* const texts[] = {&labelText, &buttonText};
  DecodeTextList(WaitTextsStart, WaitTextsScrambled, texts);
  TextLabel->SetCaption(labelText);
  CancelButton->SetCaption(buttonText);
  if (WaitFormTextAttr) {
    Font()->SetName(WaitFormTextAttr->Name);
    Font()->SetHeight(WaitFormTextAttr->Height);
  }
  Active = false;
  Min = 0;
  Max = 100;
  Position = 0;
  CaptionFormat.clear();
  Cancelled = false;
}

void TWaitForm::ExecuteBegin(const std::string& captionFormat, int32_t min, int32_t max) {
  // Checked before anything changes: an operation already running keeps its
  // state, its Cancel and its disabled windows.
  if (Active || Visible() || !Enabled() || IsModal()) RaiseError("Error: TWaitForm.ExecuteBegin", "");
  // Active stays false on this path. A range of 0 to 1 stops here; 0 to 2 gets the dialog.
  if (static_cast<int64_t>(max) <= static_cast<int64_t>(min) + 1) return;  // no dialog for tiny ranges
  Active = true;
  Min = min;
  Max = max;
  Position = min;
  Cancelled = false;
  LastRepaint = {};  // the first report paints the dialog at once
  CaptionFormat = captionFormat;
  ProgressBar->Min = 0;
  ProgressBar->Max = 100;
  ProgressBar->SetPosition(0);
  SetCaption(FormatText(CaptionFormat, FormatPercent(0)));

  // A drag would otherwise go on under the dialog, or drop where the mouse
  // happens to be when its capture is taken away.
  CancelDragInProgress();
  if (HWND capture = GetCapture()) {
    SendMessage(capture, WM_CANCELMODE, 0, 0);
    ReleaseCapture();
  }
  SavedActiveWindow = GetActiveWindow();
  SavedCursor = Screen ? Screen->Cursor() : TCursor(crDefault);
  if (Screen) Screen->SetCursor(crDefault);
  DisabledWindows.clear();
  if (Screen)
    for (int32_t i = 0; i < Screen->FormCount(); ++i) {
      TCustomForm* form = Screen->Forms(i);
      // Only forms disabled here are remembered, so one that was already disabled stays so after
      // RestoreWindows.
      if (form != this && form->Visible() && form->Enabled()) {
        form->SetEnabled(false);
        DisabledWindows.push_back(form);
      }
    }
  try {
    Show();
    Perform(CM_ACTIVATE, 0, 0);
  } catch (...) {
    // Active was set before any window was disabled, so ExecuteEnd does its full clean-up here.
    ExecuteEnd();
    throw;
  }
}

bool TWaitForm::Progress(int32_t position) {
  if (!Active) return true;
  // The bar only moves forward: a reader that seeks back through its file
  // does not take it back.
  if (position > Position) {
    Position = position;
    // Rounded towards zero: in a range of 10 to 210, position 60 gives 50 * 100 / 200 = 25.
    int64_t percent =
        Max == Min ? 100 : (static_cast<int64_t>(position) - Min) * 100 / (static_cast<int64_t>(Max) - Min);
    int32_t p = static_cast<int32_t>(std::clamp<int64_t>(percent, INT32_MIN, INT32_MAX));
    if (p != ProgressBar->GetPosition()) {
      ProgressBar->SetPosition(p);
      SetCaption(FormatText(CaptionFormat, FormatPercent(p)));
    }
  }
  // An operation may report far more often than a person can see: the
  // dialog repaints, and Cancel is looked at, once a repaint interval.
  const auto now = std::chrono::steady_clock::now();
  if (now - LastRepaint >= WaitRepaintInterval) {
    LastRepaint = now;
    // May run CancelButtonClick and so FormClose, which is why Cancelled is read only after this.
    if (Application) Application->ProcessMessages();
  }
  return !Cancelled;
}

void TWaitForm::RestoreWindows() {
  for (TCustomForm* form : DisabledWindows)
    if (Screen) {
      // A remembered form may have been destroyed while messages ran, so its pointer is only
      // compared with the screen's present forms until a match shows it still exists.
      for (int32_t i = 0; i < Screen->FormCount(); ++i)
        if (Screen->Forms(i) == form) {
          form->SetEnabled(true);
          break;
        }
    }
  DisabledWindows.clear();
}

void TWaitForm::ExecuteEnd() {
  if (!Active) return;
  if (SavedActiveWindow != GetActiveWindow()) SavedActiveWindow = 0;
  try {
    Perform(CM_DEACTIVATE, 0, 0);
    // A cursor that was changed during the operation is kept.
    if (Screen && Screen->Cursor() == crDefault) Screen->SetCursor(SavedCursor);
  } catch (...) {
    RestoreWindows();
    Hide();
    Active = false;
    throw;
  }
  try {
    // The other forms are enabled before this one hides; otherwise Windows could find none of them
    // able to take activation and switch to another program.
    RestoreWindows();
    if (SavedActiveWindow && IsWindow(SavedActiveWindow)) ::SetFocus(SavedActiveWindow);
  } catch (...) {
    Hide();
    Active = false;
    throw;
  }
  Hide();
  Active = false;
}

void TWaitForm::CancelButtonClick(TObject*) { Close(); }

void TWaitForm::FormClose(TObject*, TCloseAction& action) {
  Cancelled = true;
  // Keeps the dialog up until the operation notices the cancel and calls ExecuteEnd, which hides
  // it.
  if (Active) action = caNone;
}
