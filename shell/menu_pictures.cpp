#include "shell/menu_pictures.h"

#include <future>
#include <memory>
#include <stdexcept>
#include <system_error>
#include <vector>

#include "raster/display_pixels.h"
#include "widgets/menu_picture_cache.h"

const char* const MenuPictureNames[MenuPictureCount] = {
    "Animation\\Delete.dib",
    "Animation\\InsertAfter.dib",
    "Animation\\InsertBefore.dib",
    "Animation\\Next.dib",
    "Animation\\PlayBackward.dib",
    "Animation\\PlayForward.dib",
    "Animation\\Prev.dib",
    "Animation\\Stop.dib",
    "Edit\\Copy.dib",
    "Edit\\Cut.dib",
    "Edit\\Paste.dib",
    "Edit\\Redo.dib",
    "Edit\\Undo.dib",
    "File\\Open.dib",
    "File\\Print.dib",
    "File\\Save.dib",
    "File\\SaveExit.dib",
    "Paint\\Acrylic.dib",
    "Paint\\Chalk.dib",
    "Paint\\Charcoal.dib",
    "Paint\\Coloring.dib",
    "Paint\\Tempera.dib",
    "Paint\\Velvane.dib",
    "Paint\\Darken.dib",
    "Paint\\Drawing.dib",
    "Paint\\Edges.dib",
    "Paint\\Eraser.dib",
    "Paint\\Tinterel.dib",
    "Paint\\Marker.dib",
    "Paint\\Lighten.dib",
    "Paint\\OilPastel.dib",
    "Paint\\Pencil.dib",
    "Paint\\Sharpen.dib",
    "Paint\\Smear.dib",
    "Paint\\Soften.dib",
    "Paint\\Spray.dib",
    "Paint\\WaterColor.dib",
    "Paint\\Crayon.dib",
    "Picture\\Clear.dib",
    "Picture\\HotSpot.dib",
    "Picture\\Properties.dib",
    "Shape\\Dots.dib",
    "Shape\\Ellipse.dib",
    "Shape\\EllipseFilled.dib",
    "Shape\\Fill.dib",
    "Shape\\FreeHand.dib",
    "Shape\\Line.dib",
    "Shape\\Polygon.dib",
    "Shape\\PolygonClosed.dib",
    "Shape\\PolygonFilled.dib",
    "Shape\\Rays.dib",
    "Shape\\Rectangle.dib",
    "Shape\\RectangleFilled.dib",
    "Shape\\RegularPolygon.dib",
    "Shape\\RegularPolygonFilled.dib",
    "Shape\\Replace.dib",
    "Shape\\Spline.dib",
    "Shape\\SplineClosed.dib",
    "Shape\\SplineFilled.dib",
    "Shape\\Star.dib",
    "Shape\\StarFilled.dib",
    "Shape\\Text.dib",
    "Tool\\AntiAliasing.dib",
    "Tool\\OnionSkin.dib",
    "Tool\\PickColor.dib",
    "Tool\\Stamps.dib",
    "Tool\\Symmetry.dib",
    "Tool\\SymmetryHorz.dib",
    "Tool\\SymmetrySetup.dib",
    "Tool\\SymmetryVert.dib",
    "Tool\\Zoom.dib",
    "View\\Organizer.dib",
    "View\\Palette.dib",
    "View\\Stamps.dib",
    "View\\ZoomSettings.dib",
};

TPicturePixels* MenuPictures[MenuPictureCount] = {};

TPicturePixels* MenuPicture(const std::string& name) {
  for (size_t i = 0; i < MenuPictureCount; ++i)
    if (name == MenuPictureNames[i]) return MenuPictures[i];
  throw std::logic_error("not a menu picture: " + name);
}

namespace {
using TReadPictures = std::vector<std::unique_ptr<TPicturePixels>>;
std::future<TReadPictures> g_reading;

TReadPictures TakeReadPictures() {
  if (!g_reading.valid()) return {};
  try {
    return g_reading.get();
  } catch (...) {
    // Out of memory on the reader: read here instead.
    return {};
  }
}
}  // namespace

void StartReadingMenuPictures() {
  if (g_reading.valid()) return;
  try {
    g_reading = std::async(std::launch::async, [] {
      TReadPictures pictures(MenuPictureCount);
      for (size_t i = 0; i < MenuPictureCount; ++i) pictures[i] = ReadMenuPicture(MenuPictureNames[i]);
      return pictures;
    });
  } catch (const std::system_error&) {
    // No thread: the initialisation reads them itself.
  }
}

void InitializeMenuPictures() {
  TReadPictures read = TakeReadPictures();
  for (size_t i = 0; i < MenuPictureCount; ++i)
    MenuPictures[i] =
        KeepMenuPicture(i < read.size() ? std::move(read[i]) : ReadMenuPicture(MenuPictureNames[i]));
}

void FinalizeMenuPictures() {
  TakeReadPictures();
  for (TPicturePixels*& picture : MenuPictures) picture = nullptr;
}
