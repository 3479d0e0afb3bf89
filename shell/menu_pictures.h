#pragma once
// The pictures beside the commands of the main and context menus: one set of
// files under the images folder's "Menu" folder, loaded once before any menu
// is made. A missing or unreadable file leaves its picture nil, and the menus
// show the command without one. The pictures belong to the menu picture
// cache (widgets/menu_picture_cache.h); these are references only.
#include <cstddef>
#include <string>

class TPicturePixels;

constexpr size_t MenuPictureCount = 75;
// The files, relative to the menu picture folder, in loading order.
extern const char* const MenuPictureNames[MenuPictureCount];
extern TPicturePixels* MenuPictures[MenuPictureCount];

// The picture loaded for one of MenuPictureNames (nil when its file was
// missing). A name not in the list is a mistake of the caller: it raises.
TPicturePixels* MenuPicture(const std::string& name);

// Reads the files on a thread of its own (from the images folder the
// settings chose), while the units before the menus start; the
// initialisation then takes them, recoloured on the calling thread as a load
// there would have made them.
void StartReadingMenuPictures();
void InitializeMenuPictures();
void FinalizeMenuPictures();
