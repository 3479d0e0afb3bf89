#pragma once
// ToolBoxes: the one registry of every tool box and every tool-box
// association. Its notifier tells the Customize dialog, the main form and
// the commands when a box came or went, was selected, renamed, shown or
// hidden, changed its association, orientation or lock, or gained or lost
// items, and when design mode switched; it switches design mode for all
// boxes at once.
//
// An association is a named group of boxes that one feature shows and hides
// together (the text tool's option boxes, the brush boxes, ...). A box
// belongs to at most one; its id (1..15) is what a box stores.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "foundation/changes.h"
#include "platform/object.h"

class TToolBox;
class TData;

// The flag word of the registry's notifier.
enum TToolBoxChangeFlags : uint32_t {
  tbcSelected = 1,
  tbcCaption = 2,
  tbcVisible = 4,
  tbcAssociation = 256,
  tbcKind = 512,
  tbcLocked = 1024,
  tbcShown = 2048,
  tbcDesignMode = 0x10000,
  tbcItems = 0x20000,
  tbcBoxes = 0xFF000000,
};

class TToolBoxAssociation : public TObject {
 public:
  // Registers with ToolBoxes when the registry exists (AddAssociation).
  TToolBoxAssociation(int32_t id, const std::string& name, bool isLayoutIndependent);
  // Unregisters unless the registry is missing or being destroyed.
  ~TToolBoxAssociation() override;

  // The slot in the registry's table and the value a box stores; 0 is none.
  int32_t Id;
  std::string Name;
  // Its boxes keep their visibility when the alternative layout switches.
  bool IsLayoutIndependent;
  // Owned by the feature: 2 when it showed the boxes because it switched
  // itself on, 1 when it was on already, 0 otherwise.
  uint32_t Flags = 0;

  bool HasBoxes() const;
  // Some box of the group is visible on the screen, or is what the running
  // dock drag carries.
  bool IsAnyVisible() const;
  // Some box of the group has its cached IsShown set.
  bool IsAnyShown() const;
  // Each stores Flags, then acts on every box of the group in registration
  // order, inside one bracket of the registry's notifier.
  void MakeBoxesVisible(uint32_t flags);
  void MakeBoxesInvisible(uint32_t flags);
  void ShowBoxes(uint32_t flags);
  void HideBoxes(uint32_t flags);
};

constexpr int32_t ToolBoxAssociationSlots = 16;

class TToolBoxes : public TObject {
 public:
  TToolBoxes();
  // Announces nothing more, frees the boxes left and then the associations,
  // each last first.
  ~TToolBoxes() override;

  std::vector<TToolBoxAssociation*> Associations;
  int32_t AssociationCount() const { return static_cast<int32_t>(Associations.size()); }
  std::array<TToolBoxAssociation*, ToolBoxAssociationSlots> AssociationTable{};
  std::vector<TToolBox*> Boxes;
  int32_t BoxCount() const { return static_cast<int32_t>(Boxes.size()); }
  bool DesignMode = false;
  bool Destroying = false;
  TChanges Changes;

  void AddBox(TToolBox* box);
  // Searched from the last entry; nothing when absent.
  void RemoveBox(TToolBox* box);
  TToolBox* GetBox(int32_t index) const { return Boxes[static_cast<size_t>(index)]; }
  // Searched from the last box: the highest index whose caption equals Text
  // in any letter case; -1 when none.
  int32_t IndexOfCaption(const std::string& text) const;
  // False, registering nothing, for an id outside the table or a slot that
  // is taken.
  bool AddAssociation(TToolBoxAssociation* association);
  void RemoveAssociation(TToolBoxAssociation* association);
  // The association of a stored id; nil for 0, an id outside the table or a
  // free slot.
  TToolBoxAssociation* FindAssociation(int32_t id) const;
  // "Flags[" + Id + "]" of every association from the current block.
  void LoadFlags(TData* data);
  void SetDesignMode(bool value);
};

extern TToolBoxes* ToolBoxes;
void InitializeToolBoxes();
void FinalizeToolBoxes();
