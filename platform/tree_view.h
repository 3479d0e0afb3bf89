#pragma once
// TTreeView: the class library's tree of text nodes, drawn in the classic
// look. Each node may show a state image (from StateImages, index 0 being
// the blank one) before its text, which the user clicks to switch something;
// nodes expand and collapse by their buttons, a double click or the arrow
// keys; the selection moves by mouse and keys. Nodes carry a pointer of the
// caller's. No label editing: the program's trees are read-only.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/controls.h"

class TCanvas;
class TImageList;
class TTreeView;

class TTreeNode {
 public:
  TTreeNode(TTreeView* owner, TTreeNode* parent);
  ~TTreeNode();
  TTreeNode(const TTreeNode&) = delete;
  TTreeNode& operator=(const TTreeNode&) = delete;

  TTreeView* TreeView() const { return FOwner; }
  TTreeNode* Parent() const { return FParent; }
  const std::string& Text() const { return FText; }
  void SetText(const std::string& text);
  void* Data = nullptr;
  int32_t StateIndex() const { return FStateIndex; }
  // -1: no state image and no room for one.
  void SetStateIndex(int32_t index);
  // Shows a button even without children (children are added on expanding).
  bool HasChildren() const { return FHasChildren || !FChildren.empty(); }
  void SetHasChildren(bool value);
  bool Expanded() const { return FExpanded; }
  // Through OnExpanding / OnCollapsing, which may refuse.
  void Expand();
  void Collapse();
  int32_t Count() const { return static_cast<int32_t>(FChildren.size()); }
  TTreeNode* Item(int32_t index) const { return FChildren.at(static_cast<size_t>(index)).get(); }
  int32_t Index() const;
  // 0 for a root node.
  int32_t Level() const;
  bool Selected() const;
  // The node and its children, depth first, alphabetically by text
  // (without regard to letter case).
  void SortChildren(bool recurse);

 private:
  friend class TTreeView;
  TTreeView* FOwner;
  TTreeNode* FParent;
  std::string FText;
  int32_t FStateIndex = -1;
  bool FHasChildren = false;
  bool FExpanded = false;
  std::vector<std::unique_ptr<TTreeNode>> FChildren;
};

// Where a point of the client area lies in relation to a node.
enum THitTest : uint32_t {
  htNowhere = 0x01,
  htOnButton = 0x02,
  htOnIndent = 0x04,
  htOnStateIcon = 0x08,
  htOnLabel = 0x10,
  htOnRight = 0x20,
  htAbove = 0x40,
  htBelow = 0x80,
  htOnItem = htOnStateIcon | htOnLabel,
};
using THitTests = uint32_t;

using TTVChangedEvent = TMethodPointer<void(TObject*, TTreeNode*)>;
using TTVExpandingEvent = TMethodPointer<void(TObject*, TTreeNode*, bool&)>;

class TTreeView : public TCustomControl {
 public:
  explicit TTreeView(TComponent* owner);
  ~TTreeView() override;
  static const TControlClass Class;

  // ---- Nodes ----
  // Appends a node under Parent (nil: a root node).
  TTreeNode* AddChild(TTreeNode* parent, const std::string& text, void* data = nullptr);
  // Frees the node and its children; the selection moves to a neighbour.
  void Delete(TTreeNode* node);
  void Clear();
  int32_t RootCount() const { return static_cast<int32_t>(FRoots.size()); }
  TTreeNode* Root(int32_t index) const { return FRoots.at(static_cast<size_t>(index)).get(); }
  // Every node, depth first in display order (collapsed ones included).
  std::vector<TTreeNode*> AllNodes() const;
  // The first node whose Data is Data, in node order; nil when none.
  TTreeNode* FindData(const void* data) const;
  // Roots and their children sorted by text, recursively.
  void AlphaSort();
  // Repaints once at the outermost EndUpdate; nothing changes meanwhile.
  void BeginUpdate() { ++FUpdateCount; }
  void EndUpdate();

  // ---- Selection ----
  TTreeNode* Selected() const { return FSelected; }
  // Fires OnChange when it differs; the node's ancestors expand.
  void SetSelected(TTreeNode* node);
  TTVChangedEvent OnChange;
  TTVExpandingEvent OnExpanding;
  TTVExpandingEvent OnCollapsing;

  // ---- Look ----
  TImageList* StateImages = nullptr;
  bool ShowRoot = true;
  bool ShowButtons = true;
  // Dotted lines joining each node to its parent and siblings.
  bool ShowLines = true;
  bool RowSelect = false;
  bool RightClickSelect = false;
  bool ReadOnly = true;
  int32_t Indent = 19;
  // Row height; 0 follows the font and the state images.
  int32_t ItemHeight = 0;
  int32_t RowHeight();

  // ---- Hit testing (client coordinates) ----
  TTreeNode* GetNodeAt(int32_t x, int32_t y);
  THitTests GetHitTestInfoAt(int32_t x, int32_t y);
  // The node's row (client coordinates); empty when it is not shown.
  TRect DisplayRect(const TTreeNode* node);
  // The first row shown; rows scroll to keep the selection in view.
  int32_t TopRow() const { return FTopRow; }
  void SetTopRow(int32_t row);
  // The vertical scroll bar along the right edge, shown while the rows do
  // not fit; empty when hidden (client coordinates).
  TRect ScrollBarRect();

 protected:
  std::string ClassName() const override { return "TTreeView"; }
  void Paint() override;
  void MouseDown(TMouseButton button, TShiftState shift, int32_t x, int32_t y) override;
  void KeyDown(uint16_t& key, TShiftState shift) override;
  void MouseMove(TShiftState shift, int32_t x, int32_t y) override;
  void MouseUp(TMouseButton button, TShiftState shift, int32_t x, int32_t y) override;
  bool DoMouseWheel(TShiftState shift, int32_t wheelDelta, TPoint mousePos) override;
  void WndProc(TMessage& message) override;

 private:
  friend class TTreeNode;
  // The rows now shown: every node whose ancestors are expanded.
  std::vector<TTreeNode*> VisibleRows() const;
  int32_t RowOf(const TTreeNode* node) const;
  int32_t PageRows();
  void MakeVisible(TTreeNode* node);
  // Left edge of a node's button column, state image and text.
  int32_t ButtonLeft(const TTreeNode* node) const;
  int32_t StateLeft(const TTreeNode* node) const;
  int32_t TextLeft(const TTreeNode* node);
  void Changed();
  void PaintLines(TCanvas* canvas, TTreeNode* node, int32_t top, int32_t rowHeight);
  void PaintScrollBar(TCanvas* canvas);
  // The thumb inside the scroll bar's track.
  TRect ThumbRect();
  // A press on the scroll bar: true when it was there.
  bool ScrollBarPress(int32_t x, int32_t y);
  void NodeGoing(TTreeNode* node);
  bool ToggleNode(TTreeNode* node);

  std::vector<std::unique_ptr<TTreeNode>> FRoots;
  TTreeNode* FSelected = nullptr;
  int32_t FTopRow = 0;
  int32_t FUpdateCount = 0;
  bool FClearing = false;
  // While the thumb is dragged: the grab's distance from the thumb's top.
  int32_t FThumbGrab = -1;
};
