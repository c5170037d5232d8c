/*
 * Renders a Document to PDF bytes by running the same layout code twice, once to count pages and
 * once to draw. Flow keeps a vertical position that each place() overload moves down, and room()
 * starts a new page when the next piece would cross the bottom limit. Both passes must take the
 * same decisions, so measuring and moving happen in each, while painting depends on `draw_`. The
 * counted total then goes into the footers of the second pass, and the drawing lock is held
 * throughout.
 */
#include "pdf/pdf_document.h"

#include <cairo-pdf.h>
#include <cairo.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>
#include <stdexcept>

#include "pdf/cairo_support.h"

namespace pelmar::pdf {

namespace {

constexpr double kPageWidth = 595.276;  // A4 in points
constexpr double kPageHeight = 841.89;
constexpr double kMargin = 48;
// 595.276 less two margins of 48 leaves 499.276 points.
constexpr double kContentWidth = kPageWidth - 2 * kMargin;
constexpr double kCellPadding = 3.5;
constexpr double kGutter = 18;

struct Colour {
  double r, g, b;
};
constexpr Colour kInk{0.10, 0.10, 0.12};
constexpr Colour kMuted{0.42, 0.42, 0.45};
constexpr Colour kRule{0.78, 0.78, 0.80};
constexpr Colour kHeadingFill{0.93, 0.94, 0.95};

// Pango measures in integers, PANGO_SCALE to the unit; the rest of this code works in points.
double points(int pango_units) { return double(pango_units) / PANGO_SCALE; }

PangoAlignment pango_alignment(Align a) {
  switch (a) {
    case Align::Center: return PANGO_ALIGN_CENTER;
    case Align::Right: return PANGO_ALIGN_RIGHT;
    default: return PANGO_ALIGN_LEFT;
  }
}

// Lays the blocks out page by page. It runs twice: once to count the pages,
// then to draw them with the count known for the page numbers.
class Flow {
 public:
  Flow(cairo_t* cr, const Document& doc, bool draw, int total_pages)
      : cr_(cr), doc_(doc), draw_(draw), total_(total_pages) {
    // The footer may wrap to several lines, so its height is measured first and taken off every
    // page; the extra 10 points separate it from the content.
    footer_height_ = points_height(footer_layout().get()) + 10;
    bottom_ = kPageHeight - kMargin - footer_height_;
    y_ = kMargin;
  }

  int run() {
    // The variant's type selects the place() overload, so a new kind of block needs one of its own
    // to compile.
    for (const auto& block : doc_.blocks) std::visit([this](const auto& b) { place(b); }, block);
    // The last page is still open after the blocks; closing it here also means that a document
    // without blocks has one page.
    end_page();
    return page_;
  }

 private:
  Layout text_layout(const std::string& text, double size, bool bold, double width, Align align) const {
    Layout l = font_layout(cr_, size, bold, width);
    // Breaks between words where possible and inside a word too long for the line, so that narrow
    // columns hold their text.
    pango_layout_set_wrap(l.get(), PANGO_WRAP_WORD_CHAR);
    pango_layout_set_alignment(l.get(), pango_alignment(align));
    pango_layout_set_text(l.get(), text.data(), int(text.size()));
    return l;
  }

  // The 70 points held back are the box of the page number that end_page() sets at the right.
  Layout footer_layout() const { return text_layout(doc_.footer, 7, false, kContentWidth - 70, Align::Left); }

  static double points_height(PangoLayout* l) {
    int w = 0, h = 0;
    pango_layout_get_size(l, &w, &h);
    return points(h);
  }

  void colour(Colour c) const { cairo_set_source_rgb(cr_, c.r, c.g, c.b); }

  // `y` is the top of the layout, not a baseline. The counting pass returns before touching the
  // context.
  void show(PangoLayout* l, double x, double y, Colour c) const {
    if (!draw_) return;
    colour(c);
    cairo_move_to(cr_, x, y);
    pango_cairo_show_layout(cr_, l);
  }

  void rule(double x, double y, double width, Colour c = kRule, double thickness = 0.6) const {
    if (!draw_) return;
    colour(c);
    cairo_set_line_width(cr_, thickness);
    cairo_move_to(cr_, x, y);
    cairo_line_to(cr_, x + width, y);
    cairo_stroke(cr_);
  }

  void end_page() {
    // Counted before the test on `draw_`, so that both passes number pages alike and the footer
    // shows the page being closed.
    ++page_;
    if (!draw_) return;
    // Ten points below `bottom_`; the rule drawn 4 points higher still clears the content.
    const double top = kPageHeight - kMargin - footer_height_ + 10;
    rule(kMargin, top - 4, kContentWidth);
    show(footer_layout().get(), kMargin, top, kMuted);
    const auto number = "Page " + std::to_string(page_) + " / " + std::to_string(total_);
    show(text_layout(number, 7, false, 70, Align::Right).get(), kPageWidth - kMargin - 70, top, kMuted);
    cairo_show_page(cr_);
  }

  // Starts a new page unless the block fits or the page is still empty.
  void room(double height) {
    // Something taller than a whole page is placed on an empty one regardless; without the second
    // test it would leave a blank page behind it.
    if (y_ + height <= bottom_ || y_ <= kMargin) return;
    end_page();
    y_ = kMargin;
  }

  // Lines are placed one at a time so that a paragraph can run over a page break. An empty text
  // adds only its space after, which makes it usable as a spacer.
  void place(const Paragraph& p) {
    if (!p.text.empty()) {
      Layout l = text_layout(p.text, p.size_pt, p.bold, kContentWidth, p.align);
      PangoLayoutIter* it = pango_layout_get_iter(l.get());
      do {
        PangoRectangle logical;
        // The extents are relative to the whole layout, while `y_` already stands at the top of
        // this line.
        pango_layout_iter_get_line_extents(it, nullptr, &logical);
        const double line_height = points(logical.height);
        room(line_height);
        if (draw_) {
          colour(p.muted ? kMuted : kInk);
          // Subtracting the line's own top leaves the baseline's depth within it: a top of 30 and
          // a baseline of 39 draw at `y_` + 9. The x offset carries the alignment.
          cairo_move_to(cr_, kMargin + points(logical.x), y_ + points(pango_layout_iter_get_baseline(it) - logical.y));
          pango_cairo_show_layout_line(cr_, pango_layout_iter_get_line_readonly(it));
        }
        y_ += line_height;
      } while (pango_layout_iter_next_line(it));
      pango_layout_iter_free(it);
    }
    y_ += p.space_after_pt;
  }

  void place(const Columns& c) {
    if (c.stacks.empty()) return;
    // Equal widths once the gutters are taken off: two stacks get (499.276 - 18) / 2 = 240.638
    // points each.
    const double width = (kContentWidth - kGutter * double(c.stacks.size() - 1)) / double(c.stacks.size());
    // The layouts measured here are the ones drawn below; the pointers refer to paragraphs in the
    // document, which stays unchanged meanwhile.
    std::vector<std::vector<std::pair<Layout, const Paragraph*>>> laid(c.stacks.size());
    double tallest = 0;
    for (size_t i = 0; i < c.stacks.size(); ++i) {
      double h = 0;
      for (const auto& p : c.stacks[i]) {
        auto l = text_layout(p.text, p.size_pt, p.bold, width, p.align);
        h += points_height(l.get()) + p.space_after_pt;
        laid[i].emplace_back(std::move(l), &p);
      }
      tallest = std::max(tallest, h);
    }
    // The stacks move to a new page together, as they are never split.
    room(tallest);
    for (size_t i = 0; i < laid.size(); ++i) {
      double y = y_;
      const double x = kMargin + double(i) * (width + kGutter);
      for (auto& [l, p] : laid[i]) {
        show(l.get(), x, y, p->muted ? kMuted : kInk);
        y += points_height(l.get()) + p->space_after_pt;
      }
    }
    y_ += tallest + c.space_after_pt;
  }

  struct Row {
    std::vector<Layout> cells;
    double height = 0;
  };

  Row table_row(const Table& t, const std::vector<double>& widths, const std::vector<std::string>& texts,
                bool heading) const {
    Row row;
    for (size_t i = 0; i < t.columns.size(); ++i) {
      // A row shorter than the columns gets empty cells, and texts beyond the last column are
      // ignored.
      const std::string& text = i < texts.size() ? texts[i] : std::string();
      auto l = text_layout(text, t.size_pt, heading, widths[i] - 2 * kCellPadding, t.columns[i].align);
      // The tallest cell sets the height of the row, padding included above and below.
      row.height = std::max(row.height, points_height(l.get()) + 2 * kCellPadding);
      row.cells.push_back(std::move(l));
    }
    return row;
  }

  void draw_row(const Row& row, const std::vector<double>& widths, bool heading) {
    // The fill comes first, or it would cover the text.
    if (draw_ && heading) {
      colour(kHeadingFill);
      cairo_rectangle(cr_, kMargin, y_, kContentWidth, row.height);
      cairo_fill(cr_);
    }
    double x = kMargin;
    for (size_t i = 0; i < row.cells.size(); ++i) {
      show(row.cells[i].get(), x + kCellPadding, y_ + kCellPadding, kInk);
      x += widths[i];
    }
    // Moves in the counting pass as well, otherwise the two passes would break pages differently.
    y_ += row.height;
    rule(kMargin, y_, kContentWidth);
  }

  // The width of a text set on one line.
  double one_line_width(const std::string& text, double size, bool bold) const {
    Layout l = text_layout(text, size, bold, kContentWidth, Align::Left);
    // A width of -1 turns wrapping off, so the measure is the text's natural width.
    pango_layout_set_width(l.get(), -1);
    int w = 0, h = 0;
    pango_layout_get_size(l.get(), &w, &h);
    return points(w);
  }

  // Shares of the width by weight, but no column narrower than its heading on one line, nor a
  // column of figures narrower than its widest figure: what they need comes out of the columns
  // that have room (the designation). Only when even that cannot fit do the headings wrap.
  std::vector<double> column_widths(const Table& t) const {
    const size_t n = t.columns.size();
    std::vector<double> least(n);
    double least_total = 0;
    for (size_t i = 0; i < n; ++i) {
      least[i] = one_line_width(t.columns[i].heading, t.size_pt, true);
      if (t.columns[i].align != Align::Left)
        for (const auto& row : t.rows)
          if (i < row.size()) least[i] = std::max(least[i], one_line_width(row[i], t.size_pt, false));
      // Cells are laid out inside their padding, so it is added to the text's width, with half a
      // point to spare.
      least[i] += 2 * kCellPadding + 0.5;
      least_total += least[i];
    }
    // When the minimums add up to 600, each is scaled by 499.276 / 600, and together they fill the
    // width exactly.
    if (least_total > kContentWidth)
      for (auto& l : least) l *= kContentWidth / least_total;
    std::vector<double> widths(n, 0);
    std::vector<bool> held(n, false);  // set to its least width
    // Each pass shares out what the held columns leave and holds those that fall short, which
    // shrinks the others' share, hence another pass. Weights 3 and 1 with minimums 100 and 150
    // first give 374.457 and 124.819; the second is held at 150 and the first ends at 349.276. It
    // stops because every repeat holds at least one more column.
    for (bool changed = true; changed;) {
      changed = false;
      double free_width = kContentWidth, free_weight = 0;
      for (size_t i = 0; i < n; ++i) {
        if (held[i]) free_width -= least[i];
        else free_weight += t.columns[i].weight;
      }
      for (size_t i = 0; i < n; ++i) {
        if (held[i]) {
          widths[i] = least[i];
          continue;
        }
        widths[i] = free_weight > 0 ? free_width * t.columns[i].weight / free_weight : 0;
        if (widths[i] < least[i]) held[i] = changed = true;
      }
    }
    return widths;
  }

  void place(const Table& t) {
    if (t.columns.empty()) return;
    const std::vector<double> widths = column_widths(t);
    std::vector<std::string> headings;
    for (const auto& c : t.columns) headings.push_back(c.heading);
    // Laid out once and drawn again on each page the table reaches.
    const Row heading = table_row(t, widths, headings, true);
    bool first = true;
    for (const auto& texts : t.rows) {
      Row row = table_row(t, widths, texts, false);
      // room() reports nothing, so a page turn is recognised by `page_` having moved.
      const int page_before = page_;
      // The heading never stays alone at the foot of a page.
      room(first ? heading.height + row.height : row.height);
      if (first || page_ != page_before) draw_row(heading, widths, true);
      draw_row(row, widths, false);
      first = false;
    }
    // The loop draws the heading with the first row, so a table without rows needs it drawn here.
    if (t.rows.empty()) {
      room(heading.height);
      draw_row(heading, widths, true);
    }
    y_ += t.space_after_pt;
  }

  void place(const Summary& s) {
    // 56% of 499.276 is 279.595 points, so the block starts at 267.681 and ends on the right
    // margin; labels take 64% of it and values 36%.
    const double width = kContentWidth * 0.56;
    const double x = kMargin + kContentWidth - width;
    for (const auto& r : s.rows) {
      auto label = text_layout(r.label, r.strong ? 10.5 : 9.5, r.strong, width * 0.64, Align::Left);
      auto value = text_layout(r.value, r.strong ? 10.5 : 9.5, r.strong, width * 0.36, Align::Right);
      // The 4 points are shared as 2 above the text and 2 below.
      const double h = std::max(points_height(label.get()), points_height(value.get())) + 4;
      room(h);
      if (r.strong) rule(x, y_, width, kInk, 0.8);
      show(label.get(), x, y_ + 2, kInk);
      show(value.get(), x + width * 0.64, y_ + 2, kInk);
      y_ += h;
    }
    y_ += s.space_after_pt;
  }

  void place(const Pictures& p) {
    double x = kMargin;
    double tallest = 0;
    struct Placed {
      Layout caption;
      Surface image;
      double scale = 1;
      double x = 0;
    };
    std::vector<Placed> placed;
    for (const auto& pic : p.pictures) {
      Placed one;
      one.caption = text_layout(pic.caption, 8.5, false, pic.max_width_pt, Align::Left);
      // Null for unreadable bytes: the caption and the width of the box are still kept.
      one.image = decode_png(pic.png);
      double h = points_height(one.caption.get()) + 4;
      if (one.image) {
        const double w = cairo_image_surface_get_width(one.image.get());
        const double ih = cairo_image_surface_get_height(one.image.get());
        // The 1.0 prevents enlargement. An image of 800 by 200 in a box of 160 by 80 takes the
        // least of 1, 0.2 and 0.4, and comes out at 160 by 40.
        one.scale = std::min({1.0, pic.max_width_pt / w, pic.max_height_pt / ih});
        h += ih * one.scale;
      }
      one.x = x;
      // Advances by the full box rather than the scaled image, so the spacing does not depend on
      // what the images measure.
      x += pic.max_width_pt + kGutter;
      tallest = std::max(tallest, h);
      placed.push_back(std::move(one));
    }
    room(tallest);
    for (auto& one : placed) {
      show(one.caption.get(), one.x, y_, kMuted);
      if (draw_ && one.image) {
        // Save and restore confine the translation and scale to this image; later drawing relies
        // on plain page coordinates.
        cairo_save(cr_);
        cairo_translate(cr_, one.x, y_ + points_height(one.caption.get()) + 4);
        cairo_scale(cr_, one.scale, one.scale);
        // Must follow the translation and scale, since cairo fixes a source to the coordinates in
        // force when it is set.
        cairo_set_source_surface(cr_, one.image.get(), 0, 0);
        cairo_paint(cr_);
        cairo_restore(cr_);
      }
    }
    y_ += tallest + p.space_after_pt;
  }

  cairo_t* cr_;
  const Document& doc_;
  bool draw_;
  int total_;
  // Pages closed so far; the one being filled is not counted until end_page().
  int page_ = 0;
  // Top of the next piece to place, in points from the top of the page.
  double y_ = 0;
  double bottom_ = 0;
  double footer_height_ = 0;
};

}  // namespace

std::string render(const Document& doc) {
  // Font maps and fontconfig are shared by the connections' threads: one drawing at a time.
  const auto lock = drawing_lock();
  // Declared before the surface, which writes into it through append_bytes until finished, so it
  // also outlives the surface when an exception is thrown.
  std::string out;
  Surface surface(cairo_pdf_surface_create_for_stream(append_bytes, &out, kPageWidth, kPageHeight));
  if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) throw std::runtime_error("cairo: no PDF surface");
  cairo_pdf_surface_set_metadata(surface.get(), CAIRO_PDF_METADATA_TITLE, doc.title.c_str());
  cairo_pdf_surface_set_metadata(surface.get(), CAIRO_PDF_METADATA_AUTHOR, doc.author.c_str());
  cairo_pdf_surface_set_metadata(surface.get(), CAIRO_PDF_METADATA_CREATOR, "Pelmar");
  // A fixed creation date keeps the bytes (and so their digest) the same for the same document.
  cairo_pdf_surface_set_metadata(surface.get(), CAIRO_PDF_METADATA_CREATE_DATE, "2000-01-01T00:00:00Z");
  cairo_t* cr = cairo_create(surface.get());
  int pages = 0;
  {
    // Counting pass on a throw-away surface, so the real one only receives the drawn pages.
    Surface scratch(cairo_pdf_surface_create_for_stream(nullptr, nullptr, kPageWidth, kPageHeight));
    cairo_t* count_cr = cairo_create(scratch.get());
    // The total of 0 is never shown, as this pass draws no footer.
    pages = Flow(count_cr, doc, false, 0).run();
    cairo_destroy(count_cr);
  }
  Flow(cr, doc, true, pages).run();
  cairo_destroy(cr);
  // Finishing writes out what cairo still holds, so the status is conclusive only after it.
  cairo_surface_finish(surface.get());
  if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) throw std::runtime_error("cairo: PDF not written");
  surface.reset();
  return out;
}

}  // namespace pelmar::pdf

#if defined(__SANITIZE_ADDRESS__)
// Fontconfig keeps its configuration and font cache for the life of the process and
// frees them only on FcFini, which pango never calls: not leaks of ours.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
#endif
