#pragma once
// The reference libraries reading back what an encoder wrote, for the
// encoder pairs' checks: every GIF frame composed as a viewer shows it, a PNG
// as 8-bit blue-green-red-alpha rows, a JPEG as red-green-blue rows. Each
// answers false when the library refuses the file.
#include <gif_lib.h>
#include <png.h>
// clang-format off
#include <cstdio>
#include <jpeglib.h>
// clang-format on

#include <algorithm>
#include <csetjmp>
#include <cstdint>
#include <cstring>
#include <vector>

namespace reference_decoders {

using Bytes = std::vector<uint8_t>;

struct TMemoryReader {
  const Bytes* File;
  size_t Pos;
};

inline int ReadGifBytes(GifFileType* gif, GifByteType* data, int size) {
  auto* r = static_cast<TMemoryReader*>(gif->UserData);
  const size_t n = std::min(size_t(size), r->File->size() - r->Pos);
  std::memcpy(data, r->File->data() + r->Pos, n);
  r->Pos += n;
  return int(n);
}

// giflib's frames, each composed with the disposal of the one before it into
// a screen of 0xAARRGGBB values (top row first; 0 where nothing was drawn).
inline bool DecodeGifFrames(const Bytes& file, int& width, int& height,
                            std::vector<std::vector<uint32_t>>& frames) {
  frames.clear();
  TMemoryReader reader{&file, 0};
  int error = 0;
  GifFileType* gif = DGifOpen(&reader, ReadGifBytes, &error);
  if (!gif) return false;
  if (DGifSlurp(gif) != GIF_OK) {
    DGifCloseFile(gif, &error);
    return false;
  }
  width = gif->SWidth, height = gif->SHeight;
  std::vector<uint32_t> screen(size_t(width) * size_t(height), 0), saved;
  for (int f = 0; f < gif->ImageCount; ++f) {
    const SavedImage& image = gif->SavedImages[f];
    GraphicsControlBlock gcb{};
    gcb.TransparentColor = NO_TRANSPARENT_COLOR;
    DGifSavedExtensionToGCB(gif, f, &gcb);
    const GifImageDesc& d = image.ImageDesc;
    const ColorMapObject* map = d.ColorMap ? d.ColorMap : gif->SColorMap;
    if (gcb.DisposalMode == DISPOSE_PREVIOUS) saved = screen;
    for (int y = 0; y < d.Height && d.Top + y < height; ++y)
      for (int x = 0; x < d.Width && d.Left + x < width; ++x) {
        const int i = image.RasterBits[size_t(y) * size_t(d.Width) + size_t(x)];
        if (i == gcb.TransparentColor || !map || i >= map->ColorCount) continue;
        const GifColorType& c = map->Colors[i];
        screen[size_t(d.Top + y) * size_t(width) + size_t(d.Left + x)] =
            0xFF000000u | uint32_t(c.Red) << 16 | uint32_t(c.Green) << 8 | c.Blue;
      }
    frames.push_back(screen);
    if (gcb.DisposalMode == DISPOSE_BACKGROUND) {
      for (int y = d.Top; y < std::min(d.Top + d.Height, height); ++y)
        for (int x = d.Left; x < std::min(d.Left + d.Width, width); ++x) screen[size_t(y) * size_t(width) + size_t(x)] = 0;
    } else if (gcb.DisposalMode == DISPOSE_PREVIOUS) {
      screen = saved;
    }
  }
  DGifCloseFile(gif, &error);
  return true;
}

inline void ReadPngBytes(png_structp p, png_bytep data, png_size_t size) {
  auto* r = static_cast<TMemoryReader*>(png_get_io_ptr(p));
  if (r->Pos + size > r->File->size()) png_error(p, "end of data");
  std::memcpy(data, r->File->data() + r->Pos, size);
  r->Pos += size;
}

// libpng's rows as 8-bit blue, green, red and alpha, top row first.
inline bool DecodePngBgra(const Bytes& file, int& width, int& height, Bytes& pixels) {
  TMemoryReader reader{&file, 0};
  png_structp p = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(p);
  if (setjmp(png_jmpbuf(p))) {
    png_destroy_read_struct(&p, &info, nullptr);
    return false;
  }
  png_set_read_fn(p, &reader, ReadPngBytes);
  png_read_info(p, info);
  png_set_expand(p);
  png_set_strip_16(p);
  png_set_gray_to_rgb(p);
  png_set_add_alpha(p, 0xFF, PNG_FILLER_AFTER);
  png_set_bgr(p);
  png_set_interlace_handling(p);
  png_read_update_info(p, info);
  width = int(png_get_image_width(p, info)), height = int(png_get_image_height(p, info));
  pixels.assign(size_t(width) * size_t(height) * 4, 0);
  std::vector<png_bytep> rows(static_cast<size_t>(height));
  for (int y = 0; y < height; ++y) rows[size_t(y)] = pixels.data() + size_t(y) * size_t(width) * 4;
  png_read_image(p, rows.data());
  png_read_end(p, nullptr);
  png_destroy_read_struct(&p, &info, nullptr);
  return true;
}

struct TJpegError {
  jpeg_error_mgr Manager;
  std::jmp_buf Jump;
};

// libjpeg-turbo's pixels as red, green and blue, top row first.
inline bool DecodeJpegRgb(const Bytes& file, int& width, int& height, Bytes& pixels) {
  jpeg_decompress_struct d;
  TJpegError error;
  d.err = jpeg_std_error(&error.Manager);
  error.Manager.error_exit = [](j_common_ptr c) { std::longjmp(reinterpret_cast<TJpegError*>(c->err)->Jump, 1); };
  jpeg_create_decompress(&d);
  if (setjmp(error.Jump)) {
    jpeg_destroy_decompress(&d);
    return false;
  }
  jpeg_mem_src(&d, file.data(), static_cast<unsigned long>(file.size()));
  jpeg_read_header(&d, TRUE);
  d.out_color_space = JCS_RGB;
  jpeg_start_decompress(&d);
  width = int(d.output_width), height = int(d.output_height);
  pixels.assign(size_t(width) * size_t(height) * 3, 0);
  while (d.output_scanline < d.output_height) {
    JSAMPROW row = pixels.data() + size_t(d.output_scanline) * size_t(width) * 3;
    jpeg_read_scanlines(&d, &row, 1);
  }
  jpeg_finish_decompress(&d);
  jpeg_destroy_decompress(&d);
  return true;
}

}  // namespace reference_decoders
