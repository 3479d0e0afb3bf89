#pragma once
// TPicture: holds one graphic of any kind and loads files by extension
// through a registry of file formats that the picture units fill in
// ("dib", "png", "ico", ...). Extensions are compared without regard to ASCII case.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/graphics.h"

class TBitmap;

using TGraphicFactory = std::function<std::unique_ptr<TGraphic>()>;

struct TFileFormat {
  std::string Extension;    // without the dot, as registered ("dib")
  std::string Description;  // "Device Independent Bitmap"
  TGraphicFactory Factory;
};

class TPicture : public TPersistent {
 public:
  TPicture();
  ~TPicture() override;

  // The graphic held (nullptr when none). The picture owns it.
  TGraphic* GetGraphic() const { return FGraphic.get(); }
  // Takes Graphic over (nullptr: none).
  void SetGraphic(std::unique_ptr<TGraphic> graphic);
  // The graphic as a bitmap; when it is something else (or nothing) it is
  // replaced by an empty bitmap first, as the class library does.
  TBitmap* GetBitmap();

  int32_t GetWidth() const { return FGraphic ? FGraphic->Width() : 0; }
  int32_t GetHeight() const { return FGraphic ? FGraphic->Height() : 0; }

  // Picks the graphic class by the file's extension, loads it and then holds
  // it (the previous graphic stays when loading fails). Unknown extensions
  // raise EInvalidGraphic "Unknown picture file extension (.xyz)".
  void LoadFromFile(const std::string& fileName);
  // Saves the graphic (nothing held: nothing happens).
  void SaveToFile(const std::string& fileName);

  // A copy of a picture's graphic (made by the registered factory of the same
  // class, then Assign), a graphic itself (likewise), or nullptr (clears).
  void Assign(TPersistent* source) override;

  // Fired when the graphic changes or is replaced.
  TNotifyEvent OnChange;

  // The registry. Registering an extension again replaces its entry.
  static void RegisterFileFormat(const std::string& extension, const std::string& description,
                                 TGraphicFactory factory);
  template <typename T>
  static void RegisterFileFormat(const std::string& extension, const std::string& description) {
    RegisterFileFormat(extension, description, [] { return std::unique_ptr<TGraphic>(new T); });
  }
  static void UnregisterFileFormat(const std::string& extension);
  // Removes every format whose graphics are of class T or derived from it.
  template <typename T>
  static void UnregisterGraphicClass() {
    UnregisterGraphicClassIf([](const TGraphic& g) { return dynamic_cast<const T*>(&g) != nullptr; });
  }
  static void UnregisterGraphicClassIf(const std::function<bool(const TGraphic&)>& isOfClass);
  // The registered format for an extension (with or without the dot), or nullptr.
  static const TFileFormat* FindFileFormat(const std::string& extension);
  static std::vector<TFileFormat> FileFormats();
  // A file-dialog filter: "All (*.dib;*.png)|*.dib;*.png|Device Independent
  // Bitmap (*.dib)|*.dib|..." in registration order.
  static std::string GraphicFilter();

 protected:
  std::string ClassName() const override { return "TPicture"; }
  void AssignTo(TPersistent* dest) override;

 private:
  void GraphicChanged(TObject* sender);
  void Changed();
  std::unique_ptr<TGraphic> FGraphic;
};
