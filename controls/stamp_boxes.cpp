/*
 * Lets the user pick a sub-folder of stamps and set the size and spacing of a stamp task. A
 * category box keeps its choice in Dir, and Apply hands the matching folder to the stamp browsers.
 * The number boxes reach their task through member pointers and follow it through a change
 * handler. Category boxes enter themselves in StampCategoryList, which the folder monitor and
 * SetStampFolder walk, so InitializeStampBoxes must run before the first box is made: an earlier
 * one is not listed.
 */
#include "controls/stamp_boxes.h"

#include <algorithm>

#include "canvas/stamp_task.h"
#include "controls/color_tolerance_box.h"
#include "controls/flag_scope.h"
#include "controls/stamp_browser.h"
#include "foundation/changes.h"
#include "foundation/folder_listing.h"
#include "foundation/program_paths.h"
#include "foundation/settings_data.h"
#include "foundation/standard_folders.h"
#include "foundation/text_conversion.h"

std::vector<TStampCategory*>* StampCategoryList = nullptr;
TStampsDirMonitor* StampsDirMonitor = nullptr;

namespace {

std::string ValueText(int32_t value, bool isPercent) {
  return isPercent ? FormatPercent(value) : FormatInt(value);
}

// True when Name is one plain path component naming an existing sub-folder of
// the stamps folder: a stored "Dir" must not reach outside it.
bool IsStampCategory(const std::string& name) {
  // The two dot names hold no separator and exist as folders, so the tests below would accept
  // them; they are refused by name. Names such as "a/b" or "C:" fail on their characters.
  if (name.empty() || name == "." || name == "..") return false;
  if (std::any_of(name.begin(), name.end(), [](char c) { return IsPathSeparator(c) || c == ':'; }))
    return false;
  return IsExistingFolder(StampsFolder + name);
}

void SetItemsNumbered(TLookupComboBox* box, const std::vector<int32_t>& values) {
  std::vector<std::string> items;
  for (int32_t v : values) items.push_back(FormatPercent(v));
  box->SetItems(items);
}
}  // namespace

// --- Category -------------------------------------------------------------------------

constinit const TControlClass TStampCategory::Class{"TStampCategory", &TLookupComboBox::Class,
                                                    NewControl<TStampCategory>};

TStampCategory::TStampCategory(TComponent* owner) : TLookupComboBox(owner) {
  if (StampCategoryList) StampCategoryList->push_back(this);
}

TStampCategory::~TStampCategory() {
  // The list may be gone already, as FinalizeStampBoxes sets it to nil.
  if (StampCategoryList) std::erase(*StampCategoryList, this);
}

void TStampCategory::CreateWnd() {
  TLookupComboBox::CreateWnd();
  DropDownCount = 32;
}

void TStampCategory::HandleCreated() { Fill(); }

void TStampCategory::Fill() {
  ClearItems();
  TFileSearchList list;
  if (!StampsFolder.empty()) ListFolder(StampsFolder + "*", false, true, true, false, list);
  // The empty first entry means all stamps; Changed relies on it being at index 0.
  std::vector<std::string> items{""};
  for (const TFileSearchItem& e : list)
    if (!e.IsFile) items.push_back(e.Name);
  SetItems(items);
}

void TStampCategory::Changed() {
  const int32_t index = ItemIndex();
  // Without a selected entry Dir keeps its value, and FocusLeave writes it back over whatever was
  // typed.
  if (index < 0) return;
  Dir = index == 0 ? std::string() : Items()[size_t(index)];
  Apply();
}

void TStampCategory::FocusLeave() {
  TLookupComboBox::FocusLeave();
  SetComboText(this, Dir);
}

void TStampCategory::Load(TData* data) {
  // Only stores and shows the name. The browsers get their folder in AfterLoad, as Apply has to
  // find those with the same parent.
  data->ReadString("Dir", Dir, "");
  SetComboText(this, Dir);
}

void TStampCategory::AfterLoad() { Apply(); }

void TStampCategory::Save(TData* data) { data->WriteString("Dir", Dir); }

void TStampCategory::Apply() {
  std::string folder;
  if (!Dir.empty()) {
    if (IsStampCategory(Dir)) {
      // The plain joining needs StampsFolder to end in a separator, as SetStampFolder leaves it:
      // "D:\Stamps\" and "Trees" give "D:\Stamps\Trees\".
      folder = AddTrailingBackslash(StampsFolder + Dir);
    } else {
      // Dropped from Dir as well, so that Save does not write the unusable name again; the empty
      // folder then stands for all stamps.
      Dir.clear();
    }
  }
  if (!StampBrowserList) return;
  std::vector<TStampBrowser*> targets;
  for (TStampBrowser* b : *StampBrowserList)
    if (b->Parent() == Parent()) targets.push_back(b);
  if (targets.empty()) targets = *StampBrowserList;
  for (TStampBrowser* b : targets) b->SetFolder(folder);
}

TStampCategoryFactory::TStampCategoryFactory(TFactoryCategory* category, const std::string& id,
                                             const std::string& caption)
    : TLookupComboBoxFactory(category, id, caption) {
  // The casts in the methods below rest on this class being the one the factory makes.
  SetControlClass(&TStampCategory::Class);
}

void TStampCategoryFactory::InitControl(TControl* control) {
  TLookupComboBoxFactory::InitControl(control);
  static_cast<TStampCategory*>(control)->DropDownCount = 32;
}

void TStampCategoryFactory::LoadControl(TControl* control, TData* data) {
  static_cast<TStampCategory*>(control)->Load(data);
}

void TStampCategoryFactory::AfterLoad(TControl* control) {
  static_cast<TStampCategory*>(control)->AfterLoad();
}

void TStampCategoryFactory::SaveControl(TControl* control, TData* data) {
  static_cast<TStampCategory*>(control)->Save(data);
}

void TStampsDirMonitor::Change() {
  if (!StampCategoryList) return;
  // Boxes without a window are left out, as HandleCreated fills them later. The walk is over the
  // live list, so Fill must not make or free a category box.
  for (TStampCategory* c : *StampCategoryList)
    if (c->HandleAllocated()) c->Fill();
}

// --- Size and spacing -----------------------------------------------------------------

TStampLookupComboBox::~TStampLookupComboBox() { SetStampTask(nullptr); }

void TStampLookupComboBox::SetStampTask(TStampTask* task) {
  // Setting the same task again must not add a second handler. The box does not own its task: the
  // task has to outlive the box or be taken away with nil first, because the destructor still
  // removes the handler from it. With nil the old text stays, since ShowCurrent then returns
  // early.
  if (task == FStampTask) return;
  if (FStampTask)
    FStampTask->Changes->RemoveChangeHandler(TChangeEvent(this, &TStampLookupComboBox::TaskChanged));
  FStampTask = task;
  if (task) task->Changes->AddChangeHandler(TChangeEvent(this, &TStampLookupComboBox::TaskChanged));
  ShowCurrent();
}

void TStampLookupComboBox::FocusLeave() {
  TLookupComboBox::FocusLeave();
  ShowCurrent();
}

// The choices are percentages even while the task's number is in pixels.
void TStampLookupComboBox::HandleCreated() { SetItemsNumbered(this, Number.Choices); }

void TStampLookupComboBox::Changed() {
  if (IsUpdating || !FStampTask) return;
  // Both start from the task's present values, and text that does not parse leaves the task alone.
  // The task's report of the new value comes back through TaskChanged, where ShowCurrent spares
  // the text while the box has the focus.
  int32_t value = FStampTask->*Number.Value;
  bool isPercent = FStampTask->*Number.IsPercent;
  if (ParseNumberPercent(Text(), value, isPercent)) (FStampTask->*Number.Set)(value, isPercent);
}

void TStampLookupComboBox::TaskChanged(TObject*, int32_t flags) {
  if (flags & Number.ChangeFlag) ShowCurrent();
}

void TStampLookupComboBox::ShowCurrent() {
  // Rewriting the text under the user's fingers would move the caret.
  if (IsUpdating || !FStampTask || HasFocus()) return;
  // Keeps Changed from parsing the text set here and sending it back to the task.
  TFlagScope scope(IsUpdating);
  SetComboText(this, ValueText(FStampTask->*Number.Value, FStampTask->*Number.IsPercent));
}

constinit const TControlClass TStampSizeLookupComboBox::Class{
    "TStampSizeLookupComboBox", &TLookupComboBox::Class, NewControl<TStampSizeLookupComboBox>};

// The values follow the field order of TStampTaskNumber. The change flag must belong to the same
// number, or the box would miss its changes.
TStampSizeLookupComboBox::TStampSizeLookupComboBox(TComponent* owner)
    : TStampLookupComboBox(owner, {&TStampTask::Size,
                                   &TStampTask::IsSizePercent,
                                   &TStampTask::SetSize,
                                   scSize,
                                   {25, 33, 50, 75, 100, 125, 150, 200}}) {}

constinit const TControlClass TStampSpacingLookupComboBox::Class{
    "TStampSpacingLookupComboBox", &TLookupComboBox::Class, NewControl<TStampSpacingLookupComboBox>};

TStampSpacingLookupComboBox::TStampSpacingLookupComboBox(TComponent* owner)
    : TStampLookupComboBox(owner, {&TStampTask::Spacing,
                                   &TStampTask::IsSpacingPercent,
                                   &TStampTask::SetSpacing,
                                   scSpacing,
                                   {15, 25, 50, 100, 150, 200}}) {}

TStampLookupComboBoxFactory::TStampLookupComboBoxFactory(TFactoryCategory* category, const std::string& id,
                                                         const std::string& caption, TStampTask* stampTask,
                                                         const TControlClass* controlClass)
    : TLookupComboBoxFactory(category, id, caption), StampTask(stampTask) {
  SetControlClass(controlClass);
}

void TStampLookupComboBoxFactory::InitControl(TControl* control) {
  TLookupComboBoxFactory::InitControl(control);
  // Attaches the box to the task, which also shows its present value. The control class given to
  // the constructor must therefore derive from TStampLookupComboBox.
  static_cast<TStampLookupComboBox*>(control)->SetStampTask(StampTask);
}

// --- Stamps folder --------------------------------------------------------------------

void SetStampFolder(const std::string& folder) {
  // Completed before the comparison, so that "D:\Stamps" and "D:\Stamps\" count as the same folder
  // and nothing is refilled.
  const std::string f = AddTrailingBackslash(folder);
  if (LocaleCompareText(f, StampsFolder) == 0) return;
  // Set before the loops, because filling the category boxes reads it.
  StampsFolder = f;
  if (StampCategoryList)
    for (TStampCategory* c : *StampCategoryList) {
      c->Dir.clear();
      SetComboText(c, "");
      if (c->HandleAllocated()) c->Fill();
    }
  if (StampBrowserList)
    for (TStampBrowser* b : *StampBrowserList) {
      b->SetFolder("");
      b->Fill();
      b->UpdateScrollBar();
      b->StartRendering();
      b->CreateMonitors();
    }
  // The monitor is bound to the folder it was made with, so a new one replaces it. A missing
  // folder leaves nil, and deleting nil next time does nothing.
  delete StampsDirMonitor;
  StampsDirMonitor = IsExistingFolder(StampsFolder) ? new TStampsDirMonitor(StampsFolder) : nullptr;
}

void InitializeStampBoxes() {
  InitializeStampBrowsers();
  // A repeated call keeps the list with its registered boxes, and makes the monitor if the folder
  // has come into being since.
  if (!StampCategoryList) StampCategoryList = new std::vector<TStampCategory*>;
  if (!StampsDirMonitor && IsExistingFolder(StampsFolder))
    StampsDirMonitor = new TStampsDirMonitor(StampsFolder);
}

void FinalizeStampBoxes() {
  // The monitor goes before the list, which its Change walks.
  delete StampsDirMonitor;
  StampsDirMonitor = nullptr;
  delete StampCategoryList;
  StampCategoryList = nullptr;
  FinalizeStampBrowsers();
}
