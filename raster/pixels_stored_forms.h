#pragma once
// The stored forms of TPixels and its conversions from and to the other
// graphics: the 32-bit BMP file and packed DIB (alpha stored as 255 - alpha,
// so that the zero fourth byte most writers leave reads as opaque), the
// clipboard block, Assign from every graphic kind, alpha recovered from a
// graphic that can only be drawn, icon-style image and mask, and the exports
// to opaque bitmaps with a separate mask.
//
// TPixels's overrides (LoadFromStream, ReadData, Assign, ...) forward here.
#include <cstdint>
#include <functional>
#include <memory>

#include "platform/graphics.h"
#include "platform/types.h"

class TBitmap;
class TDIB;
class TPixels;
class TStream;

struct TPixelsStoredForms {
  // alpha := 255 - alpha over ClipRect.
  static void InvertAlpha(TPixels& pixels);

  // The 14-byte file header (bfSize Width*Height*4 + 54, bfOffBits 54), then WriteData.
  static void SaveToStream(const TPixels& pixels, TStream& stream);
  // 14 bytes that must start with "BM", then ReadData; otherwise the
  // invalid-picture error.
  static void LoadFromStream(TPixels& pixels, TStream& stream);
  // The 40-byte header and the pixels, bottom-up, alpha inverted.
  static void WriteData(const TPixels& pixels, TStream& stream);
  // A packed DIB of any depth and compression: 32-bit DIBs of at most
  // 16384 x 16384, bottom-up, plain or with the standard bit fields, are read
  // straight in with alpha inverted; every other form is decoded opaque (the
  // part beyond 16384 columns or rows left out). Header sizes other than 12
  // or 40, and forms no decoder knows, give the invalid-picture error; a
  // stream without the data the header announces gives the stream read error
  // before anything is allocated.
  static void ReadData(TPixels& pixels, TStream& stream);
  // The clipboard's block is the packed DIB; Format is left as it is.
  static void SaveToClipboardFormat(const TPixels& pixels, TClipboardFormat& format, TStream& data);
  static void LoadFromClipboardFormat(TPixels& pixels, TClipboardFormat format, TStream& data);

  // Assign from a TPicture (its graphic), nil, TPixels, TBitmap, TDIB,
  // TPNGImage or any other TGraphic (drawn opaque). False when Source is not
  // a graphic: the caller then runs the inherited Assign.
  static bool Assign(TPixels& pixels, TPersistent* source);
  // Into a TPNGImage (true-colour with alpha; pixels of alpha 0 stored as 0).
  // False for anything else: the caller runs the inherited AssignTo.
  static bool AssignTo(const TPixels& pixels, TPersistent* dest);

  // Draws Graphic stretched to the picture's size on black and on white and
  // recovers colour and alpha from the two; AntiAliased renders 4 x 4 larger
  // and averages. A metafile is drawn a band of rows at a time, with the
  // pixels a drawing of the whole gives, so that its working memory stays
  // near RenderWorkingBytes whatever the picture's size.
  // BandDone, when given, hears as the drawing goes how much of how much is
  // done (in thousandths of a band, every few records of a metafile); what
  // it raises stops the drawing.
  using TBandDone = std::function<void(int32_t done, int32_t total)>;
  static void RenderGraphic(TPixels& pixels, TGraphic* graphic, bool antiAliased,
                            const TBandDone& bandDone = {});
  // The same with the graphic's picture at Placed in the picture's own
  // pixels (it may reach beyond them): only the part the picture holds is drawn.
  static void RenderGraphicPlaced(TPixels& pixels, TGraphic* graphic, bool antiAliased, const TRect& placed);
  // The same with bands of BandRows picture rows (at least one).
  static void RenderGraphicInBands(TPixels& pixels, TGraphic* graphic, bool antiAliased, int32_t bandRows,
                                   const TBandDone& bandDone = {});
  // The memory RenderGraphic takes beside a Width x Height picture of a metafile.
  static int64_t RenderWorkingBytes(int32_t width, int32_t height, bool antiAliased);
  // An icon-style colour image and optional AND mask (set bits transparent).
  static void AssignImageAndMask(TPixels& pixels, TDIB* image, TDIB* mask);

  // A new 24-bit DIB of the picture composited over BackColor.
  static std::unique_ptr<TDIB> ExportDIB(const TPixels& pixels, TColor backColor);
  // Image: a 24-bit bitmap, black where alpha is 0 and otherwise the pixel as
  // it is (BackColor clNone) or composited over BackColor. Mask: nullptr when
  // no pixel had alpha 0, else a 1-bit bitmap (black, white), white there.
  // On an error both stay nullptr.
  static void ExportBitmapAndMask(const TPixels& pixels, std::unique_ptr<TBitmap>& image,
                                  std::unique_ptr<TBitmap>& mask, TColor backColor);
  // The same as DIBs (24-bit image, 1-bit mask), BackColor always composited.
  static void ExportDIBAndMask(const TPixels& pixels, std::unique_ptr<TDIB>& image,
                               std::unique_ptr<TDIB>& mask, TColor backColor);
  // The picture at (X, Y) of a 24- or 32-bit bitmap (else nothing), clipped,
  // composited over BackColor; a 32-bit bitmap's fourth byte becomes 255.
  static void FlattenToBitmap(const TPixels& pixels, int32_t x, int32_t y, TBitmap* bitmap, TColor backColor);
  // The picture at (X, Y) of a 32-bit bitmap (else nothing), clipped, with
  // premultiplied colour and alpha in the fourth byte.
  static void CopyPremultipliedTo(const TPixels& pixels, int32_t x, int32_t y, TBitmap* bitmap);
};
