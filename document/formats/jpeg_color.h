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

// YCbCr in two steps, for chroma shared by several pixels: the red, green
// and blue terms of each chroma sample, repeated Factor times into Width
// entries of R, G and B (the same terms JPegConvertRow adds) ...
void JPegChromaTerms(const uint8_t* cb, const uint8_t* cr, int32_t factor, int32_t width, int16_t* r,
                     int16_t* g, int16_t* b);
// The same without vector instructions: the reference of the vector form.
void JPegChromaTermsScalar(const uint8_t* cb, const uint8_t* cr, int32_t factor, int32_t width, int16_t* r,
                           int16_t* g, int16_t* b);
// ... and the luma plus those terms, clamped: the same pixels as
// JPegConvertRow of YCbCr. BypassCache writes the row past the caches (for
// pictures far larger than them: no read of the old pixels first); the
// caller then ends the picture with JPegEndBypass.
void JPegConvertLumaRow(const uint8_t* y, const int16_t* r, const int16_t* g, const int16_t* b, int32_t width,
                        TBGRA* out, bool bypassCache = false);
// YCbCr in one pass for chroma shared by no rows: Cb and Cr hold
// ceil(Width / Factor) samples (Factor 1 or 2), each repeated Factor times;
// the same pixels as JPegChromaTerms followed by JPegConvertLumaRow.
void JPegConvertYCbCrRow(const uint8_t* y, const uint8_t* cb, const uint8_t* cr, int32_t factor, int32_t width,
                         TBGRA* out, bool bypassCache = false);
// Grey samples as opaque grey pixels, the same as JPegConvertRow of Grey.
void JPegConvertGreyRow(const uint8_t* grey, int32_t width, TBGRA* out, bool bypassCache = false);
// Makes the rows written past the caches visible to every reader.
void JPegEndBypass();
