#pragma once
// Upsampling and colour conversion of decoded JPEG rows into picture rows.
#include <cstdint>

struct TBGRA;

// How the component samples of a picture become red, green and blue.
enum class TJPegColorSpace : uint8_t { Grey, RGB, YCbCr, YCCK, CMYK };

// Repeats each of the first ceil(Width / Factor) samples of Source Factor
// times into Dest (Width samples).
void JPegUpsampleRow(const uint8_t* source, int32_t factor, int32_t width, uint8_t* dest);

// Converts Width pixels whose component samples are in Rows[0..] into
// opaque picture pixels.
void JPegConvertRow(TJPegColorSpace space, const uint8_t* const* rows, int32_t width, TBGRA* out);
