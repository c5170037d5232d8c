/*
 * Draws one small gradient twice, as a PNG assembled by hand over zlib and as a JPEG encoded by
 * libjpeg into memory. Both take their red and green from the same formula and hold blue at 128,
 * then return the finished file's bytes in a string.
 */
#include "image_fixtures.h"

#include <jpeglib.h>
#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <vector>

namespace pelmar::testing {

namespace {
void put_u32(std::string& out, uint32_t v) {
  for (int shift : {24, 16, 8, 0}) out.push_back(char((v >> shift) & 0xff));
}

// The length counts the data alone, while the CRC covers the four type letters and the data.
void chunk(std::string& out, const char* type, const std::string& data) {
  put_u32(out, uint32_t(data.size()));
  std::string typed = std::string(type, 4) + data;
  out += typed;
  put_u32(out, uint32_t(crc32(0, reinterpret_cast<const Bytef*>(typed.data()), uInt(typed.size()))));
}

// Wraps at 256: x = 40, y = 0 gives 280, kept as 24.
uint8_t shade(int x, int y) { return uint8_t((x * 7 + y * 3) & 0xff); }
}  // namespace

std::string png_image(int width, int height) {
  std::string raw;
  for (int y = 0; y < height; ++y) {
    raw.push_back(0);  // no filter
    for (int x = 0; x < width; ++x) raw += {char(shade(x, y)), char(shade(y, x)), char(128)};
  }
  // The worst-case size is reserved first; compress() then writes the real one into `size`, and
  // the string is cut to it.
  uLongf size = compressBound(uLong(raw.size()));
  std::string packed(size, '\0');
  compress(reinterpret_cast<Bytef*>(packed.data()), &size, reinterpret_cast<const Bytef*>(raw.data()),
           uLong(raw.size()));
  packed.resize(size);
  std::string header;
  put_u32(header, uint32_t(width));
  put_u32(header, uint32_t(height));
  header += {8, 2, 0, 0, 0};  // 8 bits, RGB
  std::string out = "\x89PNG\r\n\x1a\n";
  chunk(out, "IHDR", header);
  chunk(out, "IDAT", packed);
  chunk(out, "IEND", "");
  return out;
}

std::string jpeg_image(int width, int height) {
  jpeg_compress_struct c{};
  jpeg_error_mgr err{};
  c.err = jpeg_std_error(&err);
  jpeg_create_compress(&c);
  // Null and zero make libjpeg allocate the buffer itself, so it is freed here, after the copy.
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&c, &buffer, &size);
  c.image_width = JDIMENSION(width);
  c.image_height = JDIMENSION(height);
  c.input_components = 3;
  c.in_color_space = JCS_RGB;
  jpeg_set_defaults(&c);
  jpeg_start_compress(&c, TRUE);
  std::vector<unsigned char> row(size_t(width) * 3);
  while (c.next_scanline < c.image_height) {
    const int y = int(c.next_scanline);
    for (int x = 0; x < width; ++x) {
      row[size_t(x) * 3] = shade(x, y);
      row[size_t(x) * 3 + 1] = shade(y, x);
      row[size_t(x) * 3 + 2] = 128;
    }
    JSAMPROW rows[] = {row.data()};
    jpeg_write_scanlines(&c, rows, 1);
  }
  jpeg_finish_compress(&c);
  // `size` is final only once jpeg_finish_compress has flushed the output.
  std::string out(reinterpret_cast<char*>(buffer), size);
  jpeg_destroy_compress(&c);
  free(buffer);
  return out;
}

}  // namespace pelmar::testing
