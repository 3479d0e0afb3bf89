/*
 * Cuts a two-part picture into scaled halves and builds from them the coloured views that share
 * it. A view pulls its data on demand: it asks its base for the size and the halves, the base
 * calls Ensure before it answers, and Apply sets Valid, the size and both halves together. Changes
 * travel the other way, through Dependents, a list that SetBase keeps in step with each view's
 * Base. Base and view each own the pictures they made, so a pointer from a getter lasts only until
 * the next unload.
 */
#include "widgets/color_skin.h"

#include <algorithm>
#include <memory>

#include "foundation/numbers.h"
#include "raster/pixels.h"
#include "widgets/skin_size.h"
#include "widgets/skins_ahead.h"

TSkinBase::TSkinBase(const std::string& fileName, int32_t factor) : Factor(factor) { FileName = fileName; }

TSkinBase::~TSkinBase() {
  FinishLoadingSkinsAhead();  // a helper may be making its halves
  std::vector<TColorSkin*> dependents;
  // SetBase calls back into RemoveDependent; with the list swapped out, that call finds nothing
  // and cannot upset the loop.
  dependents.swap(Dependents);
  for (TColorSkin* skin : dependents) skin->SetBase(nullptr);
  FreeHalves();
}

bool TSkinBase::GetSize(int32_t& width, int32_t& height) {
  Ensure();
  if (!Valid) return false;
  width = Width;
  height = Height;
  return true;
}

TPixels* TSkinBase::GetUpper() {
  Ensure();
  return Upper;
}

TPixels* TSkinBase::GetLower() {
  Ensure();
  return Lower;
}

void TSkinBase::AddDependent(TColorSkin* skin) {
  if (std::find(Dependents.begin(), Dependents.end(), skin) == Dependents.end()) Dependents.push_back(skin);
}

void TSkinBase::RemoveDependent(TColorSkin* skin) {
  auto it = std::find(Dependents.begin(), Dependents.end(), skin);
  if (it != Dependents.end()) Dependents.erase(it);
}

void TSkinBase::Apply(TPixels* picture) {
  if (!picture) return;
  // An odd last row belongs to neither half: 21 rows give h = 10, rows 0 to 9 and 10 to 19.
  const int32_t w = picture->Width, h = picture->Height / 2;
  const int32_t size = SkinSize();
  // With a SkinSize of 150 and a Factor of 100, a half 40 wide becomes 40 * 15000 / 10000 = 60.
  Width = MulDiv64(w, size * Factor, 10000);
  Height = MulDiv64(h, size * Factor, 10000);
  Valid = true;
  TPixels half(w, h);
  auto scaled = [&](int32_t top) {
    half.Clear();
    // The negative offset shifts the picture up, so the half begins at source row top.
    half.CopyFrom(0, -top, picture);
    auto out = std::make_unique<TPixels>(Width, Height);
    out->Clear();
    out->StretchDraw({0, 0, Width, Height}, &half, true);
    return out.release();
  };
  FreeHalves();
  Upper = scaled(0);
  Lower = scaled(h);
}

void TSkinBase::Unload() {
  Valid = false;
  FreeHalves();
  // A copy, so that the loop does not depend on Dependents staying unchanged while the skins are
  // invalidated.
  std::vector<TColorSkin*> dependents = Dependents;
  // A coloured skin may hold its size without pictures: that goes too.
  for (TColorSkin* skin : dependents) {
    skin->SizeValid = false;
    skin->Invalidate();
  }
}

void TSkinBase::FreeHalves() {
  delete Upper;
  Upper = nullptr;
  delete Lower;
  Lower = nullptr;
}

TColorSkin::TColorSkin() = default;

TColorSkin::~TColorSkin() {
  if (Base) Base->RemoveDependent(this);
  Base = nullptr;
  FreePictures();
}

void TColorSkin::SetBase(TSkinBase* base) {
  if (base == Base) return;
  if (Base) Base->RemoveDependent(this);
  Base = base;
  if (Base) Base->AddDependent(this);
  SizeValid = false;
  Invalidate();
}

void TColorSkin::SetParams(int32_t widthPercent, int32_t heightPercent, bool flipHorizontal,
                           bool flipVertical, bool transpose, TColor color) {
  if (widthPercent == WidthPercent && heightPercent == HeightPercent && flipHorizontal == FlipHorizontal &&
      flipVertical == FlipVertical && transpose == Transpose && color == Color)
    return;
  WidthPercent = widthPercent;
  HeightPercent = heightPercent;
  FlipHorizontal = flipHorizontal;
  FlipVertical = flipVertical;
  Transpose = transpose;
  Color = color;
  SizeValid = false;
  Invalidate();
}

void TColorSkin::SetColor(TColor color) {
  if (color == Color) return;
  Color = color;
  // SizeValid stays as it is, since the tint has no part in the size.
  Invalidate();
}

bool TColorSkin::ComputeSize() {
  if (SizeValid) return true;
  int32_t w = 0, h = 0;
  if (!Base || !Base->GetSize(w, h)) return false;
  // These are the sizes before turning. A 40 x 20 half at 50 and 200 percent gives 20 x 40, which
  // GetSize reports as 40 x 20 when transposed.
  Width = MulDiv64(w, WidthPercent, 100);
  Height = MulDiv64(h, HeightPercent, 100);
  SizeValid = true;
  return true;
}

bool TColorSkin::GetSize(int32_t& width, int32_t& height) {
  if (!ComputeSize()) return false;
  width = Transpose ? Height : Width;
  height = Transpose ? Width : Height;
  return true;
}

TPixels* TColorSkin::GetPlainPicture() {
  Ensure();
  return Plain;
}

TPixels* TColorSkin::GetTintedPicture() {
  Ensure();
  return Tinted;
}

TPixels* TColorSkin::MakeView(TPixels* half) {
  if (!half) return nullptr;
  // Scaled before it is turned, because Width and Height count along the base's own axes.
  TPixels scaled(Width, Height);
  scaled.Clear();
  scaled.StretchDraw({0, 0, Width, Height}, half, true);
  auto view = std::make_unique<TPixels>();
  if (Transpose)
    view->SetSize(Height, Width);
  else
    view->SetSize(Width, Height);
  view->Clear();
  view->CopyOriented(0, 0, &scaled, FlipHorizontal, FlipVertical, Transpose);
  return view.release();
}

void TColorSkin::Load() {
  if (!ComputeSize()) return;
  FreePictures();
  // Base needs no check: ComputeSize succeeds only with one, and SetBase drops SizeValid whenever
  // the base changes.
  Plain = MakeView(Base->GetUpper());
  if (Plain) Plain->ColorizeToScheme();
  Tinted = MakeView(Base->GetLower());
  if (Tinted) Tinted->TintRect({0, 0, Tinted->Width, Tinted->Height}, Color);
}

void TColorSkin::Unload() {
  SizeValid = false;
  FreePictures();
}

void TColorSkin::FreePictures() {
  delete Plain;
  Plain = nullptr;
  delete Tinted;
  Tinted = nullptr;
}
