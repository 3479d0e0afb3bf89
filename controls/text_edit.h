#pragma once
// TTextEdit: a multi-line edit bound to the text tool: it shows the text of
// the floating text box and every keystroke replaces that text. Esc lets the
// tool finish or cancel its box, else goes to the parent's dialog keys.
#include "widgets/common_control_factories.h"
#include "widgets/common_controls.h"

class TTextTask;

class TTextEdit : public TMemoControl {
 public:
  explicit TTextEdit(TComponent* owner);
  static const TControlClass Class;
  ~TTextEdit() override;

  TTextTask* TextTask() const { return FTextTask; }
  void SetTextTask(TTextTask* task);
  bool IsUpdating = false;
  void UpdateText();
  void WndProc(TMessage& message) override;

 protected:
  std::string ClassName() const override { return "TTextEdit"; }
  void Change() override;
  void KeyDown(uint16_t& key, TShiftState shift) override;

 private:
  void TaskChanged(TObject* sender, int32_t flags);
  TTextTask* FTextTask = nullptr;
};

class TTextEditFactory : public TMemoControlFactory {
 public:
  TTextEditFactory(TFactoryCategory* category, const std::string& id, const std::string& caption,
                   TTextTask* textTask);
  TTextTask* TextTask;
  void InitControl(TControl* control) override;
  bool GetPreferredSize(TControl* control, int32_t& width, int32_t& height) override;
  std::string ClassName() const override { return "TTextEditFactory"; }
};
