/*
 * Keeps two kinds of links between components: a tree of owners, and pairs of watchers that each
 * list the other. Insertion and removal are announced by Notification, which runs down the owner's
 * tree, while a dying component also tells its watchers directly. Raw pointers sit in these lists,
 * so each way out of a link has to clear both ends.
 */
#include "platform/components.h"

#include <algorithm>

TComponent::TComponent(TComponent* owner) {
  if (owner) owner->InsertComponent(this);
}

TComponent::~TComponent() {
  Destroying();
  // Watchers are told last first; each answer removes the pair from both lists.
  while (!FFreeNotifies.empty()) {
    // Popping before the call makes the loop end even if the handler changes this list.
    TComponent* other = FFreeNotifies.back();
    FFreeNotifies.pop_back();
    other->RemoveNotification(this);
    other->Notification(this, opRemove);
  }
  DestroyComponents();
  if (FOwner) FOwner->RemoveComponent(this);
}

int32_t TComponent::ComponentIndex() const {
  if (!FOwner) return -1;
  auto& list = FOwner->FComponents;
  auto it = std::find(list.begin(), list.end(), this);
  return it == list.end() ? -1 : static_cast<int32_t>(it - list.begin());
}

void TComponent::Insert(TComponent* component) {
  FComponents.push_back(component);
  component->FOwner = this;
}

// Silent unlinking; RemoveComponent adds the announcement.
void TComponent::Remove(TComponent* component) {
  component->FOwner = nullptr;
  auto it = std::find(FComponents.begin(), FComponents.end(), component);
  if (it != FComponents.end()) FComponents.erase(it);
}

void TComponent::InsertComponent(TComponent* component) {
  if (!component) return;
  if (component->FOwner) component->FOwner->RemoveComponent(component);
  // Linked first, so the new component hears of its own insertion too.
  Insert(component);
  Notification(component, opInsert);
}

void TComponent::RemoveComponent(TComponent* component) {
  if (!component || component->FOwner != this) return;
  // Announced while still linked, so the leaving component and its siblings are all told.
  Notification(component, opRemove);
  Remove(component);
}

TComponent* TComponent::FindComponent(const std::string& name) const {
  // Unnamed components have an empty Name, which would otherwise match.
  if (name.empty()) return nullptr;
  for (TComponent* c : FComponents) {
    const std::string& n = c->Name;
    if (n.size() == name.size() && std::equal(n.begin(), n.end(), name.begin(), [](char a, char b) {
          // Folds ASCII letters only: 'A' (65) becomes 'a' (97).
          auto lower = [](char ch) { return (ch >= 'A' && ch <= 'Z') ? char(ch + 32) : ch; };
          return lower(a) == lower(b);
        }))
      return c;
  }
  return nullptr;
}

void TComponent::FreeNotification(TComponent* component) {
  if (!component || component == this) return;
  if (std::find(FFreeNotifies.begin(), FFreeNotifies.end(), component) == FFreeNotifies.end())
    FFreeNotifies.push_back(component);
  if (std::find(component->FFreeNotifies.begin(), component->FFreeNotifies.end(), this) ==
      component->FFreeNotifies.end())
    component->FFreeNotifies.push_back(this);
}

// Clears one side only; RemoveFreeNotification calls it on both.
void TComponent::RemoveNotification(TComponent* component) {
  auto it = std::find(FFreeNotifies.begin(), FFreeNotifies.end(), component);
  if (it != FFreeNotifies.end()) FFreeNotifies.erase(it);
}

void TComponent::RemoveFreeNotification(TComponent* component) {
  if (!component) return;
  RemoveNotification(component);
  component->RemoveNotification(this);
}

void TComponent::Destroying() {
  // A derived destructor may have marked the tree already, so a second call stops here.
  if (FComponentState & csDestroying) return;
  FComponentState |= csDestroying;
  for (TComponent* c : FComponents) c->Destroying();
}

void TComponent::SetComponentStateFlag(TComponentStateFlag flag, bool on) {
  if (on)
    FComponentState |= flag;
  else
    FComponentState &= static_cast<uint16_t>(~flag);
}

void TComponent::Notification(TComponent* component, TOperation operation) {
  if (operation == opRemove && component) RemoveFreeNotification(component);
  // A copy: a handler may free or remove components.
  std::vector<TComponent*> owned = FComponents;
  for (TComponent* c : owned) {
    // An earlier handler may have freed this one, so the pointer is looked up in the live list
    // before it is used.
    if (std::find(FComponents.begin(), FComponents.end(), c) != FComponents.end())
      c->Notification(component, operation);
  }
}

void TComponent::DestroyComponents() {
  while (!FComponents.empty()) {
    TComponent* c = FComponents.back();
    // Unlinked first, so the child's destructor finds no owner and skips RemoveComponent; only its
    // watchers are told.
    Remove(c);
    delete c;
  }
}
