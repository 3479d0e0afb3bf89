#pragma once
// Skins: pictures read from files on demand and rebuilt whenever the
// interface size or the colour scheme changes. Every skin registers in Skins,
// which holds the interface size percent (10..100) that tool and two-part
// skins scale by and can invalidate all skins at once. Here: the base, the
// registry, the global background picture and the base of file pictures;
// tool_skin.h and color_skin.h hold the picture kinds built on it.
//
// File names are stored with "\" as the configuration has them and found
// without regard to letter case. A relative name is looked for only inside
// the skin's folder, an absolute one where it says; nothing else is tried.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/method.h"
#include "platform/object.h"

class TPixels;

class TSkin : public TObject {
 public:
  // Registers in Skins.
  TSkin();
  // Leaves Skins unless it is being destroyed.
  ~TSkin() override;

  bool Loaded = false;
  TNotifyEvent OnChange;

  virtual void Unload() {}
  virtual void Load() {}

  // When loaded: unloads, then OnChange.
  void Invalidate();
  // When not loaded: loads, then OnChange. Every picture accessor calls it.
  void Ensure();
};

class TSkins : public TObject {
 public:
  TSkins();
  // Frees every skin still registered, first to last.
  ~TSkins() override;

  // The size a new registry starts at.
  static constexpr int32_t DefaultSize = 33;

  bool Destroying = false;
  int32_t Size = DefaultSize;
  std::vector<TSkin*> Items;
  TNotifyEvent OnChange;
  int32_t Count() const { return static_cast<int32_t>(Items.size()); }

  // Clamped to 10..100; a change invalidates every skin, then OnChange.
  void SetSize(int32_t percent);
  // Every registered skin but Except (nil: none), in registration order.
  void InvalidateAll(TSkin* except);
  void Add(TSkin* skin);
  void Remove(TSkin* skin);
};

// The global background picture that widgets tile behind their non-client
// bands and docks behind their contents.
class TGlobalSkin : public TSkin {
 public:
  ~TGlobalSkin() override;
  // Relative to SkinsFolder when it lies there.
  std::string FileName;
  TPixels* Picture = nullptr;

  // Stored relative to SkinsFolder when it lies there; a name that differs
  // only in letter case changes nothing.
  void SetFileName(const std::string& name);
  // Nil when no file is set, none is found or it is no picture.
  TPixels* GetPicture();

  void Load() override;
  void Unload() override;
};

// A skin made from one picture file: Apply receives the loaded picture.
class TFileSkin : public TSkin {
 public:
  // Relative to ImagesFolder unless absolute.
  std::string FileName;

  // The file is read into a temporary picture handed to Apply; nil when no
  // file is found. A file of another kind calls nothing.
  void Load() override;
  virtual void Apply(TPixels* picture) { (void)picture; }
};

extern TSkins* Skins;
extern TGlobalSkin* GlobalSkin;

// The file that FileName names: absolute, or inside Folder; '' when none.
std::string FindSkinFile(const std::string& folder, const std::string& fileName);
// The picture in the file: ".bmp" and ".dib" as the stored form of a
// picture, ".png" through the PNG reader; nil for other extensions. Raises
// for a damaged file.
TPixels* LoadSkinPicture(const std::string& path, const std::string& fileName);

// Creates Skins (size 33), then GlobalSkin, and hooks the background picture
// into the widgets' non-client painting; the finalisation undoes it in
// reverse order.
void InitializeSkins();
void FinalizeSkins();
