#pragma once
// The program's eleven context menus. Each is a local menu of command items
// bound to commands of CommandSet; while one is shown its commands apply to
// the control it was opened for (its PopupComponent), so the routines decide
// by that control what they act on. The menus hold no logic of their own:
// their classes fix the items, their order, sub-menus, pictures and help
// contexts. One field per item, in creation order; a command that was not
// registered leaves its item without command, and hidden.
#include <cstdint>

#include "platform/types.h"
#include "widgets/menu.h"

class TCommandMenuItem;
struct TFactoryMenus;

// A context menu with the help context of its page.
class TCommandLocalMenu : public TLocalMenu {
 public:
  explicit TCommandLocalMenu(TComponent* owner) : TLocalMenu(owner) {}
  int32_t HelpContext = 0;

 protected:
  // Adds an item for Command (nil: an item without command) with the menu
  // picture of that name (nil: none), under Parent (nil: the menu itself).
  TCommandMenuItem* AddCommand(TCommand* command, const char* picture = nullptr, TMenuItem* parent = nullptr);
  TCommandMenuItem* AddRadio(TCommand* command, TMenuItem* parent = nullptr);
  TCommandMenuItem* AddLine(TMenuItem* parent = nullptr);
  TCommandMenuItem* AddHeader(const std::string& caption, TMenuItem* parent = nullptr);
};

// The edit sub-menu of the organiser menus: cut, copy, paste, insert, delete
// and select all (the image menu leaves out cut, insert and delete).
struct TEditSubMenu {
  TCommandMenuItem* Header = nullptr;
  TCommandMenuItem* Cut = nullptr;
  TCommandMenuItem* Copy = nullptr;
  TCommandMenuItem* PasteBefore = nullptr;
  TCommandMenuItem* PasteAfter = nullptr;
  TCommandMenuItem* Separator = nullptr;
  TCommandMenuItem* InsertBefore = nullptr;
  TCommandMenuItem* InsertAfter = nullptr;
  TCommandMenuItem* Delete = nullptr;
  TCommandMenuItem* SelectAll = nullptr;
};

// The animation sub-menu of the organiser menus.
struct TAnimationSubMenu {
  TCommandMenuItem* Header = nullptr;
  TCommandMenuItem* SetDelay = nullptr;
  TCommandMenuItem* SetHotSpot = nullptr;
  TCommandMenuItem* SetMinimize = nullptr;
  TCommandMenuItem* Separator = nullptr;
  TCommandMenuItem* Blend = nullptr;
  TCommandMenuItem* Generate = nullptr;
  TCommandMenuItem* Reverse = nullptr;
  TCommandMenuItem* Transform = nullptr;
};

// The twelve media, in the order of the brush kinds.
// Its methods are in context_menus_tools.cpp.
class TBrushLocalMenu : public TCommandLocalMenu {
 public:
  TBrushLocalMenu();
  ~TBrushLocalMenu() override;
  TCommandMenuItem *WaxCrayon, *Quorin, *FeltBrush, *Felt, *Pencil, *WaterColor, *ColorTubs, *Acrylic,
      *OilPastel, *Chalk, *Charcoal, *Spray;

 protected:
  std::string ClassName() const override { return "TBrushLocalMenu"; }
};

// The colour model of every colour box.
// Its methods are in context_menus_tools.cpp.
class TColorLocalMenu : public TCommandLocalMenu {
 public:
  TColorLocalMenu();
  ~TColorLocalMenu() override;
  TCommandMenuItem *HSV, *RGB, *Palette;

 protected:
  std::string ClassName() const override { return "TColorLocalMenu"; }
};

// The frame strip's menu.
// Its methods are in context_menus_organiser.cpp.
class TFrameLocalMenu : public TCommandLocalMenu {
 public:
  TFrameLocalMenu();
  ~TFrameLocalMenu() override;
  TCommandMenuItem *ConvertToPhases, *Separator;
  TEditSubMenu Edit;
  TAnimationSubMenu Animation;

 protected:
  std::string ClassName() const override { return "TFrameLocalMenu"; }
};

// The phase strip's menu.
// Its methods are in context_menus_organiser.cpp.
class TPhaseLocalMenu : public TCommandLocalMenu {
 public:
  TPhaseLocalMenu();
  ~TPhaseLocalMenu() override;
  TCommandMenuItem *Loop, *IsHeading, *ZeroAngle, *Separator1, *ConvertToFrames, *Separator2;
  TEditSubMenu Edit;
  TAnimationSubMenu Animation;

 protected:
  std::string ClassName() const override { return "TPhaseLocalMenu"; }
};

// The image strip's menu.
// Its methods are in context_menus_organiser.cpp.
class TImageLocalMenu : public TCommandLocalMenu {
 public:
  TImageLocalMenu();
  ~TImageLocalMenu() override;
  TCommandMenuItem *New, *Open, *Save, *SaveAs, *Close, *Separator;
  TEditSubMenu Edit;
  TAnimationSubMenu Animation;

 protected:
  std::string ClassName() const override { return "TImageLocalMenu"; }
};

// The preview tool's menu on the drawing area.
// Its methods are in context_menus_tools.cpp.
class TPreviewLocalMenu : public TCommandLocalMenu {
 public:
  TPreviewLocalMenu();
  ~TPreviewLocalMenu() override;
  TCommandMenuItem *BackgroundColor, *BackgroundPicture;

 protected:
  std::string ClassName() const override { return "TPreviewLocalMenu"; }
};

// The onion-skin tool button's menu.
// Its methods are in context_menus_tools.cpp.
class TOnionSkinLocalMenu : public TCommandLocalMenu {
 public:
  TOnionSkinLocalMenu();
  ~TOnionSkinLocalMenu() override;
  TCommandMenuItem *Prev, *PrevTwo, *Next;

 protected:
  std::string ClassName() const override { return "TOnionSkinLocalMenu"; }
};

// The selection tool's menu, on the drawing area and on its tool button.
// Its methods are in context_menus_tools.cpp.
class TSelectionLocalMenu : public TCommandLocalMenu {
 public:
  TSelectionLocalMenu();
  ~TSelectionLocalMenu() override;
  TCommandMenuItem *Define, *Load, *Save, *Transparent, *Separator1, *ModifyRestore, *ModifyResize,
      *ModifyRotate, *ModifySkew, *TransformHeader, *FlipHorz, *FlipVert, *TransformSeparator1, *Stretch50,
      *Expand200, *TransformSeparator2, *Rotate90, *Rotate180, *Rotate270, *Separator2, *Nib,
      *BackgroundHeader, *BackgroundCenter, *BackgroundFit, *BackgroundResize, *BackgroundTile, *AddAsFrame;

 protected:
  std::string ClassName() const override { return "TSelectionLocalMenu"; }
};

// The menu of a stamp dropped on the drawing area with the right button.
// Its methods are in context_menus_tools.cpp.
class TStampLocalMenu : public TCommandLocalMenu {
 public:
  TStampLocalMenu();
  ~TStampLocalMenu() override;
  TCommandMenuItem *Stamp, *Separator, *Selection, *BackgroundHeader, *BackgroundCenter, *BackgroundFit,
      *BackgroundResize, *BackgroundTile;

 protected:
  std::string ClassName() const override { return "TStampLocalMenu"; }
};

// The transparency boxes' menu.
// Its methods are in context_menus_tools.cpp.
class TTransparencyLocalMenu : public TCommandLocalMenu {
 public:
  TTransparencyLocalMenu();
  ~TTransparencyLocalMenu() override;
  TCommandMenuItem *Transparency0, *Transparency25, *Transparency50, *Transparency75;

 protected:
  std::string ClassName() const override { return "TTransparencyLocalMenu"; }
};

// The zoom tool button's menu.
// Its methods are in context_menus_tools.cpp.
class TZoomLocalMenu : public TCommandLocalMenu {
 public:
  TZoomLocalMenu();
  ~TZoomLocalMenu() override;
  TCommandMenuItem *Zoom50, *Separator1, *Normal, *Separator2, *Zoom200, *Zoom400, *Zoom800, *Zoom1600;

 protected:
  std::string ClassName() const override { return "TZoomLocalMenu"; }
};

// One of each, made by InitializeContextMenus (after the command set and the
// menu pictures) and freed by FinalizeContextMenus; nil outside.
extern TBrushLocalMenu* BrushLocalMenu;
extern TColorLocalMenu* ColorLocalMenu;
extern TFrameLocalMenu* FrameLocalMenu;
extern TPhaseLocalMenu* PhaseLocalMenu;
extern TImageLocalMenu* ImageLocalMenu;
extern TPreviewLocalMenu* PreviewLocalMenu;
extern TOnionSkinLocalMenu* OnionSkinLocalMenu;
extern TSelectionLocalMenu* SelectionLocalMenu;
extern TStampLocalMenu* StampLocalMenu;
extern TTransparencyLocalMenu* TransparencyLocalMenu;
extern TZoomLocalMenu* ZoomLocalMenu;

void InitializeContextMenus();
void FinalizeContextMenus();

// Gives the menus to what opens them on the drawing area: the selection and
// preview tools, the preview's colour popup, and the area's menu handler.
// Run by the main form once the area and the tools exist.
void AttachContextMenus();
// The menus the factories give their controls (the organiser strips, the
// brush switch, the colour and transparency boxes, the onion-skin, selection
// and zoom buttons) and the stamp drop; nil ones while the menus are not made.
void FillFactoryMenus(TFactoryMenus& menus);
// The stamp dropped with the right button: remembers where it landed (picture
// pixels) and shows the stamp menu (Menu; nil: the program's) at the screen
// point for the drawing area.
void PopupStampMenu(const TRect& dropRect, TPoint screenPoint, TLocalMenu* menu = nullptr);
