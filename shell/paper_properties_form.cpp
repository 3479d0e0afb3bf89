/*
 * Edits the paper fields in place: the handlers write the user's input into the public fields,
 * then UpdateControls writes the fields back to the controls and looks for the style that matches
 * them. IsUpdating is set around those writes so that they do not run the change handlers again.
 * The style shown is thus found from the values, not remembered, and drops to 0 once no style has
 * them. The layout picture comes from LayoutGraphic or, without one, from LayoutFileName. Keeping
 * a style or ticking the default box first saves a graphic in use to a file.
 */
#include "shell/paper_properties_form.h"

#include <memory>

#include "controls/color_button.h"
#include "controls/color_chooser.h"
#include "controls/flag_scope.h"
#include "document/document_list.h"
#include "document/file_loader.h"
#include "document/frames.h"
#include "foundation/error_messages.h"
#include "foundation/help.h"
#include "foundation/numbers.h"
#include "foundation/program_paths.h"
#include "foundation/standard_folders.h"
#include "foundation/text_conversion.h"
#include "foundation/texts/txt_consts.h"
#include "foundation/texts/txt_paper.h"
#include "platform/colors.h"
#include "platform/menus.h"
#include "raster/pixels.h"
#include "shell/paper_style_rows.h"
#include "shell/paper_styles.h"
#include "widgets/appearance.h"
#include "widgets/dialog_parts.h"
#include "widgets/file_dialogs.h"
#include "widgets/flat_button.h"
#include "widgets/input_form.h"
#include "widgets/message_dialog.h"
#include "widgets/pixels_button.h"

// Null until a form is made and again once that form is destroyed, so code that uses it tests it
// first.
TPaperPropertiesForm* PaperPropertiesForm = nullptr;

namespace {

// The same limit as MaxPaperSize in paper_styles.cpp. Were this one raised alone, to 20000 say, a
// style kept at 20000 would be read back from the settings as 16384 and no longer match the paper
// it was made from.
constexpr int32_t MaxPaperPixels = 16384;
constexpr int32_t MaxPaperPercent = 10000;

// An unset size gives an empty text, which keeps "no number" apart from any number. The number
// itself stays in the field and is not shown.
std::string SizeText(bool isSet, bool isPercent, int32_t value) {
  return !isSet ? std::string() : isPercent ? FormatPercent(value) : FormatInt(value);
}

// The upper limit depends on the unit: 20000 becomes 16384 in pixels but 10000 in percent. Zero
// and negative values become 1 in both.
int32_t ClampSize(int32_t value, bool isPercent) {
  return ClampInt(value, 1, isPercent ? MaxPaperPercent : MaxPaperPixels);
}

// The class library's filter form: every text followed by "|".
std::string JoinFilter(std::initializer_list<const std::string*> texts) {
  // Two texts "A" and "B" give "A|B|". The texts alternate between a kind's name and its patterns,
  // so a new kind needs both, side by side and ahead of the closing text.
  std::string filter;
  for (const std::string* text : texts) filter += *text + "|";
  return filter;
}

}  // namespace

TPaperPropertiesForm::TPaperPropertiesForm(TComponent* owner) : TForm(owner) {
  // The first one made is the kept one, which the style list refreshes.
  if (!PaperPropertiesForm) PaperPropertiesForm = this;
  Name = "PaperPropertiesForm";
  SetBorderStyle(bsDialog);
  SetColor(clBtnFace);
  KeyPreview = true;
  SetShowHint(true);
  DoubleBuffered = true;
  Position = poMainFormCenter;
  SetClientSize(361, 233);
  // Labels run up to the control they name: the interface font may be wider
  // than the one the layout was measured in.
  auto label = [this](const char* name, int32_t left, int32_t top, int32_t right) {
    // The width is what is left up to the control, less a gap of 4: a label from 24 to a control
    // at 120 is 92 wide and ends at 116.
    return NewDialogLabel(this, name, MakeBounds(left, top, right - 4 - left, 13));
  };
  auto edit = [this](const char* name, int32_t top) {
    TEdit* e = NewDialogEdit(this, name, 10, MakeBounds(120, top, 57, 21));
    // Both size boxes share this handler, which tells them apart by its sender.
    e->OnExit = TNotifyEvent(this, &TPaperPropertiesForm::EditExit);
    return e;
  };
  auto flat = [this](const char* name, int32_t left) {
    auto* b = new TFlatButton(this);
    b->Name = name;
    // Its picture says what it does; the name is no caption.
    b->SetCaption(std::string());
    b->SetParent(this);
    b->SetBounds(left, 8, 21, 21);
    return b;
  };
  StyleLabel = label("StyleLabel", 8, 12, 48);
  StyleLookupComboBox = new TLookupComboBox(this);
  StyleLookupComboBox->Name = "StyleLookupComboBox";
  // Drawn by the form, the text part too; no typing into it.
  StyleLookupComboBox->SetStyle(csDropDownList);
  StyleLookupComboBox->DropDownCount = 10;
  StyleLookupComboBox->SetItemHeight(15);
  StyleLookupComboBox->SetParent(this);
  StyleLookupComboBox->SetBounds(48, 8, 249, 21);
  StyleLookupComboBox->OnChange = TNotifyEvent(this, &TPaperPropertiesForm::StyleLookupComboBoxChange);
  StyleLookupComboBox->OnDrawItem = TDrawItemEvent(this, &TPaperPropertiesForm::StyleLookupComboBoxDrawItem);
  StyleAddFlatButton = flat("StyleAddFlatButton", 302);
  StyleAddFlatButton->OnExecute = TNotifyEvent(this, &TPaperPropertiesForm::StyleAddFlatButtonExecute);
  StyleRemoveFlatButton = flat("StyleRemoveFlatButton", 324);
  StyleRemoveFlatButton->OnExecute = TNotifyEvent(this, &TPaperPropertiesForm::StyleRemoveFlatButtonExecute);
  WidthLabel = label("WidthLabel", 24, 44, 120);
  WidthEdit = edit("WidthEdit", 40);
  WidthEdit->OnChange = TNotifyEvent(this, &TPaperPropertiesForm::WidthEditChange);
  HeightLabel = label("HeightLabel", 24, 68, 120);
  HeightEdit = edit("HeightEdit", 64);
  HeightEdit->OnChange = TNotifyEvent(this, &TPaperPropertiesForm::HeightEditChange);
  ColorLabel = label("ColorLabel", 24, 100, 120);
  ColorButton = new TColorButton(this);
  ColorButton->Name = "ColorButton";
  ColorButton->SetParent(this);
  ColorButton->SetBounds(120, 96, 57, 24);
  ColorButton->OnMouseDown = TMouseEvent(this, &TPaperPropertiesForm::ColorButtonMouseDown);
  LayoutLabel = label("LayoutLabel", 24, 141, 120);
  LayoutButton = new TPixelsButton(this);
  LayoutButton->Name = "LayoutButton";
  LayoutButton->SetParent(this);
  LayoutButton->SetBounds(120, 128, 57, 41);
  LayoutButton->OnMouseDown = TMouseEvent(this, &TPaperPropertiesForm::LayoutButtonMouseDown);
  LayoutLookupComboBox = new TLookupComboBox(this);
  LayoutLookupComboBox->Name = "LayoutLookupComboBox";
  LayoutLookupComboBox->SetStyle(csDropDownList);
  LayoutLookupComboBox->SetParent(this);
  LayoutLookupComboBox->SetBounds(192, 138, 153, 21);
  LayoutLookupComboBox->OnChange = TNotifyEvent(this, &TPaperPropertiesForm::LayoutLookupComboBoxChange);
  // A label's accelerator letter moves the focus to the control set here. ColorLabel gets none;
  // WndProc answers its letter instead.
  StyleLabel->SetFocusControl(StyleLookupComboBox);
  WidthLabel->SetFocusControl(WidthEdit);
  HeightLabel->SetFocusControl(HeightEdit);
  LayoutLabel->SetFocusControl(LayoutLookupComboBox);
  DefaultCheckBox = new TCheckBox(this);
  DefaultCheckBox->Name = "DefaultCheckBox";
  DefaultCheckBox->SetParent(this);
  DefaultCheckBox->SetBounds(8, 176, 313, 17);
  DefaultCheckBox->OnClick = TNotifyEvent(this, &TPaperPropertiesForm::DefaultCheckBoxClick);
  OKButton = NewOKButton(this, "OKButton", MakeBounds(192, 200, 75, 25));
  CancelButton = NewCancelButton(this, "CancelButton", MakeBounds(272, 200, 75, 25));
  OnKeyDown = TKeyEvent(this, &TPaperPropertiesForm::FormKeyDown);
  // Called last because it writes captions, hints and items into controls that must all exist by
  // then.
  FormCreate(this);
}

TPaperPropertiesForm::~TPaperPropertiesForm() {
  if (PaperPropertiesForm == this) PaperPropertiesForm = nullptr;
}

void TPaperPropertiesForm::FormCreate(TObject*) {
  UseInterfaceFont(Font());
  // The form's topic is kept in a field because the name prompt and the message boxes opened from
  // here pass it on as theirs.
  InputHelpContext =
      RegisterHelpTopic("ExploringTheWorkspace\\ThePage\\PaperPropertiesDialogueBox\\index.htm");
  HelpContext = InputHelpContext;
  {
    // This scope has to end before FillStyleList below: UpdateControls returns at once while
    // IsUpdating is set, and the controls would not be brought in step.
    TFlagScope scope(IsUpdating);
    SetCaption(txtPaperCaption);
    StyleLabel->SetCaption(txtPaperStyleLabel);
    StyleAddFlatButton->SetResourceName("PAPERSTYLEADD");
    StyleAddFlatButton->SetHint(txtPaperStyleAddHint);
    StyleRemoveFlatButton->SetResourceName("PAPERSTYLEREMOVE");
    StyleRemoveFlatButton->SetHint(txtPaperStyleRemoveHint);
    WidthLabel->SetCaption(txtPaperWidthLabel);
    HeightLabel->SetCaption(txtPaperHeightLabel);
    ColorLabel->SetCaption(txtPaperColorLabel);
    LayoutLabel->SetCaption(txtPaperLayoutLabel);
    DefaultCheckBox->SetCaption(txtPaperDefault);
    DefaultCheckBox->SetHint(txtPaperDefaultHint);
    OKButton->SetCaption(txtButtonOK);
    CancelButton->SetCaption(txtButtonCancel);
  }
  StyleIndex = 0;
  StyleName.clear();
  FillStyleList();
  {
    TFlagScope scope(IsUpdating);
    // The order must follow TPaperLayout, since the row number is cast to a layout and back
    // without a table.
    LayoutLookupComboBox->SetItems({txtPaperLayoutNone, txtPaperLayoutCenter, txtPaperLayoutFit,
                                    txtPaperLayoutResize, txtPaperLayoutTile});
  }
  LayoutOpenDialog = new TFileOpenDialog(this);
  LayoutOpenDialog->Title = txtPaperLayoutOpenTitle;
  LayoutOpenDialog->Options = {ofHideReadOnly,       ofPathMustExist,       ofFileMustExist,
                               ofNoDereferenceLinks, ofEnableIncludeNotify, ofEnableSizing};
  LayoutOpenDialog->Filter = JoinFilter(
      {&txtOpenFilterAll, &txtOpenFilterAllPatterns, &txtOpenFilterDocuments, &txtOpenFilterDocumentsPatterns,
       &txtOpenFilterBitmaps, &txtOpenFilterBitmapsPatterns, &txtOpenFilterIcons, &txtOpenFilterIconsPatterns,
       &txtOpenFilterWeb, &txtOpenFilterWebPatterns, &txtOpenFilterOther, &txtOpenFilterOtherPatterns,
       &txtOpenFilterAnyFile, &txtOpenFilterAnyFilePatterns, &txtOpenFilterEnd});
  LayoutOpenDialog->DefaultExt = txtPaperDefaultExt;
  LayoutOpenDialog->InitialDir = PictureDialogsFolder();
  LayoutSaveDialog = new TFileSaveDialog(this);
  LayoutSaveDialog->Title = txtPaperLayoutSaveTitle;
  LayoutSaveDialog->Options = {ofOverwritePrompt,    ofHideReadOnly,        ofPathMustExist,
                               ofNoDereferenceLinks, ofEnableIncludeNotify, ofEnableSizing};
  LayoutSaveDialog->Filter = JoinFilter(
      {&txtSaveFilterDocument, &txtSaveFilterDocumentPatterns, &txtSaveFilterBitmap,
       &txtSaveFilterBitmapPatterns, &txtSaveFilterPNG, &txtSaveFilterPNGPatterns, &txtSaveFilterIcon,
       &txtSaveFilterIconPatterns, &txtSaveFilterCursor, &txtSaveFilterCursorPatterns, &txtSaveFilterEnd});
  LayoutSaveDialog->DefaultExt = txtPaperDefaultExt;
  LayoutSaveDialog->InitialDir = PictureDialogsFolder();
  IsDefault = false;
}

bool TPaperPropertiesForm::Execute() {
  // The box starts unticked on each run, so making a paper the default is a fresh choice every
  // time, unlike the other fields, which the caller sets or leaves as they were.
  IsDefault = false;
  ColorButton->SetColor(ColorToRGBA(PaperColor, 255));
  DefaultCheckBox->SetChecked(false);
  // Done before anything is shown, so a caller's size that is out of range appears in the boxes as
  // the value that will be used.
  ClampSizes();
  UpdateLayoutPicture();
  // Both boxes show the caller's values, whichever had the focus last time.
  {
    TFlagScope scope(IsUpdating);
    // Written here and not left to UpdateControls, which skips a box that has the focus.
    WidthEdit->SetText(SizeText(IsWidthSet, IsWidthPercent, PaperWidth));
    HeightEdit->SetText(SizeText(IsHeightSet, IsHeightPercent, PaperHeight));
  }
  UpdateControls();
  SetActiveControl(WidthEdit);
  SetModalResult(mrNone);
  const TModalResult result = ShowModal();
  // Read back after Cancel too, and the other fields are not restored either: they hold whatever
  // was edited. The caller has to look at the result before using any of them.
  IsDefault = DefaultCheckBox->Checked();
  return result == mrOk;
}

void TPaperPropertiesForm::StylesReloaded() {
  // The old index and name belong to a list that has been replaced. FillStyleList then finds the
  // index anew from the paper's values, which stay as they are.
  StyleIndex = 0;
  StyleName.clear();
  FillStyleList();
}

void TPaperPropertiesForm::FillStyleList() {
  {
    // Setting the items may change the selected row, which must not count as the user's choice of
    // a style. The inner block ends the scope before UpdateControls, which would otherwise do
    // nothing.
    TFlagScope scope(IsUpdating);
    std::vector<std::string> names;
    names.reserve(PaperStyleList.size());
    for (const TPaperStyle& style : PaperStyleList) names.push_back(style.Name);
    StyleLookupComboBox->SetItems(names);
  }
  UpdateControls();
}

void TPaperPropertiesForm::UpdateControls() {
  // Stops a nested call when one of the writes below triggers a handler that leads back here.
  if (IsUpdating) return;
  TFlagScope scope(IsUpdating);
  // Styles hold sizes in pixels only, so a missing size or one in percent can neither match a
  // style nor be kept as one.
  const bool inPixels = IsWidthSet && IsHeightSet && !IsWidthPercent && !IsHeightPercent;
  // With a 32 by 32 style shown, typing 33 as the width leaves no match unless some style has that
  // size: the index becomes 0, the box shows the no-style row and the remove button is disabled.
  // StyleName is left alone, so the add button still proposes the name chosen last.
  StyleIndex = inPixels ? FindMatchingPaperStyle(PaperWidth, PaperHeight, int32_t(PaperColor & 0xFFFFFF),
                                                 uint8_t(Layout), LayoutFileName)
                        : 0;
  StyleLookupComboBox->SetItemIndex(StyleIndex);
  // A box being typed in is left alone: rewriting it at each key would replace half-typed text
  // with the normal form.
  if (!WidthEdit->Focused()) WidthEdit->SetText(SizeText(IsWidthSet, IsWidthPercent, PaperWidth));
  if (!HeightEdit->Focused()) HeightEdit->SetText(SizeText(IsHeightSet, IsHeightPercent, PaperHeight));
  StyleAddFlatButton->SetEnabled(inPixels);
  StyleRemoveFlatButton->SetEnabled(StyleIndex > 0);
  LayoutLookupComboBox->SetItemIndex(int32_t(Layout));
}

void TPaperPropertiesForm::ClampSizes() {
  // An unset size is skipped; its old number is not in use until the box parses again.
  if (IsWidthSet) PaperWidth = ClampSize(PaperWidth, IsWidthPercent);
  if (IsHeightSet) PaperHeight = ClampSize(PaperHeight, IsHeightPercent);
}

void TPaperPropertiesForm::UpdateLayoutPicture() {
  ColorButton->SetColor(ColorToRGBA(PaperColor, 255));
  // The layout decides first: with none, no picture is shown even if a file name or graphic is
  // still held.
  if (Layout == plNone) {
    LayoutButton->SetPicture(nullptr, clWhite);
    return;
  }
  // A graphic goes before a file name, so code that takes a picture from a file has to clear
  // LayoutGraphic or the file would not show.
  if (LayoutGraphic) {
    LayoutButton->SetPicture(LayoutGraphic, PaperColor);
    return;
  }
  // Owns only pixels loaded in this call and frees them on return; LayoutGraphic is passed on
  // without being owned.
  std::unique_ptr<TPixels> picture;
  if (!LayoutFileName.empty()) {
    // The name is kept in the form MakeRelativePath gives and has to be made absolute again before
    // the file is looked for.
    const std::string path = MakeAbsolutePath(LayoutFileName);
    // A file that is gone or cannot be read shows no picture; it is no error.
    // The name may spell the file with "\" or in other letters.
    if (IsExistingFile(path)) try {
        picture.reset(LoadFileAsPixels(ResolvePath(path)));
      } catch (const Exception&) {
        picture.reset();
      }
  }
  if (picture)
    LayoutButton->SetPicture(picture.get(), PaperColor);
  else
    LayoutButton->SetPicture(nullptr, clWhite);
}

void TPaperPropertiesForm::WidthEditChange(TObject*) {
  if (IsUpdating) return;
  // Parsing works on copies, so text that is no number clears IsWidthSet but leaves the last good
  // width and unit in the fields.
  int32_t value = PaperWidth;
  bool percent = IsWidthPercent;
  IsWidthSet = ParseNumberPercent(WidthEdit->Text(), value, percent);
  if (IsWidthSet) PaperWidth = value, IsWidthPercent = percent;
  // A parsed 20000 in pixels becomes 16384 in the field at once, while the focused box goes on
  // showing what was typed until EditExit rewrites it.
  ClampSizes();
  UpdateControls();
}

void TPaperPropertiesForm::HeightEditChange(TObject*) {
  if (IsUpdating) return;
  // The height has its own unit and set flag, so one size can be in percent while the other is in
  // pixels or empty.
  int32_t value = PaperHeight;
  bool percent = IsHeightPercent;
  IsHeightSet = ParseNumberPercent(HeightEdit->Text(), value, percent);
  if (IsHeightSet) PaperHeight = value, IsHeightPercent = percent;
  ClampSizes();
  UpdateControls();
}

// The box that is left shows its value in the normal form.
void TPaperPropertiesForm::EditExit(TObject* sender) {
  UpdateControls();
  if (IsUpdating) return;
  TFlagScope scope(IsUpdating);
  // Written apart from UpdateControls because the box being left may still report the focus and be
  // skipped there. Text that did not parse is replaced by an empty box, since its set flag is
  // false.
  if (sender == WidthEdit) WidthEdit->SetText(SizeText(IsWidthSet, IsWidthPercent, PaperWidth));
  if (sender == HeightEdit) HeightEdit->SetText(SizeText(IsHeightSet, IsHeightPercent, PaperHeight));
}

void TPaperPropertiesForm::StyleLookupComboBoxChange(TObject*) {
  if (IsUpdating) return;
  const int32_t row = StyleLookupComboBox->ItemIndex();
  // Keeps a row of -1 (nothing chosen) or one beyond the list from being used as an index.
  if (row < 0 || size_t(row) >= PaperStyleList.size()) return;
  // The no-style row changes no paper value. UpdateControls below looks for a match again, so if
  // the values still equal a style, the box returns to that style.
  if (row == 0) {
    StyleIndex = 0;
  } else {
    const TPaperStyle& style = PaperStyleList[size_t(row)];
    // Kept as the name the add button will propose.
    StyleName = style.Name;
    StyleIndex = row;
    PaperWidth = style.Width, IsWidthSet = true, IsWidthPercent = false;
    PaperHeight = style.Height, IsHeightSet = true, IsHeightPercent = false;
    PaperColor = TColor(style.PaperColor & 0xFFFFFF);
    // A style knows only a file, so a graphic still held would hide the style's own picture.
    LayoutGraphic = nullptr;
    LayoutFileName = style.LayoutFileName;
    // The style stores its layout as a plain byte; a value beyond the enum's last one falls back
    // to none before the cast.
    Layout = style.Layout <= plTile ? TPaperLayout(style.Layout) : plNone;
    // Sizes typed into a focused box give way to the style's.
    TFlagScope scope(IsUpdating);
    WidthEdit->SetText(SizeText(true, false, PaperWidth));
    HeightEdit->SetText(SizeText(true, false, PaperHeight));
  }
  UpdateLayoutPicture();
  UpdateControls();
}

void TPaperPropertiesForm::StyleLookupComboBoxDrawItem(TWinControl* control, int32_t index, const TRect& rect,
                                                       uint8_t state, TCanvas* canvas) {
  const bool selected = (state & odSelected) != 0;
  // What the class library sets before an owner-drawn row.
  canvas->Font.Assign(control->Font());
  canvas->Brush.SetStyle(bsSolid);
  canvas->Brush.SetColor(selected ? clHighlight : control->Color());
  canvas->Font.SetColor(selected ? clHighlightText : clWindowText);
  // A row with no style behind it, such as -1, is only cleared.
  if (index < 0 || size_t(index) >= PaperStyleList.size()) {
    canvas->FillRect(rect);
    return;
  }
  DrawPaperStyleRow(canvas, rect, PaperStyleList[size_t(index)], index == 0, selected,
                    (state & odComboBoxEdit) == 0);
}

void TPaperPropertiesForm::ColorChooserChange(TObject*) {
  // Previews the colour on the button while the chooser is open. PaperColor changes only after
  // Popup has returned.
  if (ColorChooser) ColorButton->SetColor(ColorChooser->Color);
}

void TPaperPropertiesForm::WndProc(TMessage& message) {
  // The base goes first, so a control that claims the letter itself wins; a result other than 0
  // means the letter is taken. The pointer tests cover messages that arrive while the constructor
  // is still making the controls.
  TForm::WndProc(message);
  if (message.Msg != CM_DIALOGCHAR || message.Result != 0 || !ColorLabel || !ColorButton) return;
  if (!IsAccel(static_cast<uint32_t>(message.WParam), ColorLabel->Caption())) return;
  // Marks the letter as handled before the chooser opens, then takes the same path as a left click
  // on the button.
  message.Result = 1;
  ColorButtonMouseDown(ColorButton, mbLeft, {}, 0, 0);
}

void TPaperPropertiesForm::ColorButtonMouseDown(TObject*, TMouseButton button, TShiftState, int32_t,
                                                int32_t) {
  if (button != mbLeft) return;
  if (!ColorChooser) ColorChooser = new TColorChooser(this);
  // A second click while the chooser is open must not start it again inside the first call.
  if (ColorChooser->PoppedUp) return;
  ColorChooser->Color = ColorToRGBA(PaperColor, 255);
  ColorChooser->OnChange = TNotifyEvent(this, &TPaperPropertiesForm::ColorChooserChange);
  ColorButton->SetChecked(true);
  // Just below the button and 4 to its left: for a button at (120, 96) and 24 high the client
  // point is (116, 120), turned into screen coordinates for the popup.
  const TPoint at = ClientToScreen({ColorButton->Left() - 4, ColorButton->Top() + ColorButton->Height()});
  try {
    ColorChooser->Popup(at.X, at.Y, ColorButton);
  } catch (...) {
    // Undoes what was set up for the popup before passing the error on; otherwise the button would
    // stay pressed and the chooser would keep calling this form. PaperColor is left unchanged on
    // this path.
    ColorChooser->OnChange = {};
    ColorButton->SetChecked(false);
    throw;
  }
  ColorChooser->OnChange = {};
  ColorButton->SetChecked(false);
  PaperColor = RGBAToColor(ColorChooser->Color);
  // The layout picture is drawn on the paper colour, so it has to be shown again along with the
  // button.
  UpdateLayoutPicture();
  UpdateControls();
}

void TPaperPropertiesForm::ChooseLayoutPicture() {
  if (LayoutOpenDialog->Execute()) {
    LayoutFileName = MakeRelativePath(LayoutOpenDialog->FileName);
    LayoutGraphic = nullptr;
    // A picture chosen while the layout is none would stay invisible, so fit is taken; a layout
    // chosen earlier is kept.
    if (Layout == plNone) Layout = plFit;
    UpdateLayoutPicture();
    UpdateControls();
  } else if (LayoutFileName.empty() && !LayoutGraphic) {
    Layout = plNone;
    UpdateControls();
  }
}

void TPaperPropertiesForm::LayoutLookupComboBoxChange(TObject*) {
  if (IsUpdating) return;
  const int32_t row = LayoutLookupComboBox->ItemIndex();
  if (row < 0 || row > plTile) return;
  if (row != plNone) {
    // Set before asking for a file so the choice survives: picking tile without a picture opens
    // the dialog, OK keeps tile, and Cancel sends the box back to none.
    Layout = TPaperLayout(row);
    if (LayoutFileName.empty() && !LayoutGraphic) {
      ChooseLayoutPicture();
      return;
    }
  } else {
    // Choosing none also drops the picture, so picking another layout later asks for a file again.
    Layout = plNone;
    LayoutFileName.clear();
    LayoutGraphic = nullptr;
  }
  UpdateLayoutPicture();
  UpdateControls();
}

void TPaperPropertiesForm::LayoutButtonMouseDown(TObject*, TMouseButton button, TShiftState, int32_t,
                                                 int32_t) {
  if (button == mbLeft) ChooseLayoutPicture();
}

bool TPaperPropertiesForm::SaveLayoutGraphic() {
  // Needs a LayoutGraphic; both callers test it first. Nothing in the form has changed yet when
  // the user cancels.
  if (!LayoutSaveDialog->Execute()) return false;
  const std::string fileName = LayoutSaveDialog->FileName;
  // A document of one frame: the picture on the paper colour, hot spot in the middle.
  TImages document(false);
  document.NewImage(0, true, true, nfBlank);
  TFrame* frame = document.CurrentFrame;
  // The halves are whole numbers: a picture 33 wide has its hot spot at 16.
  frame->Setup(LayoutGraphic, PaperColor, {LayoutGraphic->Width / 2, LayoutGraphic->Height / 2}, nullptr);
  // Saved before the fields switch to the file: if saving throws, the form still holds the graphic
  // and its old file name.
  document.SaveToFile(fileName, false);
  LayoutFileName = MakeRelativePath(fileName);
  // The picture now comes from the file.
  LayoutGraphic = nullptr;
  return true;
}

void TPaperPropertiesForm::StyleAddFlatButtonExecute(TObject*) {
  // The same condition that enables the button in UpdateControls, tested again because a style has
  // no place for percent or a missing size.
  if (!(IsWidthSet && IsHeightSet && !IsWidthPercent && !IsHeightPercent)) return;
  std::string name = StyleName;
  // Proposes a free name: the copy text made from StyleName, then that text with " - 1", " - 2"
  // and so on until no style has it. The test is for > 0 because a name not found gives -1.
  if (IndexOfPaperStyleName(name) > 0) {
    const std::string copy = FormatText(txtPaperStyleCopyName, StyleName);
    name = copy;
    for (int32_t n = 1; IndexOfPaperStyleName(name) > 0; ++n) name = copy + " - " + std::to_string(n);
  }
  TInputForm input(nullptr);
  if (!input.Execute(txtPaperStyleInputCaption, txtPaperStyleInputPrompt, name, InputHelpContext)) return;
  // A style needs a name to be chosen by.
  if (name.empty()) return;
  // The user may still type a name in use. Only Yes goes on, and StorePaperStyle then replaces
  // that style.
  if (IndexOfPaperStyleName(name) > 0 &&
      ShowMessageDialog(FormatText(txtPaperStyleOverwrite, name), mtConfirmation, mbYesNoCancel,
                        InputHelpContext) != mrYes)
    return;
  // Comes after the questions, so no file is written for a style that is given up. Cancel in the
  // save dialog gives up the style as well.
  if (LayoutGraphic && Layout != plNone && !SaveLayoutGraphic()) return;
  StyleName = name;
  TPaperStyle style;
  style.Name = name;
  style.Width = PaperWidth;
  style.Height = PaperHeight;
  style.PaperColor = int32_t(PaperColor & 0xFFFFFF);
  style.LayoutFileName = Layout == plNone ? std::string() : LayoutFileName;
  // Without a file there is no layout, the same rule ReadStyle applies. Both must agree, or a
  // style would change when saved and loaded.
  style.Layout = style.LayoutFileName.empty() ? uint8_t(plNone) : uint8_t(Layout);
  StorePaperStyle(style);
  // StorePaperStyle does not refresh the form itself, except when it has to restore an empty list.
  // The refill finds the new row by its values.
  FillStyleList();
}

void TPaperPropertiesForm::StyleRemoveFlatButtonExecute(TObject*) {
  // Row 0 stands for no style and cannot be removed.
  if (StyleIndex <= 0 || size_t(StyleIndex) >= PaperStyleList.size()) return;
  const std::string message = FormatText(txtPaperStyleRemove, PaperStyleList[size_t(StyleIndex)].Name);
  if (ShowMessageDialog(message, mtConfirmation, mbYesNoCancel, InputHelpContext) != mrYes) return;
  RemovePaperStyle(StyleIndex);
  // The paper keeps its values, but with the style gone they normally match no row and the box
  // falls back to no style.
  FillStyleList();
}

void TPaperPropertiesForm::DefaultCheckBoxClick(TObject*) {
  if (IsUpdating) return;
  // Ticking the box with a graphic in use has to turn it into a file first. If the user cancels or
  // saving fails, the tick is taken back, so Execute does not report a default whose picture was
  // never saved.
  if (DefaultCheckBox->Checked() && LayoutGraphic && Layout != plNone) {
    try {
      if (!SaveLayoutGraphic()) DefaultCheckBox->SetChecked(false);
    } catch (...) {
      DefaultCheckBox->SetChecked(false);
      throw;
    }
  }
  UpdateLayoutPicture();
  UpdateControls();
}

void TPaperPropertiesForm::FormKeyDown(TObject*, uint16_t& key, TShiftState) {
  // KeyPreview lets the form see the key before the focused control; setting it to 0 keeps that
  // control from handling it as well.
  if (key == VK_ESCAPE) {
    SetModalResult(mrCancel);
    key = 0;
  }
}

TPaperPropertiesForm* GetPaperPropertiesForm() {
  // The constructor already sets the pointer for the first form, so the assignment stores the same
  // value.
  if (!PaperPropertiesForm) PaperPropertiesForm = new TPaperPropertiesForm(Application);
  return PaperPropertiesForm;
}
