#pragma once
// The progress dialog of long operations: a percentage in its caption, a
// smooth bar and Cancel; the program's other windows are disabled while it
// runs. The operation calls ExecuteBegin before its loop, Progress in it
// (which now and then lets queued messages run and answers whether to go on) and
// ExecuteEnd afterwards on every path. Ranges of fewer than three steps show
// nothing.
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/controls.h"
#include "platform/forms.h"

struct TTextAttr;

// The dialog's text: its caption, left-aligned and vertically centred.
class TWaitLabel : public TGraphicControl {
 public:
  explicit TWaitLabel(TComponent* owner) : TGraphicControl(owner) {}

 protected:
  void Paint() override;
};

// A smooth bar from Min to Max.
class TWaitProgressBar : public TGraphicControl {
 public:
  explicit TWaitProgressBar(TComponent* owner) : TGraphicControl(owner) {}
  int32_t Min = 0;
  int32_t Max = 100;
  int32_t GetPosition() const { return Position; }
  void SetPosition(int32_t value);

 protected:
  void Paint() override;

 private:
  int32_t Position = 0;
};

// A push button: Click (a press and release inside) calls OnClick.
class TWaitButton : public TCustomControl {
 public:
  explicit TWaitButton(TComponent* owner);

 protected:
  void Paint() override;
};

// How often at most the dialog repaints and lets queued messages run.
constexpr std::chrono::milliseconds WaitRepaintInterval{100};

class TWaitForm : public TForm {
 public:
  explicit TWaitForm(TComponent* owner);
  ~TWaitForm() override;

  // Raises "Error: TWaitForm.ExecuteBegin", changing nothing, while an
  // operation runs or the form is showing, disabled or modal.
  void ExecuteBegin(const std::string& captionFormat, int32_t min, int32_t max);
  // Moves the bar to Position when that is further on (never back) and,
  // at most once a WaitRepaintInterval, repaints and runs queued messages.
  // False once the user cancelled.
  bool Progress(int32_t position);
  void ExecuteEnd();

  bool GetActive() const { return Active; }
  bool GetCancelled() const { return Cancelled; }

  TWaitLabel* TextLabel;
  TWaitProgressBar* ProgressBar;
  TWaitButton* CancelButton;

 protected:
  std::string ClassName() const override { return "TWaitForm"; }

 private:
  void FormCreate(TObject* sender);
  void FormClose(TObject* sender, TCloseAction& action);
  void CancelButtonClick(TObject* sender);
  void RestoreWindows();

  bool Active = false;
  int32_t Min = 0;
  int32_t Max = 100;
  int32_t Position = 0;
  std::string CaptionFormat;
  bool Cancelled = false;
  std::chrono::steady_clock::time_point LastRepaint;
  HWND SavedActiveWindow = 0;
  TCursor SavedCursor = crDefault;
  std::vector<TCustomForm*> DisabledWindows;
};

// The dialog; the application creates it at start-up with its other forms.
extern TWaitForm* WaitForm;

// The interface text attributes, whose font name and height the dialog takes
// when made; set by the appearance at its start (nil: the form's own font).
extern const TTextAttr* WaitFormTextAttr;
