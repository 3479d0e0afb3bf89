/*
 * Small panels of edit fields that show and change the properties of one colour memory, tin, blot
 * or logo. A panel is made on first request and then shared; giving it a control links the two and
 * fills the fields, and typing writes the numbers back to the control. IsFilling marks texts
 * written by code, which must not go back. A control being destroyed is dropped in Notification,
 * and the shared panel clears its own pointer when it is destroyed.
 */
#include "controls/color_design_frames.h"

#include "brushes/editor.h"
#include "controls/color_memory.h"
#include "controls/color_tin.h"
#include "controls/logo.h"
#include "controls/macula.h"
#include "foundation/text_conversion.h"
#include "foundation/texts/txt_consts.h"
#include "platform/canvas.h"
#include "platform/colors.h"
#include "platform/system.h"
#include "widgets/appearance.h"

namespace {
TColorMemoryDesignFrame* TheMemoryFrame = nullptr;
TColorTinDesignFrame* TheTinFrame = nullptr;
TMaculaDesignFrame* TheMaculaFrame = nullptr;
TLogoDesignFrame* TheLogoFrame = nullptr;

// The result lies in 0 to 255, so the callers' casts to uint8_t lose nothing. A field emptied for
// retyping counts as 0 meanwhile.
int32_t EditByte(const TEdit* edit) { return ParseInteger(edit->Text(), 0, 255, 0); }
}  // namespace

TColorDesignFrame::TColorDesignFrame(TComponent* owner, int32_t width, int32_t height)
    : TDesignPanel(owner, width, height) {
  SetVisible(false);
}

TEdit* TColorDesignFrame::AddEdit(const std::string& caption, int32_t lx, int32_t ly, int32_t ex, int32_t ey,
                                  int32_t w) {
  auto* label = new TLabel(this);
  label->SetCaption(caption);
  label->SetParent(this);
  // The label runs up to its edit: from 8 to an edit at 24 it is 16 wide.
  label->SetBounds(lx, ly, ex - lx, 15);
  auto* edit = new TEdit(this);
  edit->SetParent(this);
  edit->SetBounds(ex, ey, w, 21);
  edit->OnChange = TNotifyEvent(this, &TColorDesignFrame::Changed);
  return edit;
}

// The fields are written one by one and report their changes. Without the flag, the first would
// send a mix of its new number and the old numbers of the others to the control.
void TColorDesignFrame::Fill(const std::vector<std::pair<TEdit*, std::string>>& texts) {
  IsFilling = true;
  try {
    for (const auto& [edit, text] : texts) edit->SetText(text);
  } catch (...) {
    IsFilling = false;
    throw;
  }
  IsFilling = false;
}

// --- Memory -------------------------------------------------------------------------

TColorMemoryDesignFrame::TColorMemoryDesignFrame(TComponent* owner) : TColorDesignFrame(owner, 443, 25) {
  REdit = AddEdit(txtChooserRed, 8, 6, 24, 2, 33);
  GEdit = AddEdit(txtChooserGreen, 72, 6, 88, 2, 33);
  BEdit = AddEdit(txtChooserBlue, 136, 6, 152, 2, 33);
}

TColorMemoryDesignFrame::~TColorMemoryDesignFrame() {
  // Only the shared panel clears the pointer; a panel made elsewhere leaves it alone.
  if (TheMemoryFrame == this) TheMemoryFrame = nullptr;
}

void TColorMemoryDesignFrame::SetMemory(TColorMemory* memory) {
  // The next lines read the control without a test, so they rely on a true result meaning that it
  // is not null. The other panels' setters do the same.
  if (!RelinkWatched(this, Memory, memory)) return;
  const TRGBA c = memory->Color();
  Fill({{REdit, FormatInt(c.R)}, {GEdit, FormatInt(c.G)}, {BEdit, FormatInt(c.B)}});
}

void TColorMemoryDesignFrame::Notification(TComponent* component, TOperation operation) {
  TColorDesignFrame::Notification(component, operation);
  // Without this the next keystroke would write to a destroyed control; with the pointer null,
  // EditChange returns at once.
  if (operation == opRemove && component == Memory) Memory = nullptr;
}

void TColorMemoryDesignFrame::EditChange(TObject*) {
  if (!Memory || IsFilling) return;
  // The numbers go through the shared default, so an edit here changes DefaultMemoryColor too. Its
  // alpha is not touched and passes on to the memory.
  DefaultMemoryColor.R = uint8_t(EditByte(REdit));
  DefaultMemoryColor.G = uint8_t(EditByte(GEdit));
  DefaultMemoryColor.B = uint8_t(EditByte(BEdit));
  Memory->SetColor(DefaultMemoryColor);
}

// --- Tin ----------------------------------------------------------------------------

TColorTinDesignFrame::TColorTinDesignFrame(TComponent* owner) : TColorDesignFrame(owner, 443, 24) {
  HEdit = AddEdit(txtChooserHue, 8, 5, 24, 1, 33);
  SEdit = AddEdit(txtChooserSaturation, 72, 5, 88, 1, 33);
  VEdit = AddEdit(txtChooserValue, 136, 5, 152, 1, 33);
}

TColorTinDesignFrame::~TColorTinDesignFrame() {
  if (TheTinFrame == this) TheTinFrame = nullptr;
}

void TColorTinDesignFrame::SetTin(TColorTin* tin) {
  if (!RelinkWatched(this, Tin, tin)) return;
  // Linking a tin also makes its painter the editor's, if both exist. This comes before the colour
  // is read for the fields.
  if (tin->Painter && Editor) Editor->SetPainter(tin->Painter);
  const THSVA h = RGBAToHSVA(tin->Color());
  Fill({{HEdit, FormatInt(h.H)}, {SEdit, FormatInt(h.S)}, {VEdit, FormatInt(h.V)}});
}

void TColorTinDesignFrame::Notification(TComponent* component, TOperation operation) {
  TColorDesignFrame::Notification(component, operation);
  if (operation == opRemove && component == Tin) Tin = nullptr;
}

void TColorTinDesignFrame::EditChange(TObject*) {
  if (!Tin || IsFilling) return;
  // All three fields are read whichever one changed. They are not refilled here, so a hue of 40
  // stays on view while value 0 makes the tin black.
  Tin->SetColor(HSVAToRGBA(
      MakeHSVA(uint8_t(EditByte(HEdit)), uint8_t(EditByte(SEdit)), uint8_t(EditByte(VEdit)), 255)));
}

// --- Blot ---------------------------------------------------------------------------

TMaculaDesignFrame::TMaculaDesignFrame(TComponent* owner) : TColorDesignFrame(owner, 443, 47) {
  HEdit = AddEdit(txtChooserHue, 8, 5, 24, 1, 33);
  SEdit = AddEdit(txtChooserSaturation, 72, 5, 88, 1, 33);
  VEdit = AddEdit(txtChooserValue, 136, 5, 152, 1, 33);
  NoEdit = AddEdit(txtDesignShapeNo, 8, 29, 64, 25, 81);
  RndButton = new TButton(this);
  RndButton->SetCaption(txtDesignRandomShape);
  RndButton->SetParent(this);
  RndButton->SetBounds(152, 25, 33, 21);
  RndButton->OnClick = TNotifyEvent(this, &TMaculaDesignFrame::RndButtonClick);
}

TMaculaDesignFrame::~TMaculaDesignFrame() {
  if (TheMaculaFrame == this) TheMaculaFrame = nullptr;
}

void TMaculaDesignFrame::SetMacula(TMacula* macula) {
  if (!RelinkWatched(this, Macula, macula)) return;
  const THSVA h = RGBAToHSVA(macula->Color());
  Fill({{HEdit, FormatInt(h.H)},
        {SEdit, FormatInt(h.S)},
        {VEdit, FormatInt(h.V)},
        {NoEdit, FormatInt(macula->ShapeNo())}});
}

void TMaculaDesignFrame::Notification(TComponent* component, TOperation operation) {
  TColorDesignFrame::Notification(component, operation);
  if (operation == opRemove && component == Macula) Macula = nullptr;
}

void TMaculaDesignFrame::EditChange(TObject* sender) {
  if (!Macula || IsFilling) return;
  // The shape number is handled alone: going on would send the colour through HSV bytes and back,
  // and rounding could shift it.
  if (sender == NoEdit) {
    // Text without a number falls back to the present shape, so clearing the field does not jump
    // to shape 0.
    Macula->SetShapeNo(ParseInteger(NoEdit->Text(), 0, 65536, Macula->ShapeNo()));
    return;
  }
  Macula->SetColor(HSVAToRGBA(
      MakeHSVA(uint8_t(EditByte(HEdit)), uint8_t(EditByte(SEdit)), uint8_t(EditByte(VEdit)), 255)));
}

// Writing the text is enough: its change event takes the number through EditChange to the blot, so
// field and blot agree. With no blot linked, the number just stands in the field.
void TMaculaDesignFrame::RndButtonClick(TObject*) { NoEdit->SetText(FormatInt(Random(65536))); }

// --- Logo ---------------------------------------------------------------------------

TLogoDesignFrame::TLogoDesignFrame(TComponent* owner) : TColorDesignFrame(owner, 443, 24) {
  SizeEdit = AddEdit(txtDesignLogoSize, 8, 5, 40, 1, 137);
}

TLogoDesignFrame::~TLogoDesignFrame() {
  if (TheLogoFrame == this) TheLogoFrame = nullptr;
}

void TLogoDesignFrame::SetLogo(TLogo* logo) {
  if (!RelinkWatched(this, Logo, logo)) return;
  Fill({{SizeEdit, FormatInt(logo->Size())}});
}

void TLogoDesignFrame::Notification(TComponent* component, TOperation operation) {
  TColorDesignFrame::Notification(component, operation);
  if (operation == opRemove && component == Logo) Logo = nullptr;
}

// Text without digits counts as 0.
void TLogoDesignFrame::EditChange(TObject*) {
  if (!Logo || IsFilling) return;
  Logo->SetSize(ParseInteger(SizeEdit->Text(), 0, 255, 0));
}

// --- The shared panels --------------------------------------------------------------

TColorMemoryDesignFrame* ColorMemoryDesignFrame() {
  // It has no owner, so FinalizeColorDesignFrames deletes it. Should it be destroyed sooner, its
  // destructor clears the pointer and the next call builds a new one.
  if (!TheMemoryFrame) TheMemoryFrame = new TColorMemoryDesignFrame(nullptr);
  return TheMemoryFrame;
}
// Null when no panel has been made yet; unlike the function above, it does not make one, so
// callers must test the result.
TColorMemoryDesignFrame* ExistingColorMemoryDesignFrame() { return TheMemoryFrame; }
TColorTinDesignFrame* ColorTinDesignFrame() {
  if (!TheTinFrame) TheTinFrame = new TColorTinDesignFrame(nullptr);
  return TheTinFrame;
}
TColorTinDesignFrame* ExistingColorTinDesignFrame() { return TheTinFrame; }
TMaculaDesignFrame* MaculaDesignFrame() {
  if (!TheMaculaFrame) TheMaculaFrame = new TMaculaDesignFrame(nullptr);
  return TheMaculaFrame;
}
TMaculaDesignFrame* ExistingMaculaDesignFrame() { return TheMaculaFrame; }
TLogoDesignFrame* LogoDesignFrame() {
  if (!TheLogoFrame) TheLogoFrame = new TLogoDesignFrame(nullptr);
  return TheLogoFrame;
}
TLogoDesignFrame* ExistingLogoDesignFrame() { return TheLogoFrame; }

// Sets the panel on the bottom edge of the parent: 24 high in a client area of 300, its top is
// 276. A null parent takes the panel off and leaves its position alone.
void ShowColorDesignFrame(TControl* frame, TWinControl* parent) {
  frame->SetParent(parent);
  if (parent) frame->SetTop(parent->ClientHeight() - frame->Height());
}

void FinalizeColorDesignFrames() {
  // Deleting a panel that was never made does nothing. The destructors set the pointers to null,
  // so a second call finds nothing to delete.
  delete TheMemoryFrame;
  delete TheTinFrame;
  delete TheMaculaFrame;
  delete TheLogoFrame;
}
