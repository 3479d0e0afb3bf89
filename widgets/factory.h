#pragma once
// Factories: the named makers of the components that tool bars and tool
// windows hold. A layout stores a factory's Id for each component; reading it
// back finds the factory in FactoryList (case-insensitively) and lets it make
// the control and read the control's settings. For the designer, factories
// hang in a tree of categories under RootFactoryCategory.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/control_class.h"
#include "platform/object.h"
#include "widgets/gadgets.h"

class TComponent;
class TControl;
class TWinControl;
class TData;
class THash;
class TFactoryCategory;

// What factories and categories share: the text shown in the designer.
class TFactoryObject : public TObject {
 public:
  std::string Caption;
  // The class name that messages show.
  virtual std::string ClassName() const { return "TFactoryObject"; }
};

class TFactory : public TFactoryObject {
 public:
  // Registers the factory under Id in FactoryList and adds it to Category
  // (when given). Raises when Id (in any letter case) is taken; nothing is
  // registered then.
  TFactory(TFactoryCategory* category, const std::string& id, const std::string& caption);
  // Leaves FactoryList and the category, unless they are being destroyed.
  ~TFactory() override;

  TFactoryCategory* Category = nullptr;
  const std::string& Id() const { return FId; }
  const TControlClass* ControlClass() const { return FControlClass; }
  // Every factory constructor calls it with its own class: a descendant may
  // narrow the class (AClass inherits from the one set) but never widen or
  // change it; that raises.
  void SetControlClass(const TControlClass* aClass);

  // Prepares a control that CreateControl has just made; overriders call the
  // inherited one first.
  virtual void InitControl(TControl* control) { (void)control; }
  virtual int32_t Reserved() { return 0; }
  // A new control of ControlClass without owner, prepared by InitControl;
  // the caller owns it.
  virtual TControl* CreateControl();
  virtual void BeginDesign(TControl* control, TDesignHookEvent hook) { (void)control, (void)hook; }
  virtual void EndDesign(TControl* control) { (void)control; }
  // The factory's own settings panel for Control inside Parent.
  virtual void ShowDesignFrame(TComponent* control, TWinControl* parent) { (void)control, (void)parent; }
  virtual void HideDesignFrame() {}
  virtual void ControlSignal1(TControl* control) { (void)control; }
  virtual void ControlSignal2(TControl* control) { (void)control; }
  virtual bool GetPreferredSize(TControl* control, int32_t& width, int32_t& height);
  // Reads the control's settings from the current block of Data.
  virtual void LoadControl(TControl* control, TData* data) { (void)control, (void)data; }
  // After a whole layout was loaded.
  virtual void AfterLoad(TControl* control) { (void)control; }
  virtual void SaveControl(TControl* control, TData* data) { (void)control, (void)data; }

  std::string ClassName() const override { return "TFactory"; }

 private:
  std::string FId;
  const TControlClass* FControlClass = nullptr;
};

class TFactoryCategory : public TFactoryObject {
 public:
  TFactoryCategory(TFactoryCategory* parent, const std::string& caption);
  // Factory children only lose their category (they belong to FactoryList);
  // sub-categories are freed, last first.
  ~TFactoryCategory() override;

  TFactoryCategory* Parent = nullptr;
  bool Destroying = false;
  // Factories and sub-categories in insertion order.
  std::vector<TFactoryObject*> Items;
  int32_t Count() const { return static_cast<int32_t>(Items.size()); }
  TFactoryObject* GetItem(int32_t index) const { return Items.at(static_cast<size_t>(index)); }
  void Add(TFactoryObject* child);
  void Remove(TFactoryObject* child);

  std::string ClassName() const override { return "TFactoryCategory"; }
};

class TFactoryList : public TObject {
 public:
  TFactoryList();
  // Frees every factory still registered, last first.
  ~TFactoryList() override;

  bool Destroying = false;
  std::vector<TFactory*> Items;
  int32_t Count() const { return static_cast<int32_t>(Items.size()); }
  TFactory* GetItem(int32_t index) const { return Items.at(static_cast<size_t>(index)); }

  // The factory registered under Id in any letter case; nil when none.
  TFactory* FindById(const std::string& id) const;
  void Add(TFactory* factory);
  // Keeps the order of the others (and their Ids findable).
  void Remove(TFactory* factory);

 private:
  THash* Hash;
};

extern TFactoryList* FactoryList;
extern TFactoryCategory* RootFactoryCategory;

// Creates FactoryList, then RootFactoryCategory; the finalisation frees them
// in reverse order (and with the list every factory still registered).
void InitializeFactories();
void FinalizeFactories();
