// An uploaded PDF read as the helper program reads it (pdf/pdf_text.h), then into the
// reading and the extraction the service answers with. Time and memory per input are
// bounded by libFuzzer's -timeout and -rss_limit_mb, as the helper's process bounds them.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "company/invoice_reader.h"
#include "pdf/pdf_text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const pelmar::PdfTextBounds bounds;
  const auto lines = pelmar::pdf_text_lines(std::string_view(reinterpret_cast<const char*>(data), size), bounds);
  size_t bytes = 0;
  for (const auto& line : lines) bytes += line.size();
  if (lines.size() > bounds.lines || bytes > bounds.bytes) std::abort();
  // What the service sends: dumping throws on text that is not UTF-8.
  (void)pelmar::extraction_of(pelmar::read_invoice_lines(lines), !lines.empty()).dump();
  return 0;
}
