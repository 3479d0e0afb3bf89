/*
 * Registers factories in a flat list, which owns them and finds them through a hash from Id to
 * index, and in a tree of categories, which only refers to them. A factory's constructor enters it
 * in both and its destructor takes it out again, except from a container whose Destroying flag
 * shows that it is emptying itself. InitializeFactories has to run first, since a factory made
 * without a list is not registered.
 */
#include "widgets/factory.h"

#include <algorithm>

#include "foundation/error_messages.h"
#include "foundation/hash.h"
#include "foundation/texts/txt_consts.h"
#include "platform/controls.h"

TFactoryList* FactoryList = nullptr;
TFactoryCategory* RootFactoryCategory = nullptr;

TFactory::TFactory(TFactoryCategory* category, const std::string& id, const std::string& caption) {
  if (FactoryList && FactoryList->FindById(id)) RaiseError(txtFactoryExists, id);
  Caption = caption;
  if (category) category->Add(this);
  Category = category;
  // FId must be set before the list's Add, which hashes it.
  FId = id;
  if (FactoryList) FactoryList->Add(this);
}

TFactory::~TFactory() {
  if (FactoryList && !FactoryList->Destroying) FactoryList->Remove(this);
  if (Category && !Category->Destroying) Category->Remove(this);
}

void TFactory::SetControlClass(const TControlClass* aClass) {
  // Before a class is set, nil is accepted; afterwards it raises too.
  if (FControlClass && (!aClass || !aClass->InheritsFrom(FControlClass)))
    RaiseError(FormatText(txtInvalidControlClass, aClass ? aClass->ClassName() : "nil"), ClassName());
  FControlClass = aClass;
}

TControl* TFactory::CreateControl() {
  if (!FControlClass) RaiseError(FormatText(txtInvalidControlClass, "nil"), ClassName());
  TControl* control = FControlClass->Create(nullptr);
  // The control has no owner yet, so a failing InitControl would leak it.
  try {
    InitControl(control);
  } catch (...) {
    delete control;
    throw;
  }
  return control;
}

bool TFactory::GetPreferredSize(TControl* control, int32_t& width, int32_t& height) {
  (void)control, (void)width, (void)height;
  return false;
}

TFactoryCategory::TFactoryCategory(TFactoryCategory* parent, const std::string& caption) : Parent(parent) {
  Caption = caption;
  if (parent) parent->Add(this);
}

TFactoryCategory::~TFactoryCategory() {
  Destroying = true;
  while (!Items.empty()) {
    TFactoryObject* child = Items.back();
    Items.pop_back();
    if (auto* factory = dynamic_cast<TFactory*>(child))
      factory->Category = nullptr;
    else
      delete child;
  }
  if (Parent && !Parent->Destroying) Parent->Remove(this);
}

void TFactoryCategory::Add(TFactoryObject* child) { Items.push_back(child); }

void TFactoryCategory::Remove(TFactoryObject* child) {
  auto it = std::find(Items.begin(), Items.end(), child);
  if (it != Items.end()) Items.erase(it);
}

TFactoryList::TFactoryList() : Hash(new THash(-1)) {}

TFactoryList::~TFactoryList() {
  Destroying = true;
  while (!Items.empty()) {
    TFactory* factory = Items.back();
    Items.pop_back();
    delete factory;
  }
  delete Hash;
}

TFactory* TFactoryList::FindById(const std::string& id) const {
  int32_t index = Hash->Get(id);
  return index >= 0 && index < Count() ? Items[static_cast<size_t>(index)] : nullptr;
}

void TFactoryList::Add(TFactory* factory) {
  // Count is the new factory's index only until it is pushed.
  Hash->Put(factory->Id(), Count());
  Items.push_back(factory);
}

void TFactoryList::Remove(TFactory* factory) {
  if (Items.empty()) return;
  auto it = std::find(Items.rbegin(), Items.rend(), factory);
  if (it == Items.rend()) return;
  Hash->Delete(factory->Id());
  // The base of a reverse iterator lies one past its element, hence the 1. Removing index 2 of 5
  // moves 3 and 4 down, so their hash entries are rewritten.
  size_t index = static_cast<size_t>(std::distance(Items.begin(), it.base()) - 1);
  Items.erase(Items.begin() + static_cast<ptrdiff_t>(index));
  for (size_t i = index; i < Items.size(); ++i) Hash->Put(Items[i]->Id(), static_cast<int32_t>(i));
}

void InitializeFactories() {
  if (!FactoryList) FactoryList = new TFactoryList;
  if (!RootFactoryCategory) RootFactoryCategory = new TFactoryCategory(nullptr, "");
}

void FinalizeFactories() {
  // Freeing the tree first clears the Category of its factories, so the list can then free them
  // without reaching a category.
  delete RootFactoryCategory;
  RootFactoryCategory = nullptr;
  delete FactoryList;
  FactoryList = nullptr;
}
