#pragma once
// The graphic classes of the class library: TPersistent and the abstract
// TGraphic that pictures of every kind derive from. Concrete platform graphics
// (TBitmap, TMetafile) and TPicture live in their own headers.
#include <cstdint>
#include <string>

#include "platform/method.h"
#include "platform/object.h"
#include "platform/types.h"

class TCanvas;
class TStream;

class TPersistent : public TObject {
 public:
  // Copies Source into this object; the default hands over to Source.AssignTo
  // and raises EConvertError "Cannot assign a X to a Y" when neither knows how.
  virtual void Assign(TPersistent* source);

 protected:
  virtual void AssignTo(TPersistent* dest);
  // The class name used in messages.
  virtual std::string ClassName() const { return "TPersistent"; }
};

// Clipboard format ids are the platform's registered format numbers.
using TClipboardFormat = uint32_t;

class TGraphic : public TPersistent {
 public:
  TGraphic() = default;

  // Draws the graphic stretched into Rect of the canvas.
  virtual void Draw(TCanvas* canvas, const TRect& rect) = 0;
  virtual bool GetEmpty() const = 0;
  virtual int32_t GetWidth() const = 0;
  virtual int32_t GetHeight() const = 0;
  virtual void SetWidth(int32_t value) = 0;
  virtual void SetHeight(int32_t value) = 0;
  virtual bool GetTransparent() const { return Transparent; }
  virtual void SetTransparent(bool value);
  virtual void LoadFromStream(TStream& stream) = 0;
  virtual void SaveToStream(TStream& stream) = 0;
  virtual void LoadFromFile(const std::string& fileName);
  virtual void SaveToFile(const std::string& fileName);
  // Clipboard data of one format as a byte stream; the default raises.
  virtual void LoadFromClipboardFormat(TClipboardFormat format, TStream& data);
  virtual void SaveToClipboardFormat(TClipboardFormat& format, TStream& data);

  bool Empty() const { return GetEmpty(); }
  int32_t Width() const { return GetWidth(); }
  int32_t Height() const { return GetHeight(); }

  // Fires OnChange; pictures that must not notify simply never call it.
  virtual void Changed(TObject* sender);
  TNotifyEvent OnChange;

 protected:
  // The graphic's data inside a stored form (a picture property): by default
  // the same as SaveToStream and LoadFromStream.
  virtual void ReadData(TStream& stream) { LoadFromStream(stream); }
  virtual void WriteData(TStream& stream) { SaveToStream(stream); }
  std::string ClassName() const override { return "TGraphic"; }

  bool Transparent = false;
};
