/*
 * Shows stamp pictures as a scrolling grid and makes their thumbnails in the background. Fill
 * turns file listings into items, Layout gives each a cell in content coordinates, and Origin.Y,
 * zero or negative, shifts those cells into the client area for painting, hit tests and scrolling.
 * StartRendering queues the items without a thumbnail, and each RenderStep tick moves results from
 * the worker into items and hands out the next file. The selection, the queue and the worker's
 * current job are all indexes into Items, so a refill has to stop rendering first and a late
 * result has to be matched again. Folder monitors lead back to Fill through Refresh.
 */
#include "controls/stamp_browser.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <random>

#include "canvas/area.h"
#include "canvas/stamp_task.h"
#include "controls/stamp_thumbnails.h"
#include "document/file_loader.h"
#include "document/file_types.h"
#include "foundation/changes.h"
#include "foundation/dir_monitor.h"
#include "foundation/folder_listing.h"
#include "foundation/geometry.h"
#include "foundation/help.h"
#include "foundation/numbers.h"
#include "foundation/program_paths.h"
#include "foundation/rgba_colors.h"
#include "foundation/standard_folders.h"
#include "foundation/text_conversion.h"
#include "foundation/timers.h"
#include "platform/colors.h"
#include "platform/drag_metrics.h"
#include "platform/forms.h"
#include "platform/keys.h"
#include "platform/messages.h"
#include "platform/metafile.h"
#include "raster/pixels.h"
#include "widgets/widget_messages.h"

// Null until InitializeStampBrowsers runs. The pointers are borrowed: a browser adds itself when
// constructed and removes itself when destroyed.
std::vector<TStampBrowser*>* StampBrowserList = nullptr;

namespace {
bool SameText(const std::string& a, const std::string& b) { return LocaleCompareText(a, b) == 0; }

// The picture files directly in Folder in number-aware order, each named as
// the system finds it: the folder texts may hold backslashes, which a file
// opened by name must not.
void ListPictures(const std::string& folder, std::vector<std::string>& files) {
  // Without this an empty folder would turn into the bare mask "*".
  if (folder.empty()) return;
  TFileSearchList list;
  ListFolder(folder + "*", true, false, true, false, list);
  for (const TFileSearchItem& e : list) {
    if (!e.IsFile || FileTypeOf(e.Name) < 0) continue;
    const std::string resolved = ResolvePath(folder + e.Name);
    // A path that cannot be resolved stays in the list under its plain joined name.
    files.push_back(resolved.empty() ? folder + e.Name : resolved);
  }
}

// The category folders of the stamps folder, in number-aware order.
std::vector<std::string> CategoryFolders() {
  std::vector<std::string> folders;
  if (StampsFolder.empty()) return folders;
  TFileSearchList list;
  ListFolder(StampsFolder + "*", false, true, true, false, list);
  // The trailing separator is needed because ListPictures appends the mask and the file names
  // straight to the folder text.
  for (const TFileSearchItem& e : list)
    if (!e.IsFile) folders.push_back(AddTrailingBackslash(StampsFolder + e.Name));
  return folders;
}

TPoint Centre(const TRect& r) { return {(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2}; }
}  // namespace

// --- Item -----------------------------------------------------------------------------

TStampBrowserItem::TStampBrowserItem(const std::string& fileName)
    : FileName(fileName), Thumbnail(std::make_unique<TPixels>()) {}

TStampBrowserItem::~TStampBrowserItem() = default;

// Makes the thumbnail on the calling thread and passes on whatever MakeStampThumbnail raises.
void TStampBrowserItem::Load() {
  // Set before the work, so that a file that raises counts as loaded and is not tried again; its
  // thumbnail then stays the empty one from the constructor.
  IsLoaded = true;
  TStampThumbnail made = MakeStampThumbnail(FileName, TStampBrowser::ThumbWidth, TStampBrowser::ThumbHeight);
  Take(made);
}

// Moves the picture out of the given thumbnail. Without a picture the item keeps its present one,
// so Thumbnail does not become null here.
void TStampBrowserItem::Take(TStampThumbnail& thumbnail) {
  IsLoaded = true;
  if (thumbnail.Picture) Thumbnail = std::move(thumbnail.Picture);
  Scale = thumbnail.Scale;
}

// The first request loads the file at once, without waiting for the queue. The item keeps
// ownership of the returned pixels.
TPixels* TStampBrowserItem::GetThumbnail() {
  if (!IsLoaded) Load();
  return Thumbnail.get();
}

double TStampBrowserItem::GetScale() {
  if (!IsLoaded) Load();
  return Scale;
}

// --- Browser --------------------------------------------------------------------------

constinit const TControlClass TStampBrowser::Class{"TStampBrowser", &TScrollingWidget::Class,
                                                   NewControl<TStampBrowser>};

// Only joins the list if InitializeStampBrowsers has already run. Folder is still empty here, so
// the first monitors are those for all stamps; the items wait for CreateWnd.
TStampBrowser::TStampBrowser(TComponent* owner)
    : TScrollingWidget(owner), FWorker(std::make_unique<TStampThumbnailWorker>(ThumbWidth, ThumbHeight)) {
  SetBorder(true);
  SetTabStop(true);
  if (StampBrowserList) StampBrowserList->push_back(this);
  CreateMonitors();
}

// The task and the ticker hold handlers that point to this object, so both are detached before the
// members go. A task that is still set must therefore be alive at this point.
TStampBrowser::~TStampBrowser() {
  SetStampTask(nullptr);
  StopRendering();
  FMonitors.clear();
  if (StampBrowserList) std::erase(*StampBrowserList, this);
}

// The base call comes first because Fill does nothing without a window handle. Rendering starts
// last, since its order depends on the laid out cells.
void TStampBrowser::CreateWnd() {
  TScrollingWidget::CreateWnd();
  Fill();
  UpdateScrollBar();
  StartRendering();
}

void TStampBrowser::SetStampTask(TStampTask* task) {
  if (task == FStampTask) return;
  if (FStampTask) FStampTask->Changes->RemoveChangeHandler(TChangeEvent(this, &TStampBrowser::TaskChanged));
  FStampTask = task;
  if (task) task->Changes->AddChangeHandler(TChangeEvent(this, &TStampBrowser::TaskChanged));
  RepaintSelected();
}

// Tells whether the canvas area is working with this browser's own task. This decides how the
// selected cell is framed and whether a refill reports the selection.
bool TStampBrowser::IsToolCurrent() const { return FStampTask && Area && Area->Task == FStampTask; }

void TStampBrowser::TaskChanged(TObject*, int32_t flags) {
  if (flags != 0) RepaintSelected();
}

// Ignores an index outside the list, so callers may pass an ItemIndex of -1. The cell is shifted
// from content to client coordinates: top 200 and bottom 300 with Origin.Y -150 and inflate 2 give
// 48 to 152.
void TStampBrowser::InvalidateCell(int32_t index, int32_t inflate) {
  if (index < 0 || index >= Count() || !HandleAllocated()) return;
  TRect r = Items[size_t(index)]->CellRect;
  r = {r.Left - inflate, r.Top - inflate + Origin.Y, r.Right + inflate, r.Bottom + inflate + Origin.Y};
  InvalidateRect(r);
}

void TStampBrowser::RepaintSelected() {
  if (ItemIndex >= 0 && FStampTask) InvalidateCell(ItemIndex, 2);
}

void TStampBrowser::Selected() {
  if (OnSelect) OnSelect(this);
}

// Rebuilds the items from disk, so thumbnails made earlier are dropped. It leaves rendering
// stopped and the scroll bar as it was; callers follow with UpdateScrollBar and StartRendering.
void TStampBrowser::Fill() {
  if (!HandleAllocated()) return;
  // The queue holds indexes into Items and must not be stepped through while they are replaced.
  StopRendering();
  Items.clear();
  std::vector<std::string> files;
  if (!Folder.empty()) {
    ListPictures(Folder, files);
  } else {
    // All stamps: the user's, those directly in the stamps folder, then
    // every category's, so that stamps kept only in categories show too.
    ListPictures(UserStampsFolder, files);
    ListPictures(StampsFolder, files);
    for (const std::string& category : CategoryFolders()) ListPictures(category, files);
  }
  for (const std::string& f : files) Items.push_back(std::make_unique<TStampBrowserItem>(f));
  Layout();
  // The selection is kept by position, not by file name, and is cut to the new count: index 5 in a
  // list that shrinks to 3 items becomes 2.
  if (Items.empty())
    ItemIndex = -1;
  else if (ItemIndex >= Count())
    ItemIndex = Count() - 1;
  // Scrolls just far enough to show the selected cell. With a client height of 300 and Origin.Y 0,
  // a cell from 400 to 500 sets Origin.Y to -200 and so ends at the lower edge.
  if (ItemIndex >= 0) {
    const TRect& r = Items[size_t(ItemIndex)]->CellRect;
    const int32_t ch = ClientHeight();
    if (r.Top + Origin.Y < 0)
      Origin.Y = -r.Top;
    else if (r.Bottom + Origin.Y > ch)
      Origin.Y = ch - r.Bottom;
    ClampOrigin();
  }
  // The same index may now stand for another file, so a tool in use is told again.
  if (IsToolCurrent()) Selected();
}

void TStampBrowser::Refresh() {
  Fill();
  UpdateScrollBar();
  StopRendering();
  StartRendering();
}

// A SystemSize of 17 gives 283 both for a client width of 283 with Thickness 17 and for a client
// width of 300 with Thickness 0.
int32_t TStampBrowser::UsableWidth() const {
  // The bar's width is kept whether it shows or not, so that showing it
  // does not lay the cells out anew.
  return ClientWidth() + VertBar->Thickness - VertBar->SystemSize;
}

// Places the cells row by row and derives the content size from them. It has to run again whenever
// the items or the width change.
void TStampBrowser::Layout() {
  const int32_t usable = UsableWidth();
  int32_t x = 0, y = 0, maxX = 0, maxY = 0;
  for (size_t i = 0; i < Items.size(); ++i) {
    if (i > 0) {
      // Wraps when the next cell would not fit whole. A usable width of 400 takes cells at 0, 132
      // and 264, and the fourth starts a new row. A width below one cell still gives one column.
      if (usable - CellWidth < x + CellWidth) {
        x = 0;
        y += CellHeight;
      } else {
        x += CellWidth;
      }
    }
    Items[i]->CellRect = {x, y, x + CellWidth, y + CellHeight};
    maxX = std::max(maxX, x + CellWidth);
    maxY = std::max(maxY, y + CellHeight);
  }
  ContentSize = Items.empty() ? TSize{0, 0} : TSize{maxX, maxY};
  ClampOrigin();
  if (HandleAllocated()) Invalidate();
}

// Keeps Origin.Y between client height minus content height and 0: content 500 in a client of 300
// allows -200 to 0. Content that fits is pinned to 0, which also keeps the lower bound of
// std::clamp from exceeding the upper one.
void TStampBrowser::ClampOrigin() {
  const int32_t ch = ClientHeight();
  Origin.X = 0;
  Origin.Y = ContentSize.cy <= ch ? 0 : std::clamp(Origin.Y, ch - ContentSize.cy, 0);
}

// A positive dy moves the content down, towards the first row. The origin is clamped before the
// bar and the hint read it.
void TStampBrowser::ScrollBy(int32_t dy) {
  if (dy == 0) return;
  Origin.Y += dy;
  ClampOrigin();
  UpdateScrollBar();
  HintItemUnderPointer();
  if (HandleAllocated()) Invalidate();
}

void TStampBrowser::UpdateScrollBar() {
  // The whole content height: the last pixel row can be scrolled into view.
  VertBar->SetParams(-Origin.Y, ContentSize.cy, ClientHeight());
}

// Here the scroll bar leads and Origin follows, the reverse of ScrollBy. A running queue is
// rebuilt because its order was worked out for the old position.
void TStampBrowser::ScrollContents(int32_t dx, int32_t dy) {
  TScrollingWidget::ScrollContents(dx, dy);
  Origin.Y = -VertBar->Position;
  HintItemUnderPointer();
  if (IsRendering) {
    StopRendering();
    StartRendering();
  }
}

// Queues the items not yet loaded and hooks RenderStep to the ticker. Does nothing while already
// rendering, so a new order needs StopRendering first.
void TStampBrowser::StartRendering() {
  if (IsRendering || Items.empty() || !Every) return;
  // At least 1, because the height is used as a divisor below.
  const int32_t ch = std::max(1, ClientHeight());
  static std::minstd_rand random(12345);
  std::vector<std::pair<int32_t, int32_t>> keyed;
  for (size_t i = 0; i < Items.size(); ++i) {
    if (Items[i]->IsLoaded) continue;
    // Smaller keys render first. Cells whose centre is visible get a random key below the client
    // height, so they fill in scattered order; the others are keyed by distance. With a height of
    // 300, a centre at 120 gets 0 to 299, while centres at -50 and at 350 both get 350.
    int32_t key = Centre(Items[i]->CellRect).Y + Origin.Y;
    if (key < 0)
      key = ch - key;
    else if (key < ch)
      key = int32_t(random() % uint32_t(ch));
    keyed.push_back({key, int32_t(i)});
  }
  if (keyed.empty()) return;
  // Stable, so that cells with equal keys keep their list order.
  std::stable_sort(keyed.begin(), keyed.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  RenderQueue.clear();
  for (const auto& k : keyed) RenderQueue.push_back(k.second);
  RenderPosition = 0;
  Every->AddHandler(TEveryEvent(this, &TStampBrowser::RenderStep));
  IsRendering = true;
}

// Only unhooks the ticker. A file the worker has in hand stays there with FRenderingIndex set, and
// its result is picked up by the first RenderStep after a restart.
void TStampBrowser::StopRendering() {
  if (!IsRendering) return;
  if (Every) Every->RemoveHandler(TEveryEvent(this, &TStampBrowser::RenderStep));
  IsRendering = false;
}

// The worker gets a new file only when it has none in hand. Rendering ends when the queue is used
// up and the last result has come back, not merely when the last file was handed out.
void TStampBrowser::RenderStep(int32_t, int32_t) {
  const bool took = TakeRendered();
  if (FRenderingIndex < 0) StartNextRender(took);
  if (FRenderingIndex < 0 && RenderPosition >= RenderQueue.size()) StopRendering();
}

// The worker's finished thumbnail into its item, unless the item went or got
// its thumbnail meanwhile (a refill, a load on demand).
bool TStampBrowser::TakeRendered() {
  if (FRenderingIndex < 0) return false;
  std::string fileName;
  TStampThumbnail made;
  // FRenderingIndex stays set, so the next tick asks again.
  if (!FWorker->Take(fileName, made)) return false;
  const int32_t index = FRenderingIndex;
  // Cleared before the checks, so that a result that is dropped still frees the worker for the
  // next item.
  FRenderingIndex = -1;
  // The range test must come first: if a refill cut 10 items to 4 while index 7 was in hand, the
  // later tests would read past the end.
  if (index >= Count() || Items[size_t(index)]->FileName != fileName || Items[size_t(index)]->IsLoaded)
    return false;
  Items[size_t(index)]->Take(made);
  InvalidateCell(index, 0);
  return true;
}

// Hands the next queued item to the worker. A metafile is drawn here, on a
// tick that took in nothing else.
void TStampBrowser::StartNextRender(bool tookOne) {
  while (RenderPosition < RenderQueue.size()) {
    const int32_t index = RenderQueue[RenderPosition];
    // An item may have been loaded since it was queued, on demand or by a result that was still in
    // hand when the queue was rebuilt.
    if (index >= Count() || Items[size_t(index)]->IsLoaded) {
      ++RenderPosition;
      continue;
    }
    TStampBrowserItem* item = Items[size_t(index)].get();
    if (NeedsInterfaceThread(item->FileName)) {
      // RenderPosition is not advanced, so the same metafile is up again on the next tick.
      if (tookOne) return;
      ++RenderPosition;
      try {
        item->Load();
      } catch (...) {
        // A damaged file keeps an empty thumbnail.
      }
      InvalidateCell(index, 0);
      return;
    }
    ++RenderPosition;
    FWorker->Start(item->FileName);
    // Remembered so that TakeRendered knows which item the result belongs to.
    FRenderingIndex = index;
    return;
  }
}

// Does not put the thumbnail into its item; that takes another RenderStep afterwards.
void TStampBrowser::WaitForRendering() { FWorker->Wait(); }

// Right and bottom edges are exclusive, so a point on a shared border belongs to one cell: x 132
// lies in the second column.
int32_t TStampBrowser::ItemAt(int32_t x, int32_t y) const {
  for (size_t i = 0; i < Items.size(); ++i) {
    const TRect& r = Items[i]->CellRect;
    if (x >= r.Left && x < r.Right && y >= r.Top + Origin.Y && y < r.Bottom + Origin.Y) return int32_t(i);
  }
  return -1;
}

// The index must be -1 or below Count(), as Items is read unchecked. Choosing the present index
// again does nothing and does not call OnSelect.
void TStampBrowser::Select(int32_t index) {
  if (index == ItemIndex) return;
  // The old cell is marked while ItemIndex still names it, so that its selection frame is painted
  // away.
  InvalidateCell(ItemIndex, 2);
  ItemIndex = index;
  if (index >= 0) {
    const TRect& r = Items[size_t(index)]->CellRect;
    const int32_t ch = ClientHeight();
    // Scrolls by the hidden part only. With a height of 300 and Origin.Y -50, a cell from 400 to
    // 500 ends at 450, so the content moves by -150 and the cell lands at 200 to 300.
    if (r.Top + Origin.Y < 0)
      ScrollBy(-(r.Top + Origin.Y));
    else if (r.Bottom + Origin.Y > ch)
      ScrollBy(ch - (r.Bottom + Origin.Y));
    InvalidateCell(index, 2);
  }
  Selected();
}

// Stores the scroll position and selection under the old folder, refills, then restores those of
// the new one. A folder not shown before starts at the top, with its first stamp selected if there
// was a selection before.
void TStampBrowser::SetFolder(const std::string& folder) {
  if (SameText(folder, Folder)) return;
  auto find = [this](const std::string& f) {
    return std::find_if(FolderPositions.begin(), FolderPositions.end(),
                        [&](const TFolderPosition& p) { return SameText(p.Folder, f); });
  };
  auto old = find(Folder);
  if (old == FolderPositions.end()) {
    FolderPositions.push_back({Folder, Origin.Y, ItemIndex});
  } else {
    old->OriginY = Origin.Y;
    old->ItemIndex = ItemIndex;
  }
  // Read before Fill, which may change ItemIndex.
  const bool hadSelection = ItemIndex >= 0;
  Folder = folder;
  Fill();
  int32_t y = 0;
  // Looked up only now, because the push_back above may have moved the entries.
  auto known = find(folder);
  if (known != FolderPositions.end()) {
    // The folder may have lost files since: a remembered index of 7 with 5 files becomes 4, and an
    // empty folder gives -1.
    ItemIndex = std::min(known->ItemIndex, Count() - 1);
    y = known->OriginY;
  } else if (hadSelection) {
    ItemIndex = Items.empty() ? -1 : 0;
  }
  // Replaces the origin Fill chose for the old folder's index. Clamping is needed because the
  // content or the window may have changed size since the position was stored.
  Origin = {0, y};
  ClampOrigin();
  UpdateScrollBar();
  StopRendering();
  StartRendering();
  CreateMonitors();
}

// Leaves FMonitors alone: clearing it here would destroy the monitor whose event is still running.
void TStampBrowser::MonitorChanged(TObject*) { Refresh(); }

void TStampBrowser::CreateMonitors() {
  FMonitors.clear();
  auto make = [this](const std::string& folder, bool watchFolders) {
    // A folder that does not exist gets no monitor until CreateMonitors runs again.
    if (folder.empty() || !IsExistingFolder(folder)) return;
    auto m = std::make_unique<TDirMonitor>(folder, watchFolders, true);
    m->OnChange = TNotifyEvent(this, &TStampBrowser::MonitorChanged);
    FMonitors.push_back(std::move(m));
  };
  if (!Folder.empty()) {
    make(Folder, false);
  } else {
    // All stamps take in every category: a category coming or going refills too.
    make(StampsFolder, true);
    make(UserStampsFolder, false);
    for (const std::string& category : CategoryFolders()) make(category, false);
  }
}

// The frame of the selected cell depends on the focus.
void TStampBrowser::FocusChanged() {
  TScrollingWidget::FocusChanged();
  InvalidateCell(ItemIndex, 2);
}

void TStampBrowser::PaintClient(TPixels* pixels) {
  PaintBackground(pixels);
  const TRGBA back = ColorToRGBA(Color(), 255), text = ColorToRGBA(clWindowText, 255),
              highlight = ColorToRGBA(clHighlight, 255);
  const TRGBA f = BlendRGBA(back, text, 32);
  const bool tool = IsToolCurrent(), focused = Focused();
  const TPoint saved = pixels->Origin;
  // Lets the cells be drawn in content coordinates. The clip rectangle is not shifted along, so
  // each cell is placed by hand before the two are compared.
  pixels->Origin = {saved.X + Origin.X, saved.Y + Origin.Y};
  const TRect clip = pixels->ClipRect;
  for (size_t i = 0; i < Items.size(); ++i) {
    TStampBrowserItem* item = Items[i].get();
    const TRect& c = item->CellRect;
    const TRect placed{c.Left + pixels->Origin.X, c.Top + pixels->Origin.Y, c.Right + pixels->Origin.X,
                       c.Bottom + pixels->Origin.Y};
    if (placed.Right <= clip.Left || placed.Left >= clip.Right || placed.Bottom <= clip.Top ||
        placed.Top >= clip.Bottom)
      continue;
    const bool selected = int32_t(i) == ItemIndex;
    const TRect inner{c.Left + 1, c.Top + 1, c.Right - 1, c.Bottom - 1};
    // Three looks: with the tool current the selected cell gets a highlight band, blended with the
    // background when unfocused; otherwise a focused selection gets a frame around the whole cell;
    // all else gets the faint inner frame, including a selected cell with neither tool nor focus.
    if (tool && selected) {
      const TRect band{c.Left + 2, c.Top + 2, c.Right - 2, c.Bottom - 2};
      pixels->FillRectAround(inner, band, focused ? highlight : BlendRGBA(back, highlight, 128));
    } else if (!tool && selected && focused) {
      pixels->FrameRect(c, BlendRGBA(back, text, 64));
    } else {
      pixels->FrameRect(inner, f);
    }
    // Tests the fields directly, since GetThumbnail would load the file in the middle of painting.
    if (item->IsLoaded && item->Thumbnail && !item->Thumbnail->GetEmpty()) {
      const TPoint m = Centre(c);
      // Centres the picture: 100 x 60 in a cell from 0,0 to 132,100 is drawn at 16,20.
      pixels->DrawOver(m.X - item->Thumbnail->Width / 2, m.Y - item->Thumbnail->Height / 2,
                       item->Thumbnail.get());
    }
  }
  pixels->Origin = saved;
}

// Asks for room for one cell, the border on both sides and the scroll bar.
bool TStampBrowser::GetPreferredSize(int32_t& width, int32_t& height) {
  TRect m;
  GetNCMargins(m);
  const int32_t e = Border() ? 2 : 0;
  width = VertBar->SystemSize + 2 * e + CellWidth;
  height = 2 * e + CellHeight;
  return true;
}

void TStampBrowser::WndProc(TMessage& message) {
  if (message.Msg == CM_WANTSPECIALKEY) {
    TScrollingWidget::WndProc(message);
    const uint16_t key = static_cast<uint16_t>(message.WParam);
    const bool ctrl = GetKeyState(VK_CONTROL) < 0;
    // Claims these keys so that they reach KeyDown instead of serving the form's navigation.
    // Return is claimed even with Ctrl; the others then keep the answer of the base class.
    if (key == VK_RETURN || ((key == VK_PRIOR || key == VK_NEXT || key == VK_LEFT || key == VK_RIGHT ||
                              key == VK_UP || key == VK_DOWN) &&
                             !ctrl))
      message.Result = 1;
    return;
  }
  TScrollingWidget::WndProc(message);
}

void TStampBrowser::MouseDown(TMouseButton button, TShiftState shift, int32_t x, int32_t y) {
  // Found before Select, which may scroll another cell under the pointer.
  const int32_t index = ItemAt(x, y);
  DownPoint = {x, y};
  DownButton = button;
  if (index >= 0) {
    IsDragPending = true;
    Select(index);
    // Also called when the pressed stamp was selected already, where Select stays silent.
    if (OnActivate) OnActivate(this);
  } else {
    IsDragPending = false;
  }
  TScrollingWidget::MouseDown(button, shift, x, y);
}

void TStampBrowser::MouseMove(TShiftState shift, int32_t x, int32_t y) {
  TScrollingWidget::MouseMove(shift, x, y);
  PointerAt = TPoint{x, y};
  HasPointer = true;
  if (IsDragPending) {
    SetHint("");
    if (IsBeyondDragDistance(DownPoint.X, DownPoint.Y, x, y)) {
      // Cleared before the handler runs, so that further moves of the same press start no second
      // drag.
      IsDragPending = false;
      // The handler gets the point of the press, not the present one, so it can tell which stamp
      // was grabbed.
      if (OnDrag) OnDrag(this, DownButton, DownPoint.X, DownPoint.Y);
    }
    return;
  }
  HintItemUnderPointer();
}

void TStampBrowser::MouseLeave() {
  // Later scrolls then leave the hint alone.
  HasPointer = false;
  TScrollingWidget::MouseLeave();
}

namespace {
// A file name may hold the bar that separates a hint's parts: it shows as a
// look-alike (U+2223), so that the tip and the status line keep their text.
std::string HintPartText(const std::string& text) {
  std::string shown;
  for (char c : text) {
    if (c == '|')
      shown += "\u2223";
    else
      shown += c;
  }
  return shown;
}
}  // namespace

// The hint names the stamp under the pointer, also when a scroll brings
// another one under a pointer that stays still: the tip says its name, the
// status line its whole file name.
void TStampBrowser::HintItemUnderPointer() {
  if (!HasPointer || IsDragPending) return;
  const int32_t index = ItemAt(PointerAt.X, PointerAt.Y);
  if (index < 0) {
    SetHint("");
    return;
  }
  const std::string& fileName = Items[size_t(index)]->FileName;
  // The file stamps/leaf.png gives "leaf|stamps/leaf.png".
  const std::string hint =
      HintPartText(std::filesystem::path(fileName).stem().string()) + "|" + HintPartText(fileName);
  // Moves within one cell leave the hint as it is; only a new text cancels the tip on show.
  if (!SameText(hint, Hint())) {
    if (Application) Application->CancelHint();
    SetHint(hint);
  }
}

void TStampBrowser::MouseUp(TMouseButton button, TShiftState shift, int32_t x, int32_t y) {
  IsDragPending = false;
  TScrollingWidget::MouseUp(button, shift, x, y);
}

// Once the base class has declined, a turn scrolls by a fixed step whatever the size of
// wheelDelta. A height of 300 gives 101, and the added 1 keeps the step above zero in a tiny
// window.
bool TStampBrowser::DoMouseWheel(TShiftState shift, int32_t wheelDelta, TPoint mousePos) {
  if (TScrollingWidget::DoMouseWheel(shift, wheelDelta, mousePos)) return true;
  const int32_t step = ClientHeight() / 3 + 1;
  if (wheelDelta < 0)
    ScrollBy(-step);
  else if (wheelDelta > 0)
    ScrollBy(step);
  return true;
}

// Layout needs the new width, and the scroll bar needs the content size from Layout. A running
// queue is rebuilt because other cells may now be visible.
void TStampBrowser::Resize() {
  TScrollingWidget::Resize();
  Layout();
  UpdateScrollBar();
  if (IsRendering) {
    StopRendering();
    StartRendering();
  }
}

void TStampBrowser::KeyDown(uint16_t& key, TShiftState shift) {
  TScrollingWidget::KeyDown(key, shift);
  const int32_t n = Count();
  // Finds the accepted cell closest to p, by horizontal plus vertical distance between centres. It
  // looks only at items before or only at items after the selection, and returns -1 if none is
  // accepted. ties_later picks the later of two equally close cells, which for upward moves is the
  // one nearer the selection.
  auto nearest = [&](bool before, bool ties_later, auto accept, TPoint p) {
    int32_t best = -1, bestDist = 0;
    for (int32_t i = before ? 0 : ItemIndex + 1; i < (before ? ItemIndex : n); ++i) {
      const TRect& r = Items[size_t(i)]->CellRect;
      if (!accept(r)) continue;
      const TPoint c = Centre(r);
      const int32_t d = std::abs(c.X - p.X) + std::abs(c.Y - p.Y);
      if (best < 0 || d < bestDist || (d == bestDist && ties_later)) best = i, bestDist = d;
    }
    return best;
  };
  switch (key) {
    case VK_RETURN:
      if (OnActivate) OnActivate(this);
      break;
    case VK_HOME:
      if (n > 0) Select(0);
      break;
    case VK_END:
      if (n > 0) Select(n - 1);
      break;
    case VK_LEFT:
      if (ItemIndex > 0) Select(ItemIndex - 1);
      break;
    case VK_RIGHT:
      // With nothing selected ItemIndex is -1, so this selects the first item.
      if (ItemIndex + 1 < n) Select(ItemIndex + 1);
      break;
    case VK_UP:
    case VK_DOWN:
    case VK_PRIOR:
    case VK_NEXT: {
      if (ItemIndex < 0) {
        if (n > 0) Select(0);
        break;
      }
      const TRect a = Items[size_t(ItemIndex)]->CellRect;
      const TPoint ac = Centre(a);
      // The page keys aim at a point in the same column, a client height away less one and a half
      // cells. From a cell at 400 to 500 with a height of 350, Page Up aims at y 250 and Page Down
      // at 650, two rows either way. Every cell on that side is accepted, so a point beyond the
      // grid still finds one near its end.
      const int32_t ch = ClientHeight();
      int32_t to = -1;
      // Up and Down accept only cells wholly above or below. With three columns and 5 items, Down
      // from item 2 goes to item 4, at distance 232, rather than to item 3, at 364.
      if (key == VK_UP)
        to = nearest(
            true, true, [&](const TRect& r) { return r.Bottom <= a.Top; }, ac);
      else if (key == VK_DOWN)
        to = nearest(
            false, false, [&](const TRect& r) { return r.Top >= a.Bottom; }, ac);
      else if (key == VK_PRIOR)
        to = nearest(
            true, true, [](const TRect&) { return true; }, TPoint{ac.X, 2 * a.Bottom - a.Top - ch});
      else
        to = nearest(
            false, false, [](const TRect&) { return true; }, TPoint{ac.X, ch + 2 * a.Top - a.Bottom});
      if (to >= 0) Select(to);
      break;
    }
    default:
      return;
  }
  // Marks the key as handled, even if the selection could not move. Other keys return above with
  // their value intact.
  key = 0;
}

// --- Factory and drag thing -----------------------------------------------------------

TStampBrowserFactory::TStampBrowserFactory(TFactoryCategory* category, const std::string& id,
                                           const std::string& caption, TStampTask* stampTask,
                                           TNotifyEvent onSelect, TStampDragEvent onDrag,
                                           TNotifyEvent onActivate)
    : TWidgetFactory(category, id, caption),
      StampTask(stampTask),
      OnSelect(onSelect),
      OnDrag(onDrag),
      OnActivate(onActivate),
      HelpContext(
          RegisterHelpTopic("ExploringTheWorkspace\\ToolbarsAndToolWindows\\TheStampBrowser\\index.htm")) {
  SetControlClass(&TStampBrowser::Class);
}

void TStampBrowserFactory::InitControl(TControl* control) {
  TWidgetFactory::InitControl(control);
  // The cast holds because the constructor set TStampBrowser as the control class.
  auto* b = static_cast<TStampBrowser*>(control);
  b->HelpContext = HelpContext;
  b->SetStampTask(StampTask);
  b->OnSelect = OnSelect;
  b->OnDrag = OnDrag;
  b->OnActivate = OnActivate;
  b->SetColor(clWindow);
  b->SetBounds(b->Left(), b->Top(), b->VertBar->SystemSize + 134, 134);
  b->SetTabStop(true);
}

TStampThing::TStampThing(const TPixels& pixels, TColor backColor, const TPoint& hotSpot,
                         const TPoint& screenPoint, bool isRightButton)
    : TDragThing(nullptr, pixels, backColor, hotSpot, screenPoint), IsRightButton(isRightButton) {}

// Has to run before the first browser is made, as earlier ones would not be listed. A second call
// keeps the existing list.
void InitializeStampBrowsers() {
  if (!StampBrowserList) StampBrowserList = new std::vector<TStampBrowser*>;
}

// Deletes the list but not the browsers in it. The null pointer lets browsers destroyed later skip
// their removal.
void FinalizeStampBrowsers() {
  delete StampBrowserList;
  StampBrowserList = nullptr;
}
