// "Zoom|", "OnionSkin|", the colour models, "Color|PickColor" and
// "Transparency|": toggles over the drawing area, the colour boxes and the
// editor's colour, each ticked from the state it changes.
#include <cstdint>

#include "brushes/editor.h"
#include "canvas/area.h"
#include "canvas/color_box.h"
#include "canvas/document_container.h"
#include "canvas/task.h"
#include "shell/commands.h"
#include "shell/view_command_parts.h"

namespace {

// The area's setter takes zoom, grid and transparency together, so the two flags are read back and
// passed on unchanged.
void SetZoom(int32_t zoom) {
  if (Area) Area->SetZoom(zoom, Area->IsGrid, Area->IsTransparent);
}

// Without an area the zoom counts as 100, which ticks ZoomNormal and leaves the fixed levels
// unticked.
int32_t CurrentZoom() { return Area ? Area->Zoom : 100; }

// One of the fixed levels: there and back to 100 percent.
void InstallZoomLevel(TCommands& set, TCommand* command, int32_t zoom) {
  // For the 200 command, a zoom of 400 becomes 200, and a zoom of 200 goes back to 100.
  set.Route(
      command, [zoom](TCommand*, TObject*) { SetZoom(CurrentZoom() == zoom ? 100 : zoom); },
      [zoom](TCommand* c) { c->SetChecked(CurrentZoom() == zoom); });
}

// 100 percent and the zoom used last, both ways.
void ToggleNormalZoom() {
  if (Area) SetZoom(Area->Zoom == 100 ? Area->LastZoom : 100);
}

TOnionSkins OnionSkins() { return Area ? Area->OnionSkins : 0; }

void SetOnionSkins(TOnionSkins value) {
  if (Area) Area->SetOnionSkins(value);
}

// The two previous-frame skins are one choice of three: none, the previous
// frame, or the two before. Low is the choice this command stands for.
void InstallPreviousSkins(TCommands& set, TCommand* command, TOnionSkins low) {
  // Both bits have to be compared at once. Two frames back sets osPrev as well, so a test of that
  // bit alone would tick both commands.
  constexpr TOnionSkins lowMask = osPrevTwo | osPrev;
  set.Route(
      command,
      [low](TCommand*, TObject*) {
        const TOnionSkins skins = OnionSkins();
        // Bits outside the mask, such as a next-frame skin, survive the change. With both previous
        // bits set, the osPrev command finds a different choice and leaves osPrev alone; run
        // again, it finds its own choice and clears it.
        const TOnionSkins kept = skins & ~lowMask;
        SetOnionSkins((skins & lowMask) == low ? kept : TOnionSkins(kept | low));
      },
      [low](TCommand* c) { c->SetChecked((OnionSkins() & lowMask) == low); });
}

// This is a choice, not a toggle: running the command of the current model sets the same model
// again.
void InstallColorModel(TCommands& set, TCommand* command, TColorModel model) {
  set.Route(
      command,
      [model](TCommand*, TObject*) {
        if (ColorBoxList) ColorBoxList->SetModel(model);
      },
      [model](TCommand* c) { c->SetChecked(ColorBoxList && ColorBoxList->Model == model); });
}

// The current colour with another alpha, kept in the form it was set in.
void SetColorAlpha(uint8_t alpha) {
  if (!Editor) return;
  // Each form is changed through its own setter, so an HSV colour does not pass through RGB and
  // back just to get a new alpha.
  if (!Editor->IsColorHSV) {
    TRGBA color = Editor->Color;
    color.A = alpha;
    Editor->SetColor(color);
  } else {
    THSVA color = Editor->ColorHSV;
    color.A = alpha;
    Editor->SetColorHSV(color);
  }
}

void InstallTransparency(TCommands& set, TCommand* command, uint8_t alpha) {
  // The tick reads the alpha of Color even when the colour was set as HSV, and wants an exact
  // match: an alpha of 128 ticks none of the four commands.
  set.Route(
      command, [alpha](TCommand*, TObject*) { SetColorAlpha(alpha); },
      [alpha](TCommand* c) { c->SetChecked(Editor && Editor->Color.A == alpha); });
}

}  // namespace

void InstallZoomOnionSkinRoutines(TCommands& set) {
  // ZoomNormal and ZoomToggle run the same action and differ only in their tick: one shows that
  // the zoom is 100, the other that it is not.
  set.Route(
      set.ZoomNormal, [](TCommand*, TObject*) { ToggleNormalZoom(); },
      [](TCommand* c) { c->SetChecked(CurrentZoom() == 100); });
  set.Route(
      set.ZoomToggle, [](TCommand*, TObject*) { ToggleNormalZoom(); },
      [](TCommand* c) { c->SetChecked(CurrentZoom() != 100); });
  InstallZoomLevel(set, set.Zoom50, 50);
  InstallZoomLevel(set, set.Zoom200, 200);
  InstallZoomLevel(set, set.Zoom400, 400);
  InstallZoomLevel(set, set.Zoom800, 800);
  InstallZoomLevel(set, set.Zoom1600, 1600);
  set.Route(
      set.ZoomIn,
      [](TCommand*, TObject*) {
        if (Area) SetZoom(Area->NextZoom(+1));
      },
      [](TCommand* c) {
        // Above 100 ZoomIn is ticked, below 100 ZoomOut, and at exactly 100 neither. Each is
        // disabled once its own limit is reached.
        c->SetChecked(CurrentZoom() > 100);
        c->SetEnabled(CurrentZoom() < MaxZoom);
      });
  set.Route(
      set.ZoomOut,
      [](TCommand*, TObject*) {
        if (Area) SetZoom(Area->NextZoom(-1));
      },
      [](TCommand* c) {
        c->SetChecked(CurrentZoom() < 100);
        c->SetEnabled(CurrentZoom() > MinZoom);
      });
  set.Route(
      set.ZoomGrid,
      [](TCommand*, TObject*) {
        if (Area) Area->SetZoom(Area->Zoom, !Area->IsGrid, Area->IsTransparent);
      },
      [](TCommand* c) { c->SetChecked(Area && Area->IsGrid); });
  set.Route(
      set.ZoomTransparent,
      [](TCommand*, TObject*) {
        if (Area) Area->SetZoom(Area->Zoom, Area->IsGrid, !Area->IsTransparent);
      },
      [](TCommand* c) { c->SetChecked(Area && Area->IsTransparent); });

  // The exclusive or flips the next-frame bit alone and keeps the previous-frame choice.
  set.Route(
      set.OnionSkinNext, [](TCommand*, TObject*) { SetOnionSkins(TOnionSkins(OnionSkins() ^ osNext)); },
      [](TCommand* c) { c->SetChecked((OnionSkins() & osNext) != 0); });
  InstallPreviousSkins(set, set.OnionSkinPrev, osPrev);
  InstallPreviousSkins(set, set.OnionSkinPrevTwo, osPrevTwo | osPrev);
  set.Route(
      set.OnionSkinToggle,
      [](TCommand*, TObject*) {
        // Any skin showing turns them all off; with none showing, the area's remembered set comes
        // back.
        if (Area) SetOnionSkins(Area->OnionSkins != 0 ? 0 : Area->LastOnionSkins);
      },
      [](TCommand* c) { c->SetChecked(OnionSkins() != 0); });
}

void InstallColorRoutines(TCommands& set) {
  InstallColorModel(set, set.ColorHSV, cmHSV);
  InstallColorModel(set, set.ColorRGB, cmRGB);
  InstallColorModel(set, set.ColorPalette, cmPalette);
  set.Route(
      set.ColorPickColor,
      [](TCommand*, TObject*) {
        if (!Area || !PickColorTask) return;
        // Picking is left for the last shape task, so a second press returns to drawing.
        Area->SetTask(PickColorTask->IsCurrent ? Area->LastShapeTask : PickColorTask);
      },
      [](TCommand* c) { c->SetChecked(PickColorTask && PickColorTask->IsCurrent); });
  // The names give transparency, the numbers opacity, rounded down: 25 percent transparent is 255
  // * 0.75 = 191.25, so 191.
  InstallTransparency(set, set.Transparency0, 255);
  InstallTransparency(set, set.Transparency25, 191);
  InstallTransparency(set, set.Transparency50, 127);
  InstallTransparency(set, set.Transparency75, 63);
}
