/*
 * Keeps and owns the program's tool boxes and their associations, and announces changes of the box
 * list and of design mode through Changes. An association enters itself from its constructor, both
 * in a list and in a table indexed by Id. Membership is held only in each box's Association
 * pointer, so the group operations scan the box list. They and the design-mode switch walk a copy
 * of that list inside one update scope.
 */
#include "widgets/tool_box_registry.h"

#include <algorithm>

#include "foundation/error_messages.h"
#include "foundation/settings_data.h"
#include "foundation/text_conversion.h"
#include "foundation/texts/txt_consts.h"
#include "platform/controls.h"
#include "widgets/dock.h"
#include "widgets/tool_box.h"

TToolBoxes* ToolBoxes = nullptr;

namespace {
// Works through the global pointer, so it may only be called while ToolBoxes is set.
void Announce(uint32_t flags) { ToolBoxes->Changes.Changed(static_cast<int32_t>(flags)); }
}  // namespace

// ---- Associations ----

TToolBoxAssociation::TToolBoxAssociation(int32_t id, const std::string& name, bool isLayoutIndependent)
    : Id(id), Name(name), IsLayoutIndependent(isLayoutIndependent) {
  // Without a registry the object is still made but entered nowhere. With one, an Id outside 0 to
  // ToolBoxAssociationSlots - 1 is reported as an error.
  if (ToolBoxes && !ToolBoxes->AddAssociation(this)) RaiseError(txtAssociationIdOutOfRange, FormatInt(id));
}

TToolBoxAssociation::~TToolBoxAssociation() {
  if (ToolBoxes && !ToolBoxes->Destroying) ToolBoxes->RemoveAssociation(this);
}

bool TToolBoxAssociation::HasBoxes() const {
  if (!ToolBoxes) return false;
  return std::any_of(ToolBoxes->Boxes.begin(), ToolBoxes->Boxes.end(),
                     [this](const TToolBox* box) { return box->Association == this; });
}

bool TToolBoxAssociation::IsAnyVisible() const {
  if (!ToolBoxes) return false;
  for (TToolBox* box : ToolBoxes->Boxes) {
    if (box->Association != this) continue;
    // This asks for the real window state, which also needs visible parent windows, whereas
    // IsAnyShown relies on the box's IsShown flag.
    if (box->HandleAllocated() && IsWindowVisible(box->WindowHandle())) return true;
    // A box being dragged counts as visible even if its window is hidden at that moment.
    if (DockDragControl && DockDragControl == box) return true;
  }
  return false;
}

bool TToolBoxAssociation::IsAnyShown() const {
  if (!ToolBoxes) return false;
  return std::any_of(ToolBoxes->Boxes.begin(), ToolBoxes->Boxes.end(),
                     [this](const TToolBox* box) { return box->Association == this && box->IsShown; });
}

namespace {
template <typename TAct>
void ForBoxesOf(TToolBoxAssociation* association, uint32_t flags, TAct act) {
  // Set before the registry test, so the flags are kept even when there are no boxes to act on.
  association->Flags = flags;
  if (!ToolBoxes) return;
  TUpdateScope bracket(ToolBoxes->Changes);
  // A copy is walked because an action may change Boxes, which would invalidate the iteration. The
  // action must not delete other boxes, since the copy would still hold their pointers.
  for (TToolBox* box : std::vector<TToolBox*>(ToolBoxes->Boxes))
    if (box->Association == association) act(box);
}
}  // namespace

void TToolBoxAssociation::MakeBoxesVisible(uint32_t flags) {
  ForBoxesOf(this, flags, [](TToolBox* box) {
    box->BringToFront();
    box->Show();
  });
}

void TToolBoxAssociation::MakeBoxesInvisible(uint32_t flags) {
  ForBoxesOf(this, flags, [](TToolBox* box) { box->Hide(); });
}

void TToolBoxAssociation::ShowBoxes(uint32_t flags) {
  ForBoxesOf(this, flags, [](TToolBox* box) { box->ShowBox(); });
}

void TToolBoxAssociation::HideBoxes(uint32_t flags) {
  ForBoxesOf(this, flags, [](TToolBox* box) { box->HideBox(); });
}

// ---- The registry ----

TToolBoxes::TToolBoxes() : Changes(this) {}

TToolBoxes::~TToolBoxes() {
  // Set before anything is deleted, because the association destructors test it and then skip
  // RemoveAssociation.
  Destroying = true;
  // Never closed: nothing is announced during shut-down.
  Changes.BeginUpdate();
  while (!Boxes.empty()) {
    TToolBox* box = Boxes.back();
    // Taken off the list before the delete, so that code run by the box's destructor no longer
    // finds it there.
    Boxes.pop_back();
    delete box;
  }
  // Associations go after the boxes, whose Association pointers may refer to them until the end.
  while (!Associations.empty()) {
    TToolBoxAssociation* association = Associations.back();
    Associations.pop_back();
    delete association;
  }
}

void TToolBoxes::AddBox(TToolBox* box) {
  TUpdateScope bracket(Changes);
  Boxes.push_back(box);
  Announce(tbcBoxes);
}

void TToolBoxes::RemoveBox(TToolBox* box) {
  TUpdateScope bracket(Changes);
  // The index is tested before it is lowered, so an unsigned counter reaches 0 without wrapping
  // and an empty list ends at once. An unknown box changes and announces nothing.
  for (size_t i = Boxes.size(); i-- > 0;) {
    if (Boxes[i] == box) {
      Boxes.erase(Boxes.begin() + static_cast<std::ptrdiff_t>(i));
      Announce(tbcBoxes);
      return;
    }
  }
}

int32_t TToolBoxes::IndexOfCaption(const std::string& text) const {
  // Searched from the end, so among boxes with the same caption the one added last is found.
  for (int32_t i = BoxCount(); i-- > 0;)
    if (SameKeyText(GetBox(i)->Caption(), text)) return i;
  return -1;
}

bool TToolBoxes::AddAssociation(TToolBoxAssociation* association) {
  if (!association || association->Id < 0 || association->Id >= ToolBoxAssociationSlots) return false;
  Associations.push_back(association);
  // A second association with the same Id takes over the slot, while both stay in the list and are
  // freed from there.
  AssociationTable[static_cast<size_t>(association->Id)] = association;
  return true;
}

void TToolBoxes::RemoveAssociation(TToolBoxAssociation* association) {
  for (size_t i = Associations.size(); i-- > 0;) {
    if (Associations[i] != association) continue;
    Associations.erase(Associations.begin() + static_cast<std::ptrdiff_t>(i));
    auto& slot = AssociationTable[static_cast<size_t>(association->Id)];
    // The slot is cleared only if it still refers to this association, so a later one with the
    // same Id can still be found.
    if (slot == association) slot = nullptr;
    return;
  }
}

TToolBoxAssociation* TToolBoxes::FindAssociation(int32_t id) const {
  // Number 0 means no association in the box settings, so it is refused here although
  // AddAssociation accepts it.
  if (id <= 0 || id >= ToolBoxAssociationSlots) return nullptr;
  return AssociationTable[static_cast<size_t>(id)];
}

void TToolBoxes::LoadFlags(TData* data) {
  for (TToolBoxAssociation* association : Associations) {
    std::string value;
    // The key carries the Id, so the association with Id 4 reads "Flags[4]".
    data->ReadString("Flags[" + FormatInt(association->Id) + "]", value, "");
    association->Flags = value.empty() ? 0 : ParseCardinal(value, 0, 2147483647u, 0);
  }
}

void TToolBoxes::SetDesignMode(bool value) {
  if (value == DesignMode) return;
  TUpdateScope bracket(Changes);
  // Changed before the boxes are told, so code reached from BeginDesign or EndDesign already reads
  // the new mode.
  DesignMode = value;
  Announce(tbcDesignMode);
  for (TToolBox* box : std::vector<TToolBox*>(Boxes)) {
    if (value) {
      box->BeginDesign();
    } else {
      // The selection is dropped while the box is still in design mode, before EndDesign.
      box->SetSelected(false);
      box->EndDesign();
    }
  }
  // Layout waits for a second pass, when the boxes have all switched mode. The list is copied
  // afresh because the first pass may have changed it.
  for (TToolBox* box : std::vector<TToolBox*>(Boxes))
    if (box->Root->RelayoutRequested) box->Relayout();
}

void InitializeToolBoxes() {
  if (!ToolBoxes) ToolBoxes = new TToolBoxes;
}

void FinalizeToolBoxes() {
  TToolBoxes* registry = ToolBoxes;
  if (!registry) return;
  // The global is cleared only after the delete, because destructors running meanwhile reach the
  // registry through it to read Destroying.
  delete registry;
  ToolBoxes = nullptr;
}
