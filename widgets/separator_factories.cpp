/*
 * Factories that prepare new separators and label gadgets and connect the control being designed
 * to its designer panel. Showing places the panel in the parent before handing it the control;
 * hiding takes the control away first and then hides the panel. The panels come from shared
 * accessor functions and are not freed here.
 */
#include "widgets/separator_factories.h"

#include "widgets/design_frames.h"
#include "widgets/label_gadget.h"
#include "widgets/separators.h"

namespace {
// Puts Frame along the bottom of Parent's client area and shows it.
void PlaceFrame(TDesignFrame* frame, TWinControl* parent) {
  frame->SetParent(parent);
  // In a client area 300 high, a panel of 40 gets top 260. The value is computed once per showing.
  frame->SetTop(parent->ClientHeight() - frame->Height());
  frame->Show();
}
}  // namespace

TSeparatorFactory::TSeparatorFactory(TFactoryCategory* category, const std::string& id,
                                     const std::string& caption, uint8_t kind)
    : TGadgetFactory(category, id, caption, {}, {}), Kind(kind) {
  SetControlClass(&TSeparator::Class);
}

void TSeparatorFactory::InitControl(TControl* control) {
  TGadgetFactory::InitControl(control);
  auto* separator = dynamic_cast<TSeparator*>(control);
  if (!separator) return;
  // Set directly rather than through SetKind, so the size is applied once, below, and also when
  // Kind is out of range.
  if (Kind <= skSpace) separator->Kind = Kind;
  separator->ApplySize();
}

void TSeparatorFactory::ShowDesignFrame(TComponent* control, TWinControl* parent) {
  if (!parent) return;
  TSeparatorDesignFrame* frame = SeparatorDesignFrame();
  PlaceFrame(frame, parent);
  // A control of another type becomes null here, the same value that HideDesignFrame passes.
  frame->SetSeparator(dynamic_cast<TSeparator*>(control));
}

void TSeparatorFactory::HideDesignFrame() {
  TSeparatorDesignFrame* frame = SeparatorDesignFrame();
  frame->SetSeparator(nullptr);
  frame->Hide();
}

TLabelGadgetFactory::TLabelGadgetFactory(TFactoryCategory* category, const std::string& id,
                                         const std::string& caption)
    : TGadgetFactory(category, id, caption, {}, {}) {
  SetControlClass(&TLabelGadget::Class);
}

void TLabelGadgetFactory::ShowDesignFrame(TComponent* control, TWinControl* parent) {
  if (!parent) return;
  TLabelGadgetDesignFrame* frame = LabelGadgetDesignFrame();
  PlaceFrame(frame, parent);
  frame->SetLabel(dynamic_cast<TLabelGadget*>(control));
}

void TLabelGadgetFactory::HideDesignFrame() {
  TLabelGadgetDesignFrame* frame = LabelGadgetDesignFrame();
  frame->SetLabel(nullptr);
  frame->Hide();
}
