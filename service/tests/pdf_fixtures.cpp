/*
 * Writes small, complete PDF files in memory. `bytes()` first builds every object body, then
 * writes them in number order while recording their offsets, and ends with the cross-reference
 * table built from those offsets. Object numbers follow from positions in the list, so the order
 * of the pushes must match the references. `pdf_of_lines` is a shortcut through the same writer.
 */
#include "pdf_fixtures.h"

#include <zlib.h>

#include <stdexcept>

namespace pelmar::testing {

std::string deflated(std::string_view data) {
  // `size` starts as the worst case and comes back from `compress2` as the length written, to
  // which the buffer is then cut.
  uLongf size = compressBound(uLong(data.size()));
  std::string out(size, '\0');
  if (compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(data.data()),
                uLong(data.size()), Z_BEST_COMPRESSION) != Z_OK)
    throw std::runtime_error("deflate failed");
  out.resize(size);
  return out;
}

std::string WrittenPdf::bytes() const {
  auto pages = pages_;
  if (pages.empty()) {
    pages.emplace_back();
    for (int i = 0; i < int(streams_.size()); ++i) pages[0].push_back(i);
  }
  // Objects: 1 catalog, 2 page tree, 3 font, then the streams, then the pages.
  const int first_stream = 4;
  // Computed ahead because the page tree names the pages before they are built: with two streams
  // the pages start at object 6.
  const int first_page = first_stream + int(streams_.size());
  std::vector<std::string> objects = {"<< /Type /Catalog /Pages 2 0 R >>", "", ""};
  std::string kids;
  for (size_t i = 0; i < pages.size(); ++i) kids += std::to_string(first_page + int(i)) + " 0 R ";
  objects[1] = "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pages.size()) + " >>";
  objects[2] = "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding " + font_encoding_ + " >>";
  for (const auto& stream : streams_) {
    // /Length counts the bytes as stored, so compression comes first.
    const auto data = deflate_ ? deflated(stream) : stream;
    objects.push_back("<< /Length " + std::to_string(data.size()) + (deflate_ ? " /Filter /FlateDecode" : "") +
                      " >>\nstream\n" + data + "\nendstream");
  }
  for (const auto& page : pages) {
    std::string contents;
    for (int c : page) contents += std::to_string(first_stream + c) + " 0 R ";
    objects.push_back("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + std::to_string(width_) + " " +
                      std::to_string(height_) + "] /Resources << /Font << /F1 3 0 R >> >> /Contents [" + contents +
                      "] >>");
  }
  std::string out = "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n";
  std::vector<size_t> offsets;
  for (size_t i = 0; i < objects.size(); ++i) {
    // Taken before the "N 0 obj" header, where the table must point; the first object is at 15.
    offsets.push_back(out.size());
    out += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
  }
  const auto xref = out.size();
  out += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
  for (auto offset : offsets) {
    const auto digits = std::to_string(offset);
    // Entries are exactly 20 bytes long: 15 becomes "0000000015 00000 n " and a newline.
    out += std::string(10 - digits.size(), '0') + digits + " 00000 n \n";
  }
  out += "trailer\n<< /Size " + std::to_string(objects.size() + 1) + " /Root 1 0 R >>\nstartxref\n" +
         std::to_string(xref) + "\n%%EOF\n";
  return out;
}

std::string pdf_of_lines(const std::vector<std::string>& lines) {
  std::string content = "BT /F1 12 Tf 50 800 Td";
  // Lines go in unescaped, so parentheses and backslashes keep their PDF meaning.
  for (size_t i = 0; i < lines.size(); ++i) content += (i ? " 0 -20 Td (" : " (") + lines[i] + ") Tj";
  return WrittenPdf({content + " ET"}).bytes();
}

}  // namespace pelmar::testing
