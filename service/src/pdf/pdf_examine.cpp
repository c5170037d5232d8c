#include "pdf/pdf_examine.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFAcroFormDocumentHelper.hh>
#include <qpdf/QPDFExc.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <set>
#include <stdexcept>

namespace pelmar::pdf {

namespace {
// The largest page side a reader must draw (the format's own limit, 200 inches).
constexpr double kMaxSide = 14400;

// Names that make a file act by itself, or carry another file inside it.
const std::set<std::string> kActiveNames = {"/JavaScript",    "/JS",        "/Launch", "/EmbeddedFile",
                                            "/EmbeddedFiles", "/RichMedia", "/XFA"};

struct Box {
  double llx, lly, urx, ury;
};

std::optional<Box> box_of(QPDFObjectHandle o) {
  if (!o.isRectangle()) return std::nullopt;
  const auto r = o.getArrayAsRectangle();
  Box b{std::min(r.llx, r.urx), std::min(r.lly, r.ury), std::max(r.llx, r.urx), std::max(r.lly, r.ury)};
  if (!std::isfinite(b.llx) || !std::isfinite(b.lly) || !std::isfinite(b.urx) || !std::isfinite(b.ury))
    return std::nullopt;
  return b;
}

// Whether any dictionary key or name in the object, or in what it holds directly, is active.
bool holds_active_name(QPDFObjectHandle object) {
  std::vector<QPDFObjectHandle> stack = {object.isStream() ? object.getDict() : object};
  while (!stack.empty()) {
    auto o = stack.back();
    stack.pop_back();
    if (o.isName()) {
      if (kActiveNames.count(o.getName())) return true;
    } else if (o.isDictionary()) {
      for (const auto& key : o.getKeys()) {
        if (kActiveNames.count(key)) return true;
        auto v = o.getKey(key);
        if (!v.isIndirect()) stack.push_back(v);
        else if (v.isName() && kActiveNames.count(v.getName())) return true;
      }
    } else if (o.isArray()) {
      for (auto& v : o.aitems())
        if (!v.isIndirect()) stack.push_back(v);
    }
  }
  return false;
}

bool has_prior_signature(QPDF& pdf) {
  QPDFAcroFormDocumentHelper forms(pdf);
  if (!forms.hasAcroForm()) return false;
  for (auto& field : forms.getFormFields())
    if (field.getFieldType() == "/Sig" && field.getValue().isDictionary()) return true;
  return false;
}
}  // namespace

std::unique_ptr<QPDF> open_pdf(std::string_view bytes) {
  // The header where a reader looks first, so that offsets in the file count from its first byte.
  if (bytes.substr(0, 5) != "%PDF-") throw PdfRefusal::NotPdf;
  auto pdf = std::make_unique<QPDF>();
  pdf->setSuppressWarnings(true);
  pdf->setAttemptRecovery(false);
  try {
    pdf->processMemoryFile("upload", bytes.data(), bytes.size());
  } catch (const QPDFExc& e) {
    throw e.getErrorCode() == qpdf_e_password ? PdfRefusal::Protected : PdfRefusal::Unreadable;
  } catch (const std::exception&) {
    throw PdfRefusal::Unreadable;
  }
  return pdf;
}

std::optional<PageView> page_view(QPDFPageObjectHelper& page) {
  const auto media = box_of(page.getMediaBox());
  if (!media) return std::nullopt;
  Box shown = *media;
  if (const auto crop = box_of(page.getAttribute("/CropBox", false))) {
    const Box cut{std::max(media->llx, crop->llx), std::max(media->lly, crop->lly), std::min(media->urx, crop->urx),
                  std::min(media->ury, crop->ury)};
    // A crop box outside the media box is ignored, as readers do.
    if (cut.urx > cut.llx && cut.ury > cut.lly) shown = cut;
  }
  PageView v{shown.llx, shown.lly, shown.urx - shown.llx, shown.ury - shown.lly, 0};
  if (!(v.width > 0 && v.height > 0 && v.width <= kMaxSide && v.height <= kMaxSide)) return std::nullopt;
  auto rotate = page.getAttribute("/Rotate", false);
  if (!rotate.isNull()) {
    if (!rotate.isInteger()) return std::nullopt;
    const long long turns = rotate.getIntValue();
    if (turns % 90 != 0) return std::nullopt;
    v.rotation = int(((turns % 360) + 360) % 360);
  }
  return v;
}

std::variant<PdfFacts, PdfRefusal> examine_pdf(std::string_view bytes, int max_pages) {
  try {
    auto pdf = open_pdf(bytes);
    PdfFacts facts;
    auto pages = QPDFPageDocumentHelper(*pdf).getAllPages();
    if (pages.empty()) return PdfRefusal::Unreadable;
    if (pages.size() > size_t(max_pages)) return PdfRefusal::TooManyPages;
    for (auto& page : pages) {
      const auto view = page_view(page);
      if (!view) return PdfRefusal::Unreadable;
      facts.pages.push_back(*view);
    }
    if (pdf->isEncrypted()) return PdfRefusal::Protected;
    auto form = pdf->getRoot().getKey("/AcroForm");
    if (form.isDictionary() && !form.getKey("/XFA").isNull()) return PdfRefusal::DynamicForm;
    facts.prior_signature = has_prior_signature(*pdf);
    for (auto& object : pdf->getAllObjects())
      if (holds_active_name(object)) {
        facts.active_content = true;
        break;
      }
    return facts;
  } catch (PdfRefusal refusal) {
    return refusal;
  } catch (const std::exception&) {
    // qpdf reports damage it meets while reading objects (a bad stream, a loop in the pages) this way.
    return PdfRefusal::Unreadable;
  }
}

}  // namespace pelmar::pdf
