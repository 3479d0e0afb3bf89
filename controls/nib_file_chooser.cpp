/*
 * Shows nib pictures in a drop-down grid and the current one on an icon that also stands for a
 * command. A click on a cell passes through ItemClick, which stores the file name, updates the
 * icon and calls OnChange; SelectCurrent goes the other way, from the editor's nib file to the
 * grid and icon. IsUpdating keeps these two paths from calling each other. Chooser and icon each
 * register their own handler with the command's notifier and must remove it before they go.
 */
#include "controls/nib_file_chooser.h"

#include <algorithm>

#include "brushes/editor.h"
#include "controls/flag_scope.h"
#include "controls/picture_folders.h"
#include "foundation/changes.h"
#include "foundation/geometry.h"
#include "foundation/numbers.h"
#include "foundation/texts/txt_factories.h"
#include "raster/pixels.h"
#include "widgets/command.h"
#include "widgets/skin_size.h"

namespace {

// The size of a W x H picture fitted into the box, each side at least 1.
void FitAtLeastOne(int32_t w, int32_t h, int32_t boxWidth, int32_t boxHeight, int32_t& fw, int32_t& fh) {
  // A very flat picture could otherwise lose a side: 1000 x 2 fitted into a width of 62 would be
  // only 0.12 high, and is drawn 1 high.
  FitSize(w, h, boxWidth, boxHeight, fw, fh);
  fw = std::max(fw, 1);
  fh = std::max(fh, 1);
}
}  // namespace

// --- Cells ------------------------------------------------------------------------------

void TNibFileChooserItem::RenderThumbnail() {
  std::unique_ptr<TPixels> picture = LoadPictureQuietly(FileName);
  if (!picture || picture->GetEmpty()) {
    // A picture that is missing or empty leaves an empty thumbnail.
    Thumbnail->SetSize(0, 0);
    return;
  }
  int32_t w, h;
  FitAtLeastOne(picture->Width, picture->Height, Browser->CellWidth, Browser->CellHeight, w, h);
  Thumbnail->SetSize(w, h);
  Thumbnail->Clear();
  Thumbnail->StretchDraw({0, 0, w, h}, picture.get(), true);
}

// --- Icon -------------------------------------------------------------------------------

TNibFileChooserIcon::~TNibFileChooserIcon() { SetCommand(nullptr); }

void TNibFileChooserIcon::BuildPictures() {
  // Set before loading, so it also holds when the picture cannot be loaded.
  IsBuilt = true;
  ++BuildCount;
  std::unique_ptr<TPixels> picture = LoadPictureQuietly(FileName);
  if (!picture || picture->GetEmpty()) return;
  // The minimum of 3 keeps the inner box of a - 2 at least 1 wide. At a skin size of 150 the
  // square is 96 and the box 94; a 200 x 100 picture becomes 94 x 47 and is placed at x 1, y 24.
  const int32_t a = std::max(MulDiv64(64, SkinSize(), 100), 3);
  int32_t w, h;
  FitAtLeastOne(picture->Width, picture->Height, a - 2, a - 2, w, h);
  TPixels base(a, a);
  base.Clear();
  const int32_t x = (a - w) / 2, y = (a - h) / 2;
  base.StretchDraw({x, y, x + w, y + h}, picture.get(), true);
  MakeStatePictures(base, true);
}

// The old command's handler is removed while the pointer still refers to it. The new command's
// state is read at once, since the notifier reports only later changes; with null, the last
// checked and enabled state stays.
void TNibFileChooserIcon::SetCommand(TCommand* command) {
  if (command == Command) return;
  TChangeEvent handler(this, &TNibFileChooserIcon::CommandChanged);
  if (Command && Command->Changes) Command->Changes->RemoveChangeHandler(handler);
  Command = command;
  if (!Command) return;
  if (Command->Changes) Command->Changes->AddChangeHandler(handler);
  SetChecked(Command->Checked());
  SetEnabled(Command->IsOn() && Command->Enabled());
}

// The notifier is the command list's: every command's change arrives here,
// so the icon re-reads its own command.
void TNibFileChooserIcon::CommandChanged(TObject*, int32_t flags) {
  if (!Command) return;
  const uint32_t f = static_cast<uint32_t>(flags);
  if (f & ccChecked) SetChecked(Command->Checked());
  // Enabled depends on both values, so a change of either one re-reads both.
  if (f & (ccIsOn | ccEnabled)) SetEnabled(Command->IsOn() && Command->Enabled());
}

void TNibFileChooserIcon::Click() {
  TPictureChooserIcon::Click();
  if (Command) Command->Execute(this);
}

// --- Chooser ----------------------------------------------------------------------------

constinit const TControlClass TNibFileChooser::Class{"TNibFileChooser", &TDropDownButton::Class,
                                                     NewControl<TNibFileChooser>};

TNibFileChooser::TNibFileChooser(TComponent* owner)
    : TPictureChooser(owner, &NibFileFolders, edNibFile | edNib) {
  Build(facNibFileChooserHint, "");
}

TNibFileChooser::~TNibFileChooser() {
  if (Command && Command->Changes)
    Command->Changes->RemoveChangeHandler(TChangeEvent(this, &TNibFileChooser::CommandChanged));
}

TDropDownButtonIcon* TNibFileChooser::CreateIcon() {
  auto* icon = new TNibFileChooserIcon(this);
  icon->SetParent(this);
  return icon;
}

// Null when there is no icon or it is of another type; callers have to test it.
TNibFileChooserIcon* TNibFileChooser::NibIcon() const { return dynamic_cast<TNibFileChooserIcon*>(Icon); }

TPictureChooserItem* TNibFileChooser::NewItem(const std::string& fileName) {
  return new TNibFileChooserItem(Browser, fileName);
}

void TNibFileChooser::SelectCurrent() {
  if (IsUpdating || !Editor || !Browser) return;
  // Setting the index may raise a click on the item, which ItemClick ignores while the flag is
  // set.
  TFlagScope scope(IsUpdating);
  Browser->SetItemIndex(IndexOfFile(Editor->NibFileName));
  if (TPictureChooserIcon* icon = ChooserIcon()) icon->SetFileName(Editor->NibFileName);
}

// FileName is stored before OnChange so that the handler can read it from the chooser. The flag
// makes SelectCurrent return if the handler's change of nib leads back to it, and it is released
// before the popup closes.
void TNibFileChooser::ItemClick(TObject*) {
  if (IsUpdating) return;
  TPictureChooserItem* item = SelectedItem();
  if (!item) return;
  {
    TFlagScope scope(IsUpdating);
    FileName = item->FileName;
    if (TPictureChooserIcon* icon = ChooserIcon()) icon->SetFileName(FileName);
    if (OnChange) OnChange(this);
  }
  if (Popup) Popup->ClosePopup();
}

// The icon gets the command too, null included, and follows it with its own handler. The chooser
// needs only IsOn, while the icon also needs Enabled, so the grid stays usable when the command is
// on but disabled.
void TNibFileChooser::SetCommand(TCommand* command) {
  if (command == Command) return;
  TChangeEvent handler(this, &TNibFileChooser::CommandChanged);
  if (Command && Command->Changes) Command->Changes->RemoveChangeHandler(handler);
  Command = command;
  if (TNibFileChooserIcon* icon = NibIcon()) icon->SetCommand(command);
  if (!Command) return;
  if (Command->Changes) Command->Changes->AddChangeHandler(handler);
  SetEnabled(Command->IsOn());
}

void TNibFileChooser::CommandChanged(TObject*, int32_t) {
  if (Command) SetEnabled(Command->IsOn());
}

TNibFileChooserFactory::TNibFileChooserFactory(TFactoryCategory* category, const std::string& id,
                                               const std::string& caption, TCommand* command,
                                               TNotifyEvent onChange)
    : TDropDownButtonFactory(category, id, caption), Command(command), OnChange(onChange) {
  SetControlClass(&TNibFileChooser::Class);
}

void TNibFileChooserFactory::InitControl(TControl* control) {
  TDropDownButtonFactory::InitControl(control);
  auto* chooser = static_cast<TNibFileChooser*>(control);
  chooser->SetCommand(Command);
  chooser->OnChange = OnChange;
}

void InitializeNibFileChoosers() {
  // This comes first because NibFileFolders is dereferenced on the next line.
  InitializePictureFolders();
  NibFileFolders->Refresh = RefreshPictureControl;
}
