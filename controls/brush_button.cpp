/*
 * Implements a button that carries a brush (colour, size, nib and painter), draws it as a skin
 * picture with a stroke, and appears checked while the editor holds the same brush. Notices from
 * the area and the editor lead to UpdateChecked, and area task changes also update the cursor. The
 * side on which the button is docked decides the skin's direction, the preferred size and the
 * stroke. The factory fills in new buttons, and one shared design frame edits a single button at a
 * time, leaving its last size and colour as defaults for later buttons.
 */
#include "controls/brush_button.h"

#include <algorithm>

#include "brushes/editor.h"
#include "brushes/nib.h"
#include "brushes/pen_nibs.h"
#include "canvas/area.h"
#include "canvas/pick_color_task.h"
#include "canvas/tool_cursors.h"
#include "foundation/changes.h"
#include "foundation/numbers.h"
#include "foundation/settings_data.h"
#include "foundation/text_conversion.h"
#include "foundation/texts/txt_consts.h"
#include "platform/forms.h"
#include "raster/pixels.h"
#include "widgets/appearance.h"
#include "widgets/color_skin.h"
#include "widgets/skin_size.h"
#include "widgets/tool_box.h"

// SetSize keeps this up to date, so a new button starts with the size set last.
int32_t LastBrushButtonSize = 16;
// Only an edit in the design frame changes this during use; SetColor on a button leaves it alone.
TRGBA LastBrushButtonColor{255, 0, 0, 255};
// Created on first use and shared by all the factories; its destructor clears this pointer.
TBrushButtonDesignFrame* BrushButtonDesignFrame = nullptr;

namespace {
int32_t PenNibSize(TNib* nib) {
  auto* pen = dynamic_cast<TPenNib*>(nib);
  // No nib, or one that is not a pen nib, gives 0. Button sizes start at 1, so such a nib never
  // matches in UpdateChecked.
  return pen ? pen->Size : 0;
}
bool IsHorizontalSide(TAlign a) { return a == alTop || a == alBottom; }
}  // namespace

constinit const TControlClass TBrushButton::Class{"TBrushButton", &TFlatGadget::Class,
                                                  NewControl<TBrushButton>};

TBrushButton::TBrushButton(TComponent* owner) : TFlatGadget(owner) {
  // The fields are set directly, because SetSize would also change the bounds and write the shared
  // default.
  FSize = ClampInt(LastBrushButtonSize, 1, 100);
  FColor = LastBrushButtonColor;
  Skin = std::make_unique<TColorSkin>();
  Skin->SetColor(RGBAToColor(FColor));
  if (Area) Area->Changes->AddChangeHandler(TChangeEvent(this, &TBrushButton::AreaChanged));
  if (Editor) Editor->Changes->AddChangeHandler(TChangeEvent(this, &TBrushButton::EditorChanged));
  UpdateChecked();
}

TBrushButton::~TBrushButton() {
  if (Area) Area->Changes->RemoveChangeHandler(TChangeEvent(this, &TBrushButton::AreaChanged));
  if (Editor) Editor->Changes->RemoveChangeHandler(TChangeEvent(this, &TBrushButton::EditorChanged));
}

void TBrushButton::SetColor(TRGBA value) {
  if (value == FColor) return;
  FColor = value;
  Skin->SetColor(RGBAToColor(value));
  Invalidate();
  UpdateChecked();
}

void TBrushButton::SetSize(int32_t value) {
  // A size outside 1..100 would make no stroke and, at -100, no skin box.
  value = ClampInt(value, 1, 100);
  if (value == FSize) return;
  FSize = value;
  LastBrushButtonSize = value;
  UpdateSkinParams();
  int32_t w, h;
  // The button grows or shrinks about its centre: going from 40 to 50 wide moves the left edge 5
  // pixels to the left.
  if (GetPreferredSize(w, h)) SetBounds(Left() - (w - Width()) / 2, Top() - (h - Height()) / 2, w, h);
  Invalidate();
  UpdateChecked();
}

void TBrushButton::SetPickColorTask(TPickColorTask* task) {
  if (task == FPickColorTask) return;
  FPickColorTask = task;
  UpdateCursor();
}

bool TBrushButton::IsToolCurrent() const { return FPickColorTask && Area && Area->Task == FPickColorTask; }

// The result is the side the button is docked to. Inside a nested parent the outer control's
// alignment decides; in a tool box of its own, the position of the box's centre against the main
// form's centre does. A horizontal box with its centre at 120 and a form centre at 400 gives
// alTop, while a tie gives alBottom or alRight.
TAlign TBrushButton::GetOrientation() const {
  TWinControl* parent = Parent();
  if (!parent) return alNone;
  if (TWinControl* outer = parent->Parent()) return outer->Align();
  auto* box = dynamic_cast<TToolBox*>(parent);
  if (!box) return alNone;
  TCustomForm* main = Application ? Application->MainForm() : nullptr;
  if (box->Kind == tkHorizontal) {
    if (!main) return alTop;
    return box->Top() + box->Height() / 2 < main->Top() + main->Height() / 2 ? alTop : alBottom;
  }
  if (box->Kind == tkVertical) {
    if (!main) return alRight;
    return box->Left() + box->Width() / 2 >= main->Left() + main->Width() / 2 ? alRight : alLeft;
  }
  return alLeft;
}

void TBrushButton::UpdateSkinParams() {
  // Both values are percentages that rise with the size, steeply at first: size 1 gives 17 and 12,
  // size 16 gives 39 and 35, and size 100 gives 100 and 100. GetSkinBox repeats the formulas, and
  // the two must change together or the button's box no longer fits its skin.
  const int32_t wp = 185 - 17000 / (100 + FSize), hp = 190 - 18000 / (100 + FSize);
  bool fh = false, ft = false, tr = false;
  switch (GetOrientation()) {
    case alTop:
      tr = true;
      break;
    case alBottom:
      fh = tr = true;
      break;
    case alLeft:
      fh = true;
      break;
    default:
      break;
  }
  Skin->SetParams(wp, hp, fh, ft, tr, RGBAToColor(FColor));
}

void TBrushButton::GetSkinBox(int32_t& width, int32_t& height) const {
  const int32_t wp = 185 - 17000 / (100 + FSize), hp = 190 - 18000 / (100 + FSize);
  const int32_t factor = Skin->Base ? Skin->Base->Factor : 100;
  int32_t a = 128, b = 256;
  // The skin is upright at the top and bottom sides and lies flat otherwise, so its base box turns
  // from 128 x 256 to 256 x 128.
  if (!IsHorizontalSide(GetOrientation())) std::swap(a, b);
  // The divisor is 100 cubed, so the base box comes out unchanged when SkinSize, the size
  // percentage and the factor are all 100.
  width = MulDiv64(a, SkinSize() * wp * factor, 1000000);
  height = MulDiv64(b, SkinSize() * hp * factor, 1000000);
}

bool TBrushButton::GetPreferredSize(int32_t& width, int32_t& height) {
  // The side may have changed since the last call, so the skin's parameters are brought up to date
  // before measuring.
  UpdateSkinParams();
  int32_t w, h;
  GetSkinBox(w, h);
  if (IsHorizontalSide(GetOrientation())) {
    // A quarter of the skin's length is added as room for the stroke, and 4 pixels for the border:
    // a skin 88 high asks for 88 + 22 + 4 = 114.
    width = w + 4, height = h + h / 4 + 4;
  } else {
    width = w + w / 4 + 4, height = h + 4;
  }
  return true;
}

void TBrushButton::UpdateChecked() {
  if (!Editor) return;
  // The separate test of Nib is needed because two null nibs would compare equal. The task test
  // unchecks the button while a tool other than the last shape tool is active.
  SetChecked(Editor->Color == FColor && Editor->Nib == Nib && Nib && PenNibSize(Nib) == FSize &&
             Editor->Painter == Painter && (!Area || Area->Task == Area->LastShapeTask));
}

void TBrushButton::UpdateCursor() { SetCursor(IsToolCurrent() ? crPickColor : TCursor(crDefault)); }

void TBrushButton::MouseDown(TMouseButton button, TShiftState shift, int32_t x, int32_t y) {
  TFlatGadget::MouseDown(button, shift, x, y);
  if (IsToolCurrent()) {
    // While the eyedropper is active, a press picks this button's colour instead of choosing its
    // brush. Clearing csClicked keeps the release from counting as a click.
    FPickColorTask->SetColor(FColor);
    FPickColorTask->Apply();
    ControlState &= ~csClicked;
  } else if (button == mbRight && OnRightClick) {
    OnRightClick(this);
  }
}

void TBrushButton::MouseEnter() {
  if (IsToolCurrent()) {
    FPickColorTask->SetColor(FColor);
    std::string text;
    FPickColorTask->GetStatusText(text);
    // The hint shows the eyedropper's text for this colour; AreaChanged puts BrushHint back once
    // the tool is no longer current.
    SetHint(text);
    return;
  }
  TFlatGadget::MouseEnter();
}

void TBrushButton::AreaChanged(TObject*, int32_t flags) {
  if (!(flags & acTask)) return;
  UpdateCursor();
  UpdateChecked();
  if (!IsToolCurrent()) SetHint(BrushHint);
}

void TBrushButton::EditorChanged(TObject*, int32_t flags) {
  if (flags & 0xF0FF) UpdateChecked();
}

void TBrushButton::Load(TData* data) {
  // The present value also serves as the default, so a missing entry leaves its component as it
  // was. Alpha is neither loaded nor saved.
  data->ReadByte("Color.R", FColor.R, FColor.R);
  data->ReadByte("Color.G", FColor.G, FColor.G);
  data->ReadByte("Color.B", FColor.B, FColor.B);
  Skin->SetColor(RGBAToColor(FColor));
  int32_t size = FSize;
  data->ReadInteger("Size", size, FSize);
  // The field is set without SetSize, so loading a button does not alter the default for new ones.
  // A stored 0 becomes 1, and 250 becomes 100.
  FSize = ClampInt(size, 1, 100);
  UpdateSkinParams();
  TFlatGadget::Load(data);
  Invalidate();
  UpdateChecked();
}

void TBrushButton::Save(TData* data) {
  data->WriteInteger("Color.R", FColor.R);
  data->WriteInteger("Color.G", FColor.G);
  data->WriteInteger("Color.B", FColor.B);
  data->WriteInteger("Size", FSize);
  TFlatGadget::Save(data);
}

void TBrushButton::Paint(TPixels* pixels) {
  TPixels* plain = nullptr;
  TPixels* tinted = nullptr;
  int32_t sw = 0, sh = 0;
  bool lit = false;
  // Without a usable skin both pictures stay null, and only the face and the border are drawn.
  if (Skin && Skin->GetSize(sw, sh)) {
    plain = Skin->GetPlainPicture();
    tinted = Skin->GetTintedPicture();
    lit = Enabled() && (Checked() || Hot);
  }
  const TRect client{0, 0, Width(), Height()};
  PaintFlatFace(client, Enabled(), Checked(), Down, Hot, pixels);
  if (plain && tinted) {
    sw = plain->Width, sh = plain->Height;
    const TAlign side = GetOrientation();
    const bool vertical = side == alLeft || side == alRight;
    int32_t x, y, n = 0;
    if (vertical) {
      x = side == alLeft ? 1 : Width() - sw - 1;
      y = (Height() - sh) / 2 - 1;
      // The stroke fills the space beside the skin and runs under its last quarter: with a width
      // of 114 and a skin of 88 that is 26 + 22 = 48. It stays 0 for a button without a docked
      // side, which skips the stroke.
      n = (4 * Width() - 3 * sw) / 4;
    } else if (side == alTop || side == alBottom) {
      x = (Width() - sw) / 2 - 1;
      y = side == alTop ? 1 : Height() - sh - 1;
      n = (4 * Height() - 3 * sh) / 4;
    } else {
      x = (Width() - sw) / 2 - 1;
      y = (Height() - sh) / 2 - 1;
    }
    if (side != alNone && n > 0) {
      const int32_t cross = vertical ? Height() : Width();
      // The stroke is as thick as the brush but leaves 8 pixels across the button free, and is
      // never thinner than 1.
      const int32_t t = std::max(1, std::min(FSize, cross - 8));
      const int32_t l = std::max(1, vertical ? Width() : Height());
      // Each step draws a line one pixel deep, from the edge opposite the docked side in toward
      // the skin. The strength falls to 0 at k = n, so the stroke fades out beneath the skin: with
      // n = 48 and l = 114, the first lit line has alpha 47 * 255 / 114 = 105.
      for (int32_t k = 1; k <= n; ++k) {
        TRect line;
        switch (side) {
          case alLeft:
            line = {Width() - 2 - k, (Height() - t) / 2, Width() - 1 - k, (Height() - t) / 2 + t};
            break;
          case alRight:
            line = {k, (Height() - t) / 2, k + 1, (Height() - t) / 2 + t};
            break;
          case alTop:
            line = {(Width() - t) / 2, Height() - 2 - k, (Width() - t) / 2 + t, Height() - 1 - k};
            break;
          default:
            line = {(Width() - t) / 2, k, (Width() - t) / 2 + t, k + 1};
            break;
        }
        if (lit) {
          pixels->FillRectOver(line, SetRGBAAlpha(FColor, uint8_t(std::clamp((n - k) * 255 / l, 0, 255))));
        } else {
          pixels->ShadeRect(line, uint8_t(std::clamp((n - k) * 64 / l, 0, 255)));
        }
      }
    }
    if (Enabled() && !Checked() && Hot && !Down) {
      // Four darkened copies, offset by one or two pixels, make a soft shadow that lifts the skin
      // while the pointer is over it.
      for (TPixels* p : {plain, tinted}) {
        pixels->DarkenFrom(x + 1, y + 1, p, 32);
        pixels->DarkenFrom(x + 2, y + 1, p, 16);
        pixels->DarkenFrom(x + 1, y + 2, p, 16);
        pixels->DarkenFrom(x + 2, y + 2, p, 16);
      }
    }
    // A checked or pressed button shows its skin one pixel further down and right. The shadow
    // above is left out in these states.
    if (Checked() || (Enabled() && Hot && Down)) ++x, ++y;
    pixels->DrawOver(x, y, plain);
    pixels->DrawOver(x, y, tinted);
  }
  // The border comes last, so neither the stroke nor the skin can cover it.
  PaintFlatBorder(client, Enabled(), Checked(), Down, Hot, pixels);
}

// --- Factory ------------------------------------------------------------------------

TBrushButtonFactory::TBrushButtonFactory(TFactoryCategory* category, const std::string& id,
                                         const std::string& caption, int32_t brushNumber,
                                         TPickColorTask* pickColorTask, TNib* nib, TPainter* painter,
                                         const std::string& skinFile, int32_t sizeFactor,
                                         TNotifyEvent onClick, TNotifyEvent onRightClick)
    : TFlatGadgetFactory(category, id, caption, onClick, {}),
      BrushNumber(brushNumber),
      PickColorTask(pickColorTask),
      Nib(nib),
      Painter(painter),
      OnRightClick(onRightClick) {
  SetControlClass(&TBrushButton::Class);
  // The factory owns the skin base, and its buttons receive only a plain pointer to it.
  SkinBase = std::make_unique<TSkinBase>(skinFile, sizeFactor);
}

TBrushButtonFactory::~TBrushButtonFactory() = default;

void TBrushButtonFactory::InitControl(TControl* control) {
  TFlatGadgetFactory::InitControl(control);
  // The cast is unchecked and relies on the control class set in the constructor.
  auto* button = static_cast<TBrushButton*>(control);
  button->Id = BrushNumber;
  button->Nib = Nib;
  button->Painter = Painter;
  button->SetColor(LastBrushButtonColor);
  button->SetSize(LastBrushButtonSize);
  button->Skin->SetBase(SkinBase.get());
  // SetSize does nothing when the size is unchanged, so the parameters are refreshed here now that
  // the base is set.
  button->UpdateSkinParams();
  button->SetPickColorTask(PickColorTask);
  button->OnRightClick = OnRightClick;
  button->BrushHint = ButtonHint;
  button->SetHint(ButtonHint);
  // Nib and Painter were assigned as plain fields, which updates nothing, so the check state is
  // worked out at the end.
  button->UpdateChecked();
}

void TBrushButtonFactory::ShowDesignFrame(TComponent* control, TWinControl* parent) {
  // The frame has no owner, so FinalizeBrushButtons must delete it.
  if (!BrushButtonDesignFrame) BrushButtonDesignFrame = new TBrushButtonDesignFrame(nullptr);
  ShowColorDesignFrame(BrushButtonDesignFrame, parent);
  BrushButtonDesignFrame->SetButton(dynamic_cast<TBrushButton*>(control));
  BrushButtonDesignFrame->Show();
}

void TBrushButtonFactory::HideDesignFrame() {
  if (!BrushButtonDesignFrame) return;
  BrushButtonDesignFrame->SetButton(nullptr);
  BrushButtonDesignFrame->Hide();
}

// --- Design frame -------------------------------------------------------------------

TBrushButtonDesignFrame::TBrushButtonDesignFrame(TComponent* owner) : TColorDesignFrame(owner, 443, 48) {
  HEdit = AddEdit(txtChooserHue, 8, 6, 24, 2, 33);
  SEdit = AddEdit(txtChooserSaturation, 72, 6, 88, 2, 33);
  VEdit = AddEdit(txtChooserValue, 136, 6, 152, 2, 33);
  SizeEdit = AddEdit(txtNibSizeLabel, 80, 29, 120, 25, 65);
}

TBrushButtonDesignFrame::~TBrushButtonDesignFrame() {
  if (BrushButtonDesignFrame == this) BrushButtonDesignFrame = nullptr;
}

void TBrushButtonDesignFrame::SetButton(TBrushButton* button) {
  // The lines below use button directly, so this relies on RelinkWatched returning false for the
  // nullptr that HideDesignFrame passes.
  if (!RelinkWatched(this, Button, button)) return;
  if (button->Painter && Editor) Editor->SetPainter(button->Painter);
  const THSVA h = RGBAToHSVA(button->Color());
  Fill({{HEdit, FormatInt(h.H)},
        {SEdit, FormatInt(h.S)},
        {VEdit, FormatInt(h.V)},
        {SizeEdit, FormatInt(button->Size())}});
}

void TBrushButtonDesignFrame::Notification(TComponent* component, TOperation operation) {
  TColorDesignFrame::Notification(component, operation);
  // Forgetting a button that is being removed keeps later edits from reaching it.
  if (operation == opRemove && component == Button) Button = nullptr;
}

void TBrushButtonDesignFrame::EditChange(TObject* sender) {
  // Changes made while Fill writes the edits must not flow back into the button, as the other
  // edits may still show the previous one.
  if (!Button || IsFilling) return;
  if (sender == SizeEdit) {
    // An empty or hostile edit keeps the size within 1..100.
    Button->SetSize(ParseInteger(SizeEdit->Text(), 1, 100, 1));
    return;
  }
  auto byte = [](TEdit* e) { return uint8_t(ParseInteger(e->Text(), 0, 255, 0)); };
  // The colour is rebuilt from all three edits whichever one changed, and is stored first as the
  // default for new buttons.
  LastBrushButtonColor = HSVAToRGBA(MakeHSVA(byte(HEdit), byte(SEdit), byte(VEdit), 255));
  Button->SetColor(LastBrushButtonColor);
}

void InitializeBrushButtons() {
  LastBrushButtonSize = 16;
  LastBrushButtonColor = MakeRGBA(255, 0, 0, 255);
  BrushButtonDesignFrame = nullptr;
}

void FinalizeBrushButtons() {
  // Deleting a null pointer does nothing, so this also holds when no design frame was ever shown.
  delete BrushButtonDesignFrame;
  BrushButtonDesignFrame = nullptr;
}
