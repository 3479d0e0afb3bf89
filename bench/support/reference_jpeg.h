#pragma once
// The JPEG files the benchmarks decode, written by libjpeg at quality 90 from
// red-green-blue rows, so that every benchmark's file comes from one encoder
// set-up.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

// jpeglib.h needs size_t and FILE declared first.
#include <jpeglib.h>

// What differs between the files: luma sampling (chroma 1 x 1; 0 x 0 for a
// grey file), progressive scans and restart markers every RestartRows block
// rows (0 for none). The defaults are libjpeg's: baseline 4:2:0.
struct TReferenceJpeg {
  int LumaH = 2, LumaV = 2;
  bool Progressive = false;
  int RestartRows = 0;
};

// A Width x Height file; Row(y) gives the 3 * Width bytes of row y, read
// before the next call.
inline std::vector<uint8_t> EncodeReferenceJpeg(int width, int height,
                                                const std::function<const uint8_t*(int)>& row,
                                                const TReferenceJpeg& kind = {}) {
  jpeg_compress_struct c;
  jpeg_error_mgr err;
  c.err = jpeg_std_error(&err);
  jpeg_create_compress(&c);
  unsigned char* out = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&c, &out, &size);
  c.image_width = JDIMENSION(width);
  c.image_height = JDIMENSION(height);
  c.input_components = 3;
  c.in_color_space = JCS_RGB;
  jpeg_set_defaults(&c);
  jpeg_set_quality(&c, 90, TRUE);
  if (kind.LumaH == 0) {
    jpeg_set_colorspace(&c, JCS_GRAYSCALE);
  } else {
    c.comp_info[0].h_samp_factor = kind.LumaH;
    c.comp_info[0].v_samp_factor = kind.LumaV;
  }
  c.restart_in_rows = kind.RestartRows;
  if (kind.Progressive) jpeg_simple_progression(&c);
  jpeg_start_compress(&c, TRUE);
  while (c.next_scanline < c.image_height) {
    JSAMPROW line = const_cast<uint8_t*>(row(int(c.next_scanline)));
    jpeg_write_scanlines(&c, &line, 1);
  }
  jpeg_finish_compress(&c);
  jpeg_destroy_compress(&c);
  std::vector<uint8_t> file(out, out + size);
  std::free(out);
  return file;
}
