#pragma once
// A PDF's changes written as an incremental update: the original bytes unchanged, then only the
// objects that are new or changed, then a cross-reference section of the original's own kind (a
// table, or a stream for a file indexed by streams) that points back to the original's with
// /Prev and keeps its /Root, /Info and the first half of its /ID. Every reader sees the changed
// document; the original stays inside it byte for byte, so a signature it bore still covers its
// part. qpdf reads and changes the objects; it never rewrites the file.
#include <map>
#include <qpdf/QPDF.hh>
#include <string>
#include <string_view>

namespace pelmar::pdf {

class IncrementalUpdate {
 public:
  // Notes every object as `pdf` read it from `original`; call before changing anything.
  IncrementalUpdate(QPDF& pdf, std::string_view original);

  // The whole file: the original, then the update of what changed since construction.
  // Throws std::runtime_error when the original's last cross-reference cannot be found.
  std::string write();

 private:
  struct Seen {
    bool stream;
    std::string text;  // the object, or a stream's dictionary, as qpdf unparses it
  };
  QPDF& pdf_;
  std::string_view original_;
  std::map<QPDFObjGen, Seen> seen_;
};

}  // namespace pelmar::pdf
