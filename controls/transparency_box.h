#pragma once
// TTransparencyBox: a thin slider for the alpha of a colour: the colour fades
// from opaque at the left to transparent at the right over a checkerboard,
// with a triangle marker under the chosen alpha. Clicking or dragging sets
// it. TEditorTransparencyBox binds it to the editor colour both ways.
#include <cstdint>
#include <memory>

#include "foundation/rgba_colors.h"
#include "widgets/widget.h"
#include "widgets/widget_factories.h"

class TTransparencyBox : public TWidget {
 public:
  explicit TTransparencyBox(TComponent* owner);
  ~TTransparencyBox() override;

  uint8_t Alpha() const { return FAlpha; }
  void SetAlpha(uint8_t value);
  TRGBA ColorValue() const { return FColorValue; }
  void SetColorValue(TRGBA value);
  bool IsPictureValid = false;
  std::unique_ptr<TPixels> Picture;
  std::unique_ptr<TPixels> Checkerboard;
  std::unique_ptr<TPixels> Gradient;
  TNotifyEvent OnChange;

  void Changed();
  virtual void Change();
  // Brings Picture up to date for the client size.
  void RebuildPicture();

  void PaintClient(TPixels* pixels) override;
  bool GetPreferredSize(int32_t& width, int32_t& height) override;

 protected:
  std::string ClassName() const override { return "TTransparencyBox"; }
  void MouseDown(TMouseButton button, TShiftState shift, int32_t x, int32_t y) override;
  void MouseMove(TShiftState shift, int32_t x, int32_t y) override;
  void MouseUp(TMouseButton button, TShiftState shift, int32_t x, int32_t y) override;
  void Resize() override;

 private:
  void SetAlphaAt(int32_t x);
  uint8_t FAlpha = 255;
  TRGBA FColorValue{};
};

class TEditorTransparencyBox : public TTransparencyBox {
 public:
  explicit TEditorTransparencyBox(TComponent* owner);
  static const TControlClass Class;
  ~TEditorTransparencyBox() override;
  bool IsUpdating = false;
  void Change() override;

 protected:
  std::string ClassName() const override { return "TEditorTransparencyBox"; }

 private:
  void EditorChanged(TObject* sender, int32_t flags);
};

class TEditorTransparencyBoxFactory : public TWidgetFactory {
 public:
  TEditorTransparencyBoxFactory(TFactoryCategory* category, const std::string& id, const std::string& caption,
                                TComponent* popupMenu);
  int32_t HelpContext = 0;
  TComponent* PopupMenu;
  void InitControl(TControl* control) override;
  std::string ClassName() const override { return "TEditorTransparencyBoxFactory"; }
};
