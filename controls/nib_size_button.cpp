/*
 * Draws a button for one fixed nib size and checks it when that size is the current one. SetSize
 * is the single way to change the size after construction: loading and the design frame both go
 * through it, so clamping, hint, bounds and checked state stay together. Notices from the area and
 * the editor lead to UpdateChecked. One design frame is shared by the buttons; the factory creates
 * it on first use and binds it to a button, and FinalizeNibSizeButtons deletes it.
 */
#include "controls/nib_size_button.h"

#include <algorithm>

#include "brushes/editor.h"
#include "brushes/pen_nibs.h"
#include "canvas/area.h"
#include "controls/nib_size_hint.h"
#include "foundation/changes.h"
#include "foundation/numbers.h"
#include "foundation/settings_data.h"
#include "foundation/text_conversion.h"
#include "foundation/texts/txt_consts.h"
#include "raster/pixels.h"
#include "raster/text_attributes.h"
#include "raster/text_drawing.h"
#include "raster/text_layout.h"
#include "widgets/appearance.h"
#include "widgets/skin_size.h"

// The size a new button starts with. The design frame overwrites it with each size the user
// enters.
int32_t LastNibSizeButtonSize = 7;
TNibSizeButtonDesignFrame* NibSizeButtonDesignFrame = nullptr;

constinit const TControlClass TNibSizeButton::Class{"TNibSizeButton", &TFlatGadget::Class,
                                                    NewControl<TNibSizeButton>};

TNibSizeButton::TNibSizeButton(TComponent* owner) : TFlatGadget(owner) {
  FSize = ClampInt(LastNibSizeButtonSize, 1, 100);
  SetHint(NibSizeHint(FSize));
  if (Area) Area->Changes->AddChangeHandler(TChangeEvent(this, &TNibSizeButton::AreaChanged));
  if (Editor) Editor->Changes->AddChangeHandler(TChangeEvent(this, &TNibSizeButton::EditorChanged));
  UpdateChecked();
}

TNibSizeButton::~TNibSizeButton() {
  if (Area) Area->Changes->RemoveChangeHandler(TChangeEvent(this, &TNibSizeButton::AreaChanged));
  if (Editor) Editor->Changes->RemoveChangeHandler(TChangeEvent(this, &TNibSizeButton::EditorChanged));
}

void TNibSizeButton::SetSize(int32_t value) {
  value = ClampInt(value, 1, 100);
  if (value == FSize) return;
  FSize = value;
  SetHint(NibSizeHint(FSize));
  int32_t w, h;
  // The preferred size is computed from the new FSize, so that must be set first. At a skin size
  // of 100, going from 10 to 20 widens the button from 18 to 28 and moves it 5 to the left and 5
  // up, which keeps the centre.
  if (GetPreferredSize(w, h)) SetBounds(Left() - (w - Width()) / 2, Top() - (h - Height()) / 2, w, h);
  Invalidate();
  UpdateChecked();
}

// The size alone is not enough: with an area present, its task must also be the last shape task.
// That is why both notifiers are watched. Without a current pen nib the button is unchecked.
void TNibSizeButton::UpdateChecked() {
  if (!Editor) return;
  TPenNib* nib = CurrentPenNib();
  SetChecked(nib && nib->Size == FSize && (!Area || Area->Task == Area->LastShapeTask));
}

void TNibSizeButton::AreaChanged(TObject*, int32_t flags) {
  if (flags & acTask) UpdateChecked();
}

void TNibSizeButton::EditorChanged(TObject*, int32_t flags) {
  if (flags & edNibSize) UpdateChecked();
}

bool TNibSizeButton::GetPreferredSize(int32_t& width, int32_t& height) {
  // Leaves 4 pixels around the disc until the cap is reached. At a skin size of 100 the cap is 64,
  // so size 56 is the last with the full margin, and from 65 on the disc no longer fits and Paint
  // adds the number.
  width = height = std::min(FSize + 8, MulDiv64(64, SkinSize(), 100));
  return true;
}

void TNibSizeButton::Load(TData* data) {
  TFlatGadget::Load(data);
  int32_t size = FSize;
  data->ReadInteger("Size", size, FSize);
  // Going through SetSize clamps a stored value outside 1..100.
  SetSize(size);
}

void TNibSizeButton::Save(TData* data) {
  TFlatGadget::Save(data);
  data->WriteInteger("Size", FSize);
}

void TNibSizeButton::Paint(TPixels* pixels) {
  const int32_t w = Width(), h = Height();
  const TRect client{0, 0, w, h};
  PaintFlatFace(client, Enabled(), Checked(), Down, Hot, pixels);
  const bool number = w < FSize || h < FSize;
  TTextAttr attr;
  TextAttrFromFont(*Font(), attr);
  const std::string text = FormatInt(FSize);
  TRect ink;
  if (number) GetTextRect(text, attr, trDevice, ink);
  // Subtracting the ink's own origin centres the visible digits: in a width of 64, ink that starts
  // at 2 and is 20 wide gives tx 20, so the digits begin at 22.
  const int32_t tx = (w - ink.Width()) / 2 - ink.Left, ty = (h - ink.Height()) / 2 - ink.Top;
  // Negative for a disc larger than the button: size 100 in a width of 64 starts at -18 and ends
  // at 81, still centred.
  const int32_t x = (w - FSize) / 2, y = (h - FSize) / 2;
  auto disc = [&](TPixels* p, TRGBA c) { p->FillEllipse(x, y, x + FSize - 1, y + FSize - 1, c, true); };
  const TRGBA red{255, 0, 0, 255}, white{255, 255, 255, 255};
  // The number is laid over the disc: drawn straight into the button's pixels
  // its ink box would replace them, transparent around the digits.
  auto numberOver = [&](TRGBA c) {
    if (!number) return;
    TPixels layer;
    layer.SetSize(w, h);
    layer.Clear();
    DrawText(layer, tx, ty, text, attr, c, true);
    pixels->DrawOver(0, 0, &layer);
  };
  // The order of the cases matters: disabled wins over checked, and a button pressed under the
  // pointer looks like a checked one.
  if (!Enabled()) {
    disc(pixels, SetRGBAAlpha(Scheme.Shadow, 64));
    numberOver(Scheme.Shadow);
  } else if (Checked() || (Hot && Down)) {
    disc(pixels, red);
    numberOver(white);
  } else if (!Hot) {
    disc(pixels, SetRGBAAlpha(Scheme.Shadow, 255));
    numberOver(BlendRGBA(Scheme.Shadow, Scheme.Highlight, 128));
  } else {
    // Hot: the red disc (or the number over it) with the soft icon shadow.
    TPixels shape;
    shape.SetSize(w, h);
    shape.Clear();
    // With a number, the disc goes straight to the button's pixels and the shape holds only the
    // digits, so the icon effect applies to them and not to the disc.
    if (number) {
      disc(pixels, red);
      DrawText(shape, tx, ty, text, attr, SetRGBAAlpha(white, 192), true);
    } else {
      disc(&shape, red);
    }
    PaintFlatIcon(client, &shape, true, false, false, true, pixels);
  }
  PaintFlatBorder(client, Enabled(), Checked(), Down, Hot, pixels);
}

// --- Factory ------------------------------------------------------------------------

TNibSizeButtonFactory::TNibSizeButtonFactory(TFactoryCategory* category, const std::string& id,
                                             const std::string& caption, TNotifyEvent onClick)
    : TFlatGadgetFactory(category, id, caption, onClick, {}), HelpContext(NibSizeHelpContext()) {
  SetControlClass(&TNibSizeButton::Class);
}

void TNibSizeButtonFactory::InitControl(TControl* control) {
  TFlatGadgetFactory::InitControl(control);
  static_cast<TGadget*>(control)->HelpContext = HelpContext;
}

void TNibSizeButtonFactory::ShowDesignFrame(TComponent* control, TWinControl* parent) {
  // The frame has no owner, so it lives until it is deleted explicitly.
  if (!NibSizeButtonDesignFrame) NibSizeButtonDesignFrame = new TNibSizeButtonDesignFrame(nullptr);
  ShowColorDesignFrame(NibSizeButtonDesignFrame, parent);
  NibSizeButtonDesignFrame->SetButton(dynamic_cast<TNibSizeButton*>(control));
  NibSizeButtonDesignFrame->Show();
}

void TNibSizeButtonFactory::HideDesignFrame() {
  if (!NibSizeButtonDesignFrame) return;
  // Unbinding first keeps the hidden frame from changing a button; the frame itself is kept for
  // the next use.
  NibSizeButtonDesignFrame->SetButton(nullptr);
  NibSizeButtonDesignFrame->Hide();
}

// --- Design frame -------------------------------------------------------------------

TNibSizeButtonDesignFrame::TNibSizeButtonDesignFrame(TComponent* owner) : TColorDesignFrame(owner, 443, 24) {
  Edit = AddEdit(txtNibSizeLabel, 8, 5, 40, 1, 137);
}

TNibSizeButtonDesignFrame::~TNibSizeButtonDesignFrame() {
  // Lets ShowDesignFrame create a new frame instead of using a deleted one.
  if (NibSizeButtonDesignFrame == this) NibSizeButtonDesignFrame = nullptr;
}

void TNibSizeButtonDesignFrame::SetButton(TNibSizeButton* button) {
  // Fill reads the button, so this must return false for the null that HideDesignFrame passes.
  if (!RelinkWatched(this, Button, button)) return;
  Fill({{Edit, FormatInt(button->Size())}});
}

void TNibSizeButtonDesignFrame::Notification(TComponent* component, TOperation operation) {
  TColorDesignFrame::Notification(component, operation);
  // Drops the pointer when the bound button is removed, so that EditChange does not reach a
  // deleted button.
  if (operation == opRemove && component == Button) Button = nullptr;
}

void TNibSizeButtonDesignFrame::EditChange(TObject*) {
  // IsFilling marks text set by the program, which must not be taken as input.
  if (!Button || IsFilling) return;
  Button->SetSize(ParseInteger(Edit->Text(), 1, 100, Button->Size()));
  LastNibSizeButtonSize = Button->Size();
}

// Clears the pointer without deleting, so it belongs before the first frame is created.
void InitializeNibSizeButtons() {
  LastNibSizeButtonSize = 7;
  NibSizeButtonDesignFrame = nullptr;
}

void FinalizeNibSizeButtons() {
  delete NibSizeButtonDesignFrame;
  NibSizeButtonDesignFrame = nullptr;
}
