#pragma once
// The panels the designer shows under a separator or a label gadget being
// designed: one edit for the separator's size ("8", or "50%" of the skin
// size) or the label's text. Each kind has one panel, made on first use and
// shared; it forgets its control when the control goes.
#include "platform/controls.h"
#include "platform/edits.h"
#include "platform/labels.h"

class TSeparator;
class TLabelGadget;

// A raised strip of W x H at the bottom of its parent, in the interface
// font: what every designer panel is drawn on.
class TDesignPanel : public TCustomControl {
 public:
  TDesignPanel(TComponent* owner, int32_t width, int32_t height);

 protected:
  std::string ClassName() const override { return "TDesignPanel"; }
  void Paint() override;
};

// Points Link at Value, moving Watcher's free notification from the old
// component to the new one. True when Value is a new component to show.
template <typename TWatched>
bool RelinkWatched(TComponent* watcher, TWatched*& link, TWatched* value) {
  if (value == link) return false;
  if (link) link->RemoveFreeNotification(watcher);
  link = value;
  if (!value) return false;
  value->FreeNotification(watcher);
  return true;
}

// A raised panel with a caption and an edit beside it, 443 x 24.
class TDesignFrame : public TDesignPanel {
 public:
  explicit TDesignFrame(TComponent* owner, const std::string& caption);
  TLabel* CaptionLabel = nullptr;
  TEdit* Edit = nullptr;
  bool Updating = false;

 protected:
  std::string ClassName() const override { return "TDesignFrame"; }
  virtual void EditChange(TObject* sender) { (void)sender; }
  // Puts Text into the edit without reacting to it.
  void FillEdit(const std::string& text);

 private:
  void Changed(TObject* sender) { EditChange(sender); }
};

class TSeparatorDesignFrame : public TDesignFrame {
 public:
  explicit TSeparatorDesignFrame(TComponent* owner);
  TSeparator* Separator = nullptr;
  void SetSeparator(TSeparator* separator);
  void Notification(TComponent* component, TOperation operation) override;

 protected:
  std::string ClassName() const override { return "TSeparatorDesignFrame"; }
  // A number sets the size, with "%" relative to the skin size; the result
  // becomes the size of new separators.
  void EditChange(TObject* sender) override;
};

class TLabelGadgetDesignFrame : public TDesignFrame {
 public:
  explicit TLabelGadgetDesignFrame(TComponent* owner);
  TLabelGadget* Label = nullptr;
  void SetLabel(TLabelGadget* label);
  void Notification(TComponent* component, TOperation operation) override;

 protected:
  std::string ClassName() const override { return "TLabelGadgetDesignFrame"; }
  void EditChange(TObject* sender) override;
};

// The shared panels, made on first use; FinalizeDesignFrames frees them.
TSeparatorDesignFrame* SeparatorDesignFrame();
TLabelGadgetDesignFrame* LabelGadgetDesignFrame();
void FinalizeDesignFrames();
