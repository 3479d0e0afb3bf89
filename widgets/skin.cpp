/*
 * Loads skin pictures on demand, keeps a register of all skins and paints the global picture
 * behind widgets. Ensure loads a skin once; Invalidate drops the data so that the next Ensure
 * loads it again. Skins enter the list in Skins when constructed and leave it when destroyed,
 * which fixes the order of setup and teardown. Work on skins loaded ahead is finished before skins
 * are invalidated or removed or the size changes.
 */
#include "widgets/skin.h"

#include <algorithm>
#include <memory>

#include "foundation/program_paths.h"
#include "foundation/standard_folders.h"
#include "foundation/text_conversion.h"
#include "platform/forms.h"
#include "platform/paths.h"
#include "raster/pixels.h"
#include "raster/png_image.h"
#include "widgets/skins_ahead.h"
#include "widgets/widget.h"

TSkins* Skins = nullptr;
TGlobalSkin* GlobalSkin = nullptr;

namespace {

// The upper-cased extension of a stored name (either separator).
std::string UpperExtension(const std::string& fileName) {
  size_t slash = fileName.find_last_of("\\/");
  size_t dot = fileName.rfind('.');
  // A dot before the last separator belongs to a folder name: "a.b/pic" has no extension.
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return "";
  return LocaleUpperCase(fileName.substr(dot));
}

// Name relative to Folder when it lies below it (stored with "\"); else as given.
std::string RelativeToFolder(const std::string& name, const std::string& folder) {
  if (folder.empty() || name.size() <= folder.size()) return name;
  for (size_t i = 0; i < folder.size(); ++i) {
    char a = name[i], b = folder[i];
    if (IsPathSeparator(a) && IsPathSeparator(b)) continue;
    if (!SameTextAscii(std::string(1, a), std::string(1, b))) return name;
  }
  // Without a closing separator a folder "Skins" would also match "SkinsOld". With "C:\Skins\",
  // the name "c:/skins/wood/a.png" becomes "wood\a.png".
  if (!IsPathSeparator(folder.back())) return name;
  std::string rest = name.substr(folder.size());
  std::replace(rest.begin(), rest.end(), '/', '\\');
  return rest;
}

// The global skin's picture tiled over a widget's non-client band, anchored at
// the client origin of the widget's form so that neighbours line up.
void PaintSkinBackground(TWidget* widget, TPixels* pixels, const TRect& window, const TRect& client) {
  if (!GlobalSkin) return;
  TPixels* picture = GlobalSkin->GetPicture();
  if (!picture || picture->GetEmpty()) return;
  TPoint at{0, 0};
  if (TCustomForm* form = GetParentForm(widget); form && form != static_cast<TControl*>(widget)) {
    const TRect inWindow = widget->ClientRectInWindow();
    // Stepping back from the client origin by the client's offset in the window gives the window's
    // own corner, the origin of the drawing coordinates.
    TPoint windowOrigin = widget->ClientToScreen(TPoint{-inWindow.Left, -inWindow.Top});
    at = form->ScreenToClient(windowOrigin);
  }
  const TRect saved = pixels->ClipRect;
  auto blend = [&](const TRect& band) {
    if (band.Right <= band.Left || band.Bottom <= band.Top) return;
    TRect r = pixels->ClipToDrawing(band);
    if (r.Right <= r.Left || r.Bottom <= r.Top) return;
    pixels->SetClipRect(r);
    // The tiling starts as far left and up as the widget lies inside the form: at (100, 40) it
    // starts at (-100, -40).
    pixels->BlendTiled(-at.X, -at.Y, picture);
    pixels->SetClipRect(saved);
  };
  // Without a client area the whole window is band.
  if (client.Right <= client.Left || client.Bottom <= client.Top) {
    blend(window);
    return;
  }
  // Top and bottom take the full width and the sides only the height between, so no pixel is
  // blended twice.
  blend({window.Left, window.Top, window.Right, client.Top});
  blend({window.Left, client.Bottom, window.Right, window.Bottom});
  blend({window.Left, client.Top, client.Left, client.Bottom});
  blend({client.Right, client.Top, window.Right, client.Bottom});
}

}  // namespace

TSkin::TSkin() {
  if (Skins) Skins->Add(this);
}

TSkin::~TSkin() {
  // While TSkins deletes its skins, the list must not change under its loop.
  if (Skins && !Skins->Destroying) Skins->Remove(this);
}

void TSkin::Invalidate() {
  FinishLoadingSkinsAhead();
  // A skin that is not loaded has nothing to drop, and its handler is not called.
  if (!Loaded) return;
  Loaded = false;
  Unload();
  if (OnChange) OnChange(this);
}

void TSkin::Ensure() {
  if (Loaded) return;
  // Set before loading, so a nested Ensure returns at once. It marks the attempt: a missing file
  // is not searched again until Invalidate.
  Loaded = true;
  if (!TakeSkinLoadedAhead(this)) Load();
  if (OnChange) OnChange(this);
}

TSkins::TSkins() = default;

TSkins::~TSkins() {
  ReleaseSkinsAhead();
  Destroying = true;
  for (TSkin* skin : Items) delete skin;
  Items.clear();
}

void TSkins::SetSize(int32_t percent) {
  FinishLoadingSkinsAhead();
  // A request for 500 becomes 100, and one for 0 becomes 10.
  percent = std::clamp(percent, 10, 100);
  if (percent == Size) return;
  Size = percent;
  InvalidateAll(nullptr);
  if (OnChange) OnChange(this);
}

void TSkins::InvalidateAll(TSkin* except) {
  if (Destroying) return;
  FinishLoadingSkinsAhead();
  // A skin's change handler may register or free skins: walk a copy and
  // skip those that left.
  std::vector<TSkin*> items = Items;
  for (TSkin* skin : items)
    if (skin != except && std::find(Items.begin(), Items.end(), skin) != Items.end()) skin->Invalidate();
}

void TSkins::Add(TSkin* skin) {
  if (!Destroying) Items.push_back(skin);
}

void TSkins::Remove(TSkin* skin) {
  if (Destroying) return;
  FinishLoadingSkinsAhead();
  auto it = std::find(Items.begin(), Items.end(), skin);
  if (it != Items.end()) Items.erase(it);
}

// An absolute name ignores the folder, while a relative one needs it. An empty result means there
// is no file to load.
std::string FindSkinFile(const std::string& folder, const std::string& fileName) {
  if (fileName.empty()) return "";
  if (IsAbsolutePath(fileName)) return FindPathCaseBlind(DataPathToSlashes(fileName));
  if (folder.empty()) return "";
  // The program's folders end in "\" as stored; the search wants a real path.
  return FindDataPath(ResolvePath(folder), fileName);
}

// The caller owns the returned picture. An extension other than these three gives null.
TPixels* LoadSkinPicture(const std::string& path, const std::string& fileName) {
  const std::string ext = UpperExtension(fileName);
  if (ext == ".BMP" || ext == ".DIB") {
    auto pixels = std::make_unique<TPixels>();
    pixels->LoadFromFile(path);
    return pixels.release();
  }
  if (ext == ".PNG") {
    TPNGImage png;
    png.LoadFromFile(path);
    auto pixels = std::make_unique<TPixels>();
    pixels->Assign(&png);
    return pixels.release();
  }
  return nullptr;
}

TGlobalSkin::~TGlobalSkin() { delete Picture; }

void TGlobalSkin::SetFileName(const std::string& name) {
  std::string relative = RelativeToFolder(name, SkinsFolder);
  // A name that differs only in case counts as the same and causes no reload.
  if (SameTextAscii(relative, FileName)) return;
  FileName = relative;
  Invalidate();
  // Needed for a skin not loaded yet, for which Invalidate stays silent.
  if (OnChange) OnChange(this);
}

// The skin keeps ownership, and the pointer holds only until the next Unload. It is null when no
// picture could be found.
TPixels* TGlobalSkin::GetPicture() {
  Ensure();
  return Picture;
}

void TGlobalSkin::Load() {
  std::string path = FindSkinFile(SkinsFolder, FileName);
  if (path.empty()) return;
  Picture = LoadSkinPicture(path, FileName);
}

void TGlobalSkin::Unload() {
  delete Picture;
  Picture = nullptr;
}

void TFileSkin::Load() {
  std::string path = FindSkinFile(ImagesFolder, FileName);
  if (path.empty()) {
    Apply(nullptr);
    return;
  }
  // The picture lives only until Load returns, so Apply must not keep the pointer.
  std::unique_ptr<TPixels> picture(LoadSkinPicture(path, FileName));
  if (picture) Apply(picture.get());
}

void InitializeSkins() {
  // The list comes first, because a skin registers itself only if Skins exists.
  if (!Skins) Skins = new TSkins;
  if (!GlobalSkin) GlobalSkin = new TGlobalSkin;
  NCBackgroundHook = PaintSkinBackground;
}

void FinalizeSkins() {
  ReleaseSkinsAhead();
  // A hook installed by others in the meantime stays.
  if (NCBackgroundHook == PaintSkinBackground) NCBackgroundHook = nullptr;
  // Goes before the list, which it leaves on destruction; otherwise TSkins would delete it as one
  // of its items.
  delete GlobalSkin;
  GlobalSkin = nullptr;
  delete Skins;
  Skins = nullptr;
}
