#pragma once
// TResizeRotateForm: the controls and rules that the Generate and Transform
// dialogs share: a target size (width and height, each in pixels or in
// percent, optionally proportional), a rotation angle in degrees, flips and
// anti-aliasing. The controls write the fields while the user edits, so the
// last choices, also those made before a Cancel, show again on the next run.
// Nothing is refused: text without digits leaves a value as it was and
// numbers outside a range are clamped.
#include <string>

#include "platform/buttons.h"
#include "platform/check_boxes.h"
#include "platform/forms.h"
#include "platform/labels.h"
#include "widgets/lookup_combo_box.h"
#include "widgets/xp_controls.h"

// The largest picture side; a size in pixels and a typed percentage stay within.
constexpr int32_t MaxResizeSide = 16384;
// A percentage when the dialog opens or follows from the other side.
constexpr int32_t MaxResizePercent = 10000;
// Eight turns either way.
constexpr double MaxRotateAngle = 2880;

class TResizeRotateForm : public TForm {
 public:
  TLabel* ResizeWidthLabel = nullptr;
  TLabel* ResizeHeightLabel = nullptr;
  TLookupComboBox* ResizeWidthLookupComboBox = nullptr;
  TLookupComboBox* ResizeHeightLookupComboBox = nullptr;
  TCheckBox* ResizeProportionalCheckBox = nullptr;
  TCheckBox* AntialiasingCheckBox = nullptr;
  TXPGroupBox* ResizeGroupBox = nullptr;
  TXPGroupBox* RotateGroupBox = nullptr;
  TLabel* RotateAngleLabel = nullptr;
  TLookupComboBox* RotateAngleLookupComboBox = nullptr;
  TXPGroupBox* FlipGroupBox = nullptr;
  TCheckBox* FlipHorzCheckBox = nullptr;
  TCheckBox* FlipVertCheckBox = nullptr;
  TButton* OKButton = nullptr;
  TButton* CancelButton = nullptr;

  bool IsUpdating = false;
  bool IsAntialiasing = false;
  // The largest width and height of the frames; set by the caller.
  int32_t SourceWidth = 0;
  int32_t SourceHeight = 0;
  // No frame is wider or higher than the first: only then a derived size in
  // pixels can be shown.
  bool IsFirstLargest = false;
  int32_t ResizeWidth = 100;
  bool IsWidthPercent = true;
  int32_t ResizeHeight = 100;
  bool IsHeightPercent = true;
  bool IsProportional = true;
  // The side typed last (0 width, 1 height); with proportional resizing it
  // leads and the other follows.
  uint8_t LastEditedSide = 0;
  double Angle = 0;
  bool IsFlipHorz = false;
  bool IsFlipVert = false;

  // Shows the fields and runs the dialog; true when it closed with OK.
  bool Execute();

  void FormKeyDown(TObject* sender, uint16_t& key, TShiftState shift);
  void AntialiasingCheckBoxClick(TObject* sender);
  void ResizeWidthLookupComboBoxChange(TObject* sender);
  void ResizeWidthLookupComboBoxExit(TObject* sender);
  void ResizeHeightLookupComboBoxChange(TObject* sender);
  void ResizeHeightLookupComboBoxExit(TObject* sender);
  void ResizeProportionalCheckBoxClick(TObject* sender);
  void RotateAngleLookupComboBoxChange(TObject* sender);
  void RotateAngleLookupComboBoxExit(TObject* sender);
  void FlipHorzCheckBoxClick(TObject* sender);
  void FlipVertCheckBoxClick(TObject* sender);

 protected:
  // The groups, the anti-aliasing box and the buttons lie Top pixels lower
  // than in a dialog of these controls alone.
  TResizeRotateForm(TComponent* owner, int32_t top);
  std::string ClassName() const override { return "TResizeRotateForm"; }
  // Captions, the fitted anti-aliasing box and the lists, with IsUpdating set.
  void CreateShared(const std::string& caption, const std::string& helpTopic);
  // Before the shared fields are shown, with IsUpdating set.
  virtual void ShowOwnFields() {}
  // The box that has the keyboard when the dialog opens.
  virtual TWinControl* FirstBox() const { return ResizeWidthLookupComboBox->EditPart(); }

  void DeriveWidth();
  void DeriveHeight();
  void ShowWidth();
  void ShowHeight();

  // Sets IsUpdating for its lifetime, unless a handler should not run: while
  // set already, or when NeedsSources and a source side is 0.
  class TUpdating {
   public:
    TUpdating(TResizeRotateForm* form, bool needsSources);
    ~TUpdating();
    explicit operator bool() const { return Active; }

   private:
    TResizeRotateForm* Form;
    bool Active;
  };

 private:
  // One side typed: Width 0, Height 1.
  void SideChanged(uint8_t side);
};

// A lookup combo box of the dialogs: 81 x 21, item height 13, at most 10 characters.
TLookupComboBox* NewDialogLookupComboBox(TWinControl* parent, const char* name, int32_t left, int32_t top,
                                         int32_t dropDownCount);
// The angle as the dialogs show it: one decimal after "." and the degree sign.
std::string FormatAngleText(double angle);
