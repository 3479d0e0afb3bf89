// Compositing operations against slow per-pixel versions over random
// pictures, clips, origins and opacities; self-sources against separate
// copies; the worked examples; and the computed fast paths against the tables.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "platform/colors.h"
#include "raster/blend_ops.h"
#include "raster/compositing_rows.h"
#include "raster/picture_tables.h"
#include "raster/pixels.h"
#include "tests/raster/picture_test_helpers.h"

using namespace picture_test;

namespace {

using compositing_rows::TRowForm;
// Listed from narrow to wide. ProcessorRowForms compares the enumerators with <=, so their numeric
// order has to follow the width as well.
constexpr TRowForm kRowForms[] = {TRowForm::Portable, TRowForm::AVX2, TRowForm::AVX512};

// The forms of the row operators this processor has, narrowest first.
std::vector<TRowForm> ProcessorRowForms() {
  std::vector<TRowForm> forms;
  for (TRowForm form : kRowForms)
    if (form <= compositing_rows::WidestRowForm()) forms.push_back(form);
  return forms;
}

using RunFn =
    std::function<void(TPixels& d, int32_t x, int32_t y, const TPixels* s, const TPixels* m, uint8_t v)>;
using PixelFn = std::function<void(TBGRA& d, TBGRA s, TBGRA m, uint8_t v)>;

// Pairs a picture operation with its formula for one pixel. Run calls the operation under test,
// Pixel is applied by ReferencePlaced, and both get the same amount v. Masked tells whether the
// mask takes part; if it is false, the reference gets no mask and so does not limit the area to
// the mask's bounds.
struct PlacedCase {
  const char* Name;
  bool Masked;
  RunFn Run;
  PixelFn Pixel;
};

// Source over destination, where a is the source alpha after the caller has applied opacity or
// mask. The new alpha n is worked out first because the colour weight w depends on it, and both
// come from the old d.A, before d is overwritten. WorkedExamples pins the ends: onto alpha 0 the
// source comes out whole, and a source alpha of 0 changes nothing.
void OverRef(TBGRA& d, TBGRA s, int a) {
  int n = Uf(a, d.A), w = Rf(a, n);
  d = TBGRA{uint8_t(Lf(w, d.B, s.B)), uint8_t(Lf(w, d.G, s.G)), uint8_t(Lf(w, d.R, s.R)), uint8_t(n)};
}

// Writes the three colour bytes and leaves alpha alone. Blend relies on that, while MaxAlphaRef
// and MixRef store their new alpha afterwards.
void MoveColourRef(TBGRA& d, TBGRA s, int w) {
  d.B = uint8_t(Lf(w, d.B, s.B));
  d.G = uint8_t(Lf(w, d.G, s.G));
  d.R = uint8_t(Lf(w, d.R, s.R));
}

// Like OverRef, but alpha becomes the larger of the two instead of building up. Drawing alpha 130
// onto alpha 130 stays at max(130, 130) = 130, so overlapping dabs of one stroke do not get
// denser.
void MaxAlphaRef(TBGRA& d, TBGRA s, int a) {
  int n = std::max<int>(a, d.A);
  MoveColourRef(d, s, Rf(a, n));
  d.A = uint8_t(n);
}

// Moves alpha toward the source's by amount, and weights the colour by the source's share of the
// resulting alpha. That way a nearly transparent pixel adds little colour to a solid one. The old
// d.A is read before it is replaced.
void MixRef(TBGRA& d, TBGRA s, int amount) {
  int n = Lf(amount, d.A, s.A);
  MoveColourRef(d, s, Rf(Mf(amount, s.A), n));
  d.A = uint8_t(n);
}

void EraseRef(TBGRA& d, int m) {
  // Without this return m - 1 would be -1, which is no valid amount.
  if (m == 0) return;
  int a = Cf(m - 1, d.A);
  // The step by one makes the ends exact: m = 1 takes alpha 255 to 254, and m = 255 takes it to 0.
  // An alpha already at 0 must not be lowered, as the byte would wrap round to 255.
  d.A = uint8_t(a ? a - 1 : 0);
}

// One channel of the tint: c is the tone's channel, k the spread between the tone's largest and
// smallest channel, v the value to map. The result is c at v = 128 and moves away from it by up to
// up or down. For c = 32, k = 160, v = 255, up is 32 + 60 = 92 and the result 124. For c = 192, k
// = 160, v = 0, down is 40 + 63 = 103 and the result 89.
int TintRef(int c, int k, int v) {
  int up, down;
  if (c >= 128) {
    up = 255 - c;
    down = Mf(k, c - 128) + 255 - c;
  } else {
    up = c + Mf(k, 128 - c);
    down = c;
  }
  // The two halves scale differently: v from 128 to 255 gives steps 0 to 254, and v from 127 down
  // to 0 gives 1 to 255. Thus 128 hits the tone exactly and 0 reaches the full distance down.
  return v >= 128 ? c + Mf(up, 2 * v - 256) : c - Mf(down, 255 - 2 * v);
}

const TColor kBack = 0x336699;

// The table of operations shared by the placed, whole-row and self-source tests, so an entry added
// here is covered by all three. The colour back is captured by value because the lambdas outlive
// this function's locals.
std::vector<PlacedCase> PlacedCases() {
  TBGRA back = ColorToPixel(kBack, 255);
  return {
      {"CopyFrom", false, [](auto& d, auto x, auto y, auto s, auto, auto) { d.CopyFrom(x, y, s); },
       [](TBGRA& d, TBGRA s, TBGRA, uint8_t) { d = s; }},
      {"CopyAlphaFrom", false, [](auto& d, auto x, auto y, auto s, auto, auto) { d.CopyAlphaFrom(x, y, s); },
       [](TBGRA& d, TBGRA s, TBGRA, uint8_t) { d.A = s.A; }},
      {"CopyOverColor", false,
       [](auto& d, auto x, auto y, auto s, auto, auto) { d.CopyOverColor(x, y, s, kBack); },
       [back](TBGRA& d, TBGRA s, TBGRA, uint8_t) {
         // A transparent source leaves the pixel wholly alone. Going on would make it opaque,
         // since the alpha written below is a fixed 255.
         if (s.A == 0) return;
         d = TBGRA{uint8_t(Lf(s.A, back.B, s.B)), uint8_t(Lf(s.A, back.G, s.G)),
                   uint8_t(Lf(s.A, back.R, s.R)), 255};
       }},
      {"Blend", false, [](auto& d, auto x, auto y, auto s, auto, auto) { d.Blend(x, y, s); },
       [](TBGRA& d, TBGRA s, TBGRA, uint8_t) { MoveColourRef(d, s, s.A); }},
      {"BlendOpacity", false,
       [](auto& d, auto x, auto y, auto s, auto, auto v) { d.BlendOpacity(x, y, s, v); },
       [](TBGRA& d, TBGRA s, TBGRA, uint8_t v) { MoveColourRef(d, s, Mf(v, s.A)); }},
      {"DrawOver", false, [](auto& d, auto x, auto y, auto s, auto, auto) { d.DrawOver(x, y, s); },
       [](TBGRA& d, TBGRA s, TBGRA, uint8_t) { OverRef(d, s, s.A); }},
      {"DrawOverOpacity", false,
       [](auto& d, auto x, auto y, auto s, auto, auto v) { d.DrawOverOpacity(x, y, s, v); },
       [](TBGRA& d, TBGRA s, TBGRA, uint8_t v) { OverRef(d, s, Mf(v, s.A)); }},
      {"DrawOverMasked", true,
       [](auto& d, auto x, auto y, auto s, auto m, auto) { d.DrawOverMasked(x, y, s, m); },
       [](TBGRA& d, TBGRA s, TBGRA m, uint8_t) { OverRef(d, s, Mf(m.A, s.A)); }},
      {"MaskAlpha", false, [](auto& d, auto x, auto y, auto s, auto, auto) { d.MaskAlpha(x, y, s); },
       [](TBGRA& d, TBGRA s, TBGRA, uint8_t) { d.A = uint8_t(Mf(s.A, d.A)); }},
      {"UniteAlpha", false, [](auto& d, auto x, auto y, auto s, auto, auto) { d.UniteAlpha(x, y, s); },
       [](TBGRA& d, TBGRA s, TBGRA, uint8_t) { d.A = uint8_t(Uf(s.A, d.A)); }},
      {"UniteAlphaOpacity", false,
       [](auto& d, auto x, auto y, auto s, auto, auto v) { d.UniteAlphaOpacity(x, y, s, v); },
       [](TBGRA& d, TBGRA s, TBGRA, uint8_t v) { d.A = uint8_t(Uf(Mf(v, s.A), d.A)); }},
      {"DrawMaxAlpha", false, [](auto& d, auto x, auto y, auto s, auto, auto) { d.DrawMaxAlpha(x, y, s); },
       [](TBGRA& d, TBGRA s, TBGRA, uint8_t) { MaxAlphaRef(d, s, s.A); }},
      {"DrawMaxAlphaOpacity", false,
       [](auto& d, auto x, auto y, auto s, auto, auto v) { d.DrawMaxAlphaOpacity(x, y, s, v); },
       [](TBGRA& d, TBGRA s, TBGRA, uint8_t v) { MaxAlphaRef(d, s, Mf(v, s.A)); }},
      {"MixFrom", false, [](auto& d, auto x, auto y, auto s, auto, auto v) { d.MixFrom(x, y, s, v); },
       [](TBGRA& d, TBGRA s, TBGRA, uint8_t v) {
         // The full amount is a plain copy, so even a source of alpha 0 brings its colour along.
         // WorkedExamples expects 7, 8, 9 with alpha 0 from it.
         if (v == 255)
           d = s;
         else
           MixRef(d, s, v);
       }},
      {"MixFromMasked", true,
       [](auto& d, auto x, auto y, auto s, auto m, auto) { d.MixFromMasked(x, y, s, m); },
       [](TBGRA& d, TBGRA s, TBGRA m, uint8_t) { MixRef(d, s, m.A); }},
      {"ApplyBump", false, [](auto& d, auto x, auto y, auto s, auto, auto v) { d.ApplyBump(x, y, s, v); },
       [](TBGRA& d, TBGRA b, TBGRA, uint8_t v) {
         // The ramp is looked up by the amount v and the bump's alpha, and the one weight w then
         // serves alpha and colour alike. ApplyBumpAlpha below takes the same weight but changes
         // only alpha.
         int w = BumpRampTable[v][b.A];
         d.A = uint8_t(Mf(w, d.A));
         d.B = uint8_t(Lf(w, d.B, HalfSumTable[b.B][d.B]));
         d.G = uint8_t(Lf(w, d.G, HalfSumTable[b.G][d.G]));
         d.R = uint8_t(Lf(w, d.R, HalfSumTable[b.R][d.R]));
       }},
      {"ApplyBumpAlpha", false,
       [](auto& d, auto x, auto y, auto s, auto, auto v) { d.ApplyBumpAlpha(x, y, s, v); },
       [](TBGRA& d, TBGRA b, TBGRA, uint8_t v) { d.A = uint8_t(Mf(BumpRampTable[v][b.A], d.A)); }},
      {"EraseFrom", false, [](auto& d, auto x, auto y, auto s, auto, auto) { d.EraseFrom(x, y, s); },
       [](TBGRA& d, TBGRA m, TBGRA, uint8_t) { EraseRef(d, m.A); }},
      {"EraseFromOpacity", false,
       [](auto& d, auto x, auto y, auto s, auto, auto v) { d.EraseFromOpacity(x, y, s, v); },
       [](TBGRA& d, TBGRA m, TBGRA, uint8_t v) { EraseRef(d, Mf(v, m.A)); }},
      {"TintFrom", false, [](auto& d, auto x, auto y, auto s, auto, auto) { d.TintFrom(x, y, s); },
       [](TBGRA& d, TBGRA s, TBGRA, uint8_t) {
         // A transparent source pixel has no tone to give. The destination's own alpha is not
         // asked, so invisible destination pixels are tinted too.
         if (s.A == 0) return;
         // The spread is taken from the source pixel, so unlike in TintRect it can differ from
         // pixel to pixel.
         int k = std::max({s.B, s.G, s.R}) - std::min({s.B, s.G, s.R});
         d.B = uint8_t(TintRef(s.B, k, d.B));
         d.G = uint8_t(TintRef(s.G, k, d.G));
         d.R = uint8_t(TintRef(s.R, k, d.R));
       }},
      {"DarkenFrom", false, [](auto& d, auto x, auto y, auto s, auto, auto v) { d.DarkenFrom(x, y, s, v); },
       [](TBGRA& d, TBGRA m, TBGRA, uint8_t v) {
         int w = Mf(v, m.A);
         if (w == 0) return;
         d.B = uint8_t(Cf(w, d.B));
         d.G = uint8_t(Cf(w, d.G));
         d.R = uint8_t(Cf(w, d.R));
       }},
  };
}

// Left and top belong to the rectangle, right and bottom do not, so an empty or inverted one holds
// no point. The 64-bit coordinates let callers subtract offsets without overflow.
bool Inside(const TRect& r, int64_t x, int64_t y) {
  return x >= r.Left && x < r.Right && y >= r.Top && y < r.Bottom;
}

// The slow version: every pixel of the picture checked against the clip, the
// optional Within rectangle and the placed pictures, read from snapshots.
void ReferencePlaced(TPixels& d, int32_t x, int32_t y, const TPixels& s, const TPixels* m,
                     const TRect* within, uint8_t v, const PixelFn& f) {
  // Walks the destination rather than the source, so each destination pixel is written at most
  // once. It reads s and m while writing d, which is why callers pass snapshots when a picture is
  // its own source.
  for (int32_t py = 0; py < d.Height; ++py)
    for (int32_t px = 0; px < d.Width; ++px) {
      if (!Inside(d.ClipRect, px, py)) continue;
      // The clip is in pixel coordinates of the picture, but Within counts from Origin, like the
      // placement x and y. With Origin.X = 3, pixel 10 is tested against Within as 7.
      if (within && !Inside(*within, int64_t(px) - d.Origin.X, int64_t(py) - d.Origin.Y)) continue;
      // With Origin.X = 3 and x = 5, pixel 10 takes source column 10 - 5 - 3 = 2. Columns that
      // come out negative or too large are dropped by the bounds test that follows.
      int64_t sx = int64_t(px) - x - d.Origin.X, sy = int64_t(py) - y - d.Origin.Y;
      if (!Inside(s.Bounds, sx, sy) || (m && !Inside(m->Bounds, sx, sy))) continue;
      f(*d.PixelAt(px, py), *s.PixelAt(int32_t(sx), int32_t(sy)),
        m ? *m->PixelAt(int32_t(sx), int32_t(sy)) : TBGRA{}, v);
    }
}

// One random arrangement: destination with clip and origin, source and mask,
// each maybe the destination itself, a placement and an amount.
struct Trial {
  // All three pictures are made in every trial, even where a flag below puts the destination in
  // place of one.
  std::unique_ptr<TPixels> Dest, Source, Mask;
  bool SourceIsDest = false, MaskIsDest = false;
  int32_t X = 0, Y = 0;
  uint8_t V = 0;
  // Returns the destination itself when the flag is set, so the operation really gets the same
  // object and has to cope with reading what it writes. Snapshots of it must be taken before the
  // run.
  const TPixels* S() const { return SourceIsDest ? Dest.get() : Source.get(); }
  const TPixels* M() const { return MaskIsDest ? Dest.get() : Mask.get(); }
};

Trial MakeTrial(bool masked) {
  Trial t;
  // Sides from 1 to 24 pixels cover single rows and columns as well as rows longer than one vector
  // step.
  t.Dest = RandomPicture(1 + Random(24), 1 + Random(24));
  RandomClip(*t.Dest);
  t.Dest->Origin = TPoint{Random(13) - 6, Random(13) - 6};
  t.Source = RandomPicture(1 + Random(24), 1 + Random(24));
  t.Mask = RandomPicture(1 + Random(24), 1 + Random(24));
  // With a mask: 0 keeps all pictures apart, 1 makes the source the destination, 2 the mask, 3
  // both. Without a mask the range is 0 to 2, and 2 then also means separate pictures.
  int kind = Random(masked ? 4 : 3);
  t.SourceIsDest = kind == 1 || kind == 3;
  t.MaskIsDest = masked && (kind == 2 || kind == 3);
  if (t.SourceIsDest && Random(3) == 0) {
    t.X = -t.Dest->Origin.X;  // zero effective offset: in place
    t.Y = -t.Dest->Origin.Y;
  } else {
    // From -20 to 20 on each axis against sides of at most 24, so overlaps on every edge occur and
    // also placements that miss the destination entirely.
    t.X = Random(41) - 20;
    t.Y = Random(41) - 20;
  }
  t.V = RandomAlpha();
  return t;
}

// A rectangle near the trials' pictures, empty at times (up to 19 by 19).
TRect RandomNearRect() {
  // Starts between -8 and 21 with a side of 0 to 19, so it may stick out of the picture or miss
  // it.
  TRect r{Random(30) - 8, Random(30) - 8, 0, 0};
  r.Right = r.Left + Random(20);
  r.Bottom = r.Top + Random(20);
  return r;
}

TEST(CompositingTest, PlacedOperationsMatchSlowVersions) {
  for (TRowForm form : ProcessorRowForms()) {
    SCOPED_TRACE(::testing::Message() << "row form " << int(form));
    // Lives for one pass of the loop, so each form's limit ends before the next one's starts.
    compositing_rows::TRowFormLimit limit(form);
    for (const PlacedCase& c : PlacedCases()) {
      // Reseeding here gives every operation in every row form the same 400 arrangements, so
      // results can be compared between forms.
      RandSeed = 12345;
      uint64_t actualSum = 0, expectedSum = 0;
      bool reported = false;
      for (int trial = 0; trial < 400; ++trial) {
        Trial t = MakeTrial(c.Masked);
        // The copies must be made before anything runs. S() and M() may be the destination, and
        // c.Run would otherwise change the input the reference is to read.
        auto expected = Clone(*t.Dest);
        auto sourceSnapshot = Clone(*t.S());
        auto maskSnapshot = Clone(*t.M());
        ReferencePlaced(*expected, t.X, t.Y, *sourceSnapshot, c.Masked ? maskSnapshot.get() : nullptr,
                        nullptr, t.V, c.Pixel);
        c.Run(*t.Dest, t.X, t.Y, t.S(), t.M(), t.V);
        actualSum = Checksum(*t.Dest, actualSum);
        expectedSum = Checksum(*expected, expectedSum);
        // Only the first differing trial is reported in detail, to keep the output short. The loop
        // goes on, and the running checksums still cover all the trials.
        if (!reported && !SamePixels(*t.Dest, *expected)) {
          ADD_FAILURE() << c.Name << " trial " << trial << " at " << FirstDifference(*t.Dest, *expected);
          reported = true;
        }
      }
      EXPECT_EQ(actualSum, expectedSum) << c.Name;
    }
  }
}

// Pictures as wide as the work area go through the row functions as one run
// of adjoining rows: whole pictures onto pictures of the same width, with
// clips that cut rows off the top and bottom, the source (and mask) placed
// higher or lower, and the picture as its own source in place. This and the
// placed and within tests run in every row form the processor has.
TEST(CompositingTest, WholeRowOperationsMatchSlowVersions) {
  for (TRowForm form : ProcessorRowForms()) {
    SCOPED_TRACE(::testing::Message() << "row form " << int(form));
    compositing_rows::TRowFormLimit limit(form);
    for (const PlacedCase& c : PlacedCases()) {
      RandSeed = 777;
      for (int trial = 0; trial < 60; ++trial) {
        // One width for all three pictures, together with x = 0 below, lets the rows of source and
        // destination line up edge to edge.
        const int32_t width = 1 + Random(20);
        Trial t;
        t.Dest = RandomPicture(width, 1 + Random(20));
        t.Source = RandomPicture(width, 1 + Random(20));
        t.Mask = RandomPicture(width, 1 + Random(20));
        // Cuts up to 3 rows at either end but keeps the full width, as a narrower clip would break
        // up the run. On a picture 2 rows high, cuts of 3 and 3 ask for top 3 and bottom -1, so
        // clips without a row come up too.
        if (Random(2)) t.Dest->SetClipRect(TRect{0, Random(4), width, t.Dest->Height - Random(4)});
        t.SourceIsDest = Random(4) == 0;
        t.MaskIsDest = c.Masked && Random(4) == 0;
        // As its own source the picture stays in place; a separate one is shifted by -4 to 4 rows,
        // so the first and last rows may have no partner.
        t.Y = t.SourceIsDest ? 0 : Random(9) - 4;
        t.V = RandomAlpha();
        auto expected = Clone(*t.Dest);
        auto sourceSnapshot = Clone(*t.S());
        auto maskSnapshot = Clone(*t.M());
        ReferencePlaced(*expected, 0, t.Y, *sourceSnapshot, c.Masked ? maskSnapshot.get() : nullptr, nullptr,
                        t.V, c.Pixel);
        c.Run(*t.Dest, 0, t.Y, t.S(), t.M(), t.V);
        if (!SamePixels(*t.Dest, *expected)) {
          ADD_FAILURE() << c.Name << " trial " << trial << " at " << FirstDifference(*t.Dest, *expected);
          // There is no checksum here, so one report per operation is enough and the next
          // operation gets its turn.
          break;
        }
      }
    }
  }
}

TEST(CompositingTest, WithinOperationsMatchSlowVersions) {
  for (TRowForm form : ProcessorRowForms()) {
    SCOPED_TRACE(::testing::Message() << "row form " << int(form));
    compositing_rows::TRowFormLimit limit(form);
    struct WithinCase {
      const char* Name;
      std::function<void(TPixels&, int32_t, int32_t, const TPixels*, const TRect&)> Run;
      PixelFn Pixel;
    };
    const WithinCase cases[] = {
        {"CopyFromWithin", [](auto& d, auto x, auto y, auto s, auto& r) { d.CopyFromWithin(x, y, s, r); },
         [](TBGRA& d, TBGRA s, TBGRA, uint8_t) { d = s; }},
        {"DrawOverWithin", [](auto& d, auto x, auto y, auto s, auto& r) { d.DrawOverWithin(x, y, s, r); },
         [](TBGRA& d, TBGRA s, TBGRA, uint8_t) { OverRef(d, s, s.A); }},
    };
    for (const WithinCase& c : cases) {
      RandSeed = 777;
      uint64_t actualSum = 0, expectedSum = 0;
      for (int trial = 0; trial < 300; ++trial) {
        Trial t = MakeTrial(false);
        // Drawn after MakeTrial from the same random sequence, so changing the number of random
        // draws in there also changes these rectangles.
        const TRect within = RandomNearRect();
        auto expected = Clone(*t.Dest);
        auto snapshot = Clone(*t.S());
        // Neither operation takes an amount, and their formulas ignore the 0 passed for it.
        ReferencePlaced(*expected, t.X, t.Y, *snapshot, nullptr, &within, 0, c.Pixel);
        c.Run(*t.Dest, t.X, t.Y, t.S(), within);
        actualSum = Checksum(*t.Dest, actualSum);
        expectedSum = Checksum(*expected, expectedSum);
        // A mismatch ends the whole test here, so the later forms and operations are not tried
        // after it.
        ASSERT_TRUE(SamePixels(*t.Dest, *expected)) << c.Name << " trial " << trial;
      }
      EXPECT_EQ(actualSum, expectedSum) << c.Name;
    }
  }
}

TEST(CompositingTest, CopyFromAroundMatchesSlowVersion) {
  RandSeed = 99;
  uint64_t actualSum = 0, expectedSum = 0;
  for (int trial = 0; trial < 300; ++trial) {
    Trial t = MakeTrial(false);
    const TRect hole = RandomNearRect();
    auto expected = Clone(*t.Dest);
    auto snapshot = Clone(*t.S());
    bool holeEmpty = hole.Left >= hole.Right || hole.Top >= hole.Bottom;
    for (int32_t py = 0; py < expected->Height; ++py)
      for (int32_t px = 0; px < expected->Width; ++px) {
        // The hole is measured from Origin, like the placement, and not from the source's corner.
        // cx and cy are therefore kept apart from sx and sy.
        int64_t cx = int64_t(px) - expected->Origin.X, cy = int64_t(py) - expected->Origin.Y;
        int64_t sx = cx - t.X, sy = cy - t.Y;
        if (!Inside(expected->ClipRect, px, py) || !Inside(snapshot->Bounds, sx, sy)) continue;
        // The reverse of CopyFromWithin: pixels in the hole keep their old value. An empty hole
        // spares nothing, and the source is copied whole.
        if (!holeEmpty && Inside(hole, cx, cy)) continue;
        *expected->PixelAt(px, py) = *snapshot->PixelAt(int32_t(sx), int32_t(sy));
      }
    t.Dest->CopyFromAround(t.X, t.Y, t.S(), hole);
    actualSum = Checksum(*t.Dest, actualSum);
    expectedSum = Checksum(*expected, expectedSum);
    ASSERT_TRUE(SamePixels(*t.Dest, *expected))
        << "trial " << trial << " " << FirstDifference(*t.Dest, *expected);
  }
  EXPECT_EQ(actualSum, expectedSum);
}

TEST(CompositingTest, TiledOperationsMatchSlowVersions) {
  struct TiledCase {
    const char* Name;
    std::function<void(TPixels&, int32_t, int32_t, const TPixels*)> Run;
    PixelFn Pixel;
  };
  const TiledCase cases[] = {
      {"CopyTiled", [](auto& d, auto x, auto y, auto s) { d.CopyTiled(x, y, s); },
       [](TBGRA& d, TBGRA s, TBGRA, uint8_t) { d = s; }},
      {"BlendTiled", [](auto& d, auto x, auto y, auto s) { d.BlendTiled(x, y, s); },
       [](TBGRA& d, TBGRA s, TBGRA, uint8_t) { MoveColourRef(d, s, s.A); }},
      {"DrawOverTiled", [](auto& d, auto x, auto y, auto s) { d.DrawOverTiled(x, y, s); },
       [](TBGRA& d, TBGRA s, TBGRA, uint8_t) { OverRef(d, s, s.A); }},
  };
  for (const TiledCase& c : cases) {
    RandSeed = 4242;
    uint64_t actualSum = 0, expectedSum = 0;
    for (int trial = 0; trial < 300; ++trial) {
      Trial t = MakeTrial(false);
      // A tile of 1 to 9 pixels a side repeats several times across most pictures. The new size
      // needs fresh contents, hence the refill. When the source is the destination, S() passes
      // this tile over and the picture tiles itself.
      t.Source->SetSize(1 + Random(9), 1 + Random(9));
      RandomFill(*t.Source);
      auto expected = Clone(*t.Dest);
      auto s = Clone(*t.S());
      for (int32_t py = expected->ClipRect.Top; py < expected->ClipRect.Bottom; ++py)
        for (int32_t px = expected->ClipRect.Left; px < expected->ClipRect.Right; ++px) {
          // The remainder is wrapped twice because % keeps the sign of a negative number. For
          // width 5, -3 gives -3, then 2, and stays 2; 7 gives 2, then 7, and ends at 2. The
          // result is always inside the tile, so no bounds test follows.
          int64_t sx = ((int64_t(px) - t.X - expected->Origin.X) % s->Width + s->Width) % s->Width;
          int64_t sy = ((int64_t(py) - t.Y - expected->Origin.Y) % s->Height + s->Height) % s->Height;
          c.Pixel(*expected->PixelAt(px, py), *s->PixelAt(int32_t(sx), int32_t(sy)), TBGRA{}, 0);
        }
      c.Run(*t.Dest, t.X, t.Y, t.S());
      actualSum = Checksum(*t.Dest, actualSum);
      expectedSum = Checksum(*expected, expectedSum);
      ASSERT_TRUE(SamePixels(*t.Dest, *expected)) << c.Name << " trial " << trial;
    }
    EXPECT_EQ(actualSum, expectedSum) << c.Name;
  }
}

// Every placed operation, the source being the picture itself, against the
// same operation from a separate copy of it.
TEST(CompositingTest, SelfSourceEqualsSeparateCopy) {
  std::vector<std::pair<const char*, RunFn>> runs;
  for (const PlacedCase& c : PlacedCases()) runs.emplace_back(c.Name, c.Run);
  // ColorizeFrom has no per-pixel formula in PlacedCases, so it is only compared with itself here.
  runs.emplace_back("ColorizeFrom",
                    [](auto& d, auto x, auto y, auto s, auto, auto) { d.ColorizeFrom(x, y, s); });
  runs.emplace_back("CopyTiled", [](auto& d, auto x, auto y, auto s, auto, auto) { d.CopyTiled(x, y, s); });
  runs.emplace_back("DrawOverTiled",
                    [](auto& d, auto x, auto y, auto s, auto, auto) { d.DrawOverTiled(x, y, s); });
  runs.emplace_back("CopyFromAround", [](auto& d, auto x, auto y, auto s, auto, auto) {
    // The hole moves with the placement: for x = 4 and y = 0 it spans columns 6 to 8 and rows 1 to
    // 3.
    d.CopyFromAround(x, y, s, TRect{x + 2, y + 1, x + 5, y + 4});
  });
  runs.emplace_back("CopyFromWithin", [](auto& d, auto x, auto y, auto s, auto, auto) {
    d.CopyFromWithin(x, y, s, TRect{1, 1, 12, 9});
  });
  for (auto& [name, run] : runs) {
    RandSeed = 2024;
    for (int trial = 0; trial < 200; ++trial) {
      Trial t = MakeTrial(false);
      // MakeTrial picks a self-source in only some trials; here each one must have it.
      t.SourceIsDest = true;
      // Every fourth trial is put exactly in place by cancelling Origin, because an operation may
      // take a different path when no pixel moves.
      if (trial % 4 == 0) {
        t.X = -t.Dest->Origin.X;
        t.Y = -t.Dest->Origin.Y;
      }
      // Two copies are needed: separate is written to, while copy stays unchanged as its source.
      auto separate = Clone(*t.Dest);
      auto copy = Clone(*t.Dest);
      run(*separate, t.X, t.Y, copy.get(), copy.get(), t.V);
      // The picture also serves as the mask, so the masked operations meet the case where all
      // three are one.
      run(*t.Dest, t.X, t.Y, t.Dest.get(), t.Dest.get(), t.V);
      ASSERT_TRUE(SamePixels(*t.Dest, *separate)) << name << " trial " << trial;
    }
  }
}

TEST(CompositingTest, SwapWithExchangesAndRestores) {
  RandSeed = 5;
  for (int trial = 0; trial < 100; ++trial) {
    Trial t = MakeTrial(false);
    // a0 and b0 keep the original state for the check after the second swap, while a1 and b1
    // become the expected state after the first.
    auto a0 = Clone(*t.Dest), b0 = Clone(*t.Source);
    auto a1 = Clone(*t.Dest), b1 = Clone(*t.Source);
    for (int32_t py = a1->ClipRect.Top; py < a1->ClipRect.Bottom; ++py)
      for (int32_t px = a1->ClipRect.Left; px < a1->ClipRect.Right; ++px) {
        int64_t sx = int64_t(px) - t.X - a1->Origin.X, sy = int64_t(py) - t.Y - a1->Origin.Y;
        if (Inside(b1->Bounds, sx, sy))
          std::swap(*a1->PixelAt(px, py), *b1->PixelAt(int32_t(sx), int32_t(sy)));
      }
    t.Dest->SwapWith(t.X, t.Y, t.Source.get());
    ASSERT_TRUE(SamePixels(*t.Dest, *a1));
    ASSERT_TRUE(SamePixels(*t.Source, *b1));
    // The same call pairs the same pixels again, so both pictures must return to their originals.
    t.Dest->SwapWith(t.X, t.Y, t.Source.get());
    ASSERT_TRUE(SamePixels(*t.Dest, *a0));
    ASSERT_TRUE(SamePixels(*t.Source, *b0));
  }
  auto p = RandomPicture(5, 5);
  auto before = Clone(*p);
  // Swapped with itself in place, every pixel meets itself and nothing may change.
  p->SwapWith(0, 0, p.get());
  EXPECT_TRUE(SamePixels(*p, *before));
}

// Single-pixel worked examples: destination, source, operation, expected.
TEST(CompositingTest, WorkedExamples) {
  struct Case {
    const char* Name;
    TBGRA Dest, Source;
    std::function<void(TPixels&, const TPixels*)> Run;
    TBGRA Expected;
  };
  // Both have partial alpha, 77 and 130, so neither picture drops out of the formulas as fully
  // clear or solid.
  const TBGRA d{10, 200, 90, 77}, s{250, 3, 128, 130};
  const Case cases[] = {
      {"transparent source over changes nothing", d, TBGRA{1, 2, 3, 0},
       [](auto& p, auto src) { p.DrawOver(0, 0, src); }, d},
      {"over a transparent pixel gives the source", TBGRA{9, 9, 9, 0}, s,
       [](auto& p, auto src) { p.DrawOver(0, 0, src); }, s},
      {"opaque source over gives the source", d, TBGRA{4, 5, 6, 255},
       [](auto& p, auto src) { p.DrawOver(0, 0, src); }, TBGRA{4, 5, 6, 255}},
      {"over twice raises alpha to U(a, a)", TBGRA{0, 0, 0, 0}, s,
       [](auto& p, auto src) {
         p.DrawOver(0, 0, src);
         // The second draw meets the alpha of 130 left by the first, so alpha builds up while the
         // colour stays the source's.
         p.DrawOver(0, 0, src);
       },
       TBGRA{250, 3, 128, uint8_t(Uf(130, 130))}},
      {"max alpha twice keeps the dab's alpha", TBGRA{0, 0, 0, 0}, s,
       [](auto& p, auto src) {
         p.DrawMaxAlpha(0, 0, src);
         // The larger of 130 and 130 is 130, so unlike two DrawOver calls this leaves the source
         // pixel as it is.
         p.DrawMaxAlpha(0, 0, src);
       },
       s},
      {"erase by mask alpha 1 lowers 255 to 254", TBGRA{1, 2, 3, 255}, TBGRA{0, 0, 0, 1},
       [](auto& p, auto src) { p.EraseFrom(0, 0, src); }, TBGRA{1, 2, 3, 254}},
      {"erase by mask alpha 255 clears", TBGRA{1, 2, 3, 255}, TBGRA{0, 0, 0, 255},
       [](auto& p, auto src) { p.EraseFrom(0, 0, src); }, TBGRA{1, 2, 3, 0}},
      {"mix 255 copies, alpha 0 included", d, TBGRA{7, 8, 9, 0},
       [](auto& p, auto src) { p.MixFrom(0, 0, src, 255); }, TBGRA{7, 8, 9, 0}},
      {"copy over colour leaves a transparent source's pixel", d, TBGRA{7, 8, 9, 0},
       [](auto& p, auto src) { p.CopyOverColor(0, 0, src, clWhite); }, d},
      {"copy over colour makes the pixel opaque", d, TBGRA{0, 0, 0, 255},
       [](auto& p, auto src) { p.CopyOverColor(0, 0, src, clWhite); }, TBGRA{0, 0, 0, 255}},
      {"blend keeps the destination alpha", d, TBGRA{255, 255, 255, 255},
       [](auto& p, auto src) { p.Blend(0, 0, src); }, TBGRA{255, 255, 255, 77}},
      {"opacity 0 does nothing", d, s, [](auto& p, auto src) { p.DrawOverOpacity(0, 0, src, 0); }, d},
  };
  for (const Case& c : cases) {
    TPixels p(1, 1), src(1, 1);
    *p.PixelAt(0, 0) = c.Dest;
    *src.PixelAt(0, 0) = c.Source;
    c.Run(p, &src);
    // Value compares all four bytes at once, so colour left under an alpha of 0 counts too.
    EXPECT_EQ(p.PixelAt(0, 0)->Value(), c.Expected.Value()) << c.Name;
  }
}

TEST(CompositingTest, CopyFromSelfShiftsAsFromACopy) {
  TPixels p(8, 1);
  for (int x = 0; x < 8; ++x) *p.PixelAt(x, 0) = TBGRA{uint8_t(x), 0, 0, 255};
  p.CopyFrom(0, 0, &p);
  for (int x = 0; x < 8; ++x) EXPECT_EQ(p.PixelAt(x, 0)->B, x);
  // Source and target overlap by five pixels. Copying one pixel at a time from the left would read
  // values already overwritten and end in 0, 1 instead of 3, 4.
  p.CopyFrom(3, 0, &p);
  const int expected[8] = {0, 1, 2, 0, 1, 2, 3, 4};
  for (int x = 0; x < 8; ++x) EXPECT_EQ(p.PixelAt(x, 0)->B, expected[x]) << x;
}

TEST(CompositingTest, TilesStartLeftOfTheClip) {
  // A 30-pixel source at X = 10 over a 100-pixel clip: tiles at -20, 10, 40, 70.
  TPixels p(100, 1), src(30, 1);
  for (int x = 0; x < 30; ++x) *src.PixelAt(x, 0) = TBGRA{uint8_t(x), 0, 0, 255};
  p.Clear();
  p.CopyTiled(10, 0, &src);
  // Column 0 shows source column 20, since -10 wraps to 20: the first tile starts at -20 and only
  // its last ten columns are visible. The tile starting at 70 ends exactly at the right edge.
  for (int x = 0; x < 100; ++x) ASSERT_EQ(p.PixelAt(x, 0)->B, ((x - 10) % 30 + 30) % 30) << x;
}

TEST(CompositingTest, EmptyAndAbsentSourcesDoNothing) {
  auto p = RandomPicture(6, 6);
  auto before = Clone(*p);
  TPixels empty;
  p->DrawOver(0, 0, &empty);
  p->DrawOver(0, 0, nullptr);
  // A tile of width 0 would mean dividing by zero when wrapping coordinates, so tiling has to stop
  // before that.
  p->CopyTiled(0, 0, &empty);
  p->DrawOverTiled(0, 0, nullptr);
  p->CopyFromAround(0, 0, nullptr, TRect{});
  // A missing mask means nothing is drawn, not that the source is drawn unmasked.
  p->DrawOverMasked(0, 0, before.get(), nullptr);
  EXPECT_TRUE(SamePixels(*p, *before));
  p->SetClipRect(TRect{10, 10, 20, 20});  // outside: empty clip
  // The temporary picture lives until the end of the statement, long enough for the copy.
  p->CopyFrom(0, 0, RandomPicture(6, 6).get());
  EXPECT_TRUE(SamePixels(*p, *before));
}

// The computed forms of the inner loops give the bytes of the tables.
TEST(CompositingTest, ComputedBlendStepsEqualTheTables) {
  for (int a = 0; a < 256; ++a)
    for (int b = 0; b < 256; ++b) ASSERT_EQ(blend_ops::MulDiv255(a, b), MultiplyTable[a][b]) << a << " " << b;
  // All 16,777,216 combinations are tried. The plain if with FAIL inside avoids running an
  // assertion for each of them.
  for (int w = 0; w < 256; ++w)
    for (int v = 0; v < 256; ++v)
      for (int t = 0; t < 256; ++t)
        if (blend_ops::LerpComputed(w, v, t) != blend_ops::L(w, v, t)) {
          FAIL() << w << " " << v << " " << t;
        }
}

TEST(CompositingTest, FastSourceOverRowEqualsTheTableRow) {
  // Every pair of source and destination alpha, with random colours, at
  // several opacities and row lengths that leave tails.
  RandSeed = 31337;
  // 65536 is 256 * 256, one place for each pair of alphas: the low byte of the index is the
  // source's and the high byte the destination's. Index 0x1280 pairs source alpha 0x80 with
  // destination alpha 0x12.
  std::vector<TBGRA> s(65536), d(65536);
  for (int i = 0; i < 65536; ++i) {
    s[i] = TBGRA{uint8_t(Random(256)), uint8_t(Random(256)), uint8_t(Random(256)), uint8_t(i & 255)};
    d[i] = TBGRA{uint8_t(Random(256)), uint8_t(Random(256)), uint8_t(Random(256)), uint8_t(i >> 8)};
  }
  for (int opacity : {255, 0, 1, 128, 254, 77}) {
    // The full length divides evenly into steps of 8 or 16 pixels. 65535 leaves tails of 7 and 15,
    // 65533 tails of 5 and 13, and 3 and 1 are shorter than a single step.
    for (int count : {65536, 65535, 65533, 3, 1}) {
      std::vector<TBGRA> slow = d;
      compositing_rows::DrawOverTables(slow.data(), s.data(), count, uint8_t(opacity));
      for (TRowForm form : kRowForms) {
        std::vector<TBGRA> fast = d;
        compositing_rows::DrawOverAs(form, fast.data(), s.data(), count, uint8_t(opacity));
        // Compares the whole array, not just count pixels, so a write past the end of the row is
        // noticed.
        for (int i = 0; i < 65536; ++i)
          ASSERT_EQ(fast[i].Value(), slow[i].Value())
              << "form " << int(form) << " opacity " << opacity << " count " << count << " at " << i;
      }
    }
  }
  // And the table row itself against the formulas.
  std::vector<TBGRA> slow = d;
  // Ties the chain together: the fast rows equal the table row above, and the table row equals
  // OverRef here. If both forms shared an error, only this part would show it.
  compositing_rows::DrawOverTables(slow.data(), s.data(), 65536, 255);
  for (int i = 0; i < 65536; ++i) {
    TBGRA e = d[i];
    OverRef(e, s[i], s[i].A);
    ASSERT_EQ(slow[i].Value(), e.Value()) << i;
  }
}

// The vector forms of the other row operators against their table forms:
// every pair of source (or mask) and destination alpha, alphas 0 and 255
// included, row lengths that leave tails, several opacities, and the
// destination row as its own source.
TEST(CompositingTest, VectorRowOperatorsEqualTheTableRows) {
  RandSeed = 4242;
  std::vector<TBGRA> s(65536), d(65536), m(65536);
  for (int i = 0; i < 65536; ++i) {
    s[i] = TBGRA{uint8_t(Random(256)), uint8_t(Random(256)), uint8_t(Random(256)), uint8_t(i & 255)};
    d[i] = TBGRA{uint8_t(Random(256)), uint8_t(Random(256)), uint8_t(Random(256)), uint8_t(i >> 8)};
    // About a quarter of the mask pixels get exactly 0 or 255, which plain random values would
    // seldom hit, as those are the alphas a row loop may treat specially.
    m[i] = TBGRA{0, 0, 0, uint8_t(Random(4) == 0 ? Random(2) * 255 : Random(256))};
  }
  using TRow = void (*)(TRowForm, TBGRA*, const TBGRA*, const TBGRA*, int32_t, uint8_t);
  using TSlowRow = void (*)(TBGRA*, const TBGRA*, const TBGRA*, int32_t, uint8_t);
  // Brings the row functions to one signature so that a single set of loops can drive them. The
  // lambdas capture nothing, which lets them convert to plain function pointers; masked over
  // ignores the opacity and the others ignore the mask.
  struct TOperator {
    const char* Name;
    TRow Fast;
    TSlowRow Slow;
  } operators[] = {
      {"source over",
       [](TRowForm f, TBGRA* d, const TBGRA* s, const TBGRA*, int32_t n, uint8_t o) {
         compositing_rows::DrawOverAs(f, d, s, n, o);
       },
       [](TBGRA* d, const TBGRA* s, const TBGRA*, int32_t n, uint8_t o) {
         compositing_rows::DrawOverTables(d, s, n, o);
       }},
      {"blend",
       [](TRowForm f, TBGRA* d, const TBGRA* s, const TBGRA*, int32_t n, uint8_t o) {
         compositing_rows::BlendAs(f, d, s, n, o);
       },
       [](TBGRA* d, const TBGRA* s, const TBGRA*, int32_t n, uint8_t o) {
         compositing_rows::BlendTables(d, s, n, o);
       }},
      {"masked over",
       [](TRowForm f, TBGRA* d, const TBGRA* s, const TBGRA* m, int32_t n, uint8_t) {
         compositing_rows::DrawOverMaskedAs(f, d, s, m, n);
       },
       [](TBGRA* d, const TBGRA* s, const TBGRA* m, int32_t n, uint8_t) {
         compositing_rows::DrawOverMaskedTables(d, s, m, n);
       }},
      {"max alpha",
       [](TRowForm f, TBGRA* d, const TBGRA* s, const TBGRA*, int32_t n, uint8_t o) {
         compositing_rows::DrawMaxAlphaAs(f, d, s, n, o);
       },
       [](TBGRA* d, const TBGRA* s, const TBGRA*, int32_t n, uint8_t o) {
         compositing_rows::DrawMaxAlphaTables(d, s, n, o);
       }},
  };
  // Every operator in every form the processor has (a form it lacks gives
  // way to a narrower one, tested as that one).
  struct TCase {
    std::string Name;
    // A std::function, because the lambda stored here carries its row form along. Slow has nothing
    // to carry and stays a plain pointer.
    std::function<void(TBGRA*, const TBGRA*, const TBGRA*, int32_t, uint8_t)> Fast;
    TSlowRow Slow;
  };
  std::vector<TCase> cases;
  for (const TOperator& op : operators)
    for (TRowForm form : kRowForms)
      if (form <= compositing_rows::WidestRowForm())
        cases.push_back({std::string(op.Name) + " form " + std::to_string(int(form)),
                         [fast = op.Fast, form](TBGRA* d, const TBGRA* s, const TBGRA* m, int32_t n,
                                                uint8_t o) { fast(form, d, s, m, n, o); },
                         op.Slow});
  for (const TCase& c : cases)
    for (int opacity : {255, 0, 1, 128, 77})
      for (int count : {65536, 65535, 65533, 3, 1}) {
        SCOPED_TRACE(::testing::Message() << c.Name << ", opacity " << opacity << ", count " << count);
        std::vector<TBGRA> slow = d, fast = d;
        c.Slow(slow.data(), s.data(), m.data(), count, uint8_t(opacity));
        c.Fast(fast.data(), s.data(), m.data(), count, uint8_t(opacity));
        for (int i = 0; i < 65536; ++i) ASSERT_EQ(fast[i].Value(), slow[i].Value()) << "at " << i;
        // Starts again from fresh copies, now with each row as its own source. A vector loop must
        // read a step's source pixels before it stores over them.
        slow = d, fast = d;
        c.Slow(slow.data(), slow.data(), m.data(), count, uint8_t(opacity));
        c.Fast(fast.data(), fast.data(), m.data(), count, uint8_t(opacity));
        for (int i = 0; i < 65536; ++i) ASSERT_EQ(fast[i].Value(), slow[i].Value()) << "own source, at " << i;
      }
  // Short rows of every length up to two of the widest vector steps and a
  // tail, laid one after another over all the pairs of alphas.
  for (const TCase& c : cases)
    for (int opacity : {255, 77})
      for (int count = 0; count <= 33; ++count) {
        // The longest row, 33, is two steps of 16 pixels and one more.
        SCOPED_TRACE(::testing::Message() << c.Name << ", opacity " << opacity << ", rows of " << count);
        std::vector<TBGRA> slow = d, fast = d;
        // The test for count > 0 keeps length 0 from looping forever, as start would not advance.
        // Pixels that do not fill a last row stay untouched in both arrays: rows of 33 leave 31 of
        // them.
        for (int start = 0; start + count <= 65536 && count > 0; start += count) {
          c.Slow(slow.data() + start, s.data() + start, m.data() + start, count, uint8_t(opacity));
          c.Fast(fast.data() + start, s.data() + start, m.data() + start, count, uint8_t(opacity));
        }
        // A row of length 0 must write nothing; if it did, the comparison below would show it.
        c.Fast(fast.data(), s.data(), m.data(), 0, uint8_t(opacity));
        for (int i = 0; i < 65536; ++i) ASSERT_EQ(fast[i].Value(), slow[i].Value()) << "at " << i;
      }
  // Long rows whose pixels come in runs of alpha 0, alpha 255 and random
  // alphas (source, mask and destination each), so that the steps a vector
  // loop skips or copies fall between steps whose arithmetic is still under
  // way, ending in every tail of 0 to 15 pixels, also as their own source.
  auto runs = [](int32_t n) {
    std::vector<TBGRA> p(static_cast<size_t>(n));
    // The outer loop only picks a kind, and the inner one advances i. Each run is at least one
    // pixel long, so the loop always moves on.
    for (int32_t i = 0; i < n;) {
      const int kind = int(Random(3));
      // Runs last 1 to 40 pixels, cut off at n. The longer ones fill whole steps of 16 with one
      // kind, and the shorter ones mix kinds within a step.
      for (int32_t end = std::min(n, i + 1 + int32_t(Random(40))); i < end; ++i)
        p[size_t(i)] = TBGRA{uint8_t(Random(256)), uint8_t(Random(256)), uint8_t(Random(256)),
                             uint8_t(kind == 0   ? 0
                                     : kind == 1 ? 255
                                                 : Random(256))};
    }
    return p;
  };
  // 4111 is 4096 + 15, the longest count used below. The three calls continue one random sequence,
  // so the runs of source, mask and destination start and end at different places.
  const std::vector<TBGRA> rs = runs(4111), rm = runs(4111), rd = runs(4111);
  for (const TCase& c : cases)
    for (int opacity : {255, 77})
      for (int32_t count = 4096; count <= 4111; ++count) {
        SCOPED_TRACE(::testing::Message() << c.Name << ", opacity " << opacity << ", runs, count " << count);
        std::vector<TBGRA> slow = rd, fast = rd;
        c.Slow(slow.data(), rs.data(), rm.data(), count, uint8_t(opacity));
        c.Fast(fast.data(), rs.data(), rm.data(), count, uint8_t(opacity));
        // Goes over all 4111 pixels even when count is smaller, so the pixels behind the tail must
        // still hold their old values.
        for (size_t i = 0; i < rd.size(); ++i) ASSERT_EQ(fast[i].Value(), slow[i].Value()) << "at " << i;
        slow = rd, fast = rd;
        c.Slow(slow.data(), slow.data(), rm.data(), count, uint8_t(opacity));
        c.Fast(fast.data(), fast.data(), rm.data(), count, uint8_t(opacity));
        for (size_t i = 0; i < rd.size(); ++i)
          ASSERT_EQ(fast[i].Value(), slow[i].Value()) << "own source, at " << i;
      }
}

}  // namespace
