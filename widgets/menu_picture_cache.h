#pragma once
// The pictures of command menus: the check and radio marks of checked items
// without a picture, and the menu pictures loaded from the images folder,
// kept until the menus' finalisation.
#include <memory>
#include <string>

class TPixels;
class TPicturePixels;

// 16 x 16, black on opaque white, drawn by combining with the item's face.
extern TPixels* MenuCheckedMark;
extern TPixels* MenuRadioMark;

// ImagesFolder + "Menu\" + Name (a relative picture path such as
// "File\Open.dib"), recoloured to the colour scheme; ".bmp" and ".dib" as the
// program's picture class, ".png" through the PNG reader. Nil when the file
// is missing, of another kind or cannot be read.
TPicturePixels* LoadMenuPicture(const std::string& name);

// LoadMenuPicture in two steps, so that the files can be read on another
// thread: the file's picture as read (nil as above), then on the GUI thread
// recoloured to the scheme and kept (nil stays nil).
std::unique_ptr<TPicturePixels> ReadMenuPicture(const std::string& name);
TPicturePixels* KeepMenuPicture(std::unique_ptr<TPicturePixels> picture);

// Makes the marks and the picture list; the finalisation frees the loaded
// pictures, the list and the marks.
void InitializeMenus();
void FinalizeMenus();
