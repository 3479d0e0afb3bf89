#pragma once
// TToolBox: the user-arrangeable panel of the main window, a dock with its
// own frame that holds factory-made controls. It is docked in another dock,
// floats as a top-level window owned by the main form, or is hosted by some
// other window (then without frame and title). It has a title strip with its
// caption and a close button, or a narrow grip without title; a toggle
// command that shows and hides it; at most one association; a second
// visibility for the alternative layout; and two remembered floating
// placements relative to the main form (normal and maximised). Tool bars and
// tool windows are its two kinds.
#include <cstdint>

#include "platform/method.h"
#include "widgets/dock.h"

class TToolBox;
class TToolBoxAssociation;
class TToolBoxCommand;
class TToolBoxFactory;
class TNCTitle;
class TNCClose;
class TTablet;

// The side of the title strip (without title: which end takes the grip).
// Scoped: the text alignment's names taLeft and taRight are taken.
enum class TTitleAlign : uint8_t { taLeft = 0, taTop = 1, taRight = 2, taBottom = 3 };
enum TToolBoxKind : uint8_t { tkHorizontal = 0, tkVertical = 1 };

// A floating placement: each box edge minus the same main-form edge, and the
// box size when recorded.
struct TToolBoxPlacement {
  int32_t DeltaLeft = 0;
  int32_t DeltaTop = 0;
  int32_t DeltaRight = 0;
  int32_t DeltaBottom = 0;
  int32_t Width = 0;
  int32_t Height = 0;
  bool IsSet = false;
};

// The main form's handlers that the box factories hand on to their boxes:
// a title drag starts (grab point in the box's client coordinates), and a
// box was made or its settings were loaded.
using TToolBoxTitleDragEvent = TMethodPointer<void(TToolBox* box, int32_t x, int32_t y)>;
using TToolBoxAfterLoadEvent = TMethodPointer<void(TToolBox* box)>;

// Its methods are also in tool_box_persistence.cpp and tool_box_placement.cpp.
class TToolBox : public TDock {
 public:
  // Strip sizes of the non-client band.
  static constexpr int32_t TitleSize = 14;
  static constexpr int32_t GripSize = 8;

  explicit TToolBox(TComponent* owner);
  static const TControlClass Class;
  // Leaves the registry unless the registry itself is going.
  ~TToolBox() override;

  TToolBoxFactory* Factory = nullptr;
  bool Selected = false;
  bool AppActive = true;
  TToolBoxCommand* Command = nullptr;
  TNCTitle* Title = nullptr;
  TNCClose* Close = nullptr;
  bool IsTitleWhenFloat = true;
  bool IsTitleWhenDocked = true;
  TToolBoxKind Kind = tkHorizontal;
  TToolBoxAssociation* Association = nullptr;
  bool IsLocked = false;
  bool IsShown = false;
  TToolBoxPlacement NormalPlacement;
  TToolBoxPlacement MaximizedPlacement;
  bool AltVisible = false;
  TTablet* Tablet = nullptr;
  TToolBoxTitleDragEvent OnTitleDrag;
  TToolBoxAfterLoadEvent OnAfterLoad;

  // The title side as stored (a file may hold any number). Every use asks
  // TitleSide, which answers false for a value that names no side.
  int32_t TitleAlign() const { return FTitleAlign; }
  // The side of the title strip or grip; false: none on any side.
  bool TitleSide(TTitleAlign& side) const;

  // ---- Operations the kinds override ----
  virtual void TitleDblClick() {}
  // Anchoring modes 0..3 of the floating placement of the main form's
  // current state (0, 0 without one).
  virtual void GetAnchoring(uint8_t& horz, uint8_t& vert);
  // The part of the title strip that must stay on the desktop.
  virtual void AdjustTitleRect(TRect& rect);
  virtual void KindChanged() {}
  virtual void ShowBoxNow() { Show(); }
  virtual void HideBoxNow() { Hide(); }
  // Visible, or being dragged right now.
  virtual bool GetIsShown();
  // Follows the main form: relayouts a floating box.
  virtual void FloatingRelayout();
  // Places the title strip and its buttons and where the caption runs
  // (the title's Inset and TextEnd, set without a repaint: LayoutNC asks
  // for one when they end up changed).
  virtual void LayoutTitle(int32_t windowWidth, int32_t windowHeight);

  // ---- State ----
  bool IsDocked() const { return ParentDock() != nullptr; }
  bool IsFloating() const { return Parent() == nullptr; }
  // The title strip is on for the current state (docked or floating).
  bool HasTitle() const;
  bool HasGrip() const;
  // Frame width of the current state: 1 docked, 2 floating, 0 hosted.
  int32_t FrameSize() const;
  // The title strip or grip in window coordinates; empty when none.
  TRect GetTitleRect(int32_t width, int32_t height) const;
  bool IsTitleActive() const;

  void ShowBox();
  void HideBox();
  void Float();
  void SetTitle(int32_t titleAlign, bool isTitleWhenDocked, bool isTitleWhenFloat);
  void SetKind(TToolBoxKind kind);
  void SetIsLocked(bool value);
  void SetAssociation(TToolBoxAssociation* association);
  void SetSelected(bool value);
  void UpdateIsShown();
  // The screen rectangle of the floating box for this size.
  void GetFloatingRect(int32_t width, int32_t height, TRect& rect);

  // ---- Dock operations ----
  void LoadProperties(TData* data) override;
  void SaveProperties(TData* data) override;
  void ItemInserted(TDockItem* item) override;
  void ItemRemoved(TControl* control, TFactory* factory) override;
  void StoreBounds(TDockStoreFlags flags) override;
  bool NeedsRelayout() override;
  void RelayoutIfRoot() override;
  bool CanAccept(TControl* control, TFactory* factory, const TPoint& point, const TRect& rect) override;
  using TDock::BeginDesign;
  void BeginDesign() override;
  void EndDesign() override;

  // ---- Widget operations ----
  void GetNCMargins(TRect& margins) override;
  void LayoutNC(int32_t windowWidth, int32_t windowHeight) override;
  void PaintNCFrame(TPixels* pixels) override;
  void PaintBackground(TPixels* pixels) override;
  void WndProc(TMessage& message) override;
  // Docking, floating and hosting change the frame: the band is measured
  // again and the committed client rectangle follows.
  void SetParent(TWinControl* parent) override;

 protected:
  std::string ClassName() const override { return "TToolBox"; }
  void CreateWindowHandle(const TCreateParams& params) override;
  void DestroyWindowHandle() override;
  void MouseDown(TMouseButton button, TShiftState shift, int32_t x, int32_t y) override;
  void MouseMove(TShiftState shift, int32_t x, int32_t y) override;
  void MouseUp(TMouseButton button, TShiftState shift, int32_t x, int32_t y) override;

 private:
  // Asks the window for its band again and relayouts.
  void FrameChange();
  // The docked frame's parts: the ring around an inactive title or grip,
  // and the shaded bands at both ends of a box without title.
  void PaintTitleRing(TPixels* pixels);
  void PaintEndBandShading(TPixels* pixels);
  const TToolBoxPlacement* CurrentPlacement() const;
  void LoadPlacement(TData* data, const char* key, TToolBoxPlacement& placement);
  void SavePlacement(TData* data, const char* key, const TToolBoxPlacement& placement);
  int32_t FTitleAlign = static_cast<int32_t>(TTitleAlign::taTop);
};

// The main form's bounds rectangle, and whether it is maximised or
// minimised; false without a main form.
bool MainFormBounds(TRect& bounds, bool& maximized, bool& minimized);
