/*
 * Draws a signature block as a one-page PDF held in memory, with cairo for the shapes and Pango
 * for the text. The signature image is decoded first, then the page is drawn on a surface that
 * hands its bytes to a string as it goes. Initials fill the page with the signature alone; the
 * full block shares it between signature, stamp and date. The drawing lock is held from the
 * decoding to the end.
 */
#include "pdf/signature_blocks.h"

#include <cairo-pdf.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <stdexcept>

#include "pdf/cairo_support.h"

namespace pelmar::pdf {

namespace {
constexpr double kInk[3] = {0.12, 0.23, 0.54};  // the stamp's blue

// A text too long for the width ends in an ellipsis, so a long name cannot run out of its frame.
Layout line_layout(cairo_t* cr, const std::string& text, double size, bool bold, double width) {
  Layout l = font_layout(cr, size, bold, width);
  pango_layout_set_ellipsize(l.get(), PANGO_ELLIPSIZE_END);
  pango_layout_set_alignment(l.get(), PANGO_ALIGN_CENTER);
  pango_layout_set_text(l.get(), text.data(), int(text.size()));
  return l;
}

// Pango measures in its own units, PANGO_SCALE to one cairo unit, hence the division.
double layout_height(PangoLayout* l) {
  int w = 0, h = 0;
  pango_layout_get_size(l, &w, &h);
  return double(h) / PANGO_SCALE;
}

// The signature scaled down (never up past twice its size) to fit the box, centred in it.
void draw_signature(cairo_t* cr, cairo_surface_t* image, double x, double y, double w, double h) {
  const double iw = cairo_image_surface_get_width(image), ih = cairo_image_surface_get_height(image);
  // The smaller ratio keeps the proportions and fits both sides. A 400 by 100 image in a 100 by 50
  // box gets min(0.25, 0.5, 2) = 0.25, so it is drawn 100 by 25 and starts 12.5 below the top of
  // the box.
  const double scale = std::min({w / iw, h / ih, 2.0});
  cairo_save(cr);
  // Moved before scaling, so that the offsets count in page units and not in image pixels.
  cairo_translate(cr, x + (w - iw * scale) / 2, y + (h - ih * scale) / 2);
  cairo_scale(cr, scale, scale);
  cairo_set_source_surface(cr, image, 0, 0);
  cairo_paint(cr);
  cairo_restore(cr);
}

// Only the four corners are drawn, clockwise from the top right: cairo joins each arc to the one
// before with a straight side, and closing the path adds the top. The new sub-path keeps a line
// from being drawn from an earlier point.
void rounded_frame(cairo_t* cr, double x, double y, double w, double h, double r) {
  cairo_new_sub_path(cr);
  cairo_arc(cr, x + w - r, y + r, r, -G_PI / 2, 0);
  cairo_arc(cr, x + w - r, y + h - r, r, 0, G_PI / 2);
  cairo_arc(cr, x + r, y + h - r, r, G_PI / 2, G_PI);
  cairo_arc(cr, x + r, y + r, r, G_PI, 3 * G_PI / 2);
  cairo_close_path(cr);
}

// The stamp's lines in its frame, in the largest size from 7 points down that lets them all fit.
void draw_stamp(cairo_t* cr, const std::vector<StampLine>& lines, double x, double y, double w, double h) {
  cairo_set_source_rgb(cr, kInk[0], kInk[1], kInk[2]);
  // The line is 1 wide and centred on its path, so half a unit inside on each side keeps it within
  // the box.
  rounded_frame(cr, x + 0.5, y + 0.5, w - 1, h - 1, 4);
  cairo_set_line_width(cr, 1);
  cairo_stroke(cr);
  const double pad = 3, inner = w - 2 * pad;
  double size = 7;
  // Every size is measured afresh, as the heights come from the font. The last size measured is
  // 3.75; when that is still too tall, the lines are drawn at 3.5.
  for (; size > 3.5; size -= 0.25) {
    double total = 0;
    for (const auto& line : lines) total += layout_height(line_layout(cr, line.text, size, line.bold, inner).get());
    if (total <= h - 2 * pad) break;
  }
  double top = y + pad;
  for (const auto& line : lines) {
    auto layout = line_layout(cr, line.text, size, line.bold, inner);
    cairo_move_to(cr, x + pad, top);
    pango_cairo_show_layout(cr, layout.get());
    top += layout_height(layout.get());
  }
}
}  // namespace

std::string draw_block(BlockKind kind, const BlockContent& content) {
  const auto lock = drawing_lock();
  auto signature = decode_png(content.signature_png);
  if (!signature) throw std::runtime_error("the signature is not a PNG image");
  const double w = block_base_width(kind), h = block_base_height(kind);
  std::string out;
  {
    Surface surface(cairo_pdf_surface_create_for_stream(append_bytes, &out, w, h));
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) throw std::runtime_error("cairo: no PDF surface");
    cairo_pdf_surface_set_metadata(surface.get(), CAIRO_PDF_METADATA_CREATOR, "Pelmar");
    // A fixed date in place of the clock's, so that the moment of drawing does not enter the file.
    cairo_pdf_surface_set_metadata(surface.get(), CAIRO_PDF_METADATA_CREATE_DATE, "2000-01-01T00:00:00Z");
    cairo_t* cr = cairo_create(surface.get());
    if (kind == BlockKind::Paraphe) {
      draw_signature(cr, signature.get(), 2, 2, w - 4, h - 4);
    } else {
      // Signature on the left, stamp on the right, the date across the foot.
      const double foot = 12;
      // The signature spans 2 to 102 and the stamp starts at 106, ending 2 short of the right
      // edge. Both end at h - 14, and the date starts at h - 11.
      draw_signature(cr, signature.get(), 2, 2, 100, h - foot - 4);
      draw_stamp(cr, content.stamp, 106, 2, w - 108, h - foot - 4);
      cairo_set_source_rgb(cr, 0.1, 0.1, 0.12);
      auto date = line_layout(cr, content.date_line, 7, false, w - 4);
      cairo_move_to(cr, 2, h - foot + 1);
      pango_cairo_show_layout(cr, date.get());
    }
    cairo_destroy(cr);
    // Finishing writes the rest of the PDF into the string, so the status is checked after it: an
    // error in those last writes would be missed earlier.
    cairo_surface_finish(surface.get());
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) throw std::runtime_error("cairo: PDF not written");
  }
  return out;
}

}  // namespace pelmar::pdf
