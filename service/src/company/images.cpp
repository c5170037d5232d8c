#include "company/images.h"

#include <png.h>

#include <csetjmp>
#include <cstdint>
#include <cstring>
#include <vector>

namespace pelmar {

namespace {
std::uint32_t be32(std::string_view b, size_t at) {
  return (std::uint32_t(std::uint8_t(b[at])) << 24) | (std::uint32_t(std::uint8_t(b[at + 1])) << 16) |
         (std::uint32_t(std::uint8_t(b[at + 2])) << 8) | std::uint32_t(std::uint8_t(b[at + 3]));
}

// The eight-byte signature, then an IHDR chunk with a non-zero size.
bool is_png(std::string_view b) {
  static constexpr std::string_view kSignature("\x89PNG\r\n\x1a\n", 8);
  if (b.size() < 8 + 8 + 13 || b.substr(0, 8) != kSignature) return false;
  if (be32(b, 8) != 13 || b.substr(12, 4) != "IHDR") return false;
  return be32(b, 16) > 0 && be32(b, 20) > 0;
}

struct PngSource {
  std::string_view bytes;
  size_t at = 0;
};

void read_bytes(png_structp png, png_bytep out, size_t length) {
  auto* source = static_cast<PngSource*>(png_get_io_ptr(png));
  if (length > source->bytes.size() - source->at) png_error(png, "truncated");
  std::memcpy(out, source->bytes.data() + source->at, length);
  source->at += length;
}

[[noreturn]] void fail(png_structp png, png_const_charp) { std::longjmp(png_jmpbuf(png), 1); }
void ignore_warning(png_structp, png_const_charp) {}

bool within(std::uint32_t width, std::uint32_t height, const PngBounds& b) {
  return width >= b.min_width && width <= b.max_width && height >= b.min_height && height <= b.max_height;
}
}  // namespace

PngCheck check_png(std::string_view bytes, const PngBounds& bounds) {
  if (!is_png(bytes)) return PngCheck::NotPng;
  // The header is read first, before the library decodes anything.
  const std::uint32_t width = be32(bytes, 16);
  if (!within(width, be32(bytes, 20), bounds)) return PngCheck::OutOfBounds;

  PngSource source{bytes};
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, fail, ignore_warning);
  if (!png) return PngCheck::NotPng;
  png_infop info = png_create_info_struct(png);
  // Sized for the widest row (four channels of 16 bits) and left alone past the jump point,
  // so that a failure, which jumps back, skips no destructor and finds it as it was.
  std::vector<png_byte> row(size_t(width) * 8);
  volatile bool whole = false;
  if (info && setjmp(png_jmpbuf(png)) == 0) {
    png_set_read_fn(png, &source, read_bytes);
    // A wrong checksum fails the file, in ancillary chunks too.
    png_set_crc_action(png, PNG_CRC_ERROR_QUIT, PNG_CRC_ERROR_QUIT);
    png_read_info(png, info);
    const int passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);
    if (png_get_rowbytes(png, info) > row.size()) png_error(png, "row wider than announced");
    const auto height = png_get_image_height(png, info);
    for (int pass = 0; pass < passes; ++pass)
      for (png_uint_32 y = 0; y < height; ++y) png_read_row(png, row.data(), nullptr);
    png_read_end(png, nullptr);
    whole = true;
  }
  png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
  return whole ? PngCheck::Ok : PngCheck::NotPng;
}

}  // namespace pelmar
