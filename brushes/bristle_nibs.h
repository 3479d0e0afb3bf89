#pragma once
// The bristle nibs imitate a brush: a faint round body plus up to 4096
// bristles, each a point that fades in, shows and fades out again along the
// stroke before it moves to a new place on its ring, and paint that runs out
// as it is laid (refilled at every session). Their dab is rebuilt after every
// dab so that the bristle pattern moves on. TBrushNib serves the effect
// brushes; the others belong to the media of the same names.
#include <cstdint>
#include <vector>

#include "brushes/pen_nibs.h"

// One bristle. Positions are 16.16 pixels from the dab centre.
struct TBristle {
  int32_t Radius = 0;  // distance from the centre; fixed at creation
  int32_t X = 0;       // Radius times the cosine / sine of the bristle's angle, rounded
  int32_t Y = 0;
  bool IsDouble = false;  // drawn as four points half a pixel apart (where the nib allows)
  int32_t Phase = -255;   // -255..255; the strength is 255 - |Phase|
  int32_t Speed = 0;      // growth of Phase per rebuild
};

// How one bristle nib draws; the rest of the rebuild is shared.
enum class TBristleStyle : uint8_t { Brush, Acrylic, ColorTubs, Quorin, WaterColor };

// The bristles and the paint used up, the part every bristle nib shares.
class TBristles {
 public:
  static constexpr int32_t BristleCount = 4096;
  TBristles() = default;
  TBristles(const TBristles&) = delete;
  TBristles& operator=(const TBristles&) = delete;

  // Rings r = 0, 1, ... of 2r + 2 bristles one pixel apart, random angles,
  // initial speeds in MinSpeed..MaxSpeed. They are made on first use (13 sets
  // of 4096 took 1.5 ms of every start-up), from the random numbers they would
  // have taken now: the shared sequence moves on here as if they were made.
  void CreateBristles(int32_t minSpeed, int32_t maxSpeed);
  // In creation order, i.e. by increasing radius.
  std::vector<TBristle>& GetBristles() {
    if (Pending) MakeBristles();
    return Bristles;
  }
  // Adds the paint one dab used (Coverage: the dab's alpha sum; K: the
  // medium's paint reserve per pixel) to Depletion, rounded up and capped.
  void Deplete(int32_t coverage, int32_t size, uint8_t colorAlpha, int32_t k);
  // Fills Nib's dab for its cached sub-pixel position and pressure in Style,
  // advancing the bristles.
  void RebuildBristleDab(TPenNib& nib, TBristleStyle style);

  int32_t Depletion = 0;  // 16.16, 0..255: paint used in this session

 private:
  void MakeBristles();
  std::vector<TBristle> Bristles;
  bool Pending = false;  // CreateBristles was called, the bristles are not made yet
  uint32_t Seed = 0;     // the random seed at that call
  int32_t MinSpeed = 0, MaxSpeed = 0;
  template <TBristleStyle Style>
  void RebuildFor(TPenNib& nib);
  std::vector<uint8_t> Work;  // the dab's alphas before the final pass; kept between dabs
  uint8_t BodyMap[256] = {};  // the body's strength map of the last rebuild
  int32_t BodyMapKey = -1;    // style, pressure, size and anti-aliasing it was made for
};

// The effect brushes' bristle nib (hardness 0, size 1 until its brush sets them).
class TBrushNib : public TRoundNib, public TBristles {
 public:
  TBrushNib();
  void BeginSession() override;  // refills the paint
  void AfterDab(int32_t coverage) override;
  void Rebuild() override;
};

// Acrylic (hardness 100, size 12).
class TAcrylicNib : public TPenNib, public TBristles {
 public:
  TAcrylicNib();
  void BeginSession() override;
  void AfterDab(int32_t coverage) override;
  void Rebuild() override;
};

// Colour tubs (hardness 100, size 12).
class TColorTubsNib : public TPenNib, public TBristles {
 public:
  TColorTubsNib();
  void BeginSession() override;
  void AfterDab(int32_t coverage) override;
  void Rebuild() override;
};

// Quorin (hardness 75, size 12): its paint never runs out and its dab is
// rebuilt only when the sub-pixel position or pressure changes.
class TQuorinNib : public TPenNib, public TBristles {
 public:
  TQuorinNib();
  void BeginSession() override;
  void AfterDab(int32_t coverage) override;  // nothing
  void Rebuild() override;
};

// Water colour (hardness 100, size 6).
class TWaterColorNib : public TPenNib, public TBristles {
 public:
  TWaterColorNib();
  void BeginSession() override;
  void AfterDab(int32_t coverage) override;
  void Rebuild() override;
};

// The media's bristle nibs, created by the brush set (nil until then).
extern TAcrylicNib* AcrylicNib;
extern TColorTubsNib* ColorTubsNib;
extern TQuorinNib* QuorinNib;
extern TWaterColorNib* WaterColorNib;
