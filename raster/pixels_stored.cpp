// TPixels's stored-form overrides: they forward to TPixelsStoredForms
// (raster/pixels_stored_forms.cpp), which holds the BMP, DIB and clipboard forms.
#include "raster/pixels.h"
#include "raster/pixels_stored_forms.h"

void TPixels::LoadFromStream(TStream& stream) { TPixelsStoredForms::LoadFromStream(*this, stream); }

void TPixels::SaveToStream(TStream& stream) { TPixelsStoredForms::SaveToStream(*this, stream); }
