/*
 * Builds the controls of a size, angle and flip dialog and keeps them in step with the form's
 * fields. The constructor creates and wires the controls, CreateShared gives them captions and
 * lists, and Execute shows the fields and runs the dialog. The change handlers parse a box into
 * its field and, for proportional sizes, derive and show the other side; leaving a box rewrites it
 * from the field. These handlers share IsUpdating, so that text and checks set by code are not
 * taken for edits.
 */
#include "shell/resize_rotate_form.h"

#include <cmath>

#include "foundation/help.h"
#include "foundation/numbers.h"
#include "foundation/text_conversion.h"
#include "foundation/texts/txt_consts.h"
#include "platform/colors.h"
#include "raster/text_attributes.h"
#include "raster/text_layout.h"
#include "widgets/appearance.h"
#include "widgets/caption_text.h"
#include "widgets/dialog_parts.h"

namespace {

TLabel* NewLabel(TWinControl* parent, const char* name, int32_t left, int32_t top) {
  return NewNamedChild<TLabel>(parent, name, MakeBounds(left, top, 38, 13));
}

TCheckBox* NewCheckBox(TWinControl* parent, const char* name, int32_t left, int32_t top, int32_t width) {
  return NewNamedChild<TCheckBox>(parent, name, MakeBounds(left, top, width, 17));
}

TXPGroupBox* NewGroupBox(TWinControl* parent, const char* name, int32_t left, int32_t top) {
  return NewNamedChild<TXPGroupBox>(parent, name, MakeBounds(left, top, 153, 113));
}

// The side that follows from the one set (Side of SideSource pixels): the
// same percentage, or in pixels in the source's proportions.
void DeriveOtherSide(int32_t side, bool sideIsPercent, int32_t sideSource, int32_t otherSource,
                     int32_t& other, bool& otherIsPercent) {
  if (sideIsPercent) {
    other = ClampInt(side, 1, MaxResizePercent);
    otherIsPercent = true;
  } else {
    // With a source of 600 x 400, a width of 300 pixels gives a height of 400 * 300 / 600 = 200.
    // The callers first make sure that neither source side is 0, since sideSource is the divisor.
    other = ClampInt(MulDivRound(otherSource, side, sideSource), 1, MaxResizeSide);
    otherIsPercent = false;
  }
}

}  // namespace

TLookupComboBox* NewDialogLookupComboBox(TWinControl* parent, const char* name, int32_t left, int32_t top,
                                         int32_t dropDownCount) {
  auto* box = new TLookupComboBox(parent);
  box->Name = name;
  box->DropDownCount = dropDownCount;
  box->SetItemHeight(13);
  box->EditPart()->MaxLength = 10;
  box->SetParent(parent);
  box->SetBounds(left, top, 81, 21);
  return box;
}

std::string FormatAngleText(double angle) {
  std::string text = FormatDegrees(angle, 1, true);
  // The angle is shown with a point under every locale, so a separator such as a comma is replaced
  // after formatting.
  if (DecimalSeparator != '.')
    for (char& c : text)
      if (c == DecimalSeparator) c = '.';
  return text;
}

// Active is worked out before the flag is raised. A scope opened while another one is active
// therefore stays inactive, and its handler does nothing.
TResizeRotateForm::TUpdating::TUpdating(TResizeRotateForm* form, bool needsSources)
    : Form(form),
      Active(!form->IsUpdating && (!needsSources || (form->SourceWidth != 0 && form->SourceHeight != 0))) {
  if (Active) Form->IsUpdating = true;
}

TResizeRotateForm::TUpdating::~TUpdating() {
  // Only the scope that raised the flag lowers it; an inactive inner one must leave it set for the
  // handler still running outside.
  if (Active) Form->IsUpdating = false;
}

// The group boxes and buttons move down by top and the client height grows by the same amount,
// which leaves a strip above the groups for other controls. The anti-aliasing box stays at 8.
TResizeRotateForm::TResizeRotateForm(TComponent* owner, int32_t top) : TForm(owner) {
  SetBorderStyle(bsDialog);
  SetColor(clBtnFace);
  // The form sees keys before the focused control does, so FormKeyDown gets Escape while a box is
  // being typed in.
  KeyPreview = true;
  Position = poScreenCenter;
  SetClientSize(489, 181 + top);
  AntialiasingCheckBox = NewCheckBox(this, "AntialiasingCheckBox", 400, 8, 81);
  AntialiasingCheckBox->SetAnchors({akTop, akRight});
  AntialiasingCheckBox->OnClick = TNotifyEvent(this, &TResizeRotateForm::AntialiasingCheckBoxClick);

  ResizeGroupBox = NewGroupBox(this, "ResizeGroupBox", 8, 28 + top);
  ResizeWidthLabel = NewLabel(ResizeGroupBox, "ResizeWidthLabel", 16, 28);
  ResizeHeightLabel = NewLabel(ResizeGroupBox, "ResizeHeightLabel", 16, 52);
  ResizeWidthLookupComboBox =
      NewDialogLookupComboBox(ResizeGroupBox, "ResizeWidthLookupComboBox", 56, 24, 12);
  ResizeWidthLookupComboBox->OnChange =
      TNotifyEvent(this, &TResizeRotateForm::ResizeWidthLookupComboBoxChange);
  ResizeWidthLookupComboBox->OnFocusLeave =
      TNotifyEvent(this, &TResizeRotateForm::ResizeWidthLookupComboBoxExit);
  ResizeHeightLookupComboBox =
      NewDialogLookupComboBox(ResizeGroupBox, "ResizeHeightLookupComboBox", 56, 48, 12);
  ResizeHeightLookupComboBox->OnChange =
      TNotifyEvent(this, &TResizeRotateForm::ResizeHeightLookupComboBoxChange);
  ResizeHeightLookupComboBox->OnFocusLeave =
      TNotifyEvent(this, &TResizeRotateForm::ResizeHeightLookupComboBoxExit);
  ResizeWidthLabel->SetFocusControl(ResizeWidthLookupComboBox);
  ResizeHeightLabel->SetFocusControl(ResizeHeightLookupComboBox);
  ResizeProportionalCheckBox = NewCheckBox(ResizeGroupBox, "ResizeProportionalCheckBox", 16, 80, 121);
  ResizeProportionalCheckBox->OnClick =
      TNotifyEvent(this, &TResizeRotateForm::ResizeProportionalCheckBoxClick);

  RotateGroupBox = NewGroupBox(this, "RotateGroupBox", 168, 28 + top);
  RotateAngleLabel = NewLabel(RotateGroupBox, "RotateAngleLabel", 16, 28);
  RotateAngleLookupComboBox =
      NewDialogLookupComboBox(RotateGroupBox, "RotateAngleLookupComboBox", 56, 24, 12);
  RotateAngleLookupComboBox->OnChange =
      TNotifyEvent(this, &TResizeRotateForm::RotateAngleLookupComboBoxChange);
  RotateAngleLookupComboBox->OnFocusLeave =
      TNotifyEvent(this, &TResizeRotateForm::RotateAngleLookupComboBoxExit);
  RotateAngleLabel->SetFocusControl(RotateAngleLookupComboBox);

  FlipGroupBox = NewGroupBox(this, "FlipGroupBox", 328, 28 + top);
  FlipHorzCheckBox = NewCheckBox(FlipGroupBox, "FlipHorzCheckBox", 16, 24, 129);
  FlipHorzCheckBox->OnClick = TNotifyEvent(this, &TResizeRotateForm::FlipHorzCheckBoxClick);
  FlipVertCheckBox = NewCheckBox(FlipGroupBox, "FlipVertCheckBox", 16, 48, 129);
  FlipVertCheckBox->OnClick = TNotifyEvent(this, &TResizeRotateForm::FlipVertCheckBoxClick);

  OKButton = NewOKButton(this, "OKButton", MakeBounds(320, 148 + top, 75, 25));
  CancelButton = NewCancelButton(this, "CancelButton", MakeBounds(400, 148 + top, 75, 25));
  OnKeyDown = TKeyEvent(this, &TResizeRotateForm::FormKeyDown);
}

void TResizeRotateForm::CreateShared(const std::string& caption, const std::string& helpTopic) {
  UseInterfaceFont(Font());
  HelpContext = RegisterHelpTopic(helpTopic);
  {
    // The flag keeps the handlers quiet while the controls are filled, and the local object lowers
    // it when the block ends, also by an exception.
    IsUpdating = true;
    struct TClear {
      bool& Flag;
      ~TClear() { Flag = false; }
    } clear{IsUpdating};
    SetCaption(caption);
    AntialiasingCheckBox->SetCaption(txtResizeAntialiasing);
    ResizeGroupBox->SetCaption(txtResizeGroup);
    ResizeWidthLabel->SetCaption(txtResizeWidth);
    ResizeHeightLabel->SetCaption(txtResizeHeight);
    ResizeProportionalCheckBox->SetCaption(txtResizeProportional);
    RotateGroupBox->SetCaption(txtRotateGroup);
    RotateAngleLabel->SetCaption(txtRotateAngle);
    FlipGroupBox->SetCaption(txtFlipGroup);
    FlipHorzCheckBox->SetCaption(txtFlipHorz);
    FlipVertCheckBox->SetCaption(txtFlipVert);
    OKButton->SetCaption(txtButtonOK);
    CancelButton->SetCaption(txtButtonCancel);
    // As wide as its caption and its box; the right edge stays.
    TTextAttr attr;
    TextAttrFromFont(*AntialiasingCheckBox->Font(), attr);
    TRect text;
    GetTextRect(StripAccelerator(AntialiasingCheckBox->Caption()), attr, trDevice, text);
    // The text height allows for the square of the check box. A caption of 70 x 13 needs 70 + 13 +
    // 4 = 87 pixels, and with the constructor's right edge of 400 + 81 = 481 the box then starts
    // at 394.
    int32_t width = text.Width() + text.Height() + 4;
    AntialiasingCheckBox->SetBounds(AntialiasingCheckBox->Left() + AntialiasingCheckBox->Width() - width,
                                    AntialiasingCheckBox->Top(), width, AntialiasingCheckBox->Height());
  }
  std::vector<std::string> sizes;
  for (int32_t percent : {10, 20, 25, 33, 50, 75, 100, 150, 200, 300, 400, 500})
    sizes.push_back(FormatPercent(percent));
  ResizeWidthLookupComboBox->SetItems(sizes);
  ResizeHeightLookupComboBox->SetItems(sizes);
  std::vector<std::string> angles;
  // The entries use the same formatter as the angle field, so a picked entry looks the same after
  // the box is left.
  for (double angle : {-720, -360, -180, -90, 0, 90, 180, 360, 720}) angles.push_back(FormatAngleText(angle));
  RotateAngleLookupComboBox->SetItems(angles);
}

void TResizeRotateForm::DeriveHeight() {
  // The height also takes over the width's unit: a width in percent turns a height in pixels into
  // a percentage.
  DeriveOtherSide(ResizeWidth, IsWidthPercent, SourceWidth, SourceHeight, ResizeHeight, IsHeightPercent);
}

void TResizeRotateForm::DeriveWidth() {
  DeriveOtherSide(ResizeHeight, IsHeightPercent, SourceHeight, SourceWidth, ResizeWidth, IsWidthPercent);
}

// A side in pixels that follows from each frame's own proportions cannot be
// told as one number unless the first frame is the largest.
void TResizeRotateForm::ShowWidth() {
  // The width is the derived side when the height was typed last (LastEditedSide 1). Only the box
  // goes blank; ResizeWidth keeps its derived value.
  if (IsProportional && !IsFirstLargest && !IsWidthPercent && LastEditedSide == 1)
    ResizeWidthLookupComboBox->SetText("");
  else
    ResizeWidthLookupComboBox->SetText(IsWidthPercent ? FormatPercent(ResizeWidth) : FormatInt(ResizeWidth));
}

void TResizeRotateForm::ShowHeight() {
  // Here the height is the derived side, so the test is for a width typed last (LastEditedSide 0).
  if (IsProportional && !IsFirstLargest && !IsHeightPercent && LastEditedSide == 0)
    ResizeHeightLookupComboBox->SetText("");
  else
    ResizeHeightLookupComboBox->SetText(IsHeightPercent ? FormatPercent(ResizeHeight)
                                                        : FormatInt(ResizeHeight));
}

bool TResizeRotateForm::Execute() {
  {
    IsUpdating = true;
    struct TClear {
      bool& Flag;
      ~TClear() { Flag = false; }
    } clear{IsUpdating};
    ShowOwnFields();
    AntialiasingCheckBox->SetChecked(IsAntialiasing);
    // Without source sides there are no proportions and no pixel size to start from, so both sides
    // go back to 100 percent. The size handlers stay inactive for the whole run then, because
    // their TUpdating asks for the sources.
    if (SourceWidth == 0 || SourceHeight == 0) {
      ResizeWidth = ResizeHeight = 100;
      IsWidthPercent = IsHeightPercent = true;
    }
    // The limit depends on the unit: 12000 stays as pixels but becomes 10000 as a percentage.
    // Clamping comes before deriving, so that the other side follows from a leading side already
    // in range.
    ResizeWidth = ClampInt(ResizeWidth, 1, IsWidthPercent ? MaxResizePercent : MaxResizeSide);
    ResizeHeight = ClampInt(ResizeHeight, 1, IsHeightPercent ? MaxResizePercent : MaxResizeSide);
    // Derived anew on each run, since the caller may have set other source sides: a width of 200
    // pixels gives a height of 200 for a source of 400 x 400, but 50 for one of 400 x 100.
    if (IsProportional && SourceWidth != 0 && SourceHeight != 0) {
      if (LastEditedSide == 0)
        DeriveHeight();
      else
        DeriveWidth();
    }
    ShowWidth();
    ShowHeight();
    ResizeProportionalCheckBox->SetChecked(IsProportional);
    RotateAngleLookupComboBox->SetText(FormatAngleText(Angle));
    FlipHorzCheckBox->SetChecked(IsFlipHorz);
    FlipVertCheckBox->SetChecked(IsFlipVert);
  }
  // Ready to be typed in, as the other dialogs are: without it no control
  // had the keyboard until Tab was pressed.
  SetActiveControl(FirstBox());
  // Clears the result of an earlier run, such as the mrCancel that Escape sets.
  SetModalResult(mrNone);
  return ShowModal() == mrOk;
}

void TResizeRotateForm::FormKeyDown(TObject*, uint16_t& key, TShiftState) {
  if (key == VK_ESCAPE) {
    SetModalResult(mrCancel);
    // A key of 0 counts as handled and goes no further to the focused control.
    key = 0;
  }
}

void TResizeRotateForm::AntialiasingCheckBoxClick(TObject*) {
  // Anti-aliasing does not depend on the size, so this runs even when the source sides are 0.
  if (TUpdating updating{this, false}) IsAntialiasing = AntialiasingCheckBox->Checked();
}

// Takes the text of one size box into its field and, when proportional, rewrites the other box.
// The typed box is left alone until the focus leaves it: after typing 20000 it still shows that,
// while the field holds 16384.
void TResizeRotateForm::SideChanged(uint8_t side) {
  TUpdating updating{this, true};
  if (!updating) return;
  TLookupComboBox* box = side == 0 ? ResizeWidthLookupComboBox : ResizeHeightLookupComboBox;
  int32_t value = 0;
  bool isPercent = false;
  // When parsing fails the side keeps its value and does not become the leading one.
  if (!ParseNumberPercent(box->Text(), value, isPercent)) return;
  value = ClampInt(value, 1, MaxResizeSide);
  // Set before the other side is shown, because ShowWidth and ShowHeight use it to tell which side
  // is derived.
  LastEditedSide = side;
  if (side == 0) {
    ResizeWidth = value;
    IsWidthPercent = isPercent;
    if (IsProportional) {
      DeriveHeight();
      ShowHeight();
    }
  } else {
    ResizeHeight = value;
    IsHeightPercent = isPercent;
    if (IsProportional) {
      DeriveWidth();
      ShowWidth();
    }
  }
}

void TResizeRotateForm::ResizeWidthLookupComboBoxChange(TObject*) { SideChanged(0); }
void TResizeRotateForm::ResizeHeightLookupComboBoxChange(TObject*) { SideChanged(1); }

void TResizeRotateForm::ResizeWidthLookupComboBoxExit(TObject*) {
  // Replaces what was typed by what was understood: a typed 0 shows as 1. With no source sides the
  // typed number was never taken, so the box returns to 100 percent.
  if (TUpdating updating{this, false}) ShowWidth();
}

void TResizeRotateForm::ResizeHeightLookupComboBoxExit(TObject*) {
  if (TUpdating updating{this, false}) ShowHeight();
}

void TResizeRotateForm::ResizeProportionalCheckBoxClick(TObject*) {
  TUpdating updating{this, true};
  if (!updating) return;
  IsProportional = ResizeProportionalCheckBox->Checked();
  if (IsProportional) {
    if (LastEditedSide == 0)
      DeriveHeight();
    else
      DeriveWidth();
  }
  // Both boxes are rewritten even when the option is turned off, since a derived side that was
  // left blank can then show its number again.
  ShowWidth();
  ShowHeight();
}

void TResizeRotateForm::RotateAngleLookupComboBoxChange(TObject*) {
  // The current angle is passed as the fallback, so text that holds no number does not change it.
  if (TUpdating updating{this, false})
    Angle = ParseFloat(RotateAngleLookupComboBox->Text(), -MaxRotateAngle, MaxRotateAngle, Angle);
}

void TResizeRotateForm::RotateAngleLookupComboBoxExit(TObject*) {
  // The box shows one decimal while Angle keeps what was typed: 33.333 shows as 33.3. The guard
  // keeps the change handler from reading the rounded text back into the field.
  if (TUpdating updating{this, false}) RotateAngleLookupComboBox->SetText(FormatAngleText(Angle));
}

void TResizeRotateForm::FlipHorzCheckBoxClick(TObject*) {
  // Unlike the angle, a flip is taken only while both source sides are set.
  if (TUpdating updating{this, true}) IsFlipHorz = FlipHorzCheckBox->Checked();
}

void TResizeRotateForm::FlipVertCheckBoxClick(TObject*) {
  if (TUpdating updating{this, true}) IsFlipVert = FlipVertCheckBox->Checked();
}
