#pragma once
// The text a PDF shows, read with poppler: its lines in reading order, the cells of one
// row kept on one line, within fixed bounds. Memory and time are bounded by running this
// in its own process (pdf_text_apart.h); the bounds here keep its answer small.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace pelmar {

struct PdfTextBounds {
  int pages = 10;                  // an invoice says what it sells on its first pages
  std::size_t lines = 500;         // as many as an invoice reading keeps
  std::size_t bytes = 512 * 1024;  // all lines together, in UTF-8
};

// Trimmed, non-empty lines of valid UTF-8. Empty when the file cannot be opened
// (damaged beyond repair, protected by a password) or shows no text.
std::vector<std::string> pdf_text_lines(std::string_view pdf, const PdfTextBounds& bounds = {});

}  // namespace pelmar
