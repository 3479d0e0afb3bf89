#pragma once
// The stamp category box (a sub-folder of the stamps folder for the stamp
// browsers of its tool box), the monitor that refills the category boxes when
// sub-folders come or go, the stamp tool's size and spacing boxes, and
// SetStampFolder, which moves the stamps folder.
#include <memory>
#include <string>
#include <vector>

#include "foundation/dir_monitor.h"
#include "widgets/lookup_combo_box.h"

class TData;
class TStampTask;

class TStampCategory : public TLookupComboBox {
 public:
  explicit TStampCategory(TComponent* owner);
  static const TControlClass Class;
  ~TStampCategory() override;
  std::string Dir;  // the chosen sub-folder's name; '' = all stamps
  void Fill();
  void Changed() override;
  void FocusLeave() override;
  virtual void Load(TData* data);
  virtual void AfterLoad();
  virtual void Save(TData* data);
  // The folder of Dir to the browsers of the same tool box (every browser
  // when none shares it). Dir must name one existing sub-folder of the
  // stamps folder; anything else gives all stamps.
  void Apply();

 protected:
  std::string ClassName() const override { return "TStampCategory"; }
  void HandleCreated() override;
  void CreateWnd() override;
};

class TStampCategoryFactory : public TLookupComboBoxFactory {
 public:
  TStampCategoryFactory(TFactoryCategory* category, const std::string& id, const std::string& caption);
  void InitControl(TControl* control) override;
  void LoadControl(TControl* control, TData* data) override;
  void AfterLoad(TControl* control) override;
  void SaveControl(TControl* control, TData* data) override;
  std::string ClassName() const override { return "TStampCategoryFactory"; }
};

class TStampsDirMonitor : public TDirMonitor {
 public:
  explicit TStampsDirMonitor(const std::string& folder) : TDirMonitor(folder, true, false) {}

 protected:
  void Change() override;
};

class TStampLookupComboBox : public TLookupComboBox {
 public:
  explicit TStampLookupComboBox(TComponent* owner) : TLookupComboBox(owner) {}
  ~TStampLookupComboBox() override;
  TStampTask* StampTask() const { return FStampTask; }
  void SetStampTask(TStampTask* task);
  void FocusLeave() override;
  virtual void TaskChanged(TObject* sender, int32_t flags) { (void)sender, (void)flags; }
  virtual void ShowCurrent() {}

 protected:
  TStampTask* FStampTask = nullptr;
};

class TStampSizeLookupComboBox : public TStampLookupComboBox {
 public:
  explicit TStampSizeLookupComboBox(TComponent* owner) : TStampLookupComboBox(owner) {}
  static const TControlClass Class;
  bool IsUpdating = false;
  void Changed() override;
  void TaskChanged(TObject* sender, int32_t flags) override;
  // Not while the user types into the box.
  void ShowCurrent() override;

 protected:
  std::string ClassName() const override { return "TStampSizeLookupComboBox"; }
  void HandleCreated() override;
};

class TStampSpacingLookupComboBox : public TStampLookupComboBox {
 public:
  explicit TStampSpacingLookupComboBox(TComponent* owner) : TStampLookupComboBox(owner) {}
  static const TControlClass Class;
  bool IsUpdating = false;
  void Changed() override;
  void TaskChanged(TObject* sender, int32_t flags) override;
  void ShowCurrent() override;

 protected:
  std::string ClassName() const override { return "TStampSpacingLookupComboBox"; }
  void HandleCreated() override;
};

class TStampLookupComboBoxFactory : public TLookupComboBoxFactory {
 public:
  TStampLookupComboBoxFactory(TFactoryCategory* category, const std::string& id, const std::string& caption,
                              TStampTask* stampTask, const TControlClass* controlClass);
  TStampTask* StampTask;
  void InitControl(TControl* control) override;
  std::string ClassName() const override { return "TStampLookupComboBoxFactory"; }
};

// "Stamp|Size" and "Stamp|Spacing".
class TStampSizeLookupComboBoxFactory : public TStampLookupComboBoxFactory {
 public:
  TStampSizeLookupComboBoxFactory(TFactoryCategory* category, const std::string& id, const std::string& caption,
                                  TStampTask* stampTask)
      : TStampLookupComboBoxFactory(category, id, caption, stampTask, &TStampSizeLookupComboBox::Class) {}
};
class TStampSpacingLookupComboBoxFactory : public TStampLookupComboBoxFactory {
 public:
  TStampSpacingLookupComboBoxFactory(TFactoryCategory* category, const std::string& id, const std::string& caption,
                                     TStampTask* stampTask)
      : TStampLookupComboBoxFactory(category, id, caption, stampTask, &TStampSpacingLookupComboBox::Class) {}
};

// Moves the stamps folder: every category box shows all stamps again and is
// refilled, every browser goes back to all stamps, the monitor moves along.
void SetStampFolder(const std::string& folder);

extern std::vector<TStampCategory*>* StampCategoryList;
extern TStampsDirMonitor* StampsDirMonitor;
// The lists (with the browsers' list) and the monitor on StampsFolder.
void InitializeStampBoxes();
void FinalizeStampBoxes();
