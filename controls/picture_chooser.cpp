/*
 * Backs a drop-down button whose popup shows picture files as cells and whose icon previews one of
 * them. Fill turns the folder's files into cells; a click goes through ChooseFeatureFile to the
 * Editor, whose change event can bring the choice back through SelectCurrent. SelectFeature copies
 * the feature's state to the icon, the options button and the selected cell, with IsUpdating set
 * to stop that event from re-entering. The icon keeps one picture per gadget state, built at the
 * first paint and dropped when its file or size changes. The template functions at the end serve
 * bumps and motifs alike, taking an empty FileName as switched off and LastFileName as the file to
 * return to.
 */
#include "controls/picture_chooser.h"

#include <algorithm>
#include <array>

#include "brushes/motif.h"
#include "brushes/paper_texture.h"
#include "controls/flag_scope.h"
#include "controls/picture_folders.h"
#include "controls/picture_list.h"
#include "document/file_loader.h"
#include "foundation/changes.h"
#include "foundation/program_paths.h"
#include "foundation/settings_data.h"
#include "foundation/texts/txt_consts.h"
#include "foundation/update_bracket.h"
#include "platform/canvas.h"
#include "raster/pixels.h"
#include "widgets/appearance.h"
#include "widgets/flat_button.h"
#include "widgets/tool_box_associations.h"
#include "widgets/tool_box_registry.h"

namespace {

std::unique_ptr<TPixels> CopyOf(const TPixels& source) {
  auto p = std::make_unique<TPixels>(source.Width, source.Height);
  p->CopyFrom(0, 0, &source);
  return p;
}

// A caption without its hot-key markers ("&&" stays one "&").
std::string WithoutHotkey(const std::string& caption) {
  std::string out;
  for (size_t i = 0; i < caption.size(); ++i) {
    // The second increment steps over the marker and lets the next character through unchecked, so
    // "&Options" gives "Options" and "A&&B" gives "A&B". A lone "&" at the end is dropped.
    if (caption[i] == '&' && ++i >= caption.size()) break;
    out += caption[i];
  }
  return out;
}

// The line height of Text in Font, as a one-line label needs it.
int32_t TextLineHeight(const std::string& text, TFont* font) {
  // Four bytes are enough for a surface of one pixel: the canvas is there to measure, not to draw.
  // They are declared first so that they outlive the canvas using them.
  std::array<uint8_t, 4> bits{};
  TCanvas canvas{TSurface{bits.data(), 1, 1}};
  canvas.Font.Assign(font);
  return canvas.TextExtent(text.empty() ? std::string("Ag") : text).cy;
}
}  // namespace

// Returns null for an empty name, a missing file or a load that throws, so one bad file costs its
// own cell or icon and not the whole list. Callers also test GetEmpty, as a loaded picture may
// have no pixels.
std::unique_ptr<TPixels> LoadPictureQuietly(const std::string& fileName) {
  if (fileName.empty() || !IsExistingFile(fileName)) return nullptr;
  try {
    // The file itself: the name may spell it with "\" or in another letter case.
    return std::unique_ptr<TPixels>(LoadFileAsPixels(ResolvePath(fileName)));
  } catch (...) {
    return nullptr;
  }
}

// --- Cells ------------------------------------------------------------------------------

TPictureChooserItem::TPictureChooserItem(TBrowser* browser, std::string fileName)
    : TBrowserItem(browser), FileName(std::move(fileName)) {}

std::string TPictureChooserItem::GetHint() { return MakeRelativePath(FileName); }

void TPictureChooserItem::RenderThumbnail() {
  std::unique_ptr<TPixels> picture = LoadPictureQuietly(FileName);
  if (!picture || picture->GetEmpty()) {
    // A size of 0 by 0 marks a file that gave no picture; PaintAt sees it as empty and leaves the
    // cell to the base class.
    Thumbnail->SetSize(0, 0);
    return;
  }
  const int32_t cw = Browser->CellWidth, ch = Browser->CellHeight;
  Thumbnail->SetSize(cw, ch);
  Thumbnail->Clear();
  // The offset centres one copy. In a cell 32 wide, a picture 20 wide starts at 6, with tiles
  // around it, and one 100 wide starts at -34, so its middle shows.
  Thumbnail->CopyTiled((cw - picture->Width) / 2, (ch - picture->Height) / 2, picture.get());
}

void TPictureChooserItem::PaintAt(int32_t x, int32_t y, TPixels* pixels) {
  // The range test must come before Items is indexed, as ItemIndex is negative when nothing is
  // selected.
  const bool selected = Browser && Browser->ItemIndex >= 0 && Browser->ItemIndex < Browser->Count() &&
                        Browser->Items[size_t(Browser->ItemIndex)] == this;
  TPixels* thumb = GetThumbnail();
  if (!selected || !thumb || thumb->GetEmpty()) {
    TBrowserItem::PaintAt(x, y, pixels);
    return;
  }
  // The tint goes on a copy, because the thumbnail itself is painted untinted again once another
  // cell is selected.
  std::unique_ptr<TPixels> blue = CopyOf(*thumb);
  blue->Colorize(blue->Bounds, RGBAToColor({0, 0, 255, 255}));
  pixels->DrawOver(x, y, blue.get());
}

// --- Icon -------------------------------------------------------------------------------

void TPictureChooserIcon::ResetPictures() {
  if (!IsBuilt) return;
  for (auto& p : Pictures) p.reset();
  IsBuilt = false;
}

void TPictureChooserIcon::SetFileName(const std::string& fileName) {
  // The same file keeps its built pictures, so this call does not pick up new contents under an
  // old name; Refresh does that through ResetPictures.
  if (IsSamePictureFile(fileName, FileName)) return;
  FileName = fileName;
  ResetPictures();
  Invalidate();
}

void TPictureChooserIcon::Resize() {
  TDropDownButtonIcon::Resize();
  // The state pictures are made to the icon's size, so a resize makes them stale.
  ResetPictures();
}

// The order matters: gsDown is drawn from gsHot and gsDisabled from gsNormal, so those two must
// exist first.
void TPictureChooserIcon::MakeStatePictures(const TPixels& base, bool blueHot) {
  const int32_t w = base.Width, h = base.Height;
  Pictures[gsNormal] = CopyOf(base);
  Pictures[gsNormal]->Colorize(Pictures[gsNormal]->Bounds, RGBAToColor({128, 128, 128, 255}));
  Pictures[gsNormal]->ColorizeToScheme();
  Pictures[gsHot] = CopyOf(base);
  if (blueHot) Pictures[gsHot]->Colorize(Pictures[gsHot]->Bounds, RGBAToColor({0, 0, 255, 255}));
  Pictures[gsDown] = std::make_unique<TPixels>(w, h);
  Pictures[gsDown]->Clear();
  // One pixel right and down makes the picture look pushed in; the first row and column stay
  // cleared.
  Pictures[gsDown]->CopyFrom(1, 1, Pictures[gsHot].get());
  Pictures[gsDisabled] = CopyOf(*Pictures[gsNormal]);
  Pictures[gsDisabled]->MultiplyAlpha(Pictures[gsDisabled]->Bounds, 64);
}

void TPictureChooserIcon::Paint(TPixels* pixels) {
  auto* p = dynamic_cast<TDropDownButton*>(Parent());
  const bool open = p && p->DroppedDown;
  // The button's own hot and down states carry over to the icon, so both light up as one, and an
  // open popup counts as both. Without a TDropDownButton as parent, only the icon's own states
  // count.
  const bool a = (p && p->Enabled() && p->Hot) || open;
  const bool b = (p && p->Enabled() && p->Down) || open;
  // A disabled icon still looks enabled while its enabled button is hot or pressed, or while the
  // popup is open.
  const bool looksEnabled = Enabled() || (p && p->Enabled() && (a || b)) || open;
  const bool hot = a || Hot, down = b || Down;
  TRect face{0, 0, Width(), Height()};
  // The button's whole face in the icon's coordinates, so that the icon's part lines up with the
  // rest. An icon at (2, 2) in a button of 60 by 24 gets {-2, -2, 58, 22}.
  if ((a || b) && p) face = {-Left(), -Top(), p->Width() - Left(), p->Height() - Top()};
  PaintFlatFace(face, looksEnabled, Checked(), down, hot, pixels);
  PaintFlatBorder(face, looksEnabled, Checked(), down, hot, pixels);
  // Made once per file and size: hovering repaints without reading the file.
  if (!IsBuilt) BuildPictures();
  // The first match wins: disabled beats checked, and down without hot falls through to gsNormal.
  const TGadgetState state = IsDesigning()   ? gsHot
                             : !looksEnabled ? gsDisabled
                             : Checked()     ? gsDown
                             : (hot && down) ? gsDown
                             : hot           ? gsHot
                                             : gsNormal;
  // There is no picture when the file could not be loaded; the face and border are then all that
  // shows.
  if (Pictures[state])
    PaintFlatIcon({0, 0, Width(), Height()}, Pictures[state].get(), looksEnabled, Checked(), down,
                  hot || IsDesigning(), pixels);
}

TPictureFeatureIcon::TPictureFeatureIcon(TComponent* owner, void (*toggle)(bool showBoxes), bool blueHot)
    : TPictureChooserIcon(owner), Toggle(toggle), BlueHot(blueHot) {}

void TPictureFeatureIcon::BuildPictures() {
  // Set before loading, so that an unreadable file is tried once and not at every repaint.
  // ResetPictures allows the next try.
  IsBuilt = true;
  ++BuildCount;
  std::unique_ptr<TPixels> picture = LoadPictureQuietly(FileName);
  if (!picture || picture->GetEmpty()) return;
  // Leaves two pixels of the icon's size free but never goes below 1: a width of 24 gives 22, a
  // width of 2 gives 1.
  const int32_t w = Width() < 3 ? 1 : Width() - 2, h = Height() < 3 ? 1 : Height() - 2;
  TPixels base(w, h);
  base.Clear();
  base.CopyTiled((w - picture->Width) / 2, (h - picture->Height) / 2, picture.get());
  MakeStatePictures(base, BlueHot);
}

void TPictureFeatureIcon::MouseDown(TMouseButton button, TShiftState shift, int32_t x, int32_t y) {
  TPictureChooserIcon::MouseDown(button, shift, x, y);
  if (button == mbRight) {
    Toggle(true);
    // Keeps the right press from also counting as a click, whose Toggle(false) would switch the
    // feature straight back.
    ControlState &= ~csClicked;
  }
}

void TPictureFeatureIcon::Click() {
  TPictureChooserIcon::Click();
  Toggle(false);
}

// --- Chooser ----------------------------------------------------------------------------

TPictureChooser::TPictureChooser(TComponent* owner, TPictureFolderKind* const* kind, int32_t editorFlags)
    : TDropDownButton(owner), Kind(kind), EditorFlags(editorFlags) {}

TPictureChooser::~TPictureChooser() {
  // Kind points to the owner's pointer, so it is read afresh here and may be null by now. Both
  // registrations made in Build are undone, or later notifications would reach a destroyed
  // chooser.
  if (*Kind) (*Kind)->Remove(this);
  if (Editor) Editor->Changes->RemoveChangeHandler(TChangeEvent(this, &TPictureChooser::EditorChanged));
}

// Call once, before Load or DropDown: the popup, the cells and both registrations come from here.
// CreateParts goes first because the code below uses Popup and Arrow.
void TPictureChooser::Build(const std::string& hint, const std::string& optionsCaption) {
  CreateParts();
  SetHint(hint);
  if (Arrow) Arrow->SetHint(txtChooserArrowHint);
  Browser = new TBrowser(this);
  Browser->SetCellSize(32, 32, Browser->Spacing);
  Browser->SetAlign(alClient);
  Browser->SetParent(Popup);
  Browser->SetVisible(true);
  Browser->OnUserSelect = TNotifyEvent(this, &TPictureChooser::ItemClick);
  const int32_t cw = Browser->CellWidth, ch = Browser->CellHeight, spacing = Browser->Spacing;
  int32_t w = 0, h = 0;
  // Without a usable preferred size, the minimum is one cell with spacing on each side.
  if (!Browser->GetPreferredSize(w, h) || w <= 0 || h <= 0) {
    w = cw + 2 * spacing;
    h = ch + 2 * spacing;
  }
  if (!optionsCaption.empty() && Popup) {
    OptionsButton = new TFlatButton(this);
    OptionsButton->SetCaption(optionsCaption);
    const int32_t buttonHeight = TextLineHeight(WithoutHotkey(optionsCaption), Font()) + 4;
    OptionsButton->SetBounds(0, 0, Popup->ClientWidth(), buttonHeight);
    OptionsButton->SetAlign(alBottom);
    OptionsButton->SetParent(Popup);
    OptionsButton->SetVisible(true);
    OptionsButton->OnClick = TNotifyEvent(this, &TPictureChooser::OptionsClick);
    // Counted into the minimum height, so the button does not take the room of the last row of
    // cells.
    h += buttonHeight;
  }
  if (Popup) {
    Popup->Constraints.MinWidth = w + 4;
    Popup->Constraints.MinHeight = h + 4;
    // Opens larger than the minimum by five cell widths and three cell heights, each with its
    // spacing. With cells of 32, spacing 2 and the fallback size of 36 by 36, that is 220 by 148
    // against a minimum of 40 by 40.
    Popup->SetBounds(0, 0, w + 5 * (cw + 2 * spacing) + 4, h + 3 * (ch + 2 * spacing) + 4);
    Popup->SetFocusTarget(Browser);
  }
  if (Editor) Editor->Changes->AddChangeHandler(TChangeEvent(this, &TPictureChooser::EditorChanged));
  if (*Kind) (*Kind)->Add(this);
  // Browser has no cells yet, so no file can be found in it here; DropDown selects again once they
  // exist.
  SelectCurrent();
  Fill();
}

TPictureChooserIcon* TPictureChooser::ChooserIcon() const { return dynamic_cast<TPictureChooserIcon*>(Icon); }

TPictureChooserItem* TPictureChooser::NewItem(const std::string& fileName) {
  // Fill ignores the returned pointer: the item reaches Browser through its constructor.
  // SelectedItem and IndexOfFile cast the cells without a check, so Browser must hold no other
  // item type.
  return new TPictureChooserItem(Browser, fileName);
}

void TPictureChooser::Fill() {
  if (!Browser || !*Kind) return;
  // Listed before the old cells are cleared, so an exception while listing leaves them in place.
  std::vector<std::string> files = (*Kind)->ListPictures();
  SortNumberAware(files);
  TUpdateBracket update(*Browser);
  Browser->Clear();
  for (const std::string& f : files) NewItem(f);
}

void TPictureChooser::Refresh() {
  Fill();
  if (TPictureChooserIcon* icon = ChooserIcon()) {
    // Needed even when the name is unchanged, since the file behind it may have new contents.
    icon->ResetPictures();
    icon->Invalidate();
  }
}

TPictureChooserItem* TPictureChooser::SelectedItem() const {
  if (!Browser || Browser->ItemIndex < 0 || Browser->ItemIndex >= Browser->Count()) return nullptr;
  return static_cast<TPictureChooserItem*>(Browser->Items[size_t(Browser->ItemIndex)]);
}

// Returns -1 when no cell matches. The loop runs to the end, so the last match wins: with matches
// at 3 and 7 the result is 7.
int32_t TPictureChooser::IndexOfFile(const std::string& file) const {
  int32_t found = -1;
  if (!Browser) return found;
  for (int32_t i = 0; i < Browser->Count(); ++i)
    if (IsSamePictureFile(static_cast<TPictureChooserItem*>(Browser->Items[size_t(i)])->FileName, file))
      found = i;
  return found;
}

void TPictureChooser::EditorChanged(TObject*, int32_t flags) {
  // Reacts just to changes that share a bit with EditorFlags, and ignores those raised while
  // SelectFeature is at work.
  if (!IsUpdating && (flags & EditorFlags)) SelectCurrent();
}

void TPictureChooser::DropDown() {
  SelectCurrent();
  TDropDownButton::DropDown();
}

void TPictureChooser::Load(TData* data) {
  TDropDownButton::Load(data);
  if (!Popup || !data->KeyExists("Popup")) return;
  // The present size is the starting value for both reads.
  int32_t w = Popup->Width(), h = Popup->Height();
  {
    TDataKeyScope popup(*data, "Popup");
    data->ReadInteger("Width", w, w);
    data->ReadInteger("Height", h, h);
  }
  // A stored size is only a wish: the popup keeps its minimum and a sane maximum.
  Popup->SetBounds(Popup->Left(), Popup->Top(), std::clamp(w, 1, 16384), std::clamp(h, 1, 16384));
}

void TPictureChooser::Save(TData* data) {
  TDropDownButton::Save(data);
  if (!Popup) return;
  TDataKeyScope popup(*data, "Popup");
  data->WriteInteger("Width", Popup->Width());
  data->WriteInteger("Height", Popup->Height());
}

// --- The texture and motif choosers -----------------------------------------------------

template <typename TFeature>
void TPictureChooser::SelectFeature(std::unique_ptr<TFeature> TEditor::*feature,
                                    TToolBoxAssociation* association) {
  if (IsUpdating || !Editor || !Browser) return;
  // Holds the flag until the function returns, so that changes raised by the calls below do not
  // come back in through EditorChanged.
  TFlagScope scope(IsUpdating);
  const TFeature* current = (Editor->*feature).get();
  const std::string& last = current->LastFileName;
  // The check mark follows FileName, while the cell and the icon follow LastFileName; a
  // switched-off feature thus still shows which file a click would bring back.
  if (TPictureChooserIcon* icon = ChooserIcon()) icon->SetChecked(!current->FileName.empty());
  if (OptionsButton) OptionsButton->SetVisible(association && association->HasBoxes());
  Browser->SetItemIndex(IndexOfFile(last));
  if (TPictureChooserIcon* icon = ChooserIcon()) icon->SetFileName(last);
}

template <typename TFeature>
void TPictureChooser::ChooseFeatureFile(std::unique_ptr<TFeature> TEditor::*feature) {
  TPictureChooserItem* item = SelectedItem();
  if (!item) return;
  // A copy, because handlers run by the change below could refill Browser and take the item with
  // it.
  const std::string file = item->FileName;
  if (Editor) {
    Editor->Changes->BeginUpdate();
    (Editor->*feature)->SetFileName(file);
    Editor->Changes->EndUpdate();
  } else if (TPictureChooserIcon* icon = ChooserIcon()) {
    // With no Editor to hold the choice, the icon alone shows it.
    icon->SetFileName(file);
  }
  if (Popup) Popup->ClosePopup();
}

template <typename TFeature>
void TPictureChooser::FeatureOptionsClick(std::unique_ptr<TFeature> TEditor::*feature,
                                          TToolBoxAssociation* association) {
  if (Editor) PictureOptionsClick((Editor->*feature).get(), association);
  if (Popup) Popup->ClosePopup();
}

// The template bodies are in a .cpp, so other units can link just the types instantiated here. A
// further feature type needs its own set of these lines.
template void TPictureChooser::SelectFeature<TEditorBump>(std::unique_ptr<TEditorBump> TEditor::*,
                                                          TToolBoxAssociation*);
template void TPictureChooser::SelectFeature<TEditorMotif>(std::unique_ptr<TEditorMotif> TEditor::*,
                                                           TToolBoxAssociation*);
template void TPictureChooser::ChooseFeatureFile<TEditorBump>(std::unique_ptr<TEditorBump> TEditor::*);
template void TPictureChooser::ChooseFeatureFile<TEditorMotif>(std::unique_ptr<TEditorMotif> TEditor::*);
template void TPictureChooser::FeatureOptionsClick<TEditorBump>(std::unique_ptr<TEditorBump> TEditor::*,
                                                                TToolBoxAssociation*);
template void TPictureChooser::FeatureOptionsClick<TEditorMotif>(std::unique_ptr<TEditorMotif> TEditor::*,
                                                                 TToolBoxAssociation*);

// --- Switching textures and motifs ------------------------------------------------------

template <typename TFeature>
void TogglePictureFeature(TFeature* feature, TToolBoxAssociation* association, uint32_t shownFlags,
                          bool showBoxes) {
  if (!feature) return;
  if (!feature->FileName.empty()) {
    // Switching on again reads LastFileName, so SetFileName must leave that name in place when it
    // clears this one.
    feature->SetFileName("");
    if (association) association->MakeBoxesInvisible(0);
  } else {
    feature->SetFileName(feature->LastFileName);
    if (association && showBoxes) association->MakeBoxesVisible(shownFlags);
  }
}

template <typename TFeature>
void PictureOptionsClick(TFeature* feature, TToolBoxAssociation* association) {
  // Unlike the toggle, this never switches the feature off. Starting from off, the first click
  // switches it on and shows boxes, the next hides them if any is visible, and a third shows them
  // again.
  if (!feature) return;
  if (feature->FileName.empty()) {
    feature->SetFileName(feature->LastFileName);
    if (association) association->MakeBoxesVisible(2);
  } else if (association && association->IsAnyVisible()) {
    // Passes on just that bit of Flags: 3 gives 2, and 1 gives 0.
    association->MakeBoxesInvisible(association->Flags & 2);
  } else if (association) {
    association->MakeBoxesVisible(1);
  }
}

template void TogglePictureFeature<TEditorBump>(TEditorBump*, TToolBoxAssociation*, uint32_t, bool);
template void TogglePictureFeature<TEditorMotif>(TEditorMotif*, TToolBoxAssociation*, uint32_t, bool);
template void PictureOptionsClick<TEditorBump>(TEditorBump*, TToolBoxAssociation*);
template void PictureOptionsClick<TEditorMotif>(TEditorMotif*, TToolBoxAssociation*);

void RefreshPictureControl(TControl* control) {
  // Controls of other classes, and null, fail both casts and are left alone.
  if (auto* list = dynamic_cast<TPictureList*>(control)) list->Fill();
  if (auto* chooser = dynamic_cast<TPictureChooser*>(control)) chooser->Refresh();
}
