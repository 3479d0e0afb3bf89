// The settings block of a tool box, after its dock keys: the alternative
// visibility, the toggle command, the title, kind, association and lock, and
// the two floating placements. Values from a file are kept in range.
#include <algorithm>

#include "foundation/settings_data.h"
#include "platform/forms.h"
#include "widgets/tool_box.h"
#include "widgets/tool_box_command.h"
#include "widgets/tool_box_registry.h"

namespace {

// Placement values from a file, kept far from overflowing sums.
constexpr int32_t MaxDelta = 1 << 20;
// With these limits a delta and a size together reach at most 1048576 + 32768 = 1081344 before a
// form edge is added.
constexpr int32_t MaxSize = 1 << 15;

}  // namespace

// ---- Settings ----

void TToolBox::LoadPlacement(TData* data, const char* key, TToolBoxPlacement& placement) {
  // Only IsSet is cleared and the old numbers stay, which is harmless to readers because
  // CurrentPlacement and SavePlacement both test IsSet first.
  if (!data->KeyExists(key)) {
    placement.IsSet = false;
    return;
  }
  TRect form;
  bool maximized = false, minimized = false;
  if (!MainFormBounds(form, maximized, minimized)) form = {};
  TDataKeyScope placementKey(*data, key);
  // The clamp runs after the read, so it bounds the default as well as a number from the file.
  auto read = [data](const char* name, int32_t& value, int32_t def, int32_t lo, int32_t hi) {
    data->ReadInteger(name, value, def);
    value = std::clamp(value, lo, hi);
  };
  // The defaults describe where the box is now: with AroundRect.Left 150 and the form's left edge
  // at 100, a missing Delta.Left becomes 50.
  read("Delta.Left", placement.DeltaLeft, AroundRect.Left - form.Left, -MaxDelta, MaxDelta);
  read("Delta.Top", placement.DeltaTop, AroundRect.Top - form.Top, -MaxDelta, MaxDelta);
  read("Delta.Right", placement.DeltaRight, AroundRect.Right - form.Right, -MaxDelta, MaxDelta);
  read("Delta.Bottom", placement.DeltaBottom, AroundRect.Bottom - form.Bottom, -MaxDelta, MaxDelta);
  read("Width", placement.Width, AroundRect.Width(), 0, MaxSize);
  read("Height", placement.Height, AroundRect.Height(), 0, MaxSize);
  placement.IsSet = true;
}

void TToolBox::SavePlacement(TData* data, const char* key, const TToolBoxPlacement& placement) {
  // No key is written for an unset placement, and a missing key is what LoadPlacement turns back
  // into an unset one.
  if (!placement.IsSet) return;
  TDataKeyScope placementKey(*data, key);
  data->WriteInteger("Delta.Left", placement.DeltaLeft);
  data->WriteInteger("Delta.Top", placement.DeltaTop);
  data->WriteInteger("Delta.Right", placement.DeltaRight);
  data->WriteInteger("Delta.Bottom", placement.DeltaBottom);
  data->WriteInteger("Width", placement.Width);
  data->WriteInteger("Height", placement.Height);
}

void TToolBox::LoadProperties(TData* data) {
  // The dock's part runs first because LayoutVisible and AroundRect, which belong to it, serve as
  // defaults further down.
  TDock::LoadProperties(data);
  {
    // The braces end this key scope early, so that the title and kind keys below are read from the
    // box's own level again.
    TDataKeyScope altLayout(*data, "AltLayout");
    data->ReadBool("IsVisible", AltVisible, LayoutVisible);
  }
  if (Command && data->KeyExists("Command")) {
    TDataKeyScope command(*data, "Command");
    Command->Load(data);
  }
  // The side is kept as read; TitleSide decides what it shows.
  int32_t titleAlign = FTitleAlign;
  bool titleWhenFloat = IsTitleWhenFloat, titleWhenDocked = IsTitleWhenDocked;
  data->ReadInteger("TitleAlign", titleAlign, FTitleAlign);
  data->ReadBool("IsTitleWhenFloat", titleWhenFloat, IsTitleWhenFloat);
  data->ReadBool("IsTitleWhenDocked", titleWhenDocked, IsTitleWhenDocked);
  // The three values are collected in locals and applied in one call. The docked flag comes before
  // the floating one here, the reverse of the order in which they are read.
  SetTitle(titleAlign, titleWhenDocked, titleWhenFloat);
  int32_t kind = Kind;
  data->ReadInteger("Kind", kind, Kind);
  // Clamped before the cast so that the enum only gets one of its two values: 5 becomes tkVertical
  // and -3 becomes tkHorizontal.
  SetKind(static_cast<TToolBoxKind>(std::clamp(kind, 0, 1)));
  int32_t association = 0;
  data->ReadInteger("Association", association, 0);
  association = std::clamp(association, 0, ToolBoxAssociationSlots - 1);
  // Number 0 is what SaveProperties writes for a box without association, and FindAssociation
  // answers it with nullptr. An empty slot also leaves the box without one.
  SetAssociation(ToolBoxes ? ToolBoxes->FindAssociation(association) : nullptr);
  bool locked = IsLocked;
  data->ReadBool("IsLocked", locked, IsLocked);
  SetIsLocked(locked);
  // This scope stays open to the end of the method, so both placements are read from inside
  // "Floating". A key read after this point would be looked up there too.
  TDataKeyScope floating(*data, "Floating");
  LoadPlacement(data, "Normal", NormalPlacement);
  LoadPlacement(data, "Maximized", MaximizedPlacement);
}

void TToolBox::SaveProperties(TData* data) {
  TDock::SaveProperties(data);
  {
    TDataKeyScope altLayout(*data, "AltLayout");
    data->WriteBool("IsVisible", AltVisible);
  }
  {
    TDataKeyScope command(*data, "Command");
    if (Command) Command->Save(data);
  }
  // Written as held and not clamped, so a number that names no side goes back into the file.
  data->WriteInteger("TitleAlign", FTitleAlign);
  data->WriteBool("IsTitleWhenFloat", IsTitleWhenFloat);
  data->WriteBool("IsTitleWhenDocked", IsTitleWhenDocked);
  data->WriteInteger("Kind", Kind);
  data->WriteInteger("Association", Association ? Association->Id : 0);
  data->WriteBool("IsLocked", IsLocked);
  TDataKeyScope floating(*data, "Floating");
  SavePlacement(data, "Normal", NormalPlacement);
  SavePlacement(data, "Maximized", MaximizedPlacement);
}
