#pragma once
// The text lines of an uploaded PDF, read by the helper program `pelmar-pdf-text` (beside
// the service's executable) in a process of its own, bounded in memory, processor time and
// wall time: whatever the file does to the PDF library, the service goes on.
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace pelmar {

enum class PdfTextFailure {
  Unreadable,   // the reader gave up on this file (damaged, or past a bound)
  Unavailable,  // the reader could not be run, or was busy with others for too long
};

std::variant<std::vector<std::string>, PdfTextFailure> pdf_text_lines_apart(std::string_view pdf);

}  // namespace pelmar
