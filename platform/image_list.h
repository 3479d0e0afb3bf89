#pragma once
// TImageList: a row of equally sized pictures drawn by index, such as the
// state images of a tree view. Each picture is kept as a 32-bit bitmap with
// its own transparency, taken from a mask or from a mask colour.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/bitmap.h"
#include "platform/components.h"
#include "platform/types.h"

class TCanvas;

class TImageList : public TComponent {
 public:
  explicit TImageList(TComponent* owner);
  ~TImageList() override;

  int32_t Width() const { return FWidth; }
  int32_t Height() const { return FHeight; }
  // Changes the picture size; the pictures held so far go.
  void SetSize(int32_t width, int32_t height);
  int32_t Count() const { return static_cast<int32_t>(FImages.size()); }

  // Appends Image, cut or padded to the list's size; where Mask (1 bit, or
  // any format: not black) is set, the picture is transparent. A 32-bit
  // image without mask keeps its alpha. Nil Image adds an empty (fully
  // transparent) picture. Answers the new index.
  int32_t Add(const TBitmap* image, const TBitmap* mask);
  // Appends Image with every pixel of MaskColor transparent.
  int32_t AddMasked(const TBitmap* image, TColor maskColor);
  void Clear();

  // Draws picture Index with its top left corner at (X, Y); nothing for an
  // index out of range.
  void Draw(TCanvas* canvas, int32_t x, int32_t y, int32_t index) const;
  // The stored picture (32 bits with alpha); nil out of range.
  const TBitmap* Image(int32_t index) const;

 protected:
  std::string ClassName() const override { return "TImageList"; }

 private:
  int32_t FWidth = 16;
  int32_t FHeight = 16;
  std::vector<std::unique_ptr<TBitmap>> FImages;
};
