/*
 * Sizes, draws and stores a separator gadget. Changes of kind or size, and loading, end in
 * ApplySize, which asks GetPreferredSize for the bounds; that in turn derives the thickness from
 * PixelSize and the skin size.
 */
#include "widgets/separators.h"

#include <algorithm>

#include "foundation/numbers.h"
#include "foundation/rgba_colors.h"
#include "foundation/settings_data.h"
#include "platform/colors.h"
#include "raster/pixels.h"
#include "widgets/skin_size.h"

constinit const TControlClass TSeparator::Class{"TSeparator", &TGadget::Class, NewControl<TSeparator>};

int32_t DefaultSeparatorSize = 8;
bool DefaultSeparatorSizeIsPercent = false;

namespace {
int32_t ClampSize(int32_t size, bool isPercent) { return ClampInt(size, 1, isPercent ? 200 : 255); }
}  // namespace

TSeparator::TSeparator(TComponent* owner)
    : TGadget(owner), Size(DefaultSeparatorSize), SizeIsPercent(DefaultSeparatorSizeIsPercent) {}

void TSeparator::SetSize(int32_t size, bool isPercent) {
  size = ClampSize(size, isPercent);
  if (size == Size && isPercent == SizeIsPercent) return;
  Size = size;
  SizeIsPercent = isPercent;
  ApplySize();
}

// Fits the bounds again even when the kind stays the same.
void TSeparator::SetKind(uint8_t kind) {
  if (kind != Kind) Kind = kind;
  ApplySize();
}

int32_t TSeparator::PixelSize() const {
  if (!SizeIsPercent) return Size;
  // Scaling Size - 1 and adding 1 keeps the line at least one pixel thick. Size 8 gives 8 pixels
  // at skin size 100 and 7 * 50 / 100 + 1 = 4 at 50.
  return static_cast<int32_t>(int64_t(Size - 1) * SkinSize() / 100 + 1);
}

bool TSeparator::GetPreferredSize(int32_t& width, int32_t& height) {
  int32_t p = PixelSize();
  int32_t length = 48 * SkinSize() / 100;
  switch (Kind) {
    case skHorizontal:
      width = length, height = p;
      break;
    case skVertical:
      width = p, height = length;
      break;
    default:
      width = height = p;
      break;
  }
  return true;
}

void TSeparator::ApplySize() {
  int32_t w, h;
  if (!GetPreferredSize(w, h)) return;
  // Half the difference goes to each side: shrinking from 48 to 24 wide moves the left edge by 12.
  SetBounds(Left() + (Width() - w) / 2, Top() + (Height() - h) / 2, w, h);
}

void TSeparator::Paint(TPixels* pixels) {
  int32_t w = Width(), h = Height();
  if (IsDesigning()) pixels->FrameRect({0, 0, w, h}, ColorToRGBA(clBtnHighlight, 255));
  if (Kind == skHorizontal) {
    // A dark row with a light one below looks etched; at height 8 these are rows 4 and 5.
    int32_t y = h / 2;
    pixels->ShadeRect({0, y, w, y + 1}, 32);
    pixels->HighlightRect({0, y + 1, w, y + 2}, 32);
  } else if (Kind == skVertical) {
    int32_t x = w / 2;
    pixels->ShadeRect({x, 0, x + 1, h}, 32);
    pixels->HighlightRect({x + 1, 0, x + 2, h}, 32);
  }
}

void TSeparator::Load(TData* data) {
  int32_t kind, size;
  bool isPercent;
  data->ReadInteger("Kind", kind, 0);
  data->ReadInteger("Size", size, Size);
  data->ReadBool("SizeIsPercent", isPercent, SizeIsPercent);
  // The range is tested before narrowing, as 257 would otherwise turn into 1, a vertical line.
  Kind = static_cast<uint8_t>(kind >= skHorizontal && kind <= skSpace ? kind : skHorizontal);
  SizeIsPercent = isPercent;
  Size = ClampSize(size, isPercent);
  ApplySize();
}

void TSeparator::Save(TData* data) {
  data->WriteInteger("Kind", Kind);
  data->WriteInteger("Size", Size);
  data->WriteBool("SizeIsPercent", SizeIsPercent);
}
