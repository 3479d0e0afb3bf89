#pragma once
// TFactories: makes, once at start-up, every factory whose control a user can
// place into a tool bar or tool window, in the category tree the designer
// shows, each bound to its command, icon and model object. It also holds the
// handlers those controls call (brush buttons, the nib-size button, the nib
// picture chooser, the shape toggles, the stamp browser) and stamps a stamp
// dropped on the picture.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/controls.h"
#include "platform/method.h"

class TCommand;
class TComponent;
class TDrag;
class TFactory;
class TFactoryCategory;
class TLocalMenu;
class TPopupMenu;
class TToolButtonFactory;
class TBrushButtonFactory;
class TBrushSwitchFactory;

// The context menus the factories hand to their controls; nil where a menu
// does not exist (yet). Whoever makes the context menus fills this before the
// main form makes the factories.
struct TFactoryMenus {
  TLocalMenu* Brush = nullptr;
  // Opened where a stamp is dropped with the right button.
  TLocalMenu* Stamp = nullptr;
  TComponent* Color = nullptr;
  TComponent* Frame = nullptr;
  TComponent* Image = nullptr;
  TComponent* OnionSkin = nullptr;
  TComponent* Phase = nullptr;
  TComponent* Selection = nullptr;
  TComponent* Transparency = nullptr;
  TComponent* Zoom = nullptr;
};

class TFactories;

// One shape family's tool buttons and its toggle button, which shows the icon
// of the variant last used.
// Its methods are in factories_shapes.cpp.
struct TShapeFamily {
  TFactories* Owner = nullptr;
  int32_t Index = 0;  // into ShapeVariants
  std::vector<TToolButtonFactory*> Buttons;
  TToolButtonFactory* Toggle = nullptr;
  // The toggle's update event (Sender: the toggle button).
  void ToggleUpdate(TObject* sender);
};

// Its methods are also in factories_handlers.cpp, factories_other.cpp, factories_paint.cpp,
// factories_shapes.cpp and stamp_drop.cpp.
class TFactories : public TObject {
 public:
  // Registers every factory under Root (RootFactoryCategory when nil) and
  // listens for finished drags.
  explicit TFactories(const TFactoryMenus& menus = {}, TFactoryCategory* root = nullptr);
  // Stops listening for drags (the factories belong to FactoryList).
  ~TFactories() override;

  TFactoryMenus Menus;
  // Every factory made, in registration order.
  std::vector<TFactory*> Items;
  // The nine shape families, in ShapeVariants order.
  std::array<TShapeFamily, 9> ShapeFamilies{};
  TBrushSwitchFactory* BrushSwitchFactory = nullptr;
  std::vector<TBrushButtonFactory*> BrushButtonFactories;

  // ---- Handlers of the controls (factories_handlers.cpp) ----
  // A brush button: its nib at its size, its painter and colour; then back to
  // the last shape tool unless the text tool is current.
  void BrushButtonClick(TObject* sender);
  // The same without the nib.
  void BrushButtonRightClick(TObject* sender);
  // The nib-size button: the current pen nib (the painter's own one when the
  // current nib is none) takes the button's size.
  void NibSizeButtonClick(TObject* sender);
  // The nib picture chooser chose FileName: the picture nib takes it and
  // becomes current when a picture is set.
  void ChooseNibFile(const std::string& fileName);
  // The change event of a nib picture chooser (Sender): its file name.
  void NibFileChosen(TObject* sender);
  void StampSelected(TObject* sender);
  void StampActivated(TObject* sender);
  // Starts the drag of the browser's selected stamp (X, Y: the press point in
  // the browser's client coordinates).
  void StampDragStart(TObject* sender, TMouseButton button, int32_t x, int32_t y);

  // ---- The stamp drop (stamp_drop.cpp) ----
  // A drag ended: a stamp dropped on the visible picture stamps it there (one
  // undo step), or, dropped with the right button, opens the stamp menu there.
  // A stamp dropped beside the picture does nothing.
  void StampDropped(TDrag* drag, bool accepted);

 private:
  void Initialize(TFactoryCategory* root);
  void FileInitialize(TFactoryCategory* category);
  void EditInitialize(TFactoryCategory* category);
  void ViewInitialize(TFactoryCategory* category);
  void ViewPlayInitialize(TFactoryCategory* category);
  void ViewOnionSkinInitialize(TFactoryCategory* category);
  void ViewZoomInitialize(TFactoryCategory* category);
  void PaintInitialize(TFactoryCategory* category);
  void PaintColorInitialize(TFactoryCategory* category);
  void PaintColorTinInitialize(TFactoryCategory* category);
  void PaintColorSpinInitialize(TFactoryCategory* category);
  void PaintMotifInitialize(TFactoryCategory* category);
  void PaintBumpInitialize(TFactoryCategory* category);
  void PaintSymmetryInitialize(TFactoryCategory* category);
  void PaintNibInitialize(TFactoryCategory* category);
  void PaintBrushInitialize(TFactoryCategory* category);
  void PaintBrushPresetInitialize(TFactoryCategory* category);
  void PaintBrushEffectInitialize(TFactoryCategory* category);
  void PaintShapeInitialize(TFactoryCategory* category);
  void PaintShapeFamilyInitialize(TFactoryCategory* category, int32_t family);
  void PaintTextInitialize(TFactoryCategory* category);
  void PaintStampInitialize(TFactoryCategory* category);
  void PaintSelectionInitialize(TFactoryCategory* category);
  void AnimationInitialize(TFactoryCategory* category);
  void AnimationBoxesInitialize(TFactoryCategory* category);
  void HelpInitialize(TFactoryCategory* category);
  void OtherInitialize(TFactoryCategory* category);
  void RootInitialize(TFactoryCategory* category);

  // Remembers a factory made; answers it.
  template <typename T>
  T* Add(T* factory) {
    Items.push_back(factory);
    return factory;
  }
  // A tool button bound to Command showing Icon (relative to the images
  // folder; empty: the caption only).
  TToolButtonFactory* Button(TFactoryCategory* category, const std::string& id, const std::string& caption,
                             TCommand* command, const std::string& icon);
  // Back to the last shape tool, unless the text tool is current.
  void ReturnToShapeTool();
  // The stamp the browser has selected goes to the stamp tool.
  void SetStampFromBrowser(TObject* sender);
};

// The program's factory set; made by the main form, freed by it or by
// FinalizeFactorySet.
extern TFactories* Factories;
void FinalizeFactorySet();

// A category, or nil when its caption is empty (an optional one).
TFactoryCategory* NewOptionalCategory(TFactoryCategory* parent, const std::string& caption);
