/*
 * Supplies the texts for errors of the PNG code and puts zlib result codes into words. The reader
 * passes one of these constants to Fail or RaiseError, and for inflate errors adds the result of
 * PNGZLibMessage as the detail. No state is kept, so calls need no order. The include matters to
 * the definitions too: a const pointer at namespace scope has internal linkage unless an extern
 * declaration comes first.
 */
#include "raster/png_messages.h"

const char* const EPngInvalidCRCText = "PNG image has not valid CRC.";
const char* const EPNGInvalidIHDRText = "Unsupported PNG Header.";
const char* const EPNGZLIBDataErrorText = "Could not decompress the image: %.";
const char* const EPNGInvalidPaletteText = "PNG image has an invalid palette.";
// Four constants carry this same text, so the message alone does not tell which check failed.
const char* const EPNGInvalidFileHeaderText = "Invalid PNG structure.";
const char* const EPNGIHDRNotFirstText = "Invalid PNG structure.";
const char* const EPNGNotExistsText = "PNG Header chunk is missing.";
const char* const EPNGSizeExceedsText = "PNG image exceeds maximum sizes (65535x65535).";
const char* const EPNGUnknownCompressionText = "Unknown PNG compression.";
const char* const EPNGUnknownInterlaceText = "Unknown PNG interlace scheme.";
const char* const EPNGCannotAssignChunkText = "Inavalid assigning of PNG chunks.";
const char* const EPNGUnexpectedEndText = "Invalid PNG structure.";
const char* const EPNGNoImageDataText = "Invalid PNG structure.";
const char* const EPNGCannotChangeSizeText = "Unsupported PNG operation (%).";
const char* const EPNGUnknownCriticalChunkText = "Unsupporterd PNG file structure.";
const char* const EPNGUnsupportedFormatText = "Unsupported PNG colour type and bit depth.";
const char* const EPNGTooLargeText = "PNG image is too large to be kept in memory.";
const char* const EPNGDataTooShortText =
    "PNG image data is far too short for the picture size in its header.";

std::string PNGZLibMessage(int code) {
  // Stays null for a code without a name, 0 among them, which then gives just "(0)".
  const char* name = nullptr;
  switch (code) {
    case -6:
      name = "incompatible version";
      break;
    case -5:
      name = "buffer error";
      break;
    case -4:
      name = "insufficient memory";
      break;
    case -3:
      name = "data error";
      break;
    case -2:
      name = "stream error";
      break;
    case -1:
      name = "file error";
      break;
    case 1:
      name = "stream end";
      break;
    case 2:
      name = "need dictionary";
      break;
    default:
      break;
  }
  std::string number = "(" + std::to_string(code) + ")";
  return name ? std::string("PNGZLib: ") + name + " " + number : number;
}
