/*
 * Keeps a spin and one channel of the editor colour in step, both ways. A change in the spin runs
 * through Changed and ApplyToEditor into the editor; a change in the editor comes back through
 * EditorChanged and UpdateValue. IsUpdating is held during either trip, so neither one sets off
 * the other. Format switches take a separate path: each spin changes its display at once, while
 * PendingRelayouts, shared by all spins, gathers the parents to lay out when the switch ends.
 */
#include "controls/color_spin.h"

#include <algorithm>
#include <vector>

#include "brushes/editor.h"
#include "controls/flag_scope.h"
#include "foundation/changes.h"
#include "foundation/color_formats.h"
#include "foundation/texts/txt_factories.h"
#include "widgets/label_gadget.h"

namespace {

// The parents whose layout waits for the end of the running format switch.
std::vector<TWinControl*> PendingRelayouts;

}  // namespace

constinit const TControlClass TColorSpin::Class{"TColorSpin", &TSpin::Class, NewControl<TColorSpin>};

TColorSpin::TColorSpin(TComponent* owner) : TSpin(owner) {
  // The channel is still ccNone during construction, so a Changed call from these setters writes
  // nothing to the editor.
  SetMin(0);
  SetMax(255);
  if (ColorFormatChanges) {
    ColorFormatChanges->AddChangeHandler(TChangeEvent(this, &TColorSpin::FormatChanged));
    ColorFormatChanges->AddEndUpdateHandler(TNotifyEvent(this, &TColorSpin::FormatEndUpdate));
  }
  if (Editor) Editor->Changes->AddChangeHandler(TChangeEvent(this, &TColorSpin::EditorChanged));
  UpdateValue();
  UpdateFormat();
  UpdateHint();
}

TColorSpin::~TColorSpin() {
  if (Editor) Editor->Changes->RemoveChangeHandler(TChangeEvent(this, &TColorSpin::EditorChanged));
  if (ColorFormatChanges) {
    ColorFormatChanges->RemoveChangeHandler(TChangeEvent(this, &TColorSpin::FormatChanged));
    ColorFormatChanges->RemoveEndUpdateHandler(TNotifyEvent(this, &TColorSpin::FormatEndUpdate));
  }
  // The list holds bare pointers, so the entry is dropped here rather than left to outlive a
  // parent that goes down with its spins. A null parent matches nothing, as FormatChanged never
  // lists one.
  std::erase(PendingRelayouts, Parent());
}

void TColorSpin::SetChannel(TColorChannel value) {
  if (value == FChannel) return;
  FChannel = value;
  // Hue runs in a circle, so 255 and 0 are neighbours; the other channels stop at their ends.
  SetWrap(value == ccHue);
  // FChannel is already the new one, and UpdateValue's guard keeps the number shown for the old
  // channel from being written into it.
  UpdateValue();
  UpdateHint();
}

void TColorSpin::Changed() {
  TSpin::Changed();
  ApplyToEditor();
}

int32_t TColorSpin::ChannelValue() const {
  if (!Editor) return 0;
  const TRGBA c = Editor->Color;
  const THSVA h = Editor->ColorHSV;
  switch (FChannel) {
    case ccRed:
      return c.R;
    case ccGreen:
      return c.G;
    case ccBlue:
      return c.B;
    case ccHue:
      return h.H;
    case ccSaturation:
      return h.S;
    case ccValue:
      return h.V;
    case ccTransparency:
      // The spin counts transparency, the editor opacity: an alpha of 200 shows as 55, and an
      // opaque colour as 0.
      return 255 - c.A;
    default:
      return 0;
  }
}

void TColorSpin::UpdateValue() {
  if (IsUpdating || !Editor) return;
  // SetValue may end in Changed; with the flag up, ApplyToEditor returns without writing the value
  // back to the editor.
  TFlagScope scope(IsUpdating);
  SetValue(ChannelValue());
}

void TColorSpin::ApplyToEditor() {
  if (IsUpdating || !Editor) return;
  // The editor's notification arrives while the flag is up, so the spin keeps the number entered
  // even if the colour conversion would read back a slightly different one.
  TFlagScope scope(IsUpdating);
  // The cast depends on the range 0..255 set on the spin; 256 would turn into 0.
  const uint8_t v = uint8_t(Value());
  // Both forms are read whole so that only the bound channel changes and the others are written
  // back as they were.
  TRGBA c = Editor->Color;
  THSVA h = Editor->ColorHSV;
  switch (FChannel) {
    case ccRed:
      c.R = v;
      Editor->SetColor(c);
      break;
    case ccGreen:
      c.G = v;
      Editor->SetColor(c);
      break;
    case ccBlue:
      c.B = v;
      Editor->SetColor(c);
      break;
    case ccHue:
      h.H = v;
      Editor->SetColorHSV(h);
      break;
    case ccSaturation:
      h.S = v;
      Editor->SetColorHSV(h);
      break;
    case ccValue:
      h.V = v;
      Editor->SetColorHSV(h);
      break;
    case ccTransparency:
      // Through the form the editor holds, so that a grey keeps its hue.
      if (Editor->IsColorHSV) {
        h.A = uint8_t(255 - v);
        Editor->SetColorHSV(h);
      } else {
        c.A = uint8_t(255 - v);
        Editor->SetColor(c);
      }
      break;
    default:
      break;
  }
}

void TColorSpin::EditorChanged(TObject*, int32_t flags) {
  if (flags & (edColorRGB | edColorAlpha)) UpdateValue();
}

void TColorSpin::UpdateFormat() {
  switch (ColorFormat) {
    case cfHexadecimal:
      SetDisplayKind(sdHexadecimal);
      break;
    case cfPercent:
      SetDisplayKind(sdPercent);
      break;
    default:
      SetDisplayKind(sdDecimal);
      break;
  }
}

void TColorSpin::UpdateHint() {
  // Indexed by the TColorChannel number, so the order must follow the enum, and a new channel
  // needs its own entry here. The null at 0 gives ccNone an empty hint.
  const std::string* hints[8] = {nullptr,
                                 &facColorSpinRHint,
                                 &facColorSpinGHint,
                                 &facColorSpinBHint,
                                 &facColorSpinHHint,
                                 &facColorSpinSHint,
                                 &facColorSpinVHint,
                                 &facColorSpinTHint};
  SetHint(hints[FChannel] ? *hints[FChannel] : std::string());
}

// Inside a bracket the layout waits for its end; a lone change lays out at once.
void TColorSpin::FormatChanged(TObject*, int32_t) {
  // The display changes even inside a bracket; only the layout is put off, so it later measures
  // spins that already show the new format.
  UpdateFormat();
  TWinControl* p = Parent();
  if (!p) return;
  if (ColorFormatChanges->GetUpdateCount() == 0) {
    if (DockRelayoutHook) DockRelayoutHook(this);
    return;
  }
  if (std::find(PendingRelayouts.begin(), PendingRelayouts.end(), p) == PendingRelayouts.end())
    PendingRelayouts.push_back(p);
}

// The first spin of a parent to see the end lays that parent out; the others find it done.
void TColorSpin::FormatEndUpdate(TObject*) {
  auto it = std::find(PendingRelayouts.begin(), PendingRelayouts.end(), Parent());
  if (it == PendingRelayouts.end()) return;
  // Erased before the hook runs, so the iterator is no longer needed once other code may have
  // touched the list.
  PendingRelayouts.erase(it);
  if (DockRelayoutHook) DockRelayoutHook(this);
}

TColorSpinFactory::TColorSpinFactory(TFactoryCategory* category, const std::string& id,
                                     const std::string& caption, TColorChannel channel)
    : TSpinFactory(category, id, caption, std::string(), {}), Channel(channel) {
  SetControlClass(&TColorSpin::Class);
}

void TColorSpinFactory::InitControl(TControl* control) {
  TSpinFactory::InitControl(control);
  auto* spin = static_cast<TColorSpin*>(control);
  spin->SetChannel(Channel);
  // Set again after the base factory's InitControl, so that the range the byte cast in
  // ApplyToEditor needs holds whatever was set there.
  spin->SetMin(0);
  spin->SetMax(255);
  spin->SetAlwaysEdit(true);
}
