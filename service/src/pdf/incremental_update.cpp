/*
 * Appends to a PDF the objects that differ from a snapshot taken at construction. The constructor
 * records each object's text, the caller then changes the QPDF, and write() compares every object
 * with its record and serialises those that are new or different. Offsets noted while the objects
 * are appended feed the cross-reference section, which is a table or a stream as in the original.
 * Both the QPDF and the original bytes are held by reference, so they must outlive the object.
 */
#include "pdf/incremental_update.h"

#include <openssl/rand.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <stdexcept>
#include <vector>

namespace pelmar::pdf {

namespace {
// Where the original's last cross-reference section starts, as its final `startxref` says.
long long last_startxref(std::string_view file) {
  const auto tail_start = file.size() > 2048 ? file.size() - 2048 : 0;
  // The search runs backwards, so a file already updated several times gives its latest section; a
  // keyword found before the last 2048 bytes is refused.
  const auto at = file.rfind("startxref");
  if (at == std::string_view::npos || at < tail_start) throw std::runtime_error("no startxref at the end");
  size_t i = at + 9;
  while (i < file.size() && std::isspace(static_cast<unsigned char>(file[i]))) ++i;
  long long offset = 0;
  size_t digits = 0;
  // Twelve digits at most keep the sum far below the limit of a long long.
  while (i < file.size() && std::isdigit(static_cast<unsigned char>(file[i])) && digits < 12) {
    offset = offset * 10 + (file[i++] - '0');
    ++digits;
  }
  // An offset at or past the end is refused here, which lets indexed_by_table start reading at it
  // without another check.
  if (digits == 0 || offset >= static_cast<long long>(file.size())) throw std::runtime_error("bad startxref");
  return offset;
}

// A table section starts with the keyword; a stream section with the object that holds it.
bool indexed_by_table(std::string_view file, long long offset) {
  auto at = size_t(offset);
  while (at < file.size() && std::isspace(static_cast<unsigned char>(file[at]))) ++at;
  return file.substr(at, 4) == "xref";
}

// Hexadecimal form lets the ID hold any byte without escaping: the bytes 0x2f 0x0a become <2f0a>.
std::string hex_of(std::string_view bytes) {
  static const char* digits = "0123456789abcdef";
  std::string out = "<";
  for (unsigned char c : bytes) {
    out.push_back(digits[c >> 4]);
    out.push_back(digits[c & 15]);
  }
  return out + ">";
}

std::string fresh_id_half() {
  unsigned char b[16];
  if (RAND_bytes(b, sizeof b) != 1) throw std::runtime_error("no random bytes");
  return std::string(reinterpret_cast<char*>(b), sizeof b);
}

// Consecutive object numbers, as the sections of a table or the /Index of a stream list them.
std::vector<std::pair<int, int>> runs_of(const std::vector<int>& numbers) {
  std::vector<std::pair<int, int>> runs;
  for (int n : numbers) {
    if (!runs.empty() && runs.back().first + runs.back().second == n) ++runs.back().second;
    else runs.emplace_back(n, 1);
  }
  return runs;
}

// Most significant byte first, as cross-reference streams require: 0x1234 in four bytes is 00 00
// 12 34.
void put_be(std::string& out, unsigned long long value, int bytes) {
  for (int i = bytes - 1; i >= 0; --i) out.push_back(char((value >> (8 * i)) & 0xff));
}
}  // namespace

IncrementalUpdate::IncrementalUpdate(QPDF& pdf, std::string_view original) : pdf_(pdf), original_(original) {
  for (auto& o : pdf_.getAllObjects()) {
    // For a stream only the dictionary is kept as text; write() learns of replaced data from
    // isDataModified().
    const bool stream = o.isStream();
    // An indirect object unparses as its reference: its content is what is compared.
    seen_[o.getObjGen()] = {stream, stream ? o.getDict().unparse() : o.unparseResolved()};
  }
}

std::string IncrementalUpdate::write() {
  // The original's index is found before anything is built, so a file without one throws at once.
  const long long prev = last_startxref(original_);
  const bool table = indexed_by_table(original_, prev);

  struct Written {
    int number, generation;
    size_t offset;
  };
  std::vector<Written> written;
  std::string update;
  // The update starts on a line of its own.
  if (!original_.empty() && original_.back() != '\n' && original_.back() != '\r') update += "\n";

  auto objects = pdf_.getAllObjects();
  // Ascending object numbers are what runs_of() needs, and `written` inherits this order.
  std::sort(objects.begin(), objects.end(),
            [](QPDFObjectHandle& a, QPDFObjectHandle& b) { return a.getObjGen() < b.getObjGen(); });
  int highest = 0;
  for (auto& o : objects) {
    const auto og = o.getObjGen();
    // Unchanged objects count too, since /Size must exceed every object number in the file, not
    // just those rewritten.
    highest = std::max(highest, og.getObj());
    const auto seen = seen_.find(og);
    const bool stream = o.isStream();
    if (seen != seen_.end()) {
      // An object that turned from a stream into something else, or the reverse, counts as changed
      // whatever its text.
      const bool same = stream
                            ? seen->second.stream && !o.isDataModified() && o.getDict().unparse() == seen->second.text
                            : !seen->second.stream && o.unparseResolved() == seen->second.text;
      if (same) continue;
    }
    // The offset is counted from the start of the finished file and taken before the object's
    // header is appended: with 1000 original bytes and 1 byte of update so far, the object starts
    // at 1001.
    written.push_back({og.getObj(), og.getGen(), original_.size() + update.size()});
    update += std::to_string(og.getObj()) + " " + std::to_string(og.getGen()) + " obj\n";
    if (stream) {
      // The data as stored, with its filters; its length is the one of these bytes.
      const auto raw = o.getRawStreamData();
      // Working on a copy leaves the dictionary in `pdf_` as it was when /Length is replaced.
      auto dict = o.getDict().shallowCopy();
      dict.replaceKey("/Length", QPDFObjectHandle::newInteger(static_cast<long long>(raw->getSize())));
      update += dict.unparseBinary() + "\nstream\n";
      update.append(reinterpret_cast<const char*>(raw->getBuffer()), raw->getSize());
      update += "\nendstream\nendobj\n";
    } else {
      update += o.unparseResolved() + "\nendobj\n";
    }
  }

  auto trailer = pdf_.getTrailer();
  // The old /Size may be larger than the objects found: a highest number of 41 with an old /Size
  // of 50 keeps 50.
  long long size =
      std::max<long long>(highest + 1, trailer.getKey("/Size").isInteger() ? trailer.getKey("/Size").getIntValue() : 0);
  // The second half of the ID is drawn anew on each call, so two calls give different bytes even
  // when nothing changed in between.
  std::string id0, id1 = fresh_id_half();
  auto ids = trailer.getKey("/ID");
  if (ids.isArray() && ids.getArrayNItems() == 2 && ids.getArrayItem(0).isString())
    id0 = ids.getArrayItem(0).getStringValue();
  else id0 = fresh_id_half();
  // What the new trailer keeps of the old one.
  std::string keys = "/Root " + trailer.getKey("/Root").unparse();
  if (trailer.getKey("/Info").isIndirect()) keys += " /Info " + trailer.getKey("/Info").unparse();
  keys += " /ID [" + hex_of(id0) + " " + hex_of(id1) + "] /Prev " + std::to_string(prev);

  // Taken before the section is appended: startxref, and the stream's own entry when there is one,
  // both point here.
  const size_t section = original_.size() + update.size();
  if (table) {
    std::vector<int> numbers;
    numbers.reserve(written.size());
    for (const auto& w : written) numbers.push_back(w.number);
    update += "xref\n";
    // Runs on across the sections, so it stays in step with `written`, which has the same order as
    // `numbers`.
    size_t i = 0;
    for (const auto& [first, count] : runs_of(numbers)) {
      update += std::to_string(first) + " " + std::to_string(count) + "\n";
      for (int k = 0; k < count; ++k, ++i) {
        // A table entry must be exactly 20 bytes: 10 digits, a space, 5 digits, a space, "n" and
        // two bytes of line end. The 21st holds the terminating null.
        char entry[21];
        std::snprintf(entry, sizeof entry, "%010zu %05d n\r\n", written[i].offset, written[i].generation);
        update += entry;
      }
    }
    update += "trailer\n<< /Size " + std::to_string(size) + " " + keys + " >>\n";
  } else {
    // The stream's own object comes last, and indexes itself.
    const int own = int(size);
    size = own + 1;
    written.push_back({own, 0, section});
    std::vector<int> numbers;
    numbers.reserve(written.size());
    for (const auto& w : written) numbers.push_back(w.number);
    std::string rows, index;
    for (const auto& w : written) {
      // Type 1 marks an object stored uncompressed at an offset. The one, four and two bytes of
      // each row must match the /W array below.
      rows.push_back(1);
      put_be(rows, w.offset, 4);
      put_be(rows, unsigned(w.generation), 2);
    }
    for (const auto& [first, count] : runs_of(numbers))
      index += std::to_string(first) + " " + std::to_string(count) + " ";
    // Drops the last separator; the stream lists itself, so there is at least one run.
    index.pop_back();
    update += std::to_string(own) + " 0 obj\n<< /Type /XRef /Size " + std::to_string(size) + " /W [1 4 2] /Index [" +
              index + "] " + keys + " /Length " + std::to_string(rows.size()) + " >>\nstream\n" + rows +
              "\nendstream\nendobj\n";
  }
  update += "startxref\n" + std::to_string(section) + "\n%%EOF\n";

  std::string file(original_);
  file += update;
  return file;
}

}  // namespace pelmar::pdf
