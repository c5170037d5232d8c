/*
 * Carries PNG and PDF bytes between memory and cairo through callbacks whose closure is a cursor
 * or a string, and prepares the text layouts and the process-wide lock that drawings use.
 */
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
  // cairo expects `length` bytes in full or an error, so a read past the end fails without copying
  // a part.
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
  // On failure cairo hands back a surface in an error state rather than a null pointer, so the
  // status has to be asked.
  if (cairo_surface_status(s.get()) != CAIRO_STATUS_SUCCESS || cairo_image_surface_get_width(s.get()) <= 0 ||
      cairo_image_surface_get_height(s.get()) <= 0)
    return nullptr;
  return s;
}

std::unique_lock<std::mutex> drawing_lock() {
  // Built on the first call and not recursive: a thread that holds the lock must not ask again.
  static std::mutex drawing;
  return std::unique_lock<std::mutex>(drawing);
}

Layout font_layout(cairo_t* cr, double size, bool bold, double width) {
  Layout l(pango_cairo_create_layout(cr));
  PangoFontDescription* font = pango_font_description_new();
  pango_font_description_set_family(font, "DejaVu Sans");
  pango_font_description_set_weight(font, bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
  // An absolute size ignores the font map's resolution, so 9.5 means 9.5 cairo units, which are
  // points on a PDF surface.
  pango_font_description_set_absolute_size(font, size * PANGO_SCALE);
  pango_layout_set_font_description(l.get(), font);
  pango_font_description_free(font);
  pango_layout_set_width(l.get(), int(width * PANGO_SCALE));
  return l;
}

}  // namespace pelmar::pdf
