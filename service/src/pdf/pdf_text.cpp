#include "pdf/pdf_text.h"

#include <poppler/cpp/poppler-document.h>
#include <poppler/cpp/poppler-global.h>
#include <poppler/cpp/poppler-page.h>

#include <climits>
#include <memory>

#include "common/utf.h"

namespace pelmar {

namespace {
// poppler reports every oddity of a damaged file on stderr; a reader of outside files expects them.
void quiet(const std::string&, void*) {}

// Splits a page's text on its line breaks and keeps what fits in the bounds; a line over
// the byte budget spends it, so that no later page is read.
void add_lines(std::string_view text, const PdfTextBounds& bounds, std::size_t& bytes,
               std::vector<std::string>& lines) {
  for (std::size_t at = 0; at < text.size() && lines.size() < bounds.lines;) {
    const auto end = std::min(text.find_first_of("\n\r\f", at), text.size());
    const auto decoded = decode_utf8(text.substr(at, end - at));
    at = end + 1;
    if (!decoded) continue;
    auto line = encode_utf8(trim_js(*decoded));
    if (line.empty()) continue;
    if (bytes + line.size() > bounds.bytes) {
      bytes = bounds.bytes;
      return;
    }
    bytes += line.size();
    lines.push_back(std::move(line));
  }
}
}  // namespace

std::vector<std::string> pdf_text_lines(std::string_view pdf, const PdfTextBounds& bounds) {
  poppler::set_debug_error_function(quiet, nullptr);
  std::vector<std::string> lines;
  if (pdf.size() > std::size_t(INT_MAX)) return lines;
  std::unique_ptr<poppler::document> doc(poppler::document::load_from_raw_data(pdf.data(), int(pdf.size())));
  if (!doc || doc->is_locked()) return lines;
  std::size_t bytes = 0;
  const int pages = std::min(doc->pages(), bounds.pages);
  for (int i = 0; i < pages && lines.size() < bounds.lines && bytes < bounds.bytes; ++i) {
    std::unique_ptr<poppler::page> page(doc->create_page(i));
    if (!page) continue;
    // The physical layout keeps a row's cells (label, price) on one line, as they are seen.
    const auto utf8 = page->text(poppler::rectf(), poppler::page::physical_layout).to_utf8();
    add_lines(std::string_view(utf8.data(), utf8.size()), bounds, bytes, lines);
  }
  return lines;
}

}  // namespace pelmar
