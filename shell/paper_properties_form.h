#pragma once
// TPaperPropertiesForm: edits a paper: width and height (pixels or percent
// of each frame's size), paper colour, a layout picture with its layout, and
// whether the result becomes the default paper of new frames. The style box
// offers the named paper styles; the two flat buttons beside it keep the
// current values as a style and remove the chosen one. The caller sets the
// fields, runs Execute and reads them back; the form is made once and kept,
// so typed values stay for the next run.
#include <cstdint>
#include <string>

#include "document/image_defaults.h"
#include "platform/buttons.h"
#include "platform/check_boxes.h"
#include "platform/edits.h"
#include "platform/forms.h"
#include "platform/labels.h"
#include "widgets/lookup_combo_box.h"

class TColorButton;
class TColorChooser;
class TFlatButton;
class TFileOpenDialog;
class TFileSaveDialog;
class TPixels;
class TPixelsButton;

class TPaperPropertiesForm : public TForm {
 public:
  explicit TPaperPropertiesForm(TComponent* owner);
  // Clears the kept instance when it is this one.
  ~TPaperPropertiesForm() override;

  TLabel* StyleLabel = nullptr;
  TLookupComboBox* StyleLookupComboBox = nullptr;
  TFlatButton* StyleAddFlatButton = nullptr;
  TFlatButton* StyleRemoveFlatButton = nullptr;
  TLabel* WidthLabel = nullptr;
  TEdit* WidthEdit = nullptr;
  TLabel* HeightLabel = nullptr;
  TEdit* HeightEdit = nullptr;
  TLabel* ColorLabel = nullptr;
  TColorButton* ColorButton = nullptr;
  TLabel* LayoutLabel = nullptr;
  TPixelsButton* LayoutButton = nullptr;
  TLookupComboBox* LayoutLookupComboBox = nullptr;
  TCheckBox* DefaultCheckBox = nullptr;
  TButton* OKButton = nullptr;
  TButton* CancelButton = nullptr;
  TFileOpenDialog* LayoutOpenDialog = nullptr;
  TFileSaveDialog* LayoutSaveDialog = nullptr;
  // The colour chooser under the colour button, made on first use; the form
  // owns it as a component.
  TColorChooser* ColorChooser = nullptr;

  // The style shown (0: none) and its name.
  int32_t StyleIndex = 0;
  std::string StyleName;
  int32_t InputHelpContext = 0;
  int32_t PaperWidth = 0;
  bool IsWidthSet = false;  // the width box holds a number
  bool IsWidthPercent = false;
  int32_t PaperHeight = 0;
  bool IsHeightSet = false;
  bool IsHeightPercent = false;
  TColor PaperColor = 0xFFFFFF;  // 24 bits
  TPaperLayout Layout = plNone;
  std::string LayoutFileName;
  // A picture taken from a frame (not owned); nil when the picture is a file.
  TPixels* LayoutGraphic = nullptr;
  // The defaults box when the dialog closed.
  bool IsDefault = false;
  // Set while the form writes its own controls; the change handlers wait.
  bool IsUpdating = false;

  // Shows the fields and runs the dialog; true for OK.
  bool Execute();
  // The style list was replaced: no style is shown and the box is refilled.
  void StylesReloaded();

  void FormCreate(TObject* sender);
  void FormKeyDown(TObject* sender, uint16_t& key, TShiftState shift);
  void WidthEditChange(TObject* sender);
  void HeightEditChange(TObject* sender);
  void EditExit(TObject* sender);
  void StyleLookupComboBoxChange(TObject* sender);
  void StyleLookupComboBoxDrawItem(TWinControl* control, int32_t index, const TRect& rect, uint8_t state,
                                   TCanvas* canvas);
  void ColorButtonMouseDown(TObject* sender, TMouseButton button, TShiftState shift, int32_t x, int32_t y);
  void LayoutLookupComboBoxChange(TObject* sender);
  void LayoutButtonMouseDown(TObject* sender, TMouseButton button, TShiftState shift, int32_t x, int32_t y);
  void StyleAddFlatButtonExecute(TObject* sender);
  void StyleRemoveFlatButtonExecute(TObject* sender);
  void DefaultCheckBoxClick(TObject* sender);
  // Alt and the colour label's letter opens the colour chooser: the colour
  // button is no control that could take the focus.
  void WndProc(TMessage& message) override;

  // Refills the style box from the style list, then updates the controls.
  void FillStyleList();
  // Brings the style box, both size boxes (unless focused) and the buttons
  // in step with the fields.
  void UpdateControls();
  // Shows the paper colour and the layout picture.
  void UpdateLayoutPicture();

 protected:
  std::string ClassName() const override { return "TPaperPropertiesForm"; }

 private:
  void ClampSizes();
  // Asks for a layout file; true when one was chosen.
  void ChooseLayoutPicture();
  // Saves LayoutGraphic as a document file the user names; false on Cancel.
  bool SaveLayoutGraphic();
  void ColorChooserChange(TObject* sender);
};

// Made at start-up or on first use and kept; nil before.
extern TPaperPropertiesForm* PaperPropertiesForm;
// The dialog, made owned by the application when there is none yet.
TPaperPropertiesForm* GetPaperPropertiesForm();
