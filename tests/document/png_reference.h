#pragma once
// PNG files read by libpng, the independent decoder the picture tests
// compare against.
#include <png.h>

#include <cstdint>
#include <filesystem>
#include <vector>

namespace png_reference {

// The picture as top-down rows in Format (PNG_FORMAT_RGBA, PNG_FORMAT_BGRA,
// ...); HasAlpha, when given, tells whether the file itself stores alpha.
inline bool ReadPNG(const std::filesystem::path& path, uint32_t format, std::vector<uint8_t>& pixels,
                    int& width, int& height, bool* hasAlpha = nullptr) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
  if (hasAlpha) *hasAlpha = (image.format & PNG_FORMAT_FLAG_ALPHA) != 0;
  image.format = format;
  pixels.resize(PNG_IMAGE_SIZE(image));
  width = int(image.width), height = int(image.height);
  return png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr) != 0;
}

}  // namespace png_reference
