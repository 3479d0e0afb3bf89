#pragma once
// THotSpotForm: asks for the hot spot of a set of frames, X and Y each in
// pixels or in percent of the frame's size, or empty to keep each frame's
// own value on that axis. Nine quick-select buttons fill both boxes with the
// percentages of the corners, the edge centres and the centre. The dialog
// changes nothing in the document; the caller presets the six fields and
// reads them after OK.
#include <array>
#include <string>

#include "platform/buttons.h"
#include "platform/edits.h"
#include "platform/forms.h"
#include "platform/labels.h"
#include "platform/shape.h"
#include "widgets/flat_button.h"

// A quick-select button and the percentages it stands for.
class THotSpotButton : public TFlatButton {
 public:
  explicit THotSpotButton(TComponent* owner) : TFlatButton(owner) {}
  TPoint PercentPoint;

 protected:
  std::string ClassName() const override { return "THotSpotButton"; }
};

class THotSpotForm : public TForm {
 public:
  explicit THotSpotForm(TComponent* owner);
  // Clears the kept instance when it is this one.
  ~THotSpotForm() override;

  TLabel* HotSpotXLabel = nullptr;
  TLabel* HotSpotYLabel = nullptr;
  TEdit* HotSpotXEdit = nullptr;
  TEdit* HotSpotYEdit = nullptr;
  TLabel* QuickSelectLabel = nullptr;
  TShape* QuickSelectShape = nullptr;
  TButton* OKButton = nullptr;
  TButton* CancelButton = nullptr;
  // Row by row from the top-left: (0, 0), (50, 0), ... (100, 100).
  std::array<THotSpotButton*, 9> QuickSelectButtons{};

  int32_t HotSpotX = 0;
  int32_t HotSpotY = 0;
  bool IsXSet = false;
  bool IsXPercent = false;
  bool IsYSet = false;
  bool IsYPercent = false;

  // Shows the fields, runs the dialog; true for OK, the fields then hold
  // what the boxes say (clamped to -16384..32768). Other closes keep them.
  bool Execute();

  void FormCreate(TObject* sender);
  void FormKeyDown(TObject* sender, uint16_t& key, TShiftState shift);
  void QuickSelectClick(TObject* sender);

 protected:
  std::string ClassName() const override { return "THotSpotForm"; }
};

// Made on first use and kept; nil before.
extern THotSpotForm* HotSpotForm;
// The dialog, made owned by the application when there is none yet.
THotSpotForm* GetHotSpotForm();
