#pragma once
// TComponent: ownership and free notification, as the class library has
// them. An owner frees what it owns when it goes, last first; a component
// that others watch (FreeNotification) tells them through Notification when
// it goes, and is told when they go.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/graphics.h"

enum TOperation : uint8_t { opInsert, opRemove };

enum TComponentStateFlag : uint16_t {
  csLoading = 0x0001,
  csReading = 0x0002,
  csWriting = 0x0004,
  csDestroying = 0x0008,
  csDesigning = 0x0010,
  csUpdating = 0x0040,
};

class TComponent : public TPersistent {
 public:
  explicit TComponent(TComponent* owner);
  // Marks the component as destroying, tells every watcher (Notification
  // opRemove), frees the owned components last first and leaves its owner.
  // Derived destructors that must know call Destroying() first.
  ~TComponent() override;

  TComponent* Owner() const { return FOwner; }
  int32_t ComponentCount() const { return static_cast<int32_t>(FComponents.size()); }
  TComponent* Components(int32_t index) const { return FComponents.at(static_cast<size_t>(index)); }
  // The position in the owner's list, -1 without owner.
  int32_t ComponentIndex() const;
  void InsertComponent(TComponent* component);
  void RemoveComponent(TComponent* component);
  TComponent* FindComponent(const std::string& name) const;

  // AComponent is told (Notification opRemove) when this one goes, and the
  // other way round.
  void FreeNotification(TComponent* component);
  void RemoveFreeNotification(TComponent* component);

  // Sets csDestroying here and in every owned component.
  void Destroying();
  uint16_t ComponentState() const { return FComponentState; }
  bool IsDestroying() const { return (FComponentState & csDestroying) != 0; }
  bool IsDesigning() const { return (FComponentState & csDesigning) != 0; }
  bool IsLoading() const { return (FComponentState & csLoading) != 0; }
  void SetComponentStateFlag(TComponentStateFlag flag, bool on);

  std::string Name;
  intptr_t Tag = 0;

  // Told about components inserted into or removed from the owner, and about
  // watched components that go. The base passes it on to the owned ones.
  virtual void Notification(TComponent* component, TOperation operation);

 protected:
  std::string ClassName() const override { return "TComponent"; }
  // Frees every owned component, last first.
  void DestroyComponents();

 private:
  void Insert(TComponent* component);
  void Remove(TComponent* component);
  void RemoveNotification(TComponent* component);

  TComponent* FOwner = nullptr;
  std::vector<TComponent*> FComponents;
  std::vector<TComponent*> FFreeNotifies;
  uint16_t FComponentState = 0;
};
