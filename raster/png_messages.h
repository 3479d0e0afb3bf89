#pragma once
// The PNG unit's own message table: the texts its errors carry, and the
// texts of zlib's result codes that decompression errors quote.
#include <string>

extern const char* const EPngInvalidCRCText;            // a chunk's CRC does not match
extern const char* const EPNGInvalidIHDRText;           // header chunk shorter than 13 bytes
extern const char* const EPNGZLIBDataErrorText;         // "Could not decompress the image: %."
extern const char* const EPNGInvalidPaletteText;        // palette or transparency data of a wrong size
extern const char* const EPNGInvalidFileHeaderText;     // "Invalid PNG structure."
extern const char* const EPNGIHDRNotFirstText;          // the same text, for a first chunk that is not IHDR
extern const char* const EPNGNotExistsText;             // "PNG Header chunk is missing."
extern const char* const EPNGSizeExceedsText;           // width or height above 65535
extern const char* const EPNGUnknownCompressionText;    // compression method not 0
extern const char* const EPNGUnknownInterlaceText;      // interlace method not 0 or 1
extern const char* const EPNGCannotAssignChunkText;     // chunks of different classes assigned
extern const char* const EPNGUnexpectedEndText;         // the same text as the structure error
extern const char* const EPNGNoImageDataText;           // no image data chunk
extern const char* const EPNGCannotChangeSizeText;      // "Unsupported PNG operation (%)."
extern const char* const EPNGUnknownCriticalChunkText;  // an unknown critical chunk
extern const char* const EPNGUnsupportedFormatText;     // a colour type and bit depth without stored form
extern const char* const EPNGTooLargeText;
extern const char* const EPNGDataTooShortText;  // compressed data that cannot cover the picture // a picture
                                                // too large to be kept in memory

// The text of a zlib result code (-6 to 2), as the decompression error quotes
// it: "PNGZLib: data error (-3)"; other codes give "(code)".
std::string PNGZLibMessage(int code);
