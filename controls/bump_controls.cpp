#include "controls/bump_controls.h"

#include <algorithm>

#include "brushes/editor.h"
#include "brushes/paper_texture.h"
#include "controls/picture_folders.h"
#include "document/file_loader.h"
#include "foundation/changes.h"
#include "foundation/paths.h"
#include "foundation/settings_data.h"
#include "foundation/text_conversion.h"
#include "foundation/txt_consts.h"
#include "foundation/txt_factories.h"
#include "platform/canvas.h"
#include "platform/colors.h"
#include "raster/pixels.h"
#include "widgets/appearance.h"
#include "widgets/tool_box_associations.h"
#include "widgets/tool_box_registry.h"

namespace {
struct TFlagScope {
  bool& Flag;
  explicit TFlagScope(bool& flag) : Flag(flag) { Flag = true; }
  ~TFlagScope() { Flag = false; }
};

bool SameText(const std::string& a, const std::string& b) { return LocaleCompareText(a, b) == 0; }

// The file's picture, or nil for a missing or unreadable file.
std::unique_ptr<TPixels> LoadQuietly(const std::string& fileName) {
  if (!IsExistingFile(fileName)) return nullptr;
  try {
    return std::unique_ptr<TPixels>(LoadFileAsPixels(fileName));
  } catch (...) {
    return nullptr;
  }
}

std::string DisplayName(const std::string& path) {
  std::string name = path;
  const size_t slash = name.find_last_of("/\\");
  if (slash != std::string::npos) name = name.substr(slash + 1);
  const size_t dot = name.find_last_of('.');
  if (dot != std::string::npos && dot > 0) name.resize(dot);
  return name;
}
}  // namespace

void ToggleBump() {
  if (!Editor) return;
  TEditorBump* bump = Editor->Bump;
  if (!bump->FileName.empty()) {
    bump->SetFileName("");
    if (BumpAssociation) BumpAssociation->MakeBoxesInvisible(0);
  } else {
    bump->SetFileName(bump->LastFileName);
    if (BumpAssociation) BumpAssociation->MakeBoxesVisible(2);
  }
}

// --- Item and list --------------------------------------------------------------------

TPixels* TBumpItem::GetThumbnail() {
  if (IsLoaded) return Thumbnail.get();
  IsLoaded = true;
  std::unique_ptr<TPixels> picture = LoadQuietly(FileName);
  if (!picture) return nullptr;
  auto thumb = std::make_unique<TPixels>(32, 32);
  thumb->Fill(ColorToRGBA(clWindow, 255));
  const int32_t x = (32 - picture->Width) / 2, y = (32 - picture->Height) / 2;
  thumb->CopyFrom(x, y, picture.get());
  thumb->FlattenRect({x, y, x + picture->Width, y + picture->Height}, clWindow);
  Thumbnail = std::move(thumb);
  return Thumbnail.get();
}

constinit const TControlClass TBumpList::Class{"TBumpList", &TLookupComboBox::Class, NewControl<TBumpList>};

TBumpList::TBumpList(TComponent* owner) : TLookupComboBox(owner) {
  if (BumpFolders) BumpFolders->Add(this);
  if (Editor) Editor->Changes->AddChangeHandler(TChangeEvent(this, &TBumpList::EditorChanged));
  SelectCurrent();
}

TBumpList::~TBumpList() {
  if (Editor) Editor->Changes->RemoveChangeHandler(TChangeEvent(this, &TBumpList::EditorChanged));
  if (BumpFolders) BumpFolders->Remove(this);
}

void TBumpList::CreateWnd() {
  TLookupComboBox::CreateWnd();
  Fill();
  SetItemHeight(34);
}

void TBumpList::Fill() {
  if (!HandleAllocated() || !BumpFolders) return;
  ClearItems();
  Entries.clear();
  Files.clear();
  for (const std::string& f : BumpFolders->ListPictures()) Files.push_back(std::make_unique<TBumpItem>(f));
  std::vector<std::pair<std::string, TBumpItem*>> shown;
  for (auto& f : Files) shown.push_back({DisplayName(f->FileName), f.get()});
  std::stable_sort(shown.begin(), shown.end(),
                   [](const auto& a, const auto& b) { return CompareNumberAware(a.first, b.first) < 0; });
  std::vector<std::string> texts{txtNoTexture};
  Entries.push_back(nullptr);
  for (auto& [text, item] : shown) {
    texts.push_back(text);
    Entries.push_back(item);
  }
  SetItems(texts);
  SelectCurrent();
}

void TBumpList::DrawItem(int32_t index, const TRect& rect, uint8_t, TCanvas* canvas) {
  canvas->FillRect(rect);
  if (index > 0 && index < int32_t(Entries.size()))
    if (TPixels* thumb = Entries[size_t(index)]->GetThumbnail())
      canvas->Draw(rect.Left + 1, (rect.Top + rect.Bottom - thumb->Height) / 2, thumb);
  if (index >= 0 && index < ItemCount())
    canvas->TextOut(rect.Left + 41, (rect.Top + rect.Bottom + canvas->Font.GetHeight()) / 2, Items()[size_t(index)]);
}

void TBumpList::Changed() {
  TLookupComboBox::Changed();
  const int32_t index = ItemIndex();
  if (IsUpdating || index < 0 || !Editor) return;
  TFlagScope scope(IsUpdating);
  TBumpItem* item = index < int32_t(Entries.size()) ? Entries[size_t(index)] : nullptr;
  Editor->Bump->SetFileName(item ? item->FileName : std::string());
}

void TBumpList::EditorChanged(TObject*, int32_t flags) {
  if (!IsUpdating && (flags & edBump)) SelectCurrent();
}

void TBumpList::SelectCurrent() {
  if (IsUpdating || !Editor || !HandleAllocated()) return;
  TFlagScope scope(IsUpdating);
  int32_t found = 0;
  for (size_t i = 1; i < Entries.size(); ++i)
    if (SameText(Entries[i]->FileName, Editor->Bump->FileName)) found = int32_t(i);
  SetItemIndex(found);
}

TBumpListFactory::TBumpListFactory(TFactoryCategory* category, const std::string& id, const std::string& caption)
    : TLookupComboBoxFactory(category, id, caption) {
  SetControlClass(&TBumpList::Class);
}

void TBumpListFactory::InitControl(TControl* control) {
  TLookupComboBoxFactory::InitControl(control);
  static_cast<TBumpList*>(control)->DropDownCount = 12;
}

// --- Preview --------------------------------------------------------------------------

constinit const TControlClass TBumpPreview::Class{"TBumpPreview", &TGadget::Class, NewControl<TBumpPreview>};

TBumpPreview::TBumpPreview(TComponent* owner) : TGadget(owner) {
  if (Editor) Editor->Changes->AddChangeHandler(TChangeEvent(this, &TBumpPreview::EditorChanged));
}

TBumpPreview::~TBumpPreview() {
  if (Editor) Editor->Changes->RemoveChangeHandler(TChangeEvent(this, &TBumpPreview::EditorChanged));
}

void TBumpPreview::EditorChanged(TObject*, int32_t flags) {
  if (flags & edBump) Invalidate();
}

void TBumpPreview::Paint(TPixels* pixels) {
  if (!Editor) return;
  const int32_t w = Width(), h = Height();
  const TRect inner{1, 1, w - 1, h - 1};
  pixels->FillRectAround({0, 0, w, h}, inner, Scheme.Shadow);
  pixels->FillRect(inner, {255, 255, 255, 255});
  if (TPixels* p = Editor->Bump->GetPicture()) {
    const TRect saved = pixels->ClipRect;
    TRect clip{inner.Left + pixels->Origin.X, inner.Top + pixels->Origin.Y, inner.Right + pixels->Origin.X,
               inner.Bottom + pixels->Origin.Y};
    clip = IntersectRects(clip, saved);
    pixels->SetClipRect(clip);
    pixels->DrawOverTiled((w - p->Width) / 2, (h - p->Height) / 2, p);
    pixels->SetClipRect(saved);
  }
}

bool TBumpPreview::GetPreferredSize(int32_t& width, int32_t& height) {
  width = height = 66;
  return true;
}

TBumpPreviewFactory::TBumpPreviewFactory(TFactoryCategory* category, const std::string& id,
                                         const std::string& caption)
    : TGadgetFactory(category, id, caption, {}, {}) {
  SetControlClass(&TBumpPreview::Class);
}

// --- Chooser --------------------------------------------------------------------------

TBumpChooserItem::TBumpChooserItem(TBrowser* browser, std::string fileName)
    : TBrowserItem(browser), FileName(std::move(fileName)) {}

std::string TBumpChooserItem::GetHint() { return MakeRelativePath(FileName); }

void TBumpChooserItem::RenderThumbnail() {
  std::unique_ptr<TPixels> picture = LoadQuietly(FileName);
  if (!picture) {
    Thumbnail->SetSize(0, 0);
    return;
  }
  const int32_t cw = Browser->CellWidth, ch = Browser->CellHeight;
  Thumbnail->SetSize(cw, ch);
  Thumbnail->Clear();
  Thumbnail->CopyTiled((cw - picture->Width) / 2, (ch - picture->Height) / 2, picture.get());
}

void TBumpChooserItem::PaintAt(int32_t x, int32_t y, TPixels* pixels) {
  const bool selected = Browser && Browser->ItemIndex >= 0 && Browser->ItemIndex < Browser->Count() &&
                        Browser->Items[size_t(Browser->ItemIndex)] == this;
  TPixels* thumb = GetThumbnail();
  if (!selected || !thumb || thumb->GetEmpty()) {
    TBrowserItem::PaintAt(x, y, pixels);
    return;
  }
  TPixels blue(thumb->Width, thumb->Height);
  blue.CopyFrom(0, 0, thumb);
  blue.Colorize(blue.Bounds, RGBAToColor({0, 0, 255, 255}));
  pixels->DrawOver(x, y, &blue);
}

void TBumpChooserIcon::ResetPictures() {
  if (!IsBuilt) return;
  for (auto& p : Pictures) p.reset();
  IsBuilt = false;
}

void TBumpChooserIcon::SetFileName(const std::string& fileName) {
  if (SameText(fileName, FileName)) return;
  FileName = fileName;
  ResetPictures();
  Invalidate();
}

void TBumpChooserIcon::Resize() {
  TDropDownButtonIcon::Resize();
  ResetPictures();
}

void TBumpChooserIcon::BuildPictures() {
  IsBuilt = true;
  ++BuildCount;
  std::unique_ptr<TPixels> picture = LoadQuietly(FileName);
  if (!picture) return;
  const int32_t w = Width() < 3 ? 1 : Width() - 2, h = Height() < 3 ? 1 : Height() - 2;
  TPixels base(w, h);
  base.Clear();
  base.CopyTiled((w - picture->Width) / 2, (h - picture->Height) / 2, picture.get());
  auto copy = [&] {
    auto p = std::make_unique<TPixels>(w, h);
    p->CopyFrom(0, 0, &base);
    return p;
  };
  Pictures[gsNormal] = copy();
  Pictures[gsNormal]->Colorize(Pictures[gsNormal]->Bounds, RGBAToColor({128, 128, 128, 255}));
  Pictures[gsNormal]->ColorizeToScheme();
  Pictures[gsHot] = copy();
  Pictures[gsHot]->Colorize(Pictures[gsHot]->Bounds, RGBAToColor({0, 0, 255, 255}));
  Pictures[gsDown] = std::make_unique<TPixels>(w, h);
  Pictures[gsDown]->Clear();
  Pictures[gsDown]->CopyFrom(1, 1, Pictures[gsHot].get());
  Pictures[gsDisabled] = std::make_unique<TPixels>(w, h);
  Pictures[gsDisabled]->CopyFrom(0, 0, Pictures[gsNormal].get());
  Pictures[gsDisabled]->MultiplyAlpha(Pictures[gsDisabled]->Bounds, 64);
}

void TBumpChooserIcon::Paint(TPixels* pixels) {
  auto* p = dynamic_cast<TDropDownButton*>(Parent());
  const bool open = p && p->DroppedDown;
  const bool a = (p && p->Enabled() && p->Hot) || open;
  const bool b = (p && p->Enabled() && p->Down) || open;
  const bool looksEnabled = Enabled() || (p && p->Enabled() && (a || b)) || open;
  const bool hot = a || Hot, down = b || Down;
  TRect face{0, 0, Width(), Height()};
  if ((a || b) && p) face = {-Left(), -Top(), p->Width() - Left(), p->Height() - Top()};
  PaintFlatFace(face, looksEnabled, Checked(), down, hot, pixels);
  PaintFlatBorder(face, looksEnabled, Checked(), down, hot, pixels);
  // Made once per file and size: hovering repaints without reading the file.
  if (!IsBuilt) BuildPictures();
  const TGadgetState state = IsDesigning()      ? gsHot
                             : !looksEnabled    ? gsDisabled
                             : Checked()        ? gsDown
                             : (hot && down)    ? gsDown
                             : hot              ? gsHot
                                                : gsNormal;
  if (Pictures[state])
    PaintFlatIcon({0, 0, Width(), Height()}, Pictures[state].get(), looksEnabled, Checked(), down,
                  hot || IsDesigning(), pixels);
}

void TBumpChooserIcon::MouseDown(TMouseButton button, TShiftState shift, int32_t x, int32_t y) {
  TDropDownButtonIcon::MouseDown(button, shift, x, y);
  if (button == mbRight) {
    ToggleBump();
    ControlState &= ~csClicked;
  }
}

void TBumpChooserIcon::Click() {
  TDropDownButtonIcon::Click();
  ToggleBump();
}

constinit const TControlClass TBumpChooser::Class{"TBumpChooser", &TDropDownButton::Class,
                                                  NewControl<TBumpChooser>};

TBumpChooser::TBumpChooser(TComponent* owner) : TDropDownButton(owner) {
  CreateParts();
  SetHint(facPaintBumpChooserHint);
  if (Arrow) Arrow->SetHint(txtChooserArrowHint);
  Browser = new TBrowser(this);
  Browser->SetCellSize(32, 32, 2);
  Browser->SetAlign(alClient);
  Browser->SetParent(Popup);
  Browser->SetVisible(true);
  Browser->OnUserSelect = TNotifyEvent(this, &TBumpChooser::ItemClick);
  int32_t w = 0, h = 0;
  if (!Browser->GetPreferredSize(w, h)) w = h = 32 + 2 * Browser->Spacing;
  if (Popup) Popup->SetBounds(0, 0, w + 5 * (32 + 2 * 2) + 4, h + 3 * (32 + 2 * 2) + 4);
  if (Editor) Editor->Changes->AddChangeHandler(TChangeEvent(this, &TBumpChooser::EditorChanged));
  if (BumpFolders) BumpFolders->Add(this);
  SelectCurrent();
  Fill();
}

TBumpChooser::~TBumpChooser() {
  if (BumpFolders) BumpFolders->Remove(this);
  if (Editor) Editor->Changes->RemoveChangeHandler(TChangeEvent(this, &TBumpChooser::EditorChanged));
}

TDropDownButtonIcon* TBumpChooser::CreateIcon() {
  auto* icon = new TBumpChooserIcon(this);
  icon->SetParent(this);
  return icon;
}

TBumpChooserIcon* TBumpChooser::ChooserIcon() const { return dynamic_cast<TBumpChooserIcon*>(Icon); }

void TBumpChooser::Fill() {
  if (!Browser || !BumpFolders) return;
  std::vector<std::string> files = BumpFolders->ListPictures();
  SortNumberAware(files);
  Browser->BeginUpdate();
  Browser->Clear();
  for (const std::string& f : files) new TBumpChooserItem(Browser, f);
  Browser->EndUpdate();
}

void TBumpChooser::SelectCurrent() {
  if (IsUpdating || !Editor || !Browser) return;
  TFlagScope scope(IsUpdating);
  const std::string& last = Editor->Bump->LastFileName;
  if (TBumpChooserIcon* icon = ChooserIcon()) {
    icon->SetChecked(!Editor->Bump->FileName.empty());
    icon->SetFileName(last);
  }
  int32_t found = -1;
  for (int32_t i = 0; i < Browser->Count(); ++i)
    if (SameText(static_cast<TBumpChooserItem*>(Browser->Items[size_t(i)])->FileName, last)) found = i;
  Browser->SetItemIndex(found);
}

void TBumpChooser::EditorChanged(TObject*, int32_t flags) {
  if (!IsUpdating && (flags & edBump)) SelectCurrent();
}

void TBumpChooser::ItemClick(TObject*) {
  if (!Browser || Browser->ItemIndex < 0) return;
  const std::string file = static_cast<TBumpChooserItem*>(Browser->Items[size_t(Browser->ItemIndex)])->FileName;
  if (Editor) {
    Editor->Bump->SetFileName(file);
  } else if (TBumpChooserIcon* icon = ChooserIcon()) {
    icon->SetFileName(file);
  }
  if (Popup) Popup->ClosePopup();
}

void TBumpChooser::DropDown() {
  SelectCurrent();
  TDropDownButton::DropDown();
}

void TBumpChooser::Load(TData* data) {
  TDropDownButton::Load(data);
  if (!Popup) return;
  if (!data->KeyExists("Popup")) return;
  int32_t w = Popup->Width(), h = Popup->Height();
  data->EnterKey("Popup");
  data->ReadInteger("Width", w, w);
  data->ReadInteger("Height", h, h);
  data->LeaveKey();
  Popup->SetBounds(Popup->Left(), Popup->Top(), std::max(w, 1), std::max(h, 1));
}

void TBumpChooser::Save(TData* data) {
  TDropDownButton::Save(data);
  if (!Popup) return;
  data->EnterKey("Popup");
  data->WriteInteger("Width", Popup->Width());
  data->WriteInteger("Height", Popup->Height());
  data->LeaveKey();
}

TBumpChooserFactory::TBumpChooserFactory(TFactoryCategory* category, const std::string& id,
                                         const std::string& caption)
    : TDropDownButtonFactory(category, id, caption) {
  SetControlClass(&TBumpChooser::Class);
}

void InitializeBumpControls() {
  InitializePictureFolders();
  BumpFolders->Refresh = [](TControl* control) {
    if (auto* list = dynamic_cast<TBumpList*>(control)) list->Fill();
    if (auto* chooser = dynamic_cast<TBumpChooser*>(control)) {
      chooser->Fill();
      if (TBumpChooserIcon* icon = chooser->ChooserIcon()) {
        icon->ResetPictures();
        icon->Invalidate();
      }
    }
  };
}
