#pragma once
// TMetafile: the class library's metafile graphic, with our own player for
// Windows metafiles (WMF, plain or with the placeable header) and enhanced
// metafiles (EMF). Every record is read with its length checked; the drawing
// records are played onto a TCanvas, the others skipped.
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/graphics.h"

struct TSurface;

// What the first bytes of a file say it is: a WMF with the placeable header,
// an enhanced metafile (its header's type and " EMF" signature, at least
// the 44 bytes that hold them), a plain WMF (a memory or disk metafile with
// a nine-word header), or none of them. Only the header's marks are looked
// at: whether the records hold together is the reader's to say.
enum class TMetafileHeader { None, Placeable, Enhanced, Plain };
TMetafileHeader MetafileHeaderOf(const uint8_t* bytes, size_t size);

class TMetafile : public TGraphic {
 public:
  TMetafile();
  ~TMetafile() override;

  // Plays the records stretched into Rect (the picture's frame fills it).
  void Draw(TCanvas* canvas, const TRect& rect) override;
  // Draws as Draw does onto the canvas of a 32-bit surface of Band.Width x
  // Height pixels, into Band, which holds only that surface's rows [FirstRow,
  // FirstRow + Band.Height) (bottom-up like every surface): those rows get
  // the very pixels a drawing of the whole surface gives them. Nothing when
  // the rows do not lie within the surface. OnPlayed, when given, hears
  // every few records what part of the records is played; what it raises
  // stops the drawing.
  void DrawRows(const TSurface& band, int32_t height, int32_t firstRow, const TRect& rect,
                const std::function<void(double played)>& onPlayed = {});
  // What drawing into Rect costs: the pixels of Rect (of its part within
  // Shown, when given) that each drawing record reaches (its bounding box),
  // summed over the records. Nothing is drawn, so a costly file can be
  // refused before it is.
  int64_t DrawingCost(const TRect& rect, const TRect* shown = nullptr) const;
  bool GetEmpty() const override { return FData.empty(); }
  // Size in pixels at the screen's pixels per inch (from the frame of an
  // enhanced metafile, the bounds of a placeable one, else its window extent).
  int32_t GetWidth() const override;
  int32_t GetHeight() const override;
  void SetWidth(int32_t value) override;
  void SetHeight(int32_t value) override;
  // Reads a WMF or EMF; raises EInvalidGraphic "Metafile is not valid" when
  // the data is neither or its records do not fit.
  void LoadFromStream(TStream& stream) override;
  // Writes the data as it was read.
  void SaveToStream(TStream& stream) override;
  void Assign(TPersistent* source) override;
  void Clear();

  // The enhanced flag of the class library: set by callers that read
  // enhanced data (kept, not used for playing).
  bool Enhanced = true;
  // True when the data is an enhanced metafile.
  bool IsEmf() const { return FIsEmf; }
  // Size in hundredths of a millimetre.
  int32_t MMWidth() const { return FMMWidth; }
  int32_t MMHeight() const { return FMMHeight; }
  const std::vector<uint8_t>& Data() const { return FData; }

 protected:
  std::string ClassName() const override { return "TMetafile"; }

 private:
  std::vector<uint8_t> FData;  // the records (placeable header removed)
  bool FIsEmf = false;
  // The picture's frame in the records' own coordinates: logical units of a
  // WMF, reference-device pixels of an EMF.
  double FFrameLeft = 0, FFrameTop = 0, FFrameWidth = 0, FFrameHeight = 0;
  int32_t FMMWidth = 0;
  int32_t FMMHeight = 0;
  friend struct TMetafilePlayer;
};
