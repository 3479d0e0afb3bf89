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

// Which number of the stamp task a size or spacing box shows and sets.
struct TStampTaskNumber {
  int32_t TStampTask::*Value;
  bool TStampTask::*IsPercent;
  void (TStampTask::*Set)(int32_t value, bool isPercent);
  int32_t ChangeFlag;            // the task's change that shows it anew
  std::vector<int32_t> Choices;  // the list's percentages
};

// A box of one of the stamp task's numbers, in pixels or percent: a typed
// or chosen value goes to the task, and the task's value shows whenever it
// changes while the box does not have the focus, and when it loses it.
class TStampLookupComboBox : public TLookupComboBox {
 public:
  TStampLookupComboBox(TComponent* owner, TStampTaskNumber number)
      : TLookupComboBox(owner), Number(std::move(number)) {}
  ~TStampLookupComboBox() override;
  bool IsUpdating = false;
  TStampTask* StampTask() const { return FStampTask; }
  void SetStampTask(TStampTask* task);
  void Changed() override;
  void FocusLeave() override;
  virtual void TaskChanged(TObject* sender, int32_t flags);
  // Not while the user types into the box.
  virtual void ShowCurrent();

 protected:
  void HandleCreated() override;
  TStampTask* FStampTask = nullptr;

 private:
  TStampTaskNumber Number;
};

class TStampSizeLookupComboBox : public TStampLookupComboBox {
 public:
  explicit TStampSizeLookupComboBox(TComponent* owner);
  static const TControlClass Class;

 protected:
  std::string ClassName() const override { return "TStampSizeLookupComboBox"; }
};

class TStampSpacingLookupComboBox : public TStampLookupComboBox {
 public:
  explicit TStampSpacingLookupComboBox(TComponent* owner);
  static const TControlClass Class;

 protected:
  std::string ClassName() const override { return "TStampSpacingLookupComboBox"; }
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
  TStampSizeLookupComboBoxFactory(TFactoryCategory* category, const std::string& id,
                                  const std::string& caption, TStampTask* stampTask)
      : TStampLookupComboBoxFactory(category, id, caption, stampTask, &TStampSizeLookupComboBox::Class) {}
};
class TStampSpacingLookupComboBoxFactory : public TStampLookupComboBoxFactory {
 public:
  TStampSpacingLookupComboBoxFactory(TFactoryCategory* category, const std::string& id,
                                     const std::string& caption, TStampTask* stampTask)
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
