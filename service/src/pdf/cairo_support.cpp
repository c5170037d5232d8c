#include "pdf/cairo_support.h"

#include <cstring>

namespace pelmar::pdf {

namespace {
struct PngReader {
  const std::string& bytes;
  size_t offset = 0;
};

cairo_status_t read_png_bytes(void* closure, unsigned char* data, unsigned int length) {
  auto* r = static_cast<PngReader*>(closure);
  if (r->offset + length > r->bytes.size()) return CAIRO_STATUS_READ_ERROR;
  std::memcpy(data, r->bytes.data() + r->offset, length);
  r->offset += length;
  return CAIRO_STATUS_SUCCESS;
}
}  // namespace

cairo_status_t append_bytes(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

Surface decode_png(const std::string& png) {
  if (png.empty()) return nullptr;
  PngReader reader{png};
  Surface s(cairo_image_surface_create_from_png_stream(read_png_bytes, &reader));
  if (cairo_surface_status(s.get()) != CAIRO_STATUS_SUCCESS || cairo_image_surface_get_width(s.get()) <= 0 ||
      cairo_image_surface_get_height(s.get()) <= 0)
    return nullptr;
  return s;
}

std::unique_lock<std::mutex> drawing_lock() {
  static std::mutex drawing;
  return std::unique_lock<std::mutex>(drawing);
}

}  // namespace pelmar::pdf
