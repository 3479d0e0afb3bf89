#pragma once
// Two-part skins and the coloured views of them. A TSkinBase picture holds a
// control's artwork twice: the upper half as it is shown plain, the lower
// half as the form that takes a tint. A TColorSkin is one use of such a
// base: scaled by its own percents, mirrored or turned, the plain half in the
// scheme's colours and the lower half tinted with its colour.
#include <cstdint>
#include <string>
#include <vector>

#include "foundation/rgba_colors.h"
#include "widgets/skin.h"

class TColorSkin;

class TSkinBase : public TFileSkin {
 public:
  // FileName relative to ImagesFolder (stored with "\") unless absolute.
  TSkinBase(const std::string& fileName, int32_t factor);
  // Every dependent loses its base; the halves are freed.
  ~TSkinBase() override;

  int32_t Factor = 100;
  bool Valid = false;
  // The size of one half after scaling.
  int32_t Width = 0;
  int32_t Height = 0;
  TPixels* Upper = nullptr;
  TPixels* Lower = nullptr;
  std::vector<TColorSkin*> Dependents;

  // False when there is no picture.
  bool GetSize(int32_t& width, int32_t& height);
  TPixels* GetUpper();
  TPixels* GetLower();
  void AddDependent(TColorSkin* skin);
  void RemoveDependent(TColorSkin* skin);

  void Apply(TPixels* picture) override;
  // Also invalidates every dependent.
  void Unload() override;

 private:
  void FreeHalves();
};

class TColorSkin : public TSkin {
 public:
  TColorSkin();
  // Leaves its base.
  ~TColorSkin() override;

  TSkinBase* Base = nullptr;
  TColor Color = 0;
  bool FlipHorizontal = false;
  bool FlipVertical = false;
  bool Transpose = false;
  int32_t WidthPercent = 100;
  int32_t HeightPercent = 100;
  bool SizeValid = false;
  int32_t Width = 0;
  int32_t Height = 0;
  TPixels* Plain = nullptr;
  TPixels* Tinted = nullptr;

  // Leaves the old base, joins the new one and invalidates; nil only detaches.
  void SetBase(TSkinBase* base);
  // Stores all six and invalidates when any differs.
  void SetParams(int32_t widthPercent, int32_t heightPercent, bool flipHorizontal, bool flipVertical,
                 bool transpose, TColor color);
  void SetColor(TColor color);
  // The size of the pictures (width and height exchanged when transposed);
  // false without a base picture.
  bool GetSize(int32_t& width, int32_t& height);
  TPixels* GetPlainPicture();
  TPixels* GetTintedPicture();

  void Load() override;
  void Unload() override;

 private:
  bool ComputeSize();
  // The half scaled to Width x Height and oriented; nil without a half.
  TPixels* MakeView(TPixels* half);
  void FreePictures();
};
