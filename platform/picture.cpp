/*
 * Holds one owned graphic and keeps a program-wide list of file formats, each pairing an extension
 * with a factory. Loading a file and assigning a graphic both build a fresh object from a factory,
 * fill it, and only then pass it to SetGraphic, so an exception on the way leaves the held graphic
 * in place. SetGraphic alone replaces the graphic, and it hooks the new one's change event so that
 * later edits reach the picture's own OnChange.
 */
#include "platform/picture.h"

#include <typeinfo>

#include "platform/bitmap.h"
#include "platform/exceptions.h"
#include "platform/metafile.h"

namespace {

// The formats this layer knows itself come first; picture units add theirs.
std::vector<TFileFormat>& Registry() {
  // Built on the first call, so another unit's static initialiser can register a format whatever
  // the order of initialisation.
  static std::vector<TFileFormat> formats = {
      {"emf", "Enhanced Metafiles", [] { return std::unique_ptr<TGraphic>(new TMetafile); }},
      {"wmf", "Metafiles", [] { return std::unique_ptr<TGraphic>(new TMetafile); }},
  };
  return formats;
}

// Gives the key that extensions are compared by: ".DIB" and "dib" both become "dib". Only one
// leading dot goes, and bytes outside A to Z stay as they are.
std::string Fold(std::string s) {
  if (!s.empty() && s[0] == '.') s.erase(0, 1);
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  return s;
}

// The extension of a file name: after the last dot of its last component.
std::string ExtensionOf(const std::string& fileName) {
  size_t slash = fileName.find_last_of("/\\");
  size_t dot = fileName.rfind('.');
  // A dot before the last slash belongs to a folder, so "a.b/c" has no extension.
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return std::string();
  return fileName.substr(dot + 1);
}

// A new, empty graphic of the same class as Graphic, from the registry.
std::unique_ptr<TGraphic> NewOfSameClass(const TGraphic& graphic) {
  // A factory does not tell its class, so each one is run for a sample until the exact class
  // matches; the sample that matches is the result.
  for (const TFileFormat& format : Registry()) {
    std::unique_ptr<TGraphic> made = format.Factory();
    if (!made) continue;
    // typeid of a plain reference: through the smart pointer's operator* the
    // compiler counts it as a call evaluated for its effects.
    const TGraphic& candidate = *made;
    if (typeid(candidate) == typeid(graphic)) return made;
  }
  // Bitmaps are not in the starting list, yet they must be assignable without a registered format.
  if (typeid(graphic) == typeid(TBitmap)) return std::make_unique<TBitmap>();
  return nullptr;
}

}  // namespace

TPicture::TPicture() = default;
TPicture::~TPicture() = default;

void TPicture::Changed() {
  if (OnChange) OnChange(this);
}

void TPicture::GraphicChanged(TObject*) { Changed(); }

void TPicture::SetGraphic(std::unique_ptr<TGraphic> graphic) {
  FGraphic = std::move(graphic);
  // Hooked before Changed runs, so a listener already finds the new graphic in place and
  // connected.
  if (FGraphic) FGraphic->OnChange = TNotifyEvent(this, &TPicture::GraphicChanged);
  Changed();
}

TBitmap* TPicture::GetBitmap() {
  if (auto* bitmap = dynamic_cast<TBitmap*>(FGraphic.get())) return bitmap;
  // Asking for the bitmap can therefore discard a graphic of another class and fire OnChange;
  // pointers to the old graphic end here.
  SetGraphic(std::make_unique<TBitmap>());
  return static_cast<TBitmap*>(FGraphic.get());
}

void TPicture::LoadFromFile(const std::string& fileName) {
  std::string extension = ExtensionOf(fileName);
  const TFileFormat* format = FindFileFormat(extension);
  if (!format) throw EInvalidGraphic("Unknown picture file extension (." + extension + ")");
  std::unique_ptr<TGraphic> graphic = format->Factory();
  if (!graphic) throw EInvalidGraphic("Unknown picture file extension (." + extension + ")");
  graphic->LoadFromFile(fileName);
  SetGraphic(std::move(graphic));
}

void TPicture::SaveToFile(const std::string& fileName) {
  if (FGraphic) FGraphic->SaveToFile(fileName);
}

void TPicture::Assign(TPersistent* source) {
  if (!source) {
    SetGraphic(nullptr);
    return;
  }
  TGraphic* graphic = nullptr;
  if (auto* picture = dynamic_cast<TPicture*>(source)) {
    if (picture == this) return;
    graphic = picture->GetGraphic();
    if (!graphic) {
      SetGraphic(nullptr);
      return;
    }
  } else {
    graphic = dynamic_cast<TGraphic*>(source);
  }
  if (!graphic) {
    TPersistent::Assign(source);
    return;
  }
  std::unique_ptr<TGraphic> copy = NewOfSameClass(*graphic);
  if (!copy) throw EConvertError("Cannot assign a graphic of an unregistered class to a TPicture");
  // The copy is the picture's own, so source and picture can change or go away independently.
  copy->Assign(graphic);
  SetGraphic(std::move(copy));
}

void TPicture::AssignTo(TPersistent* dest) {
  // A picture hands its graphic to whoever can take it.
  if (FGraphic && dest) {
    dest->Assign(FGraphic.get());
    return;
  }
  TPersistent::AssignTo(dest);
}

void TPicture::RegisterFileFormat(const std::string& extension, const std::string& description,
                                  TGraphicFactory factory) {
  std::string key = Fold(extension);
  for (TFileFormat& format : Registry()) {
    if (Fold(format.Extension) == key) {
      // Replaced where it stands, so the format keeps its place in the file dialog's filter.
      format = TFileFormat{extension, description, std::move(factory)};
      return;
    }
  }
  Registry().push_back(TFileFormat{extension, description, std::move(factory)});
}

void TPicture::UnregisterFileFormat(const std::string& extension) {
  std::string key = Fold(extension);
  std::erase_if(Registry(), [&](const TFileFormat& f) { return Fold(f.Extension) == key; });
}

void TPicture::UnregisterGraphicClassIf(const std::function<bool(const TGraphic&)>& isOfClass) {
  std::erase_if(Registry(), [&](const TFileFormat& f) {
    std::unique_ptr<TGraphic> sample = f.Factory ? f.Factory() : nullptr;
    // A format whose factory is unset or makes nothing goes too, as its class cannot be asked.
    return !sample || isOfClass(*sample);
  });
}

// The result points into the registry's vector, so it holds only until a format is registered or
// removed.
const TFileFormat* TPicture::FindFileFormat(const std::string& extension) {
  std::string key = Fold(extension);
  if (key.empty()) return nullptr;
  for (const TFileFormat& format : Registry())
    if (Fold(format.Extension) == key) return &format;
  return nullptr;
}

std::vector<TFileFormat> TPicture::FileFormats() { return Registry(); }

std::string TPicture::GraphicFilter() {
  std::string all, items;
  for (const TFileFormat& format : Registry()) {
    std::string mask = "*." + format.Extension;
    if (!all.empty()) all += ';';
    all += mask;
    // The two starting formats give "All (*.emf;*.wmf)|*.emf;*.wmf|Enhanced Metafiles
    // (*.emf)|*.emf|Metafiles (*.wmf)|*.wmf".
    items += '|' + format.Description + " (" + mask + ")|" + mask;
  }
  if (all.empty()) return std::string();
  return "All (" + all + ")|" + all + items;
}
