/*
 * Fills an array of menu pictures that runs parallel to a fixed table of file names, with an
 * optional thread reading ahead. The reader and the initialisation draw file numbers from one
 * atomic counter, and the results are used only after the reader has been joined. The calls belong
 * in the order start, initialise, finalise, and on one thread, since the pointer to the shared
 * state has no lock. Without a start, the initialisation reads every file itself.
 */
#include "shell/menu_pictures.h"

#include <atomic>
#include <memory>
#include <stdexcept>
#include <system_error>
#include <thread>
#include <utility>

#include "raster/display_pixels.h"
#include "widgets/menu_picture_cache.h"

// Entry i names the file of MenuPictures[i]. An entry too many does not compile; one too few would
// leave a null name, which the comparison in MenuPicture cannot take.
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
  // The match is exact, including case and the single backslash that "\\" stands for.
  for (size_t i = 0; i < MenuPictureCount; ++i)
    if (name == MenuPictureNames[i]) return MenuPictures[i];
  throw std::logic_error("not a menu picture: " + name);
}

namespace {
// The files shared between the reader and the initialisation: each takes the
// next file nobody has taken, so that an initialisation reaching them before
// the reader is done (a machine with no core to spare) reads the rest itself
// and waits for one file at most.
struct TReadAhead {
  std::unique_ptr<TPicturePixels> Pictures[MenuPictureCount];
  // Tells a file that was read but gave no picture (true, with a null pointer) from one whose
  // reading threw (false).
  bool Read[MenuPictureCount] = {};
  std::atomic<size_t> Next{0};
  std::thread Reader;

  void ReadUntaken() {
    // fetch_add gives each number to one thread only. With 75 files the numbers 0 to 74 are work,
    // and a thread that draws 75 or more stops.
    for (size_t i; (i = Next.fetch_add(1)) < MenuPictureCount;) {
      Pictures[i] = ReadMenuPicture(MenuPictureNames[i]);
      // Set last: if the read throws, the number is used up but the flag stays false, and
      // InitializeMenuPictures reads that file again.
      Read[i] = true;
    }
  }
};
TReadAhead* g_ahead = nullptr;

// The files, every one of them read once the reader has ended.
std::unique_ptr<TReadAhead> FinishReading() {
  // Taking the pointer out first makes a second call return null, and the state is freed even when
  // an exception leaves.
  std::unique_ptr<TReadAhead> ahead(std::exchange(g_ahead, nullptr));
  if (!ahead) return nullptr;
  try {
    ahead->ReadUntaken();
  } catch (...) {
    // The reader still works on this object, and destroying a joinable std::thread ends the
    // program, so it is joined before the exception goes on.
    if (ahead->Reader.joinable()) ahead->Reader.join();
    throw;
  }
  if (ahead->Reader.joinable()) ahead->Reader.join();
  return ahead;
}
}  // namespace

void StartReadingMenuPictures() {
  if (g_ahead) return;
  g_ahead = new TReadAhead();
  try {
    // The pointer is captured by value because FinishReading clears g_ahead while the thread may
    // still run.
    g_ahead->Reader = std::thread([ahead = g_ahead] {
      try {
        ahead->ReadUntaken();
      } catch (...) {
        // Out of memory: the file it had is read again by the initialisation.
      }
    });
  } catch (const std::system_error&) {
    // No thread: the initialisation reads them all.
  }
}

void InitializeMenuPictures() {
  std::unique_ptr<TReadAhead> ahead = FinishReading();
  for (size_t i = 0; i < MenuPictureCount; ++i)
    MenuPictures[i] = KeepMenuPicture(ahead && ahead->Read[i] ? std::move(ahead->Pictures[i])
                                                               : ReadMenuPicture(MenuPictureNames[i]));
}

void FinalizeMenuPictures() {
  // Ends a read-ahead that no initialisation took, so that no reader outlives this call; its
  // pictures are dropped.
  FinishReading();
  for (TPicturePixels*& picture : MenuPictures) picture = nullptr;
}
