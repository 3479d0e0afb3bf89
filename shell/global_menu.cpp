/*
 * Builds the main menu bar from the registered commands and keeps its two changing parts up to
 * date: the recent files in the File menu and the tool box entries in the View menu. The
 * constructor creates the six top menus, lets one Initialize method fill each, adds them to the
 * bar and then subscribes to FileHistory. From then on, a history change refreshes a fixed set of
 * items, and a click on one selects the image if it is already open or else opens the file.
 * CommandSet must exist before the menu is made, and InitializeGlobalMenu and FinalizeGlobalMenu
 * bound the menu's life.
 */
#include "shell/global_menu.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <initializer_list>
#include <memory>

#include "canvas/document_container.h"
#include "document/document_list.h"
#include "document/images.h"
#include "foundation/texts/txt_menus.h"
#include "platform/paths.h"
#include "shell/commands.h"
#include "shell/menu_pictures.h"
#include "widgets/command.h"
#include "widgets/tool_box_associations.h"
#include "widgets/tool_box_command.h"
#include "widgets/tool_box_registry.h"

TGlobalMenu* GlobalMenu = nullptr;

namespace {

constexpr size_t MaxShownPath = 75;

// A command item, or nil for a command that was not registered.
TCommandMenuItem* Item(TCommand* command, const char* picture = nullptr) {
  if (!command) return nullptr;
  return TCommandMenuItem::CreateForCommand(command, picture ? MenuPicture(picture) : nullptr);
}

TCommandMenuItem* Radio(TCommand* command, const char* picture = nullptr) {
  // Item gives nil for a missing command, so the radio flag is set only on an item that exists.
  TCommandMenuItem* item = Item(command, picture);
  if (item) item->RadioItem = true;
  return item;
}

TCommandMenuItem* Header(const std::string& caption, const std::string& helpTopic,
                         const char* picture = nullptr) {
  return TCommandMenuItem::CreateWithCaption(caption, picture ? MenuPicture(picture) : nullptr, helpTopic);
}

TCommandMenuItem* Line() { return TCommandMenuItem::CreateWithCaption("-", nullptr, ""); }

// Adds the items in order, skipping the nil ones.
void Fill(TMenuItem* parent, std::initializer_list<TCommandMenuItem*> items) {
  // Skipping nil here lets each menu be written as one plain list even if some commands were not
  // registered. Separators are never nil, so they stay when their neighbours drop out.
  for (TCommandMenuItem* item : items)
    if (item) parent->Add(item);
}

// "X:" of a name on a drive, "\\server\share" of a network name, else ''.
std::string ExtractFileDrive(const std::string& name) {
  // The cast is needed because isalpha is undefined for negative values, which a plain char can
  // hold for non-ASCII letters.
  if (name.size() >= 2 && name[1] == ':' && std::isalpha(static_cast<unsigned char>(name[0])))
    return name.substr(0, 2);
  // A network name starts with two slashes of the same kind, either both backward or both forward.
  if (name.size() >= 2 && (name[0] == '\\' || name[0] == '/') && name[1] == name[0]) {
    // The search starts past the two leading slashes. In "\\server\share\a.png" the server ends at
    // index 8 and the share at index 14, so the first 14 characters are returned. A name that ends
    // before either separator is returned whole.
    size_t server = name.find_first_of("\\/", 2);
    if (server == std::string::npos) return name;
    size_t share = name.find_first_of("\\/", server + 1);
    return share == std::string::npos ? name : name.substr(0, share);
  }
  return "";
}

// Name relative to Dir when both are absolute, else Name itself.
std::string ExtractRelativePath(const std::string& dir, const std::string& name) {
  namespace fs = std::filesystem;
  if (dir.empty()) return name;
  fs::path base(dir), file(name);
  if (!base.is_absolute() || !file.is_absolute()) return name;
  // This compares the paths as text and does not touch the disk. With directory C:\Art, the file
  // C:\Art\Cats\a.png becomes Cats\a.png.
  fs::path relative = file.lexically_relative(base);
  // The result is empty when no relative form exists, as between drives C: and D:, and the full
  // name is then used.
  return relative.empty() ? name : relative.string();
}

// In a menu caption a single ampersand marks the accelerator and a doubled one shows as a literal
// character, so "R&D.png" must become "R&&D.png".
std::string DoubleAmpersands(const std::string& text) {
  std::string result;
  for (char c : text) {
    result += c;
    if (c == '&') result += '&';
  }
  return result;
}

}  // namespace

std::string FileHistoryPath(const std::string& name, const std::string& lastDir) {
  // The limit is applied to the relative form, so a long name under the last directory may still
  // be shown whole.
  std::string path = ExtractRelativePath(lastDir, name);
  if (path.size() <= MaxShownPath) return path;
  // The drive is looked for in the already relative path. A path without a drive gives an empty
  // one here, and its shortened form starts with the dots.
  std::string drive = ExtractFileDrive(path);
  if (!drive.empty() && drive.back() != '\\' && drive.back() != '/') drive += '\\';
  // Without this test the unsigned subtraction below could wrap to a huge number for a very long
  // share name.
  if (drive.size() >= MaxShownPath) return path;
  // For a long path on C: the drive is "C:\", 3 characters, which leaves 72 for the tail. The 5
  // characters of the dots and their spaces are not counted in the limit, so the result has 80.
  // Keeping the tail preserves the end of the file name.
  const size_t keep = MaxShownPath - drive.size();
  return drive + " ... " + path.substr(path.size() - keep);
}

// ---- TFileHistoryCommandMenuItem ----

TFileHistoryCommandMenuItem::TFileHistoryCommandMenuItem(int32_t index, TNotifyEvent onClick)
    : TCommandMenuItem(nullptr), Index(index) {
  // Stays hidden until FileHistoryChanged finds a history entry for its index.
  Visible = false;
  AutoHotkeys = maManual;  // its number is its accelerator
  HelpContext = FileHistoryHelpContext;
  OnClick = onClick;
}

// ---- TGlobalMenu ----

TGlobalMenu::TGlobalMenu(TComponent* owner) : TMainMenu(owner) {
  // The top menus must exist before the Initialize calls, because each of those adds its items to
  // one of them.
  FileMenu = Header(mnuFile, "ExploringTheWorkspace\\TheMainMenuBar\\FileMenu\\index.htm");
  EditMenu = Header(mnuEdit, "ExploringTheWorkspace\\TheMainMenuBar\\EditMenu\\index.htm");
  ViewMenu = Header(mnuView, "ExploringTheWorkspace\\TheMainMenuBar\\ViewMenu\\index.htm");
  PaintMenu = Header(mnuPaint, "ExploringTheWorkspace\\TheMainMenuBar\\PaintMenu\\index.htm");
  AnimationMenu = Header(mnuAnimation, "ExploringTheWorkspace\\TheMainMenuBar\\AnimationMenu\\index.htm");
  HelpMenu = Header(mnuHelp, "ExploringTheWorkspace\\TheMainMenuBar\\HelpMenu\\index.htm");
  FileInitialize();
  EditInitialize();
  ViewInitialize();
  PaintInitialize();
  AnimationInitialize();
  HelpInitialize();
  Fill(Items(), {FileMenu, EditMenu, ViewMenu, PaintMenu, AnimationMenu, HelpMenu});
  if (FileHistory) {
    FileHistory->OnChange = MakeMethod(this, &TGlobalMenu::FileHistoryChanged);
    // Called once by hand so that entries already in the history show at once, without waiting for
    // the next change.
    FileHistoryChanged(this);
  }
}

TGlobalMenu::~TGlobalMenu() {
  // The handler is removed only if it is still this menu's own, so a subscriber that replaced it
  // is left alone. Leaving it attached would let a later history change call into a destroyed
  // menu.
  if (FileHistory && FileHistory->OnChange == MakeMethod(this, &TGlobalMenu::FileHistoryChanged))
    FileHistory->OnChange = {};
}

void TGlobalMenu::FileInitialize() {
  // The set itself is dereferenced without a test, here and in the other Initialize methods; only
  // the single commands in it may be nil.
  TCommands* s = CommandSet;
  Fill(FileMenu, {Item(s->FileNew), Item(s->FileOpen, "File\\Open.dib"), Item(s->FileSave, "File\\Save.dib"),
                  Item(s->FileSaveAs), Item(s->FileClose), Item(s->FilePrint, "File\\Print.dib"), Line()});
  // All slots are created once, between the two separators, and are later only shown or hidden.
  // The position in FileHistoryItems, the item's Index and the position in the history are the
  // same number, which the change and click handlers rely on.
  for (int32_t i = 0; i < MaxFileHistoryCount; ++i) {
    FileHistoryItems[static_cast<size_t>(i)] =
        new TFileHistoryCommandMenuItem(i, MakeMethod(this, &TGlobalMenu::FileHistoryClick));
    FileMenu->Add(FileHistoryItems[static_cast<size_t>(i)]);
  }
  Fill(FileMenu, {Line(), Item(s->FileSaveExit, "File\\SaveExit.dib"), Item(s->FileExit)});
}

void TGlobalMenu::EditInitialize() {
  TCommands* s = CommandSet;
  Fill(EditMenu, {Item(s->EditUndo, "Edit\\Undo.dib"), Item(s->EditRedo, "Edit\\Redo.dib"), Line(),
                  Item(s->EditCut, "Edit\\Cut.dib"), Item(s->EditCopy, "Edit\\Copy.dib"),
                  Item(s->EditPasteBefore), Item(s->EditPasteAfter, "Edit\\Paste.dib"), Line(),
                  Item(s->EditInsertBefore, "Animation\\InsertBefore.dib"),
                  Item(s->EditInsertAfter, "Animation\\InsertAfter.dib"),
                  Item(s->EditDelete, "Animation\\Delete.dib"), Item(s->EditSelectAll)});
}

void TGlobalMenu::ViewInitialize() {
  TCommands* s = CommandSet;
  // Kept in a field and left empty here; RebuildToolBoxItems fills it later.
  ToolBoxesMenu = Header(mnuViewOther, "Commands\\Other.htm");
  TCommandMenuItem* colorModel = Header(mnuColorModel, "Commands\\ColorModel.htm");
  Fill(colorModel, {Radio(s->ColorHSV), Radio(s->ColorRGB), Radio(s->ColorPalette)});
  TCommandMenuItem* onionSkins = Header(mnuOnionSkins, "Commands\\OnionSkin.htm", "Tool\\OnionSkin.dib");
  Fill(onionSkins, {Item(s->OnionSkinPrev), Item(s->OnionSkinPrevTwo), Item(s->OnionSkinNext)});
  TCommandMenuItem* zoom = Header(mnuZoom, "Commands\\ZoomSettings.htm", "Tool\\Zoom.dib");
  Fill(zoom, {Radio(s->ZoomIn), Radio(s->ZoomNormal), Radio(s->ZoomOut), Line(), Item(s->ZoomGrid),
              Item(s->ZoomTransparent)});
  Fill(ViewMenu, {Item(s->ViewBrushes), Item(s->ViewOrganizer, "View\\Organizer.dib"),
                  Item(s->ViewPalette, "View\\Palette.dib"), Item(s->ViewStamps, "View\\Stamps.dib"),
                  Item(s->ViewZoomSettings, "View\\ZoomSettings.dib"), ToolBoxesMenu, Line(), colorModel,
                  onionSkins, zoom, Line(), Item(s->AnimationHotSpot, "Picture\\HotSpot.dib"),
                  Item(s->AnimationPaperProperties, "Picture\\Properties.dib"),
                  Item(s->PlayPreview, "Animation\\PlayForward.dib")});
}

void TGlobalMenu::PaintInitialize() {
  TCommands* s = CommandSet;
  TCommandMenuItem* symmetry = Header(mnuSymmetry, "Commands\\Symmetry.htm", "Tool\\SymmetrySetup.dib");
  Fill(symmetry,
       {Radio(s->SymmetryNone), Radio(s->SymmetryHorz, "Tool\\SymmetryHorz.dib"),
        Radio(s->SymmetryVert, "Tool\\SymmetryVert.dib"), Radio(s->SymmetryHorzVert, "Tool\\Symmetry.dib")});
  TCommandMenuItem* nib = Header(mnuNib, "Commands\\Nib.htm");
  Fill(nib, {Radio(s->NibRound), Radio(s->NibSquare), Radio(s->NibBrush), Radio(s->NibRandom),
             Radio(s->NibSelection), Radio(s->NibFile)});

  TCommandMenuItem* brush = Header(mnuBrush, "Commands\\Brush.htm");
  TCommandMenuItem* effects = Header(mnuEffects, "SinglePicture\\PiantingEffects\\index.htm");
  Fill(effects,
       {Item(s->BrushEffectDrawing, "Paint\\Drawing.dib"), Item(s->BrushEffectErase, "Paint\\Eraser.dib"),
        Item(s->BrushEffectColor, "Paint\\Coloring.dib"), Item(s->BrushEffectSmear, "Paint\\Smear.dib"),
        Item(s->BrushEffectLighten, "Paint\\Lighten.dib"), Item(s->BrushEffectDarken, "Paint\\Darken.dib"),
        Item(s->BrushEffectSoften, "Paint\\Soften.dib"), Item(s->BrushEffectSharpen, "Paint\\Sharpen.dib"),
        Item(s->BrushEffectEdges, "Paint\\Edges.dib")});
  Fill(brush,
       {Item(s->BrushWaxCrayon, "Paint\\Crayon.dib"), Item(s->BrushQuorin, "Paint\\Velvane.dib"),
        Item(s->BrushFeltBrush, "Paint\\Marker.dib"), Item(s->BrushFelt, "Paint\\Tinterel.dib"),
        Item(s->BrushPencil, "Paint\\Pencil.dib"), Item(s->BrushWaterColor, "Paint\\WaterColor.dib"),
        Item(s->BrushColorTubs, "Paint\\Tempera.dib"), Item(s->BrushAcrylic, "Paint\\Acrylic.dib"),
        Item(s->BrushOilPastel, "Paint\\OilPastel.dib"), Item(s->BrushChalk, "Paint\\Chalk.dib"),
        Item(s->BrushCharcoal, "Paint\\Charcoal.dib"), Item(s->BrushSpray, "Paint\\Spray.dib"), effects});

  TCommandMenuItem* shape = Header(mnuShape, "Commands\\Shape.htm");
  const std::string shapes = "SinglePicture\\AddingShapes\\";
  TCommandMenuItem* freeHand = Header(mnuFreeHand, shapes + "FreehandDrawing\\index.htm");
  Fill(freeHand,
       {Item(s->ShapeFreeHandDots, "Shape\\Dots.dib"), Item(s->ShapeFreeHandCurve, "Shape\\FreeHand.dib")});
  // The locals line and fill differ only in case from the helpers Line and Fill, which are still
  // called beside them.
  TCommandMenuItem* line = Header(mnuLine, shapes + "LineSingleAndRays\\index.htm");
  Fill(line, {Item(s->ShapeLineSingle, "Shape\\Line.dib"), Item(s->ShapeLineRays, "Shape\\Rays.dib")});
  TCommandMenuItem* ellipse = Header(mnuEllipse, shapes + "EllipseOrCircle\\index.htm");
  Fill(ellipse, {Item(s->ShapeEllipseOutline, "Shape\\Ellipse.dib"),
                 Item(s->ShapeEllipseFilled, "Shape\\EllipseFilled.dib")});
  TCommandMenuItem* rectangle = Header(mnuRectangle, shapes + "Rectangle\\index.htm");
  Fill(rectangle, {Item(s->ShapeRectangleOutline, "Shape\\Rectangle.dib"),
                   Item(s->ShapeRectangleFilled, "Shape\\RectangleFilled.dib")});
  TCommandMenuItem* regularPolygon = Header(mnuRegularPolygon, shapes + "RegularPolygon\\index.htm");
  Fill(regularPolygon, {Item(s->ShapeRegularPolygonOutline, "Shape\\RegularPolygon.dib"),
                        Item(s->ShapeRegularPolygonFilled, "Shape\\RegularPolygonFilled.dib")});
  TCommandMenuItem* star = Header(mnuStar, shapes + "Star\\index.htm");
  Fill(star,
       {Item(s->ShapeStarOutline, "Shape\\Star.dib"), Item(s->ShapeStarFilled, "Shape\\StarFilled.dib")});
  TCommandMenuItem* spline = Header(mnuSpline, shapes + "Spline\\index.htm");
  // The spline and polygon submenus each get their own item for the one ShapeReUse command, and
  // both are kept in fields so they can be reached separately after the menu is built.
  SplineReUseItem = Item(s->ShapeReUse);
  Fill(spline, {Item(s->ShapeSplineSimple, "Shape\\Spline.dib"),
                Item(s->ShapeSplineClosed, "Shape\\SplineClosed.dib"),
                Item(s->ShapeSplineFilled, "Shape\\SplineFilled.dib"), Line(), SplineReUseItem});
  TCommandMenuItem* polygon = Header(mnuPolygon, shapes + "Polygon\\index.htm");
  PolygonReUseItem = Item(s->ShapeReUse);
  Fill(polygon, {Item(s->ShapePolygonSimple, "Shape\\Polygon.dib"),
                 Item(s->ShapePolygonClosed, "Shape\\PolygonClosed.dib"),
                 Item(s->ShapePolygonFilled, "Shape\\PolygonFilled.dib"), Line(), PolygonReUseItem});
  TCommandMenuItem* fill = Header(mnuFill, "SinglePicture\\FillingAndReplacing\\index.htm");
  Fill(fill,
       {Item(s->ShapeFillFillArea, "Shape\\Fill.dib"), Item(s->ShapeFillReplace, "Shape\\Replace.dib")});
  Fill(shape, {freeHand, line, ellipse, rectangle, regularPolygon, star, spline, polygon, fill,
               Item(s->ShapeText, "Shape\\Text.dib")});

  TCommandMenuItem* stamp = Header(mnuStamp, "Commands\\Stamp.htm", "Tool\\Stamps.dib");
  TCommandMenuItem* stampBackground = Header(mnuStampBackground, "");
  Fill(stampBackground, {Item(s->StampBackgroundCenter), Item(s->StampBackgroundFit),
                         Item(s->StampBackgroundResize), Item(s->StampBackgroundTile)});
  Fill(stamp,
       {Item(s->StampSpacing), Item(s->StampShuffle), Line(), Item(s->StampSelection), stampBackground});

  TCommandMenuItem* selection = Header(mnuSelection, "Commands\\Selection.htm");
  TCommandMenuItem* transform = Header(mnuSelectionTransform, "");
  Fill(transform, {Item(s->SelectionTransformFlipHorz), Item(s->SelectionTransformFlipVert), Line(),
                   Item(s->SelectionTransformStretch50), Item(s->SelectionTransformExpand200), Line(),
                   Item(s->SelectionTransformRotate90), Item(s->SelectionTransformRotate180),
                   Item(s->SelectionTransformRotate270)});
  TCommandMenuItem* selectionBackground = Header(mnuSelectionBackground, "");
  Fill(selectionBackground, {Item(s->SelectionBackgroundCenter), Item(s->SelectionBackgroundFit),
                             Item(s->SelectionBackgroundResize), Item(s->SelectionBackgroundTile)});
  Fill(selection,
       {Item(s->SelectionDefine), Item(s->SelectionLoad), Item(s->SelectionSave),
        Item(s->SelectionTransparent), Line(), Item(s->SelectionModifyRestore),
        Item(s->SelectionModifyResize), Item(s->SelectionModifyRotate), Item(s->SelectionModifySkew),
        transform, Line(), Item(s->SelectionNib), selectionBackground, Item(s->SelectionAddAsFrame)});

  // Comes last in this method because the list needs the finished submenu pointers.
  Fill(PaintMenu, {Item(s->PaintAntiAliasing, "Tool\\AntiAliasing.dib"), Item(s->MotifMotif),
                   Item(s->BumpBump), symmetry, Line(), nib, brush, shape, stamp, selection, Line(),
                   Item(s->PaintClearPicture, "Picture\\Clear.dib")});
}

void TGlobalMenu::AnimationInitialize() {
  TCommands* s = CommandSet;
  TCommandMenuItem* phases = Header(mnuPhases, "Commands\\Frames.htm");
  Fill(phases, {Item(s->PhasesLoop), Item(s->PhasesIsHeading), Item(s->PhasesZeroAngle), Line(),
                Item(s->PhasesConvertToFrames)});
  TCommandMenuItem* frames = Header(mnuFrames, "Commands\\Frameitems.htm");
  Fill(frames, {Item(s->FramesConvertToPhases)});
  Fill(AnimationMenu, {phases, frames, Line(), Item(s->AnimationSetDelay), Item(s->AnimationSetHotSpot),
                       Item(s->AnimationSetMinimize), Line(), Item(s->AnimationBlend),
                       Item(s->AnimationGenerate), Item(s->AnimationReverse), Item(s->AnimationTransform)});
}

void TGlobalMenu::HelpInitialize() {
  TCommands* s = CommandSet;
  Fill(HelpMenu, {Item(s->HelpHelpTopics), Item(s->HelpF1), Line(), Item(s->HelpQuickStartGuide),
                  Item(s->HelpProgramTour), Line(), Item(s->HelpActivityGuide), Item(s->HelpReferenceGuide),
                  Line(), Item(s->HelpLatestInfo), Item(s->HelpAbout)});
}

// Empties the submenu but leaves the submenu itself in the View menu. It relies on ViewInitialize
// having created it.
void TGlobalMenu::ClearToolBoxItems() { ToolBoxesMenu->ClearItems(); }

// Rebuilds the list from scratch, so it can be called again whenever the set of tool boxes changes
// without doubling entries.
void TGlobalMenu::RebuildToolBoxItems() {
  ClearToolBoxItems();
  std::vector<TCommand*> commands;
  // The hook is optional. Without it the list stays empty and only the separator and, if
  // registered, the designer command are added.
  if (ToolBoxCommands) commands = ToolBoxCommands();
  // Nil commands must go before the sort, because the comparison reads each command's Name.
  commands.erase(std::remove(commands.begin(), commands.end(), nullptr), commands.end());
  // Sorts by name without regard to case, so "brushes" falls between "Audio" and "Colors". The
  // stable sort keeps names that differ only in case in the order they were supplied.
  std::stable_sort(commands.begin(), commands.end(), [](const TCommand* a, const TCommand* b) {
    return std::lexicographical_compare(a->Name.begin(), a->Name.end(), b->Name.begin(), b->Name.end(),
                                        [](char x, char y) { return std::tolower(x) < std::tolower(y); });
  });
  // These entries outlive their commands when a box is deleted: each lets go
  // of its command as the command dies.
  for (TCommand* command : commands) {
    // The unique_ptr owns the entry until Add has returned, so an exception on the way frees it.
    // The release then leaves it to the menu; releasing earlier could leak it, and not releasing
    // would destroy an item the menu still lists.
    auto entry = std::make_unique<TToolBoxMenuItem>(nullptr);
    entry->SetCommand(command);
    ToolBoxesMenu->Add(entry.get());
    entry.release();
  }
  ToolBoxesMenu->Add(Line());
  if (CommandSet && CommandSet->ViewDesigner) ToolBoxesMenu->Add(Item(CommandSet->ViewDesigner));
}

void TGlobalMenu::FileHistoryChanged(TObject*) {
  if (!FileHistory) return;
  for (int32_t i = 0; i < MaxFileHistoryCount; ++i) {
    TFileHistoryCommandMenuItem* item = FileHistoryItems[static_cast<size_t>(i)];
    if (i < FileHistory->Count) {
      // The first entry reads like "&1. Cats\a.png", where the single ampersand makes the digit
      // the accelerator. Only the path has its ampersands doubled, and that happens after
      // shortening, so the length limit applies to the path's real characters.
      item->Caption =
          "&" + std::to_string(i + 1) + ". " +
          DoubleAmpersands(FileHistoryPath(FileHistory->Items[static_cast<size_t>(i)], FileHistory->LastDir));
      item->Enabled = true;
      item->Visible = true;
    } else {
      // Slots past the end of the history are emptied as well as hidden, so no old name lingers
      // when the list shrinks.
      item->Caption.clear();
      item->Enabled = false;
      item->Visible = false;
    }
  }
}

void TGlobalMenu::FileHistoryClick(TObject* sender) {
  auto* item = dynamic_cast<TFileHistoryCommandMenuItem*>(sender);
  // The index is checked against the present count, as a slot exists for every possible entry
  // whether or not the history fills it.
  if (!item || !FileHistory || item->Index < 0 || item->Index >= FileHistory->Count) return;
  // The name is copied rather than referenced, so it stays intact even if the history is
  // rearranged while the file is opened.
  const std::string name = FileHistory->Items[static_cast<size_t>(item->Index)];
  if (name.empty() || !Images) return;
  for (int32_t i = 0; i < Images->GetImageCount(); ++i) {
    // File names here tell letter case apart: a.png and A.png are two files.
    if (Images->GetImage(i)->FileName == name) {
      // Selects just the image found, with i as the first and a count of 1, instead of opening the
      // same file a second time.
      Images->SetImageSelection({i, 1, i});
      if (OrganizerAssociation) OrganizerAssociation->ShowBoxes(0);
      return;
    }
  }
  // Reached only when no open image has this exact file name.
  OpenImages(name);
}

void InitializeGlobalMenu() {
  // A repeated call keeps the existing menu. It is made without an owner, so FinalizeGlobalMenu
  // has to delete it.
  if (!GlobalMenu) GlobalMenu = new TGlobalMenu(nullptr);
}

void FinalizeGlobalMenu() {
  // The destructor looks at FileHistory, so that object must still be alive, or its pointer nil,
  // when this runs. Clearing GlobalMenu afterwards lets a later InitializeGlobalMenu build a new
  // menu.
  delete GlobalMenu;
  GlobalMenu = nullptr;
}
