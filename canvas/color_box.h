#pragma once
// TColorBox: the program's square colour picker, 128 x 128 pixels, showing
// one of three faces: a 16 x 16 palette grid, the RGB cube as a hexagon with
// handles for the channels, or a hue ring around a saturation-value triangle.
// The left button picks and drags on every face. Which face all boxes show is
// one setting, kept by the single TColorBoxList, which also holds the default
// palette and the list of live boxes.
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/changes.h"
#include "foundation/rgba_colors.h"
#include "platform/method.h"
#include "widgets/widget.h"

class TPixels;

enum TColorModel : uint8_t { cmPalette = 0, cmRGB = 1, cmHSV = 2 };

// The side of a colour box's face.
constexpr int32_t ColorBoxFaceSize = 128;

// Its methods are also in color_box_faces.cpp and color_box_picking.cpp.
class TColorBox : public TWidget {
 public:
  // Registers with ColorBoxList and takes its model; starts opaque red.
  explicit TColorBox(TComponent* owner);
  static const TControlClass Class;
  // Unregisters while ColorBoxList still exists.
  ~TColorBox() override;

  // Nothing when red, green and blue are the same (alpha is ignored).
  void SetColor(TRGBA value);
  // Nothing when hue, saturation and value are the same.
  void SetColorHSV(THSVA value);
  // Marks a palette cell and takes its colour; a negative index only clears the mark.
  void SelectPaletteIndex(int32_t index);
  // Switches the face; the colour stays, so OnChange does not fire.
  void SetModel(TColorModel value);

  void PaintClient(TPixels* pixels) override;
  bool GetPreferredSize(int32_t& width, int32_t& height) override;
  // Fires OnChange; TEditorColorBox sends the colour to the editor instead.
  virtual void DoChange();

  void MouseDown(TMouseButton button, TShiftState shift, int32_t x, int32_t y) override;
  void MouseMove(TShiftState shift, int32_t x, int32_t y) override;
  void MouseUp(TMouseButton button, TShiftState shift, int32_t x, int32_t y) override;

  // ---- Fields, read directly ----
  int32_t PaletteIndex = -1;  // the marked cell 0..255 on the palette face, else -1
  TRGBA ColorRGB{};           // alpha always 255
  THSVA ColorHSV{};           // the same colour; alpha always 255
  TColorModel Model = cmHSV;
  uint8_t RGBHandle = 0;          // dragged part of the RGB face: 0 none, 1..3 axes, 4..6 faces, 7 the point
  uint8_t HSVPart = 0;            // dragged part of the HSV face: 0 none, 1 ring, 2 triangle
  std::unique_ptr<TPixels> Face;  // the face with the marks of the colour
  bool FaceValid = false;
  TNotifyEvent OnChange;

 protected:
  std::string ClassName() const override { return "TColorBox"; }

 private:
  void Changed();
  void UpdateFace();
  void PaintPaletteFace();
  void PaintRGBFace();
  void PaintHSVFace();
  void PaletteMouseDown(int32_t x, int32_t y);
  void PaletteMouseMove(int32_t x, int32_t y);
  void RGBMouseDown(int32_t x, int32_t y);
  void RGBMouseMove(int32_t x, int32_t y);
  void HSVMouseDown(int32_t x, int32_t y);
  void HSVMouseMove(int32_t x, int32_t y);
  // The colour the triangle gives at face point (X, Y) into S and V; false
  // (nothing changes) when Limited and the point lies well outside.
  bool TriangleColor(int32_t x, int32_t y, bool limited, uint8_t& s, uint8_t& v) const;
};

// Change flags of TColorBoxList::Changes.
enum : int32_t { cbBoxes = int32_t(0xFFFF0000u), cbModel = 0x000000FF };

class TColorBoxList : public TObject {
 public:
  TColorBoxList();
  ~TColorBoxList() override;
  TColorBoxList(const TColorBoxList&) = delete;
  TColorBoxList& operator=(const TColorBoxList&) = delete;

  void Add(TColorBox* box);
  void Remove(TColorBox* box);
  int32_t Count() const { return static_cast<int32_t>(Boxes.size()); }
  TColorBox* GetBox(int32_t index) const { return Boxes[size_t(index)]; }
  // Switches every registered box, in list order.
  void SetModel(TColorModel value);

  std::vector<TColorBox*> Boxes;  // not owned
  TColorModel Model = cmHSV;
  std::array<TRGBA, 256> Palette{};  // index = row * 16 + column
  std::unique_ptr<TChanges> Changes;
};

// The first palette index with the colour's red, green and blue; -1 when none.
int32_t FindPaletteIndex(TRGBA color);

// One corner of the RGB hexagon: offset from the face centre and its colour.
struct TColorCorner {
  int32_t X = 0;
  int32_t Y = 0;
  TRGBA Color{};
};
// The six corners clockwise from the top: red, yellow, green, cyan, blue, magenta.
extern std::array<TColorCorner, 6> RGBHexagon;

// Made when the unit starts, freed when it ends.
extern TColorBoxList* ColorBoxList;
void InitializeColorBoxes();
// Frees the shared face pictures, then ColorBoxList.
void FinalizeColorBoxes();
