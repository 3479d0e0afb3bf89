#include "brushes/paper_texture.h"

#include <cstring>
#include <memory>

#include "brushes/editor.h"
#include "foundation/changes.h"
#include "foundation/program_paths.h"
#include "platform/streams.h"
#include "raster/pixels.h"
#include "raster/png_conversions.h"
#include "raster/png_image.h"

// ---- Loading pictures for textures and motifs ----

TPixels* LoadBrushPicture(const std::string& fileName) {
  TFileStream stream(fileName, fmOpenRead);
  unsigned char signature[8] = {};
  int32_t got = stream.Read(signature, 8);
  stream.Seek(0, TSeekOrigin::soBeginning);
  auto pixels = std::make_unique<TPixels>();
  static const unsigned char pngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (got == 8 && std::memcmp(signature, pngSignature, 8) == 0) {
    TPNGImage png;
    png.LoadFromStream(stream);
    AssignPNGToPixels(png, *pixels);
  } else {
    pixels->LoadFromStream(stream);
  }
  return pixels.release();
}

TBrushPictureLoader BrushPictureLoader = LoadBrushPicture;

TPixels* LoadBrushPictureQuietly(const std::string& fileName) {
  if (fileName.empty() || !IsExistingFile(fileName) || !BrushPictureLoader) return nullptr;
  TPixels* pixels = nullptr;
  try {
    // The file itself: the name may spell it with "\" or in another letter case.
    pixels = BrushPictureLoader(ResolvePath(fileName));
  } catch (...) {
    return nullptr;
  }
  if (pixels && pixels->GetEmpty()) {
    delete pixels;
    pixels = nullptr;
  }
  return pixels;
}

// ---- TEditorBump ----

TEditorBump::TEditorBump() = default;
TEditorBump::~TEditorBump() = default;

void TEditorBump::DropCaches() {
  IsPictureValid = false;
  DropCanvasPicture();
}

// The canvas picture goes at once: its memory is given back here rather
// than at the next dab, which should not wait for it.
void TEditorBump::DropCanvasPicture() {
  IsCanvasPictureValid = false;
  CanvasPicture.Reset();
}

void TEditorBump::SetFileName(const std::string& value) {
  if (FileName == value) return;
  TUpdateScope scope(*Editor->Changes);
  FileName = value;
  if (!value.empty()) LastFileName = value;
  DropCaches();
  Editor->Changes->Changed(edBump);
}

void TEditorBump::SetLastFileName(const std::string& value) {
  if (value.empty() || LastFileName == value) return;
  TUpdateScope scope(*Editor->Changes);
  LastFileName = value;
  Editor->Changes->Changed(edBump);
}

void TEditorBump::SetKind(TBumpKind value) {
  if (Kind == value) return;
  TUpdateScope scope(*Editor->Changes);
  Kind = value;
  DropCaches();
  Editor->Changes->Changed(edBump);
}

void TEditorBump::Reload() {
  if (FileName.empty()) return;
  TUpdateScope scope(*Editor->Changes);
  DropCaches();
  Editor->Changes->Changed(edBump);
}

void TEditorBump::CheckCanvasSize(const TPixels* canvas) {
  if (!IsCanvasPictureValid || !canvas) return;
  const TPixels* tiled = CanvasPicture.Get();
  if (tiled ? tiled->Width != canvas->Width || tiled->Height != canvas->Height
            : canvas->Width != 0 && canvas->Height != 0)
    DropCanvasPicture();
}

TPixels* TEditorBump::GetPicture() {
  if (IsPictureValid) return Picture.get();
  IsPictureValid = true;
  // The canvas picture's tiles still to be built would come from the new texture.
  DropCanvasPicture();
  Picture.reset(LoadBrushPictureQuietly(FileName));
  if (Picture) {
    uint8_t maxAlpha = Picture->MaxAlpha();
    if (maxAlpha < 255) Picture->DivideAlpha(Picture->ClipRect, 255 - maxAlpha);
    static constexpr uint8_t washAlpha[3] = {64, 128, 0};
    uint8_t alpha = washAlpha[Kind <= bmHard ? Kind : bmNormal];
    if (alpha) Picture->FillRectOver(Picture->Bounds, MakeRGBA(128, 128, 128, alpha));
  }
  return Picture.get();
}

TPixels* TEditorBump::GetCanvasPicture(const TRect& needed) {
  if (IsCanvasPictureValid) return CanvasPicture.Prepare(needed);
  TPixels* texture = GetPicture();
  IsCanvasPictureValid = true;
  CanvasPicture.Reset();
  const TPixels* canvas = Editor->Canvas;
  if (texture && canvas && !canvas->GetEmpty()) {
    const int32_t x = (canvas->Width - texture->Width) / 2, y = (canvas->Height - texture->Height) / 2;
    // Copies of the texture are laid from one origin: any part of the
    // canvas gets the pixels the whole tiling has there.
    CanvasPicture.Start(canvas->Width, canvas->Height,
                        [texture, x, y](TPixels& picture) { picture.CopyTiled(x, y, texture); });
  }
  return CanvasPicture.Prepare(needed);
}
