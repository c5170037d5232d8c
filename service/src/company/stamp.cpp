/*
 * Turns a company identity into its stamp, either as plain lines for a PDF or as a PNG image. Both
 * outputs take their text from lines_of, so they show the same content in the same order. The
 * image is made in two passes with Cairo and Pango: the lines are measured first to find the size
 * of the canvas, then a rounded frame and the centred lines are drawn on it and encoded in memory.
 */
#include "company/stamp.h"

#include <cairo.h>
#include <fontconfig/fontconfig.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <vector>

#include "company/company_rules.h"

namespace pelmar {

namespace {
// `bold` also selects the larger type in render_stamp, 17 against 13.
struct Line {
  std::string text;
  bool bold;
};

// A missing or non-text field counts as empty. Only the second address line and the SIRET are
// dropped when empty; the other four lines are always there, so the stamp never has zero lines.
std::vector<Line> lines_of(const nlohmann::json& id) {
  auto text = [&](const char* key) {
    return id.contains(key) && id[key].is_string() ? id[key].get<std::string>() : "";
  };
  std::vector<Line> lines = {{text("legalName"), true}, {text("addressLine1"), false}};
  if (!text("addressLine2").empty()) lines.push_back({text("addressLine2"), false});
  lines.push_back({text("postalCode") + " " + text("city"), false});
  lines.push_back({legal_form_label(text("legalFormCode")), false});
  if (!text("siret").empty()) lines.push_back({"SIRET " + text("siret"), false});
  return lines;
}

// Cairo calls this once per chunk of encoded data, so it must add to the string and not replace
// it.
cairo_status_t append(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

using Surface = std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)>;
using Context = std::unique_ptr<cairo_t, decltype(&cairo_destroy)>;
using Layout = std::unique_ptr<PangoLayout, decltype(&g_object_unref)>;
using Font = std::unique_ptr<PangoFontDescription, decltype(&pango_font_description_free)>;

// The font machinery keeps process-wide caches; they are handed back at exit so that
// the leak checker of the test builds sees only our own allocations.
void release_font_caches() {
  // The order follows the dependencies: Pango's font map holds Cairo fonts, which in turn hold
  // Fontconfig data, so Fontconfig is closed last.
  pango_cairo_font_map_set_default(nullptr);
  cairo_debug_reset_static_data();
  FcFini();
}

constexpr int kPadding = 18;
constexpr int kLineGap = 4;
// In pixels, without the padding: the widest stamp is 520 + 2 × 18 = 556.
constexpr int kMaxTextWidth = 520;
}  // namespace

std::vector<pdf::StampLine> stamp_lines(const nlohmann::json& identity) {
  std::vector<pdf::StampLine> out;
  for (const auto& line : lines_of(identity)) out.push_back({line.text, line.bold});
  return out;
}

std::string render_stamp(const nlohmann::json& identity) {
  // A static initialiser runs once, so the exit handler is registered a single time however many
  // stamps are drawn.
  static const bool registered = std::atexit(release_font_caches) == 0;
  (void)registered;
  const auto lines = lines_of(identity);
  // Measure on a scratch surface, then draw on one of the right size.
  Surface scratch(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1), cairo_surface_destroy);
  // One pixel is enough, as this context only serves to measure text.
  Context measure(cairo_create(scratch.get()), cairo_destroy);
  // Used by both passes, so that a line is drawn with the font it was measured with. Pango widths
  // are in units of 1/PANGO_SCALE pixel, and a line that is too long ends in an ellipsis.
  auto make_layout = [](cairo_t* cr, const Line& line) {
    Layout layout(pango_cairo_create_layout(cr), g_object_unref);
    Font font(pango_font_description_from_string(line.bold ? "Sans Bold 17" : "Sans 13"), pango_font_description_free);
    pango_layout_set_font_description(layout.get(), font.get());
    pango_layout_set_width(layout.get(), kMaxTextWidth * PANGO_SCALE);
    pango_layout_set_ellipsize(layout.get(), PANGO_ELLIPSIZE_END);
    pango_layout_set_alignment(layout.get(), PANGO_ALIGN_CENTER);
    pango_layout_set_text(layout.get(), line.text.c_str(), -1);
    return layout;
  };
  int text_width = 0, text_height = 0;
  for (const auto& line : lines) {
    auto layout = make_layout(measure.get(), line);
    PangoRectangle ink, logical;
    // The logical rectangle, unlike the ink one, includes the font's own spacing, so line heights
    // do not depend on which letters occur.
    pango_layout_get_pixel_extents(layout.get(), &ink, &logical);
    text_width = std::max(text_width, logical.width);
    text_height += logical.height + kLineGap;
  }
  text_width = std::min(text_width, kMaxTextWidth);
  // The loop adds a gap after the last line too, and it is taken off here. Four lines of 20 pixels
  // give 4 × 24 + 36 − 4 = 128.
  const int width = text_width + 2 * kPadding, height = text_height + 2 * kPadding - kLineGap;

  Surface surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height), cairo_surface_destroy);
  Context cr(cairo_create(surface.get()), cairo_destroy);
  cairo_set_source_rgb(cr.get(), 0.12, 0.23, 0.54);
  // A stroke is centred on its path, so an inset of 1.5, half the line width of 3, keeps the
  // frame's outer edge within the image.
  const double r = 10, x = 1.5, y = 1.5, w = width - 3, h = height - 3;
  // Four quarter circles, clockwise from the top right; Cairo joins each arc to the next with a
  // straight side.
  cairo_new_sub_path(cr.get());
  cairo_arc(cr.get(), x + w - r, y + r, r, -G_PI / 2, 0);
  cairo_arc(cr.get(), x + w - r, y + h - r, r, 0, G_PI / 2);
  cairo_arc(cr.get(), x + r, y + h - r, r, G_PI / 2, G_PI);
  cairo_arc(cr.get(), x + r, y + r, r, G_PI, 3 * G_PI / 2);
  cairo_close_path(cr.get());
  cairo_set_line_width(cr.get(), 3);
  cairo_stroke(cr.get());
  int top = kPadding;
  for (const auto& line : lines) {
    auto layout = make_layout(cr.get(), line);
    // Lines are centred within the width given to the layout. Left at 520, short lines would be
    // centred beyond a narrower canvas.
    pango_layout_set_width(layout.get(), text_width * PANGO_SCALE);
    PangoRectangle ink, logical;
    pango_layout_get_pixel_extents(layout.get(), &ink, &logical);
    cairo_move_to(cr.get(), kPadding, top);
    pango_cairo_show_layout(cr.get(), layout.get());
    top += logical.height + kLineGap;
  }
  cairo_surface_flush(surface.get());
  std::string png;
  if (cairo_surface_write_to_png_stream(surface.get(), append, &png) != CAIRO_STATUS_SUCCESS)
    throw std::runtime_error("stamp encoding failed");
  return png;
}

}  // namespace pelmar
