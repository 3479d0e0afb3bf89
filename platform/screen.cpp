// The screen: the forms, the application-wide cursor and the desktop.
#include <algorithm>

#include "platform/exceptions.h"
#include "platform/form_system.h"
#include "platform/forms.h"
#include "platform/window_registry.h"

namespace {

// The shape the application-wide cursor takes for a cursor without a picture.
TCursorShape ApplicationCursorShape(TCursor cursor) {
  // Several cursors share one shape, and one not listed, crDefault included, gives the arrow.
  switch (cursor) {
    case crHourGlass:
    case crSQLWait:
      return TCursorShape::Wait;
    case crAppStart:
      return TCursorShape::Busy;
    case crCross:
      return TCursorShape::Cross;
    case crHandPoint:
      return TCursorShape::PointingHand;
    case crNone:
      return TCursorShape::Blank;
    default:
      return TCursorShape::Arrow;
  }
}

}  // namespace

// --- TScreen ------------------------------------------------------------------------

TScreen::TScreen(TComponent* owner) : TComponent(owner) {}

TScreen::~TScreen() {
  // An override is up exactly while FCursor differs from crDefault, so it is taken back only then.
  if (FCursor != crDefault) FormSystem().RestoreOverrideCursor();
}

void TScreen::SetCursor(TCursor value) {
  if (value == FCursor) return;
  // Read before FCursor changes, to tell whether an override is already up: false going from
  // crDefault to crHourGlass, true going from crHourGlass to crCross. A return to crDefault then
  // restores once.
  bool had = FCursor != crDefault;
  FCursor = value;
  if (value == crDefault) {
    if (had) FormSystem().RestoreOverrideCursor();
    return;
  }
  // The picture registered under this number, if there is one, goes along with the fallback shape;
  // the pointer leads into FCursorImages, not to a copy.
  auto it = FCursorImages.find(value);
  const TCursorImage* image = it == FCursorImages.end() ? nullptr : &it->second;
  FormSystem().ShowOverrideCursor(ApplicationCursorShape(value), image, had);
}

void TScreen::SetCursorImage(TCursor id, const TCursorImage& image) {
  // Four bytes a pixel: 32 by 32 needs at least 4096, and more is accepted. The sides are widened
  // before multiplying so that the product does not overflow 32 bits. A refused picture leaves the
  // map as it was.
  if (image.Width <= 0 || image.Height <= 0 ||
      image.Bits.size() < static_cast<size_t>(image.Width) * static_cast<size_t>(image.Height) * 4)
    throw EInvalidGraphic("Invalid cursor picture");
  FCursorImages[id] = image;
  // Every window, child windows too, takes its cursor afresh the next time
  // it shows one; the one under the pointer does so now.
  for (HWND window : WindowHandles()) FormSystem().RefreshCursor(window);
  ShowCursorUnderPointer();
}

bool TScreen::HasCursor(TCursor id) const { return FCursorImages.count(id) != 0; }

TCustomForm* TScreen::ActiveForm() const { return GetParentForm(FindControl(GetActiveWindow())); }

TWinControl* TScreen::ActiveControl() const { return FindControl(GetFocus()); }

int32_t TScreen::Width() const { return DesktopRect().Width(); }
int32_t TScreen::Height() const { return DesktopRect().Height(); }

TRect TScreen::DesktopRect() const { return FormSystem().DesktopRect(); }

TRect TScreen::WorkAreaRect() const { return FormSystem().WorkAreaRect(); }

TRect TScreen::MonitorWorkAreaAt(const TPoint& point) const { return FormSystem().MonitorWorkAreaAt(point); }

std::vector<std::string> TScreen::Fonts() const {
  // Sorted by byte value, so capitals come before small letters: "Zapf" before "arial".
  std::vector<std::string> list = FormSystem().FontFamilies();
  std::sort(list.begin(), list.end());
  return list;
}

void TScreen::AddForm(TCustomForm* form) {
  // Adding a form twice keeps its first place in the list.
  if (std::find(FForms.begin(), FForms.end(), form) == FForms.end()) FForms.push_back(form);
}

void TScreen::RemoveForm(TCustomForm* form) {
  // A form that is not listed is ignored; a listed one is only dropped from the list, not deleted.
  auto it = std::find(FForms.begin(), FForms.end(), form);
  if (it != FForms.end()) FForms.erase(it);
}
