#pragma once
// What the service must know of a PDF from outside before it keeps or signs it, read by qpdf:
// whether qpdf opens it as it is (a file it could open only by rebuilding its cross-reference is
// refused, since an update appended to it would point back into a broken index), its pages and
// the box each one shows, and what it holds that matters here (encryption, a dynamic form, an
// earlier signature, content that acts by itself). Runs only in the file helper's process.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

class QPDF;
class QPDFPageObjectHelper;

namespace pelmar::pdf {

enum class PdfRefusal { NotPdf, Unreadable, Protected, DynamicForm, TooManyPages };
// The document code of each refusal.
inline const char* refusal_code(PdfRefusal refusal) {
  switch (refusal) {
    case PdfRefusal::NotPdf: return "PAS_UN_PDF";
    case PdfRefusal::Unreadable: return "PDF_ILLISIBLE";
    case PdfRefusal::Protected: return "PDF_PROTEGE";
    case PdfRefusal::DynamicForm: return "FORMULAIRE_DYNAMIQUE";
    case PdfRefusal::TooManyPages: return "TROP_DE_PAGES";
  }
  return "PDF_ILLISIBLE";
}

// The part of a page a reader shows (its crop box within its media box), in the page's own units,
// and the quarter turns a reader gives it (0, 90, 180 or 270, clockwise).
struct PageView {
  double left = 0, bottom = 0, width = 0, height = 0;
  int rotation = 0;
  // As shown: the sides swap on a quarter turn.
  double shown_width() const { return rotation % 180 == 0 ? width : height; }
  double shown_height() const { return rotation % 180 == 0 ? height : width; }
};

struct PdfFacts {
  std::vector<PageView> pages;
  bool prior_signature = false;  // a signature field holds a signature
  bool active_content = false;   // JavaScript, a launch action, an embedded file or rich media
};

// Opened by qpdf without recovery; throws a PdfRefusal (NotPdf, Unreadable, Protected for a file
// that needs a password) when it cannot be. `bytes` must outlive the result.
std::unique_ptr<QPDF> open_pdf(std::string_view bytes);

// The view of a page; nullopt when its boxes or rotation cannot be read as a reader would.
std::optional<PageView> page_view(QPDFPageObjectHelper& page);

// The checks in order: opened as it is, at most `max_pages` pages (and at least one), every page
// with readable boxes and a rotation by quarter turns, not encrypted, no dynamic (XFA) form.
std::variant<PdfFacts, PdfRefusal> examine_pdf(std::string_view bytes, int max_pages);

}  // namespace pelmar::pdf
