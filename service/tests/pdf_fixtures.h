#pragma once
// PDFs for the tests of the readers of uploaded files, written object by object with their
// cross-reference table, as producers write them.
#include <string>
#include <string_view>
#include <vector>

namespace pelmar::testing {

// Flate-compressed, as the /FlateDecode filter expects.
std::string deflated(std::string_view data);

class WrittenPdf {
 public:
  // Content streams, by index, compressed unless `plain()`; one page draws them all unless pages are given.
  explicit WrittenPdf(std::vector<std::string> streams) : streams_(std::move(streams)) {}
  WrittenPdf& plain() {
    deflate_ = false;
    return *this;
  }
  // A page drawing these streams one after the other; a stream may be listed several times.
  WrittenPdf& page(std::vector<int> contents) {
    pages_.push_back(std::move(contents));
    return *this;
  }
  // Encoding of the standard font Helvetica, which the streams select as /F1.
  WrittenPdf& font_encoding(std::string encoding) {
    font_encoding_ = std::move(encoding);
    return *this;
  }
  // Every page's size in points (A4 unless said).
  WrittenPdf& page_size(int width, int height) {
    width_ = width;
    height_ = height;
    return *this;
  }
  std::string bytes() const;

 private:
  std::vector<std::string> streams_;
  bool deflate_ = true;
  std::vector<std::vector<int>> pages_;
  std::string font_encoding_ = "/WinAnsiEncoding";
  int width_ = 595, height_ = 842;
};

// One page of lines written with the standard font from the top down, in Latin-1 as that
// font encodes them (\200 is the euro sign of the Windows code page).
std::string pdf_of_lines(const std::vector<std::string>& lines);

}  // namespace pelmar::testing
