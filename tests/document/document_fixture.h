/*
 * Builds the document tree the tests share, and turns an image into text so that two states can be
 * compared as strings. SetUp fills the tree with repeatable pictures from MakePicture, and
 * DescribeImage walks its phases and frames, leaving selections and pictures to Describe. The text
 * tables and undo have to be up before the list is created, so a derived fixture that overrides
 * SetUp calls this one first.
 */
#pragma once
// A small document for the tests of the document tree: one image in an
// undo-keeping list, three phases of 3, 2 and 1 frames with distinct
// pictures, papers, hot spots and delays; and a full description of the
// tree's state, pixels included, to compare states exactly.
#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>

#include "document/document_changes.h"
#include "document/document_list.h"
#include "foundation/texts/text_tables.h"
#include "foundation/undo.h"
#include "platform/exceptions.h"
#include "raster/pixels.h"

namespace document_test {

// A W x H picture of pseudo-random pixels from Seed.
inline TPixels* MakePicture(int32_t w, int32_t h, uint32_t seed) {
  // The caller owns the result.
  auto* p = new TPixels(w, h);
  // Unsigned arithmetic wraps, so the same size and seed give the same pixels again; a test can
  // make a second copy to serve as its earlier state.
  uint32_t x = seed * 2654435761u + 1;
  for (int32_t y = 0; y < h; ++y)
    for (int32_t i = 0; i < w; ++i) {
      x = x * 1664525u + 1013904223u;
      *p->PixelAt(i, y) = TBGRA::FromValue(x);
    }
  return p;
}

inline void Describe(std::ostream& out, const TPixels* p) {
  if (!p) {
    out << "none";
    return;
  }
  out << p->Width << "x" << p->Height << ":";
  // Back to decimal after each pixel, since std::hex sticks to the stream and would change the
  // numbers printed later.
  for (int32_t y = 0; y < p->Height; ++y)
    for (int32_t x = 0; x < p->Width; ++x) out << std::hex << p->PixelAt(x, y)->Value() << std::dec << ",";
}

inline void Describe(std::ostream& out, const TRangeSelection& s) {
  out << "(" << s.First << "," << s.Count << "," << s.Current << ")";
}

// Everything about the image: object identities, order, owners, selections, pixels.
inline std::string DescribeImage(const TImage* image) {
  std::ostringstream out;
  out << "heading " << image->IsHeading << " zero " << image->ZeroAngle << " loop " << image->IsLoop
      << " sel ";
  Describe(out, image->PhaseSelection);
  out << " current " << image->CurrentPhase << "\n";
  for (int32_t i = 0; i < image->GetPhaseCount(); ++i) {
    const TPhase* phase = image->GetPhase(i);
    // Addresses are part of the text, so an undo that put an equal but new object in place of the
    // old one shows up as a difference.
    out << "phase " << phase << " owner " << (phase->Owner == image) << " index " << phase->Index << " sel ";
    Describe(out, phase->FrameSelection);
    out << " current " << phase->CurrentFrame << "\n";
    for (int32_t j = 0; j < phase->GetFrameCount(); ++j) {
      const TFrame* f = phase->GetFrame(j);
      out << " frame " << f << " owner " << (f->Owner == phase) << " index " << f->Index << " hot "
          << f->HotSpot.X << "," << f->HotSpot.Y << " delay " << double(f->Delay) << " paper "
          << f->PaperColor << " picture ";
      Describe(out, f->Picture.get());
      out << " paperpicture ";
      Describe(out, f->PaperPicture.get());
      out << "\n";
    }
  }
  return out.str();
}

class DocumentTest : public testing::Test {
 public:
  void SetUp() override {
    InitializeTextTables();
    InitializeUndo();
    List = new TImages(true);
    List->NewImage(0, false, false, nfBlank);
    Image = List->GetImage(0);
    const int32_t frames[3] = {3, 2, 1};
    uint32_t seed = 1;
    for (int32_t p = 0; p < 3; ++p) {
      auto* phase = new TPhase;
      for (int32_t f = 0; f < frames[p]; ++f, ++seed) {
        auto* frame = new TFrame;
        // Phase 1, frame 1 has seed 5: a 7 x 5 picture, paper 0x50A0F0, hot spot (5, 2) and delay
        // 50. Setup does not take the picture over, so it is deleted here.
        TPixels* picture = MakePicture(6 + f, 4 + p, seed);
        frame->Setup(picture, TColor(0x102030 * seed), TPoint{int32_t(seed), 2}, nullptr);
        delete picture;
        frame->Delay = 10.0 * seed;
        phase->InsertFrame(f, std::unique_ptr<TFrame>(frame));
      }
      Image->InsertPhase(p, std::unique_ptr<TPhase>(phase));
    }
    // First, count, current: Frame(0, 1) becomes the current frame of the selected phase.
    Image->GetPhase(0)->SetFrameSelection(TRangeSelection{1, 1, 1});
    Image->SetPhaseSelection(TRangeSelection{0, 1, 0});
    // Drops whatever building the tree recorded, so that a test's own change is the first record.
    History()->ClearUndo();
  }
  void TearDown() override {
    // The list goes before undo is finalized, because its image holds the history.
    delete List;
    FinalizeUndo();
  }
  TUndoHistory* History() const { return Image->History.get(); }
  TPhase* Phase(int32_t i) const { return Image->GetPhase(i); }
  TFrame* Frame(int32_t p, int32_t f) const { return Image->GetPhase(p)->GetFrame(f); }

  TImages* List = nullptr;
  TImage* Image = nullptr;
};

}  // namespace document_test
