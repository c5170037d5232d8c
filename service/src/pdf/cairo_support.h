#pragma once
// What the drawings made with cairo and pango share: owned surfaces, PNG bytes in and PDF bytes
// out through memory, and the one lock every drawing takes, since the font machinery is shared
// by the connections' threads.
#include <cairo.h>
#include <pango/pangocairo.h>

#include <memory>
#include <mutex>
#include <string>

namespace pelmar::pdf {

struct SurfaceDeleter {
  void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
using Surface = std::unique_ptr<cairo_surface_t, SurfaceDeleter>;

struct LayoutDeleter {
  void operator()(PangoLayout* l) const { g_object_unref(l); }
};
using Layout = std::unique_ptr<PangoLayout, LayoutDeleter>;

// A layout in the documents' one family, at `size` points, `width` points wide; its wrapping,
// alignment and text are the caller's.
Layout font_layout(cairo_t* cr, double size, bool bold, double width);

// A cairo write function that appends to the std::string given as closure.
cairo_status_t append_bytes(void* closure, const unsigned char* data, unsigned int length);

// A decoded PNG, or none when the bytes are not one.
Surface decode_png(const std::string& png);

// Held for the whole of a drawing that lays out text.
std::unique_lock<std::mutex> drawing_lock();

}  // namespace pelmar::pdf
