// Hands arbitrary bytes, as a picture file of any kind, to the places that
// read a file as a brush picture: the paper texture, the motif, the file nib,
// the stamp tool, the stamp browser's thumbnail and a picture chooser's cell.
// The first byte picks the use, the second the file's extension (its type),
// the rest is the file. Errors are fine; crashes, overruns and a small file
// that takes much memory or time are not.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include "brushes/brush_set.h"
#include "brushes/editor.h"
#include "brushes/file_nib.h"
#include "brushes/motif.h"
#include "brushes/paper_texture.h"
#include "canvas/document_container.h"
#include "canvas/stamp_task.h"
#include "controls/picture_chooser.h"
#include "controls/stamp_browser.h"
#include "controls/stamp_thumbnails.h"
#include "document/file_types.h"
#include "fuzz/posted_messages.h"
#include "fuzz/program_steps.h"
#include "fuzz/resource_check.h"
#include "fuzz/started_program.h"
#include "raster/pixels.h"
#include "widgets/browser.h"

namespace {

enum TUse : uint8_t { uTexture, uMotif, uFileNib, uStamp, uStampThumbnail, uChooserCell, UseCount };

struct TState {
  std::string Folder;
  TPixels Canvas{64, 48};  // the session canvas textures and motifs tile over
  TStampTask* Stamp = nullptr;
  TBrowser* Chooser = nullptr;
};

// The uses as the running program has them: its editor, file nib and stamp
// tool, and a chooser's browser of its own.
TState& State() {
  static TState* const state = [] {
    auto* made = new TState;
    made->Folder = fuzz_program::Started().Folder.string();
    made->Canvas.Clear();
    made->Stamp = dynamic_cast<TStampTask*>(StampTask);
    if (!made->Stamp) std::abort();
    made->Chooser = new TBrowser(nullptr);
    return made;
  }();
  return *state;
}

// The input's file, named with the extension of one of the known types.
std::string WriteFile(const TState& state, uint8_t type, const uint8_t* data, size_t size) {
  const std::string path = state.Folder + "/picture" + FileTypes[type % FileTypeCount].Extension;
  std::ofstream(path, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data),
                                                                std::streamsize(size));
  return path;
}

// The texture and the motif work on every pixel of their picture.
void AllowWorkOn(fuzz_resources::TResourceCheck& check, const TPixels* picture) {
  if (picture) check.AllowWorkOn(int64_t(picture->Width) * picture->Height);
}

void UseTexture(TState& state, const std::string& path, fuzz_resources::TResourceCheck& check) {
  Editor->Bump->SetFileName(path);
  Editor->Bump->Reload();
  Editor->Canvas = &state.Canvas;
  Editor->Bump->CheckCanvasSize(&state.Canvas);
  AllowWorkOn(check, Editor->Bump->GetPicture());
  Editor->Bump->GetCanvasPicture(state.Canvas.Bounds);
  Editor->Canvas = nullptr;
}

void UseMotif(TState& state, const std::string& path, fuzz_resources::TResourceCheck& check) {
  Editor->Motif->SetFileName(path);
  Editor->Motif->Reload();
  Editor->Canvas = &state.Canvas;
  Editor->Motif->CheckCanvasSize(&state.Canvas);
  AllowWorkOn(check, Editor->Motif->GetPicture());
  Editor->Motif->GetPreview();
  Editor->Motif->GetCanvasTiling(state.Canvas.Bounds);
  Editor->Canvas = nullptr;
}

void UseFileNib(const std::string& path) {
  Editor->SetNibFileName(path);
  FileNib->Reload();
  FileNib->RebuildCaches();
  FileNib->CurrentFrame();
}

void UseStamp(TState& state, const std::string& path) {
  state.Stamp->StampFileName = path;
  state.Stamp->Load();
  state.Stamp->Prepare();
  state.Stamp->GetStampFrame();
  state.Stamp->GetNextFrame();
}

void UseChooserCell(TState& state, const std::string& path) {
  TPictureChooserItem cell(state.Chooser, path);
  cell.GetThumbnail();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2 || size > (size_t(1) << 20)) return 0;
  TState& state = State();
  const fuzz_messages::THandledAtEnd messages;
  fuzz_resources::TResourceCheck check(size);
  const std::string path = WriteFile(state, data[1], data + 2, size - 2);
  fuzz_steps::Try([&] {
    switch (data[0] % UseCount) {
      case uTexture: UseTexture(state, path, check); break;
      case uMotif: UseMotif(state, path, check); break;
      case uFileNib: UseFileNib(path); break;
      case uStamp: UseStamp(state, path); break;
      case uStampThumbnail:
        MakeStampThumbnail(path, TStampBrowser::ThumbWidth, TStampBrowser::ThumbHeight);
        break;
      case uChooserCell: UseChooserCell(state, path); break;
    }
  });
  unlink(path.c_str());
  return 0;
}
