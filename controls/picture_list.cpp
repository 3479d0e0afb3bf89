/*
 * Fills a drop-down list with picture files and keeps its selected entry in step with the editor's
 * current file. Fill creates the items, which Files owns, and puts them into Entries in display
 * order, so that an entry's index finds both its text and its item. A choice goes through Changed
 * to the subclass's SetCurrentFile, and an editor change comes back through EditorChanged to
 * SelectCurrent; IsUpdating keeps the two from answering each other. A thumbnail is read from its
 * file when its row is first drawn.
 */
#include "controls/picture_list.h"

#include <algorithm>

#include "brushes/editor.h"
#include "controls/combo_sizes.h"
#include "controls/flag_scope.h"
#include "controls/picture_chooser.h"
#include "controls/picture_folders.h"
#include "foundation/changes.h"
#include "foundation/text_conversion.h"
#include "platform/canvas.h"
#include "platform/colors.h"
#include "platform/owner_draw_state.h"
#include "raster/pixels.h"
#include "raster/text_attributes.h"
#include "raster/text_layout.h"
#include "widgets/appearance.h"

namespace {

// Where an entry's text starts, right of the 32-pixel thumbnail.
constexpr int32_t TextLeft = 41;

// The file name without folder and extension.
std::string DisplayName(const std::string& path) {
  std::string name = path;
  const size_t slash = name.find_last_of("/\\");
  if (slash != std::string::npos) name = name.substr(slash + 1);
  const size_t dot = name.find_last_of('.');
  // Only the last extension goes, and a leading dot stays: "wood.fine.png" gives "wood.fine",
  // while ".png" is left whole.
  if (dot != std::string::npos && dot > 0) name.resize(dot);
  return name;
}
}  // namespace

TPixels* TPictureListItem::GetThumbnail() {
  if (IsLoaded) return Thumbnail.get();
  // Set before the file is read, so that an unreadable picture is tried once and not at each
  // paint.
  IsLoaded = true;
  std::unique_ptr<TPixels> picture = LoadPictureQuietly(FileName);
  if (picture && !picture->GetEmpty()) Thumbnail = MakeThumbnail(*picture);
  return Thumbnail.get();
}

TPictureList::TPictureList(TComponent* owner, TPictureFolderKind* const* kind, int32_t editorFlags)
    : TLookupComboBox(owner), Kind(kind), EditorFlags(editorFlags) {
  if (*Kind) (*Kind)->Add(this);
  if (Editor) Editor->Changes->AddChangeHandler(TChangeEvent(this, &TPictureList::EditorChanged));
}

TPictureList::~TPictureList() {
  // Both registrations hold this object's address and must be undone before it goes. The editor or
  // the kind may already be nil by then.
  if (Editor) Editor->Changes->RemoveChangeHandler(TChangeEvent(this, &TPictureList::EditorChanged));
  if (*Kind) (*Kind)->Remove(this);
}

void TPictureList::CreateWnd() {
  TLookupComboBox::CreateWnd();
  // Fill returns at once without a window handle, so the first filling has to wait until the base
  // class has made the window.
  Fill();
  // The 32-pixel thumbnail and one pixel above and below: DrawItem puts it at (0 + 34 - 32) / 2 =
  // 1 in a row from 0 to 34.
  SetItemHeight(34);
}

void TPictureList::Fill() {
  if (!HandleAllocated() || !*Kind) return;
  ClearItems();
  // Entries points into Files, so it is emptied before the items are freed.
  Entries.clear();
  Files.clear();
  for (const std::string& f : (*Kind)->ListPictures()) Files.emplace_back(NewItem(f));
  std::vector<std::pair<std::string, TPictureListItem*>> shown;
  for (auto& f : Files) shown.push_back({DisplayName(f->FileName), f.get()});
  // Sorted by the shown name alone. Files of the same name in both folders keep the order of
  // ListPictures, the program's before the user's.
  std::stable_sort(shown.begin(), shown.end(),
                   [](const auto& a, const auto& b) { return CompareNumberAware(a.first, b.first) < 0; });
  std::vector<std::string> texts{NoneText()};
  // The nil stands for the "off" text, so that Entries and the texts share their indexes.
  Entries.push_back(nullptr);
  for (auto& [text, item] : shown) {
    texts.push_back(text);
    Entries.push_back(item);
  }
  SetItems(texts);
  SelectCurrent();
}

void TPictureList::DrawItem(int32_t index, const TRect& rect, uint8_t state, TCanvas* canvas) {
  // The dropped list hands over its canvas as it is: the row's colours are set here.
  const bool selected = (state & odSelected) != 0;
  canvas->Brush.SetStyle(bsSolid);
  canvas->Brush.SetColor(selected ? clHighlight : Color());
  canvas->Font.Assign(Font());
  canvas->Font.SetColor(selected ? clHighlightText : Font()->GetColor());
  canvas->FillRect(rect);
  // Entry 0 has no item and gets no thumbnail; its text still starts in the same column as the
  // others.
  if (index > 0 && index < int32_t(Entries.size()))
    if (TPixels* thumb = Entries[size_t(index)]->GetThumbnail())
      canvas->Draw(rect.Left + 1, (rect.Top + rect.Bottom - thumb->Height) / 2, thumb);
  canvas->Brush.SetStyle(bsClear);
  if (index >= 0 && index < ItemCount())
    canvas->TextOut(rect.Left + TextLeft, (rect.Top + rect.Bottom + canvas->Font.GetHeight()) / 2,
                    Items()[size_t(index)]);
}

void TPictureList::Changed() {
  TLookupComboBox::Changed();
  const int32_t index = ItemIndex();
  if (IsUpdating || index < 0 || !Editor) return;
  // Held during SetCurrentFile, since the editor's report of the change would otherwise come back
  // and select again. Entry 0 passes an empty name, which turns the feature off.
  TFlagScope scope(IsUpdating);
  TPictureListItem* item = index < int32_t(Entries.size()) ? Entries[size_t(index)] : nullptr;
  SetCurrentFile(item ? item->FileName : std::string());
}

void TPictureList::EditorChanged(TObject*, int32_t flags) {
  if (!IsUpdating && (flags & EditorFlags)) SelectCurrent();
}

void TPictureList::SelectCurrent() {
  if (IsUpdating || !Editor || !HandleAllocated()) return;
  TFlagScope scope(IsUpdating);
  const std::string current = CurrentFile();
  // A current file that is not listed, or none at all, selects the "off" entry. The loop starts at
  // 1 because Entries[0] is nil, and the last match wins.
  int32_t found = 0;
  for (size_t i = 1; i < Entries.size(); ++i)
    if (IsSamePictureFile(Entries[i]->FileName, current)) found = int32_t(i);
  SetItemIndex(found);
}

TPictureListFactory::TPictureListFactory(TFactoryCategory* category, const std::string& id,
                                         const std::string& caption, const std::string* noneText)
    : TLookupComboBoxFactory(category, id, caption), NoneText(noneText) {}

void TPictureListFactory::InitControl(TControl* control) {
  TLookupComboBoxFactory::InitControl(control);
  static_cast<TPictureList*>(control)->DropDownCount = 12;
}

bool TPictureListFactory::GetPreferredSize(TControl* control, int32_t& width, int32_t& height) {
  // The base class's width is the lower limit. A text 60 pixels wide asks for 41 + 60 + 4 = 105
  // pixels and the two edges.
  TLookupComboBoxFactory::GetPreferredSize(control, width, height);
  TRect text;
  GetTextRect(NoneText ? *NoneText : std::string(), UITextAttr, trDevice, text);
  // The dropped list is as wide as the box: its frame, the thumbnail column,
  // the text and a margin.
  width = std::max(width, TextLeft + text.Width() + 2 * ComboEdgeSize + 4);
  return true;
}
