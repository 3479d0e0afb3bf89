// The factory set's construction, its File, Edit and View categories, the
// Animation buttons and the root's own label and separators.
#include "shell/factories.h"

#include "canvas/zoom_box_factory.h"
#include "controls/zoom_combo_box.h"
#include "foundation/texts/txt_factories.h"
#include "shell/commands.h"
#include "widgets/button_factories.h"
#include "widgets/common_control_factories.h"
#include "widgets/drag.h"
#include "widgets/factory.h"
#include "widgets/separator_factories.h"
#include "widgets/separators.h"

// Building the set creates a tree of categories under a root and fills each with factories for
// buttons, boxes, labels and separators. Most buttons are tied to a command of the global command
// set, which must therefore exist before construction. Captions also act as switches: many
// categories and buttons are left out when their text is empty. The set listens for the end of
// drags for as long as it lives, and its destructor undoes that.
TFactories* Factories = nullptr;

// An empty caption gives null instead of a category, so each caller has to test the result before
// filling it.
TFactoryCategory* NewOptionalCategory(TFactoryCategory* parent, const std::string& caption) {
  return caption.empty() ? nullptr : new TFactoryCategory(parent, caption);
}

// Menus is stored before the body runs, because Initialize reads the onion skin and zoom menus
// from it. A null root means the global RootFactoryCategory.
TFactories::TFactories(const TFactoryMenus& menus, TFactoryCategory* root) : Menus(menus) {
  Initialize(root ? root : RootFactoryCategory);
  // The drag object is created here if nothing has done so yet, since the handler needs something
  // to attach to.
  if (!Drag) InitializeDrag();
  Drag->AddEndHandler(MakeMethod(this, &TFactories::StampDropped));
}

TFactories::~TFactories() {
  // The handler is bound to this object and must go before the object does, or a later drag would
  // call into freed memory. Drag may already be gone, hence the test.
  if (Drag) Drag->RemoveEndHandler(MakeMethod(this, &TFactories::StampDropped));
  // The global is cleared only if it points to this set, so destroying another set leaves it
  // alone.
  if (Factories == this) Factories = nullptr;
}

void FinalizeFactorySet() {
  // Deleting null is harmless, so this may be called without a set or more than once.
  delete Factories;
  Factories = nullptr;
}

// The new factory is returned so that a caller can go on to set it up, as the onion skin and zoom
// buttons do with their popup menus.
TToolButtonFactory* TFactories::Button(TFactoryCategory* category, const std::string& id,
                                       const std::string& caption, TCommand* command,
                                       const std::string& icon) {
  return Add(new TToolButtonFactory(category, id, caption, command, icon, 100, {}, {}));
}

// All categories are created before any is filled, so their order under the root follows the
// creation order and not the filling. Animation and Help may be null and are then skipped.
void TFactories::Initialize(TFactoryCategory* root) {
  TFactoryCategory* file = new TFactoryCategory(root, fcatFile);
  TFactoryCategory* edit = new TFactoryCategory(root, fcatEdit);
  TFactoryCategory* view = new TFactoryCategory(root, fcatView);
  TFactoryCategory* paint = new TFactoryCategory(root, fcatPaint);
  TFactoryCategory* animation = NewOptionalCategory(root, fcatAnimation);
  TFactoryCategory* help = NewOptionalCategory(root, fcatHelp);
  TFactoryCategory* other = new TFactoryCategory(root, fcatOther);
  FileInitialize(file);
  EditInitialize(edit);
  ViewInitialize(view);
  PaintInitialize(paint);
  if (animation) AnimationInitialize(animation);
  if (help) HelpInitialize(help);
  OtherInitialize(other);
  RootInitialize(root);
}

void TFactories::FileInitialize(TFactoryCategory* c) {
  TCommands* s = CommandSet;
  Button(c, "File|Open", facFileOpen, s->FileOpen, "File\\Open.dib");
  Button(c, "File|Save", facFileSave, s->FileSave, "File\\Save.dib");
  Button(c, "File|Print", facFilePrint, s->FilePrint, "File\\Print.dib");
  Button(c, "File|SaveExit", facFileSaveExit, s->FileSaveExit, "File\\SaveExit.dib");
}

// The insert and delete buttons carry "Animation|" ids but belong to the Edit category and run the
// Edit commands, so they act on frames or phases like the menu entries.
void TFactories::EditInitialize(TFactoryCategory* c) {
  TCommands* s = CommandSet;
  Button(c, "Edit|Undo", facEditUndo, s->EditUndo, "Edit\\Undo.dib");
  Button(c, "Edit|Redo", facEditRedo, s->EditRedo, "Edit\\Redo.dib");
  Button(c, "Edit|Cut", facEditCut, s->EditCut, "Edit\\Cut.dib");
  Button(c, "Edit|Copy", facEditCopy, s->EditCopy, "Edit\\Copy.dib");
  // The single paste button uses the "after" command, the one that stays visible when the caption
  // is generic and that also serves one-picture mode.
  Button(c, "Edit|Paste", facEditPaste, s->EditPasteAfter, "Edit\\Paste.dib");
  // The organiser's insert and delete buttons exist only with their captions.
  if (!facAnimationInsertBefore.empty())
    Button(c, "Animation|InsertBefore", facAnimationInsertBefore, s->EditInsertBefore,
           "Animation\\InsertBefore.dib");
  if (!facAnimationInsertAfter.empty())
    Button(c, "Animation|InsertAfter", facAnimationInsertAfter, s->EditInsertAfter,
           "Animation\\InsertAfter.dib");
  if (!facAnimationDelete.empty())
    Button(c, "Animation|Delete", facAnimationDelete, s->EditDelete, "Animation\\Delete.dib");
}

void TFactories::ViewInitialize(TFactoryCategory* c) {
  // The three subcategories are independent: an empty caption drops one with all its contents,
  // while the buttons below are added to the View category itself.
  TFactoryCategory* play = NewOptionalCategory(c, fcatPlay);
  TFactoryCategory* onionSkin = NewOptionalCategory(c, fcatOnionSkin);
  TFactoryCategory* zoom = NewOptionalCategory(c, fcatZoom);
  if (play) ViewPlayInitialize(play);
  if (onionSkin) ViewOnionSkinInitialize(onionSkin);
  if (zoom) ViewZoomInitialize(zoom);
  TCommands* s = CommandSet;
  // A row holds a pointer to its caption, so the global text is read when the table is walked,
  // without a copy. To add a button, add a row.
  struct TRow {
    const char* Id;
    const std::string* Caption;
    TCommand* Command;
    const char* Icon;
  };
  const TRow rows[] = {
      {"View|Brushes", &facViewBrushes, s->ViewBrushes, "View\\Brushes.dib"},
      {"View|Organizer", &facViewOrganizer, s->ViewOrganizer, "View\\Organizer.dib"},
      {"View|Palette", &facViewPalette, s->ViewPalette, "View\\Palette.dib"},
      {"View|Stamps", &facViewStamps, s->ViewStamps, "View\\Stamps.dib"},
      {"View|ZoomSettings", &facViewZoomSettings, s->ViewZoomSettings, "View\\ZoomSettings.dib"},
      {"Picture|Properties", &facPictureProperties, s->AnimationPaperProperties, "Picture\\Properties.dib"},
  };
  // A row with an empty caption makes no button, the same rule as for the optional categories.
  for (const TRow& r : rows)
    if (!r.Caption->empty()) Button(c, r.Id, *r.Caption, r.Command, r.Icon);
}

void TFactories::ViewPlayInitialize(TFactoryCategory* c) {
  TCommands* s = CommandSet;
  Button(c, "Animation|Prev", facAnimationPrev, s->GoToPrevFrame, "Animation\\Prev.dib");
  Button(c, "Animation|Next", facAnimationNext, s->GoToNextFrame, "Animation\\Next.dib");
  Button(c, "Animation|PlayBackward", facAnimationPlayBackward, s->PlayBackward,
         "Animation\\PlayBackward.dib");
  Button(c, "Animation|Stop", facAnimationStop, s->PlayStop, "Animation\\Stop.dib");
  Button(c, "Animation|PlayForward", facAnimationPlayForward, s->PlayForward, "Animation\\PlayForward.dib");
}

void TFactories::ViewOnionSkinInitialize(TFactoryCategory* c) {
  // The popup menu is set on the factory that Button returns, not on a finished button.
  Button(c, "Tool|OnionSkin", facToolOnionSkin, CommandSet->OnionSkinToggle, "Tool\\OnionSkin.dib")
      ->PopupMenu = Menus.OnionSkin;
}

// Only the first entry goes through Button; the box, the level list and the two check boxes need
// factories of their own kind and are passed to Add directly.
void TFactories::ViewZoomInitialize(TFactoryCategory* c) {
  TCommands* s = CommandSet;
  Button(c, "Zoom|Button", facZoomButton, s->ZoomToggle, "Tool\\Zoom.dib")->PopupMenu = Menus.Zoom;
  Add(new TZoomBoxFactory(c, "Zoom|Box", facZoomBox));
  Add(new TZoomComboBoxFactory(c, "Zoom|Level", facZoomLevel));
  Add(new TCommandCheckBoxFactory(c, "Zoom|Grid", facZoomGrid, s->ZoomGrid));
  Add(new TCommandCheckBoxFactory(c, "Zoom|Transparent", facZoomTransparent, s->ZoomTransparent));
}

// The two buttons depend on their captions, but the animation boxes are always set up once the
// category exists.
void TFactories::AnimationInitialize(TFactoryCategory* c) {
  TCommands* s = CommandSet;
  if (!facPictureHotSpot.empty())
    Button(c, "Picture|HotSpot", facPictureHotSpot, s->AnimationHotSpot, "Picture\\HotSpot.dib");
  if (!facPictureMinimize.empty())
    Button(c, "Picture|Minimize", facPictureMinimize, s->AnimationSetMinimize, "Picture\\Minimize.dib");
  AnimationBoxesInitialize(c);
}

// These go straight into the root and not into a category. The three separators share one factory
// class and differ in id, caption and kind.
void TFactories::RootInitialize(TFactoryCategory* c) {
  Add(new TLabelGadgetFactory(c, "Label", facLabel));
  Add(new TSeparatorFactory(c, "SeparatorHorz", facSeparatorHorz, skHorizontal));
  Add(new TSeparatorFactory(c, "SeparatorVert", facSeparatorVert, skVertical));
  Add(new TSeparatorFactory(c, "SeparatorSpace", facSeparatorSpace, skSpace));
}
