// A PDF imported to be signed: its first line is the `x-document-title` header as sent, the
// rest the file, checked by qpdf as the file helper checks it (pdf/pdf_examine.h). A refusal
// is a value or the body's own failure; pages the checks let through are within the bounds.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <variant>

#include "common/failure.h"
#include "documents/document_input.h"
#include "pdf/pdf_examine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const auto line_end = input.find('\n');
  const auto title = input.substr(0, line_end == std::string_view::npos ? input.size() : line_end);
  try {
    (void)pelmar::read_import_headers(std::string(title), std::nullopt);
  } catch (const pelmar::Failure&) {
  }
  if (line_end == std::string_view::npos) return 0;
  const auto facts = pelmar::pdf::examine_pdf(input.substr(line_end + 1), 50);
  if (const auto* f = std::get_if<pelmar::pdf::PdfFacts>(&facts)) {
    if (f->pages.empty() || f->pages.size() > 50) std::abort();
    for (const auto& page : f->pages)
      if (!(page.width > 0 && page.height > 0) || page.rotation % 90 != 0) std::abort();
  }
  return 0;
}
