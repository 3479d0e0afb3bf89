#pragma once
// The canvas's drawing tools as the class library has them: pen, brush and
// font. Each notifies OnChange when a property changes, so that an owner (a
// control's font, a canvas) can react; the canvas reads them at every call.
#include <cstdint>
#include <initializer_list>
#include <string>

#include "platform/colors.h"
#include "platform/graphics.h"

enum TPenStyle : uint8_t { psSolid, psDash, psDot, psDashDot, psDashDotDot, psClear, psInsideFrame };
// How the pen combines with the pixels under it.
enum TPenMode : uint8_t { pmCopy, pmNot, pmXor, pmNotXor, pmBlack, pmWhite, pmMerge, pmMask };
enum TBrushStyle : uint8_t {
  bsSolid,
  bsClear,
  bsHorizontal,
  bsVertical,
  bsFDiagonal,
  bsBDiagonal,
  bsCross,
  bsDiagCross
};
enum TFontStyle : uint8_t { fsBold, fsItalic, fsUnderline, fsStrikeOut };

// A set of font styles.
class TFontStyles {
 public:
  constexpr TFontStyles() = default;
  constexpr TFontStyles(std::initializer_list<TFontStyle> styles) {
    for (TFontStyle s : styles) Bits |= uint8_t(1u << s);
  }
  constexpr bool Contains(TFontStyle s) const { return (Bits >> s) & 1u; }
  constexpr void Include(TFontStyle s) { Bits |= uint8_t(1u << s); }
  constexpr void Exclude(TFontStyle s) { Bits &= uint8_t(~(1u << s)); }
  constexpr bool Empty() const { return Bits == 0; }
  constexpr uint8_t Mask() const { return Bits; }
  friend constexpr bool operator==(TFontStyles, TFontStyles) = default;

 private:
  uint8_t Bits = 0;
};

class TGraphicsObject : public TPersistent {
 public:
  TNotifyEvent OnChange;

 protected:
  void Changed();
};

class TPen : public TGraphicsObject {
 public:
  TColor GetColor() const { return FColor; }
  void SetColor(TColor value);
  int32_t GetWidth() const { return FWidth; }
  void SetWidth(int32_t value);  // at least 1
  TPenStyle GetStyle() const { return FStyle; }
  void SetStyle(TPenStyle value);
  TPenMode GetMode() const { return FMode; }
  void SetMode(TPenMode value);
  void Assign(TPersistent* source) override;

 protected:
  std::string ClassName() const override { return "TPen"; }

 private:
  TColor FColor = clBlack;
  int32_t FWidth = 1;
  TPenStyle FStyle = psSolid;
  TPenMode FMode = pmCopy;
};

class TBrush : public TGraphicsObject {
 public:
  TColor GetColor() const { return FColor; }
  void SetColor(TColor value);  // a solid colour also clears bsClear
  TBrushStyle GetStyle() const { return FStyle; }
  void SetStyle(TBrushStyle value);
  void Assign(TPersistent* source) override;

 protected:
  std::string ClassName() const override { return "TBrush"; }

 private:
  TColor FColor = clWhite;
  TBrushStyle FStyle = bsSolid;
};

// Height follows the system's convention: negative is the character height
// in pixels (point size at PixelsPerInch), positive the cell height (ascent
// plus descent). Size is in points; setting it sets Height := -Size*PPI/72.
class TFont : public TGraphicsObject {
 public:
  TFont();
  const std::string& GetName() const { return FName; }
  void SetName(const std::string& value);
  int32_t GetHeight() const { return FHeight; }
  void SetHeight(int32_t value);
  int32_t GetSize() const;
  void SetSize(int32_t value);
  TColor GetColor() const { return FColor; }
  void SetColor(TColor value);
  TFontStyles GetStyle() const { return FStyle; }
  void SetStyle(TFontStyles value);
  // Text angle in tenths of a degree, counter-clockwise.
  int32_t GetOrientation() const { return FOrientation; }
  void SetOrientation(int32_t value);
  int32_t PixelsPerInch = 96;
  void Assign(TPersistent* source) override;
  bool SameAs(const TFont& other) const;

 protected:
  std::string ClassName() const override { return "TFont"; }

 private:
  std::string FName;
  int32_t FHeight = -11;
  TColor FColor = clWindowText;
  TFontStyles FStyle;
  int32_t FOrientation = 0;
};

// The face and height new fonts start with (the interface's default font).
const std::string& DefaultFontName();
int32_t DefaultFontHeight();
