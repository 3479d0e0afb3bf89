#pragma once
// The status line's fields. A THintGadget shows one part of the current hint
// (the main text, the X or Y position, the width or the height); the main
// form's hint handler splits the hint and fills every gadget of
// HintGadgetList. TColorHint is a small swatch of the current colour (or of
// the colour under the pick-colour tool) for the status line.
#include <cstdint>
#include <string>
#include <vector>

#include "controls/color_preview.h"
#include "widgets/gadgets.h"
#include "widgets/widget_factories.h"

enum : uint8_t { hpMain = 0, hpXPos = 1, hpYPos = 2, hpWidth = 3, hpHeight = 4 };

class THintGadget : public TGadget {
 public:
  explicit THintGadget(TComponent* owner);
  static const TControlClass Class;
  ~THintGadget() override;

  uint8_t HintPart = hpMain;

  // Shows Text; a text wider than any before widens the field to hold it
  // (its dock lays out again), so that no text is cut off. The field never
  // narrows again, so that the fields after it stay where they are.
  void ShowText(const std::string& text);
  void Paint(TPixels* pixels) override;
  // At least 56 pixels wide, and as wide as the widest text shown.
  bool GetPreferredSize(int32_t& width, int32_t& height) override;

 protected:
  std::string ClassName() const override { return "THintGadget"; }

 private:
  int32_t FWidestText = 0;  // the room the widest text so far needs
};

class THintGadgetFactory : public TGadgetFactory {
 public:
  THintGadgetFactory(TFactoryCategory* category, const std::string& id, const std::string& caption,
                     uint8_t hintPart);
  uint8_t HintPart;
  void InitControl(TControl* control) override;
  std::string ClassName() const override { return "THintGadgetFactory"; }
};

class TColorHint : public TColorPreview {
 public:
  explicit TColorHint(TComponent* owner) : TColorPreview(owner) {}
  static const TControlClass Class;
  void Paint(TPixels* pixels) override;
  bool GetPreferredSize(int32_t& width, int32_t& height) override;

 protected:
  std::string ClassName() const override { return "TColorHint"; }
};

class TColorHintFactory : public TGadgetFactory {
 public:
  TColorHintFactory(TFactoryCategory* category, const std::string& id, const std::string& caption,
                    TPickColorTask* pickColorTask);
  TPickColorTask* PickColorTask;
  void InitControl(TControl* control) override;
  std::string ClassName() const override { return "TColorHintFactory"; }
};

// Every hint gadget, in creation order; exists between InitializeHintGadgets
// and FinalizeHintGadgets.
extern std::vector<THintGadget*>* HintGadgetList;

// The five parts of a status hint "main|X|Y|Width|Height" (missing parts
// empty; text after a fifth bar is not shown), as the main form's
// SplitHintParts splits the application hint.
void SplitStatusHint(const std::string& hint, std::string parts[5]);
// Gives every hint gadget its part of Hint.
void ShowHintInGadgets(const std::string& hint);

void InitializeHintGadgets();
void FinalizeHintGadgets();
