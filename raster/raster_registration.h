#pragma once
// Start and end of the picture unit: its lookup tables and the picture file
// types it registers with TPicture ("dib" and "bmp" as TPicturePixels).
void InitializePixelsUnit();
// Unregisters TPixels and every class derived from it.
void FinalizePixelsUnit();
