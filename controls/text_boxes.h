#pragma once
// The text tool's option boxes: TTextFontComboBox lists the installed font
// families, each once, drawn in its own face with a mark before scalable
// outline faces; TTextSizeComboBox takes sizes in points (1..1024) and turns
// them into a character height at the screen resolution. Both write the
// editor's text attributes and follow them while they do not have the focus.
#include <cstdint>
#include <vector>

#include "widgets/lookup_combo_box.h"

class TPixels;

class TTextFontComboBox : public TLookupComboBox {
 public:
  explicit TTextFontComboBox(TComponent* owner);
  static const TControlClass Class;
  ~TTextFontComboBox() override;
  bool IsUpdating = false;
  // Per item: a scalable outline face.
  std::vector<bool> IsOutline;

  void HandleCreated() override;
  void Changed() override;
  void FocusLeave() override;
  void UpdateText();

 protected:
  std::string ClassName() const override { return "TTextFontComboBox"; }
  void CreateWnd() override;
  void DrawItem(int32_t index, const TRect& rect, uint8_t state, TCanvas* canvas) override;
  // Each name in its own face, after the outline mark, as DrawItem lays it.
  int32_t ItemWidth(int32_t index, TCanvas* canvas) override;

 private:
  void EditorChanged(TObject* sender, int32_t flags);
};

class TTextSizeComboBox : public TLookupComboBox {
 public:
  explicit TTextSizeComboBox(TComponent* owner);
  static const TControlClass Class;
  ~TTextSizeComboBox() override;
  bool IsUpdating = false;
  // The screen resolution the sizes are converted at.
  int32_t PixelsPerInch = 96;

  void HandleCreated() override;
  void Changed() override;
  void FocusLeave() override;
  void UpdateText();
  // The size in points that a font height shows as.
  int32_t SizeOfHeight(int32_t height) const;

 protected:
  std::string ClassName() const override { return "TTextSizeComboBox"; }
  void CreateWnd() override;

 private:
  void EditorChanged(TObject* sender, int32_t flags);
};

class TTextFontComboBoxFactory : public TLookupComboBoxFactory {
 public:
  TTextFontComboBoxFactory(TFactoryCategory* category, const std::string& id, const std::string& caption);
  bool GetPreferredSize(TControl* control, int32_t& width, int32_t& height) override;
  std::string ClassName() const override { return "TTextFontComboBoxFactory"; }
};

class TTextSizeComboBoxFactory : public TLookupComboBoxFactory {
 public:
  TTextSizeComboBoxFactory(TFactoryCategory* category, const std::string& id, const std::string& caption);
  bool GetPreferredSize(TControl* control, int32_t& width, int32_t& height) override;
  std::string ClassName() const override { return "TTextSizeComboBoxFactory"; }
};

// The mark before outline faces, read from the images folder on first use
// and flattened onto white; nil when the picture is missing.
TPixels* TrueTypeMark();
void FinalizeTextBoxes();
