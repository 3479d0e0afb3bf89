/*
 * Lets the user edit one property of a separator or label gadget through an edit on a shared
 * panel. Setting the gadget links the panel to it and fills the edit; typing then runs from the
 * edit's OnChange through Changed to the panel's EditChange, which writes the value back. The
 * Updating flag keeps the filling from being taken for typing. A free notification clears the link
 * when the gadget goes.
 */
#include "widgets/design_frames.h"

#include "foundation/text_conversion.h"
#include "foundation/texts/txt_consts.h"
#include "platform/canvas.h"
#include "platform/colors.h"
#include "widgets/appearance.h"
#include "widgets/dialog_parts.h"
#include "widgets/label_gadget.h"
#include "widgets/separators.h"

namespace {
TSeparatorDesignFrame* TheSeparatorFrame = nullptr;
TLabelGadgetDesignFrame* TheLabelFrame = nullptr;
}  // namespace

TDesignPanel::TDesignPanel(TComponent* owner, int32_t width, int32_t height) : TCustomControl(owner) {
  SetColor(clBtnFace);
  SetBounds(0, 0, width, height);
  SetAlign(alBottom);
  UseInterfaceFont(Font());
}

void TDesignPanel::Paint() {
  TCanvas* c = Canvas();
  int32_t r = Width() - 1, b = Height() - 1;
  c->Pen.SetColor(clBtnHighlight);
  // The highlight runs up the left edge and along the top, the shadow down the right edge and back
  // along the bottom. A line leaves out its end point, hence the -1: the last pixel drawn is at x
  // = 0.
  c->MoveTo(0, b);
  c->LineTo(0, 0);
  c->LineTo(r, 0);
  c->Pen.SetColor(clBtnShadow);
  c->LineTo(r, b);
  c->LineTo(-1, b);
}

TDesignFrame::TDesignFrame(TComponent* owner, const std::string& caption) : TDesignPanel(owner, 443, 24) {
  CaptionLabel = new TLabel(this);
  CaptionLabel->SetCaption(caption);
  CaptionLabel->SetParent(this);
  CaptionLabel->SetBounds(8, 5, 30, 15);
  Edit = new TEdit(this);
  Edit->SetParent(this);
  Edit->SetBounds(40, 1, 137, 21);
  Edit->OnChange = TNotifyEvent(this, &TDesignFrame::Changed);
}

void TDesignFrame::FillEdit(const std::string& text) {
  // Setting the text can fire OnChange, and the EditChange overrides do nothing while Updating is
  // set. It is cleared on an exception too, or later typing would be ignored.
  Updating = true;
  try {
    Edit->SetText(text);
  } catch (...) {
    Updating = false;
    throw;
  }
  Updating = false;
}

// --- Separators ----------------------------------------------------------------------

TSeparatorDesignFrame::TSeparatorDesignFrame(TComponent* owner) : TDesignFrame(owner, txtNibSizeLabel) {
  Name = "SeparatorDesignFrame";
}

void TSeparatorDesignFrame::SetSeparator(TSeparator* separator) {
  // False covers both the same separator and null, so the pointer is valid below; in either case
  // the edit keeps its text.
  if (!RelinkWatched(this, Separator, separator)) return;
  FillEdit(separator->SizeIsPercent ? FormatPercent(separator->Size) : FormatInt(separator->Size));
}

void TSeparatorDesignFrame::Notification(TComponent* component, TOperation operation) {
  TDesignFrame::Notification(component, operation);
  if (operation == opRemove && component == Separator) Separator = nullptr;
}

void TSeparatorDesignFrame::EditChange(TObject*) {
  if (!Separator || Updating) return;
  int32_t size = DefaultSeparatorSize;
  bool isPercent = DefaultSeparatorSizeIsPercent;
  // Text that does not parse, such as a half-typed entry, leaves the separator and the defaults as
  // they are.
  if (!ParseNumberPercent(Edit->Text(), size, isPercent)) return;
  Separator->SetSize(size, isPercent);
  // Read back from the separator rather than from the parsed values, so that the defaults match
  // what SetSize really stored.
  DefaultSeparatorSize = Separator->Size;
  DefaultSeparatorSizeIsPercent = Separator->SizeIsPercent;
}

// --- Labels ---------------------------------------------------------------------------

TLabelGadgetDesignFrame::TLabelGadgetDesignFrame(TComponent* owner) : TDesignFrame(owner, txtTextLabel) {
  Name = "LabelGadgetDesignFrame";
}

void TLabelGadgetDesignFrame::SetLabel(TLabelGadget* label) {
  if (!RelinkWatched(this, Label, label)) return;
  FillEdit(label->Caption());
}

void TLabelGadgetDesignFrame::Notification(TComponent* component, TOperation operation) {
  TDesignFrame::Notification(component, operation);
  if (operation == opRemove && component == Label) Label = nullptr;
}

void TLabelGadgetDesignFrame::EditChange(TObject*) {
  if (Label && !Updating) Label->SetCaption(Edit->Text());
}

// --- The shared panels ------------------------------------------------------------------

TSeparatorDesignFrame* SeparatorDesignFrame() {
  // Made without an owner, so no component frees it; FinalizeDesignFrames does.
  if (!TheSeparatorFrame) TheSeparatorFrame = new TSeparatorDesignFrame(nullptr);
  return TheSeparatorFrame;
}

TLabelGadgetDesignFrame* LabelGadgetDesignFrame() {
  if (!TheLabelFrame) TheLabelFrame = new TLabelGadgetDesignFrame(nullptr);
  return TheLabelFrame;
}

void FinalizeDesignFrames() {
  delete TheSeparatorFrame;
  // With the pointer cleared, a later request makes a new panel instead of returning the freed
  // one.
  TheSeparatorFrame = nullptr;
  delete TheLabelFrame;
  TheLabelFrame = nullptr;
}
