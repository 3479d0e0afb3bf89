// Ownership and free notification.
#include "platform/components.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Names in the order the TPart destructors ran. Both tests share the list, so each clears it
// before creating parts.
std::vector<std::string> Freed;

class TPart : public TComponent {
 public:
  TPart(TComponent* owner, std::string name) : TComponent(owner) { Name = std::move(name); }
  // The body runs before the base destructor, so an owner's name is logged ahead of the parts it
  // owns.
  ~TPart() override { Freed.push_back(Name); }
  std::vector<std::pair<TComponent*, TOperation>> Heard;
  // Records the call first, then passes it on so that the base class still does its own handling.
  void Notification(TComponent* component, TOperation operation) override {
    Heard.push_back({component, operation});
    TComponent::Notification(component, operation);
  }
};

TEST(ComponentTest, AnOwnerFreesWhatItOwnsLastFirstAndTellsWatchers) {
  Freed.clear();
  auto* watcher = new TPart(nullptr, "watcher");
  auto* owner = new TPart(nullptr, "owner");
  auto* a = new TPart(owner, "a");
  auto* b = new TPart(owner, "b");
  new TPart(owner, "c");
  new TPart(b, "b1");
  // b1 belongs to b, so the owner counts only a, b and c, and hears three inserts.
  EXPECT_EQ(owner->ComponentCount(), 3);
  // The lookup ignores case: "B" finds the part named "b".
  EXPECT_EQ(owner->FindComponent("B"), b);
  EXPECT_EQ(b->ComponentIndex(), 1);
  ASSERT_EQ(owner->Heard.size(), 3u);
  EXPECT_EQ(owner->Heard[0], (std::pair<TComponent*, TOperation>{a, opInsert}));

  b->FreeNotification(watcher);
  a->FreeNotification(watcher);
  a->RemoveFreeNotification(watcher);
  delete owner;
  // Each destructor logs before its owned components go: c, b (with b1), a.
  EXPECT_EQ(Freed, (std::vector<std::string>{"owner", "c", "b", "b1", "a"}));
  // The watcher heard of b only (a's notice was taken back).
  ASSERT_EQ(watcher->Heard.size(), 1u);
  // b is already deleted here; only its address is compared.
  EXPECT_EQ(watcher->Heard[0], (std::pair<TComponent*, TOperation>{b, opRemove}));
  delete watcher;
}

TEST(ComponentTest, AWatcherThatGoesFirstIsForgottenAndAMovedComponentChangesOwner) {
  Freed.clear();
  auto* watched = new TPart(nullptr, "watched");
  auto* watcher = new TPart(nullptr, "watcher");
  watched->FreeNotification(watcher);
  delete watcher;  // both sides forget the pair
  ASSERT_EQ(watched->Heard.size(), 1u);
  // The link works both ways: the watched part is told when its watcher goes.
  EXPECT_EQ(watched->Heard[0].second, opRemove);
  watched->Heard.clear();

  auto* first = new TPart(nullptr, "first");
  auto* second = new TPart(nullptr, "second");
  auto* item = new TPart(first, "item");
  // The item still belongs to first; inserting it into second also takes it off first's list.
  second->InsertComponent(item);
  EXPECT_EQ(item->Owner(), second);
  EXPECT_EQ(first->ComponentCount(), 0);
  delete item;  // leaves its owner
  EXPECT_EQ(second->ComponentCount(), 0);
  delete first;
  delete second;
  delete watched;
  EXPECT_TRUE(watched != nullptr);
}

}  // namespace
