/*
 * Holds at most one decoded PNG and paints either it or a centred block of text lines. Loading
 * drops the held picture first and stores a new one only after decoding succeeds, so painting
 * needs just one test of FPicture to choose its branch.
 */
#include "shell/picture_view.h"

#include "foundation/program_paths.h"
#include "platform/canvas.h"
#include "platform/colors.h"
#include "raster/display_pixels.h"
#include "raster/png_image.h"

TPictureView::TPictureView(TComponent* owner) : TGraphicControl(owner) {}

// Defined here because the header only declares TPicturePixels, and unique_ptr needs the complete
// type to delete it.
TPictureView::~TPictureView() = default;

void TPictureView::LoadPNGFile(const std::string& fileName) {
  FPicture.reset();
  const std::string path = ResolvePath(fileName);
  if (path.empty() || !IsExistingFile(path)) return;
  try {
    TPNGImage png;
    png.LoadFromFile(path);
    auto picture = std::make_unique<TPicturePixels>();
    picture->Assign(&png);
    if (!picture->GetEmpty()) FPicture = std::move(picture);
  } catch (...) {
    // A damaged file shows the texts, as a missing one does.
  }
}

void TPictureView::Paint() {
  TCanvas* canvas = Canvas();
  const TRect client{0, 0, Width(), Height()};
  canvas->Brush.SetColor(clBtnFace);
  canvas->FillRect(client);
  if (FPicture) {
    const int32_t w = std::min(FPicture->Width, client.Right), h = std::min(FPicture->Height, client.Bottom);
    canvas->DrawSurface({0, 0, w, h}, TSurface{FPicture->Bits.Memory, FPicture->Width, FPicture->Height},
                        {0, 0, w, h});
    return;
  }
  canvas->Brush.SetStyle(bsClear);
  // Two passes, because centring needs the total height before the first line is drawn: lines of
  // 40 and 20 in a client 200 high start at (200 - 60) / 2 = 70. Both passes must set the same
  // font height and style for each line.
  int32_t total = 0;
  std::vector<int32_t> heights;
  for (size_t i = 0; i < Lines.size(); ++i) {
    canvas->Font.SetHeight(i == 0 ? -28 : -13);
    canvas->Font.SetStyle(i == 0 ? TFontStyles{fsBold} : TFontStyles{});
    heights.push_back(canvas->TextHeight(Lines[i].empty() ? " " : Lines[i]) + (i == 0 ? 12 : 4));
    total += heights.back();
  }
  int32_t y = (client.Bottom - total) / 2;
  for (size_t i = 0; i < Lines.size(); ++i) {
    canvas->Font.SetHeight(i == 0 ? -28 : -13);
    canvas->Font.SetStyle(i == 0 ? TFontStyles{fsBold} : TFontStyles{});
    canvas->Font.SetColor(clWindowText);
    canvas->TextOut((client.Right - canvas->TextWidth(Lines[i])) / 2, y, Lines[i]);
    y += heights[i];
  }
}
