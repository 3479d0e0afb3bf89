/*
 * Keeps a tree of owned nodes and shows it as a flat list of rows, FTopRow being the first on
 * screen. VisibleRows rebuilds that list from the expanded flags whenever painting, hit testing,
 * keys or scrolling need it, so a row number holds only until the tree changes. Mouse and key
 * input ends in SetSelected, Expand, Collapse or SetTopRow, which ask for the repaint. Nodes
 * report their own changes through Changed, which stays quiet between BeginUpdate and EndUpdate
 * and while the tree is being cleared.
 */
#include "platform/tree_view.h"

#include <algorithm>

#include "platform/canvas.h"
#include "platform/colors.h"
#include "platform/image_list.h"
#include "platform/sunken_frame.h"

// constinit has the record ready before any dynamic initializer runs, so the order of source files
// does not matter.
constinit const TControlClass TTreeView::Class{"TTreeView", &TCustomControl::Class, NewControl<TTreeView>};

namespace {
// The sunken frame around the rows, the button's size and the gap before a text.
constexpr int32_t Frame = 2;
constexpr int32_t ButtonSize = 9;
constexpr int32_t TextGap = 3;
constexpr int32_t ScrollBarSize = 16;

// Folds ASCII letters to upper case and compares the rest as unsigned bytes, so UTF-8 bytes above
// 127 sort after ASCII. When one text is the start of the other, the shorter comes first: "ab"
// before "ABC".
bool LessText(const std::string& a, const std::string& b) {
  const size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    char ca = a[i], cb = b[i];
    if (ca >= 'a' && ca <= 'z') ca = char(ca - 32);
    if (cb >= 'a' && cb <= 'z') cb = char(cb - 32);
    if (ca != cb) return static_cast<unsigned char>(ca) < static_cast<unsigned char>(cb);
  }
  return a.size() < b.size();
}

void SortNodes(std::vector<std::unique_ptr<TTreeNode>>& nodes) {
  // Stable, so texts that differ only in letter case keep their present order.
  std::stable_sort(nodes.begin(), nodes.end(),
                   [](const auto& a, const auto& b) { return LessText(a->Text(), b->Text()); });
}

// Appends the node's descendants but not the node itself, parents before children. With
// onlyExpanded a collapsed node hides its whole subtree, even where nodes further down are
// expanded.
void Collect(const TTreeNode* node, bool onlyExpanded, std::vector<TTreeNode*>& out) {
  if (node->Count() && (!onlyExpanded || node->Expanded()))
    for (int32_t i = 0; i < node->Count(); ++i) {
      out.push_back(node->Item(i));
      Collect(node->Item(i), onlyExpanded, out);
    }
}

void Collect(const std::vector<std::unique_ptr<TTreeNode>>& nodes, bool onlyExpanded,
             std::vector<TTreeNode*>& out) {
  for (const auto& node : nodes) {
    out.push_back(node.get());
    Collect(node.get(), onlyExpanded, out);
  }
}
}  // namespace

// ---- TTreeNode ----

TTreeNode::TTreeNode(TTreeView* owner, TTreeNode* parent) : FOwner(owner), FParent(parent) {}

// The children go first, while this node is still whole; NodeGoing then drops the selection if it
// points here, so FSelected is not left dangling.
TTreeNode::~TTreeNode() {
  FChildren.clear();
  if (FOwner) FOwner->NodeGoing(this);
}

void TTreeNode::SetText(const std::string& text) {
  if (FText == text) return;
  FText = text;
  FOwner->Changed();
}

void TTreeNode::SetStateIndex(int32_t index) {
  if (FStateIndex == index) return;
  FStateIndex = index;
  FOwner->Changed();
}

void TTreeNode::SetHasChildren(bool value) {
  FHasChildren = value;
  FOwner->Changed();
}

// The flag is set after OnExpanding, so the handler still finds the node collapsed and can add the
// children that SetHasChildren promised. A refusal leaves everything as it was.
void TTreeNode::Expand() {
  if (FExpanded || !HasChildren()) return;
  bool allow = true;
  if (FOwner->OnExpanding) FOwner->OnExpanding(FOwner, this, allow);
  if (!allow) return;
  FExpanded = true;
  FOwner->Changed();
}

void TTreeNode::Collapse() {
  if (!FExpanded) return;
  bool allow = true;
  if (FOwner->OnCollapsing) FOwner->OnCollapsing(FOwner, this, allow);
  if (!allow) return;
  // Cleared before the selection moves, because SetSelected scrolls by row numbers and these must
  // already leave out the hidden children.
  FExpanded = false;
  // A selection inside moves up to this node.
  for (TTreeNode* n = FOwner->Selected(); n; n = n->Parent())
    if (n->Parent() == this) {
      FOwner->SetSelected(this);
      break;
    }
  FOwner->Changed();
}

// A linear search among the siblings; a root node looks in the tree's own list.
int32_t TTreeNode::Index() const {
  const auto& siblings = FParent ? FParent->FChildren : FOwner->FRoots;
  for (size_t i = 0; i < siblings.size(); ++i)
    if (siblings[i].get() == this) return static_cast<int32_t>(i);
  return -1;
}

int32_t TTreeNode::Level() const {
  int32_t level = 0;
  for (TTreeNode* n = FParent; n; n = n->FParent) ++level;
  return level;
}

bool TTreeNode::Selected() const { return FOwner->Selected() == this; }

void TTreeNode::SortChildren(bool recurse) {
  SortNodes(FChildren);
  if (recurse)
    for (auto& child : FChildren) child->SortChildren(true);
  FOwner->Changed();
}

// ---- TTreeView ----

TTreeView::TTreeView(TComponent* owner) : TCustomControl(owner) {
  ControlStyle |= csCaptureMouse | csDoubleClicks | csOpaque;
  SetColor(clWindow);
  SetTabStop(true);
  FWidth = 121;
  FHeight = 97;
}

// The nodes are freed here, while the tree's fields still exist, because their destructors call
// NodeGoing.
TTreeView::~TTreeView() {
  FClearing = true;
  FRoots.clear();
  FSelected = nullptr;
}

// Parent must be a node of this tree. The returned pointer stays good until the node is deleted:
// the sibling list may move its unique_ptrs, but not the nodes they own.
TTreeNode* TTreeView::AddChild(TTreeNode* parent, const std::string& text, void* data) {
  auto node = std::make_unique<TTreeNode>(this, parent);
  node->FText = text;
  node->Data = data;
  TTreeNode* raw = node.get();
  (parent ? parent->FChildren : FRoots).push_back(std::move(node));
  Changed();
  return raw;
}

void TTreeView::NodeGoing(TTreeNode* node) {
  if (FSelected == node) FSelected = nullptr;
}

void TTreeView::Delete(TTreeNode* node) {
  if (!node || node->FOwner != this) return;
  // The selection inside the node moves to a neighbour row.
  bool inside = false;
  // True when the node is the selection or one of its ancestors.
  for (TTreeNode* n = FSelected; n; n = n->Parent()) inside |= n == node;
  TTreeNode* next = nullptr;
  if (inside) {
    // The neighbour is chosen before the node is freed: the first later row outside its subtree,
    // else the row above. With rows A, A1, A2, B, deleting A while A1 is selected picks B;
    // deleting a selected B picks A2.
    std::vector<TTreeNode*> rows = VisibleRows();
    const int32_t row = RowOf(node);
    for (int32_t r = row + 1; r < int32_t(rows.size()) && !next; ++r) {
      bool below = false;
      for (TTreeNode* n = rows[size_t(r)]; n; n = n->Parent()) below |= n == node;
      if (!below) next = rows[size_t(r)];
    }
    if (!next && row > 0) next = rows[size_t(row - 1)];
    // Emptied first, so that SetSelected sees a difference and fires OnChange for the neighbour.
    FSelected = nullptr;
  }
  auto& siblings = node->FParent ? node->FParent->FChildren : FRoots;
  // Erasing the unique_ptr frees the node and its whole subtree.
  siblings.erase(
      std::find_if(siblings.begin(), siblings.end(), [node](const auto& p) { return p.get() == node; }));
  if (inside) SetSelected(next);
  Changed();
}

void TTreeView::Clear() {
  const bool had = FSelected != nullptr;
  FClearing = true;
  FRoots.clear();
  FClearing = false;
  FTopRow = 0;
  FSelected = nullptr;
  // Fired once the fields are reset, so the handler finds an empty tree; it is skipped when
  // nothing was selected.
  if (had && OnChange) OnChange(this, nullptr);
  Changed();
}

std::vector<TTreeNode*> TTreeView::AllNodes() const {
  std::vector<TTreeNode*> out;
  Collect(FRoots, false, out);
  return out;
}

std::vector<TTreeNode*> TTreeView::VisibleRows() const {
  std::vector<TTreeNode*> out;
  Collect(FRoots, true, out);
  return out;
}

// A null Data finds the first node that carries no pointer.
TTreeNode* TTreeView::FindData(const void* data) const {
  for (TTreeNode* node : AllNodes())
    if (node->Data == data) return node;
  return nullptr;
}

void TTreeView::AlphaSort() {
  SortNodes(FRoots);
  for (auto& root : FRoots) root->SortChildren(true);
  Changed();
}

void TTreeView::EndUpdate() {
  // Calls nest, and the count does not go below zero: an EndUpdate without its BeginUpdate does
  // nothing.
  if (FUpdateCount > 0 && --FUpdateCount == 0) Changed();
}

void TTreeView::Changed() {
  if (FUpdateCount || FClearing) return;
  Invalidate();
}

// A node of another tree is ignored; nil clears the selection.
void TTreeView::SetSelected(TTreeNode* node) {
  if (node && node->FOwner != this) return;
  if (node)
    for (TTreeNode* n = node->Parent(); n; n = n->Parent())
      if (!n->FExpanded) {
        // Set directly rather than through Expand, so OnExpanding is not asked and cannot keep the
        // node hidden. This happens even when the node is already selected.
        n->FExpanded = true;
        Changed();
      }
  if (node == FSelected) return;
  FSelected = node;
  // Must follow the expansion above, since a node under a collapsed parent has no row. For nil,
  // RowOf gives -1 and nothing scrolls.
  MakeVisible(node);
  Invalidate();
  if (OnChange) OnChange(this, node);
}

// Measured on a canvas of its own, as hit tests and scrolling need the height outside painting
// too. A text 13 pixels high gives 16; the button keeps the result at 13 or more.
int32_t TTreeView::RowHeight() {
  if (ItemHeight > 0) return ItemHeight;
  TCanvas canvas;
  canvas.Font.Assign(const_cast<TFont*>(Font()));
  int32_t height = canvas.TextHeight("0") + 3;
  if (StateImages) height = std::max(height, StateImages->Height() + 1);
  return std::max(height, ButtonSize + 4);
}

int32_t TTreeView::RowOf(const TTreeNode* node) const {
  std::vector<TTreeNode*> rows = VisibleRows();
  auto it = std::find(rows.begin(), rows.end(), node);
  return it == rows.end() ? -1 : static_cast<int32_t>(it - rows.begin());
}

// Counts whole rows: a height of 97 with rows of 16 gives 93 / 16 = 5. The minimum of 1 lets a
// very small control still scroll.
int32_t TTreeView::PageRows() { return std::max(1, (Height() - 2 * Frame) / RowHeight()); }

void TTreeView::SetTopRow(int32_t row) {
  const int32_t count = static_cast<int32_t>(VisibleRows().size());
  // The last page stays full: 20 rows at 5 a page allow a top row of 0 to 15. If all rows fit, the
  // limit is 0.
  row = std::clamp(row, 0, std::max(0, count - PageRows()));
  if (row == FTopRow) return;
  FTopRow = row;
  Invalidate();
}

// Scrolls no further than needed. With top row 0 and 5 rows a page, row 7 moves the top to 7 - 5 +
// 1 = 3, which makes it the last whole row.
void TTreeView::MakeVisible(TTreeNode* node) {
  const int32_t row = RowOf(node);
  if (row < 0) return;
  if (row < FTopRow)
    SetTopRow(row);
  else if (row >= FTopRow + PageRows())
    SetTopRow(row - PageRows() + 1);
}

// One column per level, each Indent wide. By default a root's button column starts at 4 and its
// state image at 23, where the buttons of its children start. Without ShowRoot all moves one
// column left and a root's button column falls outside the control, so callers test ShowRoot or
// the level first.
int32_t TTreeView::ButtonLeft(const TTreeNode* node) const {
  return Frame + (node->Level() + (ShowRoot ? 1 : 0) - 1) * Indent + 2;
}

int32_t TTreeView::StateLeft(const TTreeNode* node) const {
  return Frame + (node->Level() + (ShowRoot ? 1 : 0)) * Indent + 2;
}

int32_t TTreeView::TextLeft(const TTreeNode* node) {
  int32_t left = StateLeft(node);
  if (StateImages && node->StateIndex() >= 0) left += StateImages->Width() + 1;
  return left;
}

TRect TTreeView::DisplayRect(const TTreeNode* node) {
  const int32_t row = RowOf(node);
  // The extra row admits the one cut off at the bottom edge. A node without a row has -1, which is
  // below any FTopRow, and gets the empty rectangle.
  if (row < FTopRow || row >= FTopRow + PageRows() + 1) return {};
  const int32_t top = Frame + (row - FTopRow) * RowHeight();
  const TRect bar = ScrollBarRect();
  return {Frame, top, bar.Right > bar.Left ? bar.Left : Width() - Frame, top + RowHeight()};
}

TRect TTreeView::ScrollBarRect() {
  if (static_cast<int32_t>(VisibleRows().size()) <= PageRows()) return {};
  return {Width() - Frame - ScrollBarSize, Frame, Width() - Frame, Height() - Frame};
}

// The thumb's share of the track is the page's share of the rows, but at least 8 pixels. With a
// bar 93 high, 20 rows and 5 a page, the track is 61 and the thumb 61 * 5 / 20 = 15; at the last
// top row, 15, it is moved down by 46 and touches the lower arrow.
TRect TTreeView::ThumbRect() {
  const TRect bar = ScrollBarRect();
  if (bar.Right <= bar.Left) return {};
  const int32_t track = bar.Height() - 2 * ScrollBarSize;
  const int32_t count = std::max(1, static_cast<int32_t>(VisibleRows().size()));
  const int32_t size = std::clamp(track * PageRows() / count, 8, std::max(8, track));
  const int32_t range = std::max(1, count - PageRows());
  const int32_t top = bar.Top + ScrollBarSize + (track - size) * FTopRow / range;
  return {bar.Left, top, bar.Right, top + size};
}

bool TTreeView::ScrollBarPress(int32_t x, int32_t y) {
  const TRect bar = ScrollBarRect();
  // An empty bar contains no point, so a hidden scroll bar lets every press through to the nodes.
  if (x < bar.Left || x >= bar.Right || y < bar.Top || y >= bar.Bottom) return false;
  const TRect thumb = ThumbRect();
  // The ends scroll by one row and the track beside the thumb by a page. A press on the thumb
  // moves nothing but notes where it was grabbed; MouseMove does the rest.
  if (y < bar.Top + ScrollBarSize)
    SetTopRow(FTopRow - 1);
  else if (y >= bar.Bottom - ScrollBarSize)
    SetTopRow(FTopRow + 1);
  else if (y < thumb.Top)
    SetTopRow(FTopRow - PageRows());
  else if (y >= thumb.Bottom)
    SetTopRow(FTopRow + PageRows());
  else
    FThumbGrab = y - thumb.Top;
  return true;
}

void TTreeView::MouseMove(TShiftState shift, int32_t x, int32_t y) {
  TCustomControl::MouseMove(shift, x, y);
  // -1 means no drag; 0 is a valid grab, at the thumb's top pixel.
  if (FThumbGrab < 0) return;
  const TRect bar = ScrollBarRect(), thumb = ThumbRect();
  const int32_t free = bar.Height() - 2 * ScrollBarSize - thumb.Height();
  if (free <= 0) return;
  const int32_t range = static_cast<int32_t>(VisibleRows().size()) - PageRows();
  const int32_t offset = y - FThumbGrab - (bar.Top + ScrollBarSize);
  // The reverse of ThumbRect, rounded to the nearest row: with 46 free pixels and 15 rows to
  // scroll, an offset of 23 gives (345 + 23) / 46 = 8. SetTopRow clamps a pointer that has left
  // the track.
  SetTopRow((offset * range + free / 2) / free);
}

void TTreeView::MouseUp(TMouseButton button, TShiftState shift, int32_t x, int32_t y) {
  FThumbGrab = -1;
  TCustomControl::MouseUp(button, shift, x, y);
}

TTreeNode* TTreeView::GetNodeAt(int32_t x, int32_t y) {
  (void)x;
  // Needed because division truncates toward zero: a y on the top frame would otherwise yield the
  // first row.
  if (y < Frame) return nullptr;
  const int32_t row = FTopRow + (y - Frame) / RowHeight();
  std::vector<TTreeNode*> rows = VisibleRows();
  return row >= 0 && row < int32_t(rows.size()) ? rows[size_t(row)] : nullptr;
}

// Tests from left to right, so each case may assume that the earlier ones failed. The scroll bar
// comes before the nodes because GetNodeAt ignores x.
THitTests TTreeView::GetHitTestInfoAt(int32_t x, int32_t y) {
  if (y < 0) return htAbove;
  if (y >= Height()) return htBelow;
  const TRect bar = ScrollBarRect();
  if (x >= bar.Left && x < bar.Right && y >= bar.Top && y < bar.Bottom) return htNowhere;
  TTreeNode* node = GetNodeAt(x, y);
  if (!node) return htNowhere;
  const int32_t state = StateLeft(node);
  const int32_t button = ButtonLeft(node);
  // The button answers over its column and the full row height, not just the 9 pixels drawn: x
  // from 4 to 20 for a root with the default indent.
  if (ShowButtons && node->HasChildren() && x >= button && x < button + Indent - 2 &&
      (ShowRoot || node->Level() > 0))
    return htOnButton;
  if (x < state) return htOnIndent;
  if (StateImages && node->StateIndex() >= 0 && x < state + StateImages->Width()) return htOnStateIcon;
  TCanvas canvas;
  canvas.Font.Assign(const_cast<TFont*>(Font()));
  // The label includes the gap on both sides of the text, matching the rectangle Paint fills for a
  // selected node.
  const int32_t textRight = TextLeft(node) + canvas.TextWidth(node->Text()) + 2 * TextGap;
  if (x < textRight) return htOnLabel;
  return htOnRight;
}

bool TTreeView::ToggleNode(TTreeNode* node) {
  if (!node || !node->HasChildren()) return false;
  if (node->Expanded())
    node->Collapse();
  else
    node->Expand();
  return true;
}

void TTreeView::MouseDown(TMouseButton button, TShiftState shift, int32_t x, int32_t y) {
  if (CanFocus() && !Focused()) SetFocus();
  // The handlers see the press before the tree acts on it, so that they can
  // tell a press on the node already selected.
  TCustomControl::MouseDown(button, shift, x, y);
  // Must come before the node lookup, which would find a row under the scroll bar as well.
  if (button == mbLeft && ScrollBarPress(x, y)) return;
  TTreeNode* node = GetNodeAt(x, y);
  if (!node) return;
  const THitTests hit = GetHitTestInfoAt(x, y);
  if (button == mbLeft) {
    // A press on the button expands or collapses without selecting the node.
    if (hit & htOnButton) {
      ToggleNode(node);
      return;
    }
    if ((hit & htOnItem) || RowSelect) {
      SetSelected(node);
      // Only a double click on the text toggles; one on the state image just selects, leaving
      // quick clicks there to the caller.
      if (shift.Contains(ssDouble) && (hit & htOnLabel)) ToggleNode(node);
    }
  } else if (button == mbRight && RightClickSelect && ((hit & htOnItem) || RowSelect)) {
    SetSelected(node);
  }
}

void TTreeView::KeyDown(uint16_t& key, TShiftState shift) {
  TCustomControl::KeyDown(key, shift);
  // A handler has used the key by setting it to 0.
  if (key == 0) return;
  std::vector<TTreeNode*> rows = VisibleRows();
  if (rows.empty()) return;
  const int32_t row = FSelected ? RowOf(FSelected) : -1;
  // Clamps to the rows there are. With no selection, row is -1, so Down goes to the first row and
  // Up does too.
  auto go = [&](int32_t r) { SetSelected(rows[size_t(std::clamp(r, 0, int32_t(rows.size()) - 1))]); };
  switch (key) {
    case VK_UP:
      go(row - 1);
      break;
    case VK_DOWN:
      go(row + 1);
      break;
    case VK_HOME:
      go(0);
      break;
    case VK_END:
      go(int32_t(rows.size()) - 1);
      break;
    case VK_PRIOR:
      go(row - PageRows());
      break;
    case VK_NEXT:
      go(row + PageRows());
      break;
    case VK_RIGHT:
    case VK_ADD:
      // Right first expands the node and, when it is already expanded, steps to its first child.
      // The plus key expands but does not step; Left and minus mirror this with collapsing and the
      // parent.
      if (!FSelected)
        go(0);
      else if (FSelected->HasChildren() && !FSelected->Expanded())
        FSelected->Expand();
      else if (FSelected->Count() && key == VK_RIGHT)
        SetSelected(FSelected->Item(0));
      break;
    case VK_LEFT:
    case VK_SUBTRACT:
      if (!FSelected)
        go(0);
      else if (FSelected->Expanded())
        FSelected->Collapse();
      else if (FSelected->Parent() && key == VK_LEFT)
        SetSelected(FSelected->Parent());
      break;
    default:
      // Leaves the key as it is for others to handle; the keys above are marked as used, even if
      // nothing moved.
      return;
  }
  key = 0;
}

bool TTreeView::DoMouseWheel(TShiftState shift, int32_t wheelDelta, TPoint mousePos) {
  if (TCustomControl::DoMouseWheel(shift, wheelDelta, mousePos)) return true;
  // A delta of 120 scrolls up three rows, -240 down six.
  SetTopRow(FTopRow - wheelDelta / 120 * 3);
  return true;
}

void TTreeView::WndProc(TMessage& message) {
  if (message.Msg == WM_GETDLGCODE) {
    // Claims the arrow keys, which a dialog would otherwise use to move the focus.
    message.Result = DLGC_WANTARROWS;
    return;
  }
  TCustomControl::WndProc(message);
  // The selected row's colours depend on the focus, and the row height on the font.
  if (message.Msg == CM_FONTCHANGED || message.Msg == WM_SETFOCUS || message.Msg == WM_KILLFOCUS)
    Invalidate();
}

namespace {
bool HasNextSibling(const TTreeNode* node, const TTreeView* tree) {
  const int32_t count = node->Parent() ? node->Parent()->Count() : tree->RootCount();
  return node->Index() + 1 < count;
}

void DottedLine(TCanvas* canvas, int32_t x1, int32_t y1, int32_t x2, int32_t y2, TColor color) {
  // Both ends are included. The dots follow the parity of x + y, not the line's start, so lines
  // that meet or continue in the next row share one pattern.
  for (int32_t x = x1; x <= x2; ++x)
    for (int32_t y = y1; y <= y2; ++y)
      if (((x + y) & 1) == 0) canvas->SetPixel(x, y, color);
}
}  // namespace

void TTreeView::PaintLines(TCanvas* canvas, TTreeNode* node, int32_t top, int32_t rowHeight) {
  const TColor color = ColorToRGB(clGrayText);
  const int32_t mid = top + rowHeight / 2, bottom = top + rowHeight - 1;
  auto centre = [this](const TTreeNode* n) { return ButtonLeft(n) + (Indent - 2) / 2; };
  if (ShowRoot || node->Level() > 0) {
    const int32_t x = centre(node);
    // The branch from the button column's centre to just short of the state image: x 12 to 21 for
    // a root with the default indent.
    DottedLine(canvas, x, mid, StateLeft(node) - 2, mid, color);
    // The trunk starts at the middle for the first root, which has nothing above it, and ends
    // there for a last sibling.
    const bool first = !node->Parent() && node->Index() == 0;
    DottedLine(canvas, x, first ? mid : top, x, HasNextSibling(node, this) ? bottom : mid, color);
  }
  // An ancestor's trunk passes through this row only if a sibling of that ancestor follows further
  // down.
  for (const TTreeNode* a = node->Parent(); a; a = a->Parent())
    if ((ShowRoot || a->Level() > 0) && HasNextSibling(a, this))
      DottedLine(canvas, centre(a), top, centre(a), bottom, color);
}

void TTreeView::Paint() {
  TCanvas* canvas = Canvas();
  const int32_t w = Width(), h = Height();
  canvas->Brush.SetColor(ColorToRGB(Color()));
  canvas->FillRect({0, 0, w, h});
  DrawSunkenFrame(*canvas, {0, 0, w, h});
  canvas->Font.Assign(Font());
  // Set after the frame is drawn, so that rows cut off at the bottom and long texts cannot paint
  // over it.
  canvas->IntersectClipRect({Frame, Frame, w - Frame, h - Frame});
  const int32_t rowHeight = RowHeight();
  std::vector<TTreeNode*> rows = VisibleRows();
  for (int32_t r = FTopRow; r < int32_t(rows.size()); ++r) {
    const int32_t top = Frame + (r - FTopRow) * rowHeight;
    if (top >= h) break;
    TTreeNode* node = rows[size_t(r)];
    const int32_t mid = top + rowHeight / 2;
    if (ShowLines) PaintLines(canvas, node, top, rowHeight);
    if (ShowButtons && node->HasChildren() && (ShowRoot || node->Level() > 0)) {
      // Centres the 9-pixel box in its column. It is drawn after the lines and covers them; the
      // horizontal stroke alone is a minus, and the vertical one makes it a plus.
      const int32_t left = ButtonLeft(node) + (Indent - 2 - ButtonSize) / 2;
      const int32_t btop = mid - ButtonSize / 2;
      canvas->Brush.SetColor(ColorToRGB(clWindow));
      canvas->Pen.SetColor(ColorToRGB(clGrayText));
      canvas->Rectangle(left, btop, left + ButtonSize, btop + ButtonSize);
      canvas->Pen.SetColor(ColorToRGB(clWindowText));
      canvas->MoveTo(left + 2, btop + ButtonSize / 2),
          canvas->LineTo(left + ButtonSize - 2, btop + ButtonSize / 2);
      if (!node->Expanded())
        canvas->MoveTo(left + ButtonSize / 2, btop + 2),
            canvas->LineTo(left + ButtonSize / 2, btop + ButtonSize - 2);
    }
    if (StateImages && node->StateIndex() >= 0)
      StateImages->Draw(canvas, StateLeft(node), mid - StateImages->Height() / 2, node->StateIndex());
    const int32_t textLeft = TextLeft(node);
    const int32_t textWidth = canvas->TextWidth(node->Text());
    const TRect bar = ScrollBarRect();
    const int32_t right = bar.Right > bar.Left ? bar.Left : w - Frame;
    // The same row height and text margins as in hit testing, so what is highlighted is what
    // answers to a click.
    TRect textRect{textLeft, top, RowSelect ? right : textLeft + textWidth + 2 * TextGap, top + rowHeight};
    const bool selected = node == FSelected;
    if (selected) {
      canvas->Brush.SetColor(ColorToRGB(Focused() ? clHighlight : clBtnFace));
      canvas->FillRect(textRect);
      canvas->Font.SetColor(ColorToRGB(Focused() ? clHighlightText : clWindowText));
    } else {
      canvas->Font.SetColor(ColorToRGB(Enabled() ? Font()->GetColor() : clGrayText));
    }
    // The text is drawn without a background, leaving the selection colour behind it.
    canvas->Brush.SetStyle(bsClear);
    canvas->TextOut(textLeft + TextGap, mid - canvas->TextHeight("0") / 2, node->Text());
    if (selected && Focused()) canvas->DrawFocusRect(textRect);
  }
  // Last, because a long text may run under the bar.
  PaintScrollBar(canvas);
}

void TTreeView::PaintScrollBar(TCanvas* canvas) {
  const TRect bar = ScrollBarRect();
  if (bar.Right <= bar.Left) return;
  // The rows leave the brush clear, and the bar needs a solid fill.
  canvas->Brush.SetStyle(bsSolid);
  canvas->Brush.SetColor(ColorToRGB(clScrollBar));
  canvas->FillRect(bar);
  auto button = [canvas](const TRect& r) {
    canvas->Brush.SetColor(ColorToRGB(clBtnFace));
    canvas->FillRect(r);
    canvas->Pen.SetColor(ColorToRGB(clBtnHighlight));
    // LineTo leaves out the end point, so the two strokes do not overlap: the top right and bottom
    // left corners belong to the shadow.
    canvas->MoveTo(r.Left, r.Bottom - 2), canvas->LineTo(r.Left, r.Top), canvas->LineTo(r.Right - 1, r.Top);
    canvas->Pen.SetColor(ColorToRGB(clBtnShadow));
    canvas->MoveTo(r.Right - 1, r.Top), canvas->LineTo(r.Right - 1, r.Bottom - 1),
        canvas->LineTo(r.Left - 1, r.Bottom - 1);
  };
  auto arrow = [canvas](int32_t cx, int32_t cy, bool up) {
    canvas->Pen.SetColor(ColorToRGB(clBtnText));
    // Four lines of 1, 3, 5 and 7 pixels, starting from the tip, which is at the top for up and at
    // the bottom for down.
    for (int32_t i = 0; i < 4; ++i) {
      const int32_t y = up ? cy - 2 + i : cy + 1 - i;
      canvas->MoveTo(cx - i, y), canvas->LineTo(cx + i + 1, y);
    }
  };
  const TRect up{bar.Left, bar.Top, bar.Right, bar.Top + ScrollBarSize};
  const TRect down{bar.Left, bar.Bottom - ScrollBarSize, bar.Right, bar.Bottom};
  button(up), button(down), button(ThumbRect());
  arrow((up.Left + up.Right) / 2 - 1, (up.Top + up.Bottom) / 2, true);
  arrow((down.Left + down.Right) / 2 - 1, (down.Top + down.Bottom) / 2, false);
}
