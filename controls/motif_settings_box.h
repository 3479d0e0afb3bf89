#pragma once
// The four motif value boxes: horizontal and vertical offset (the shear of
// the tiling) and horizontal and vertical space between tiles, each in
// pixels or in percent of the motif's size. Typed values need not be in the
// list; the editor clamps them.
#include <cstdint>

#include "widgets/lookup_combo_box.h"

enum TMotifSetting : uint8_t { msOffsetHorz = 0, msOffsetVert = 1, msSpaceHorz = 2, msSpaceVert = 3 };

class TMotifSettingsComboBox : public TLookupComboBox {
 public:
  explicit TMotifSettingsComboBox(TComponent* owner);
  static const TControlClass Class;
  ~TMotifSettingsComboBox() override;
  uint8_t Kind = msOffsetHorz;
  bool IsUpdating = false;
  void SetKind(uint8_t kind);
  // The list of the kind's usual values.
  void Fill();
  // The motif's value of the kind as text.
  void ShowCurrent();
  void Changed() override;

 protected:
  std::string ClassName() const override { return "TMotifSettingsComboBox"; }
  void CreateWnd() override;

 private:
  void EditorChanged(TObject* sender, int32_t flags);
};

class TMotifSettingsComboBoxFactory : public TLookupComboBoxFactory {
 public:
  TMotifSettingsComboBoxFactory(TFactoryCategory* category, const std::string& id, const std::string& caption,
                                uint8_t kind);
  uint8_t Kind;
  void InitControl(TControl* control) override;
  std::string ClassName() const override { return "TMotifSettingsComboBoxFactory"; }
};

// The text a value is shown with: "-25%" in percent, "7" in pixels.
std::string MotifSettingText(int32_t value, bool isPercent);
