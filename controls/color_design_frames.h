#pragma once
// The panels the designer shows under a colour memory, a colour tin, a colour
// blot or a logo being designed: a raised strip with labelled number edits.
// Each kind has one panel, made on first use and shared; it forgets its
// control when the control goes. Bad numbers count as 0 and are clamped.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/buttons.h"
#include "platform/controls.h"
#include "platform/edits.h"
#include "platform/labels.h"
#include "widgets/design_frames.h"

class TColorMemory;
class TColorTin;
class TMacula;
class TLogo;

// A raised strip of W x H with labels and edits placed by the subclass.
class TColorDesignFrame : public TDesignPanel {
 public:
  TColorDesignFrame(TComponent* owner, int32_t width, int32_t height);
  bool IsFilling = false;

 protected:
  std::string ClassName() const override { return "TColorDesignFrame"; }
  // A label at (LX, LY) and an edit at (EX, EY) of W x 21; changes go to EditChange.
  TEdit* AddEdit(const std::string& caption, int32_t lx, int32_t ly, int32_t ex, int32_t ey, int32_t w);
  virtual void EditChange(TObject* sender) { (void)sender; }
  // Puts texts into edits without reacting to them.
  void Fill(const std::vector<std::pair<TEdit*, std::string>>& texts);

 private:
  void Changed(TObject* sender) { EditChange(sender); }
};

// Red, green and blue of a memory; the typed colour also becomes the colour of new memories.
class TColorMemoryDesignFrame : public TColorDesignFrame {
 public:
  explicit TColorMemoryDesignFrame(TComponent* owner);
  ~TColorMemoryDesignFrame() override;
  TEdit* REdit = nullptr;
  TEdit* GEdit = nullptr;
  TEdit* BEdit = nullptr;
  TColorMemory* Memory = nullptr;
  void SetMemory(TColorMemory* memory);
  void Notification(TComponent* component, TOperation operation) override;

 protected:
  void EditChange(TObject* sender) override;
};

// Hue, saturation and value of a tin; binding a tin selects its painter.
class TColorTinDesignFrame : public TColorDesignFrame {
 public:
  explicit TColorTinDesignFrame(TComponent* owner);
  ~TColorTinDesignFrame() override;
  TEdit* HEdit = nullptr;
  TEdit* SEdit = nullptr;
  TEdit* VEdit = nullptr;
  TColorTin* Tin = nullptr;
  void SetTin(TColorTin* tin);
  void Notification(TComponent* component, TOperation operation) override;

 protected:
  void EditChange(TObject* sender) override;
};

// Hue, saturation and value of a blot, its shape number and a button for a new random one.
class TMaculaDesignFrame : public TColorDesignFrame {
 public:
  explicit TMaculaDesignFrame(TComponent* owner);
  ~TMaculaDesignFrame() override;
  TEdit* HEdit = nullptr;
  TEdit* SEdit = nullptr;
  TEdit* VEdit = nullptr;
  TEdit* NoEdit = nullptr;
  TButton* RndButton = nullptr;
  TMacula* Macula = nullptr;
  void SetMacula(TMacula* macula);
  void Notification(TComponent* component, TOperation operation) override;

 protected:
  void EditChange(TObject* sender) override;

 private:
  void RndButtonClick(TObject* sender);
};

// The logo's box size, 1..255.
class TLogoDesignFrame : public TColorDesignFrame {
 public:
  explicit TLogoDesignFrame(TComponent* owner);
  ~TLogoDesignFrame() override;
  TEdit* SizeEdit = nullptr;
  TLogo* Logo = nullptr;
  void SetLogo(TLogo* logo);
  void Notification(TComponent* component, TOperation operation) override;

 protected:
  void EditChange(TObject* sender) override;
};

// The shared panels, made on first use; the Existing forms answer nil when
// none was made. FinalizeColorDesignFrames frees them.
TColorMemoryDesignFrame* ColorMemoryDesignFrame();
TColorMemoryDesignFrame* ExistingColorMemoryDesignFrame();
TColorTinDesignFrame* ColorTinDesignFrame();
TColorTinDesignFrame* ExistingColorTinDesignFrame();
TMaculaDesignFrame* MaculaDesignFrame();
TMaculaDesignFrame* ExistingMaculaDesignFrame();
TLogoDesignFrame* LogoDesignFrame();
TLogoDesignFrame* ExistingLogoDesignFrame();
// Puts Frame at the bottom of Parent's client area.
void ShowColorDesignFrame(TControl* frame, TWinControl* parent);
void FinalizeColorDesignFrames();
