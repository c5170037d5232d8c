#include "pdf/pdf_signing.h"

#include <algorithm>
#include <map>
#include <memory>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFAcroFormDocumentHelper.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>

#include "pdf/incremental_update.h"

namespace pelmar::pdf {

namespace {
struct ShownPoint {
  double x, y;
};

// A point of the page as shown (from its top left) in the page's own space, for each quarter turn
// a reader gives the page clockwise.
ShownPoint to_user(const PageView& v, double dx, double dy) {
  switch (v.rotation) {
    case 90: return {v.left + dy, v.bottom + dx};
    case 180: return {v.left + v.width - dx, v.bottom + dy};
    case 270: return {v.left + v.width - dy, v.bottom + v.height - dx};
    default: return {v.left + dx, v.bottom + v.height - dy};
  }
}

// The block art of one kind, opened once and taken into the base as a form XObject.
struct Art {
  std::unique_ptr<QPDF> source;
  QPDFObjectHandle form;
};

bool has_form_fields(QPDF& pdf) {
  QPDFAcroFormDocumentHelper forms(pdf);
  return forms.hasAcroForm() && !forms.getFormFields().empty();
}
}  // namespace

UserRect shown_to_user(const PageView& view, const BlockRect& shown) {
  const auto a = to_user(view, shown.left, shown.top);
  const auto b = to_user(view, shown.left + shown.width, shown.top + shown.height);
  return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

std::variant<std::string, SignFailure> sign_pdf(std::string_view base, const std::vector<Placement>& placements,
                                                const BlockArt& art) {
  std::string signed_file;
  size_t page_count = 0;
  try {
    auto pdf = open_pdf(base);
    IncrementalUpdate update(*pdf, base);
    QPDFPageDocumentHelper document(*pdf);
    auto pages = document.getAllPages();
    page_count = pages.size();
    for (const auto& p : placements)
      if (p.page < 1 || size_t(p.page) > pages.size()) return SignFailure::PageUnknown;

    // Filled fields become part of the page, as they look now.
    if (has_form_fields(*pdf)) {
      QPDFAcroFormDocumentHelper(*pdf).generateAppearancesIfNeeded();
      document.flattenAnnotations();
      pages = document.getAllPages();
    }

    std::map<BlockKind, Art> arts;
    auto form_of = [&](BlockKind kind) -> QPDFObjectHandle {
      auto found = arts.find(kind);
      if (found != arts.end()) return found->second.form;
      const std::string& bytes = kind == BlockKind::Complet ? art.complet : art.paraphe;
      Art a{std::make_unique<QPDF>(), {}};
      a.source->setSuppressWarnings(true);
      a.source->processMemoryFile("block", bytes.data(), bytes.size());
      // Its data is copied at once, so nothing of it is read from the block's file later.
      a.source->setImmediateCopyFrom(true);
      auto block_page = QPDFPageDocumentHelper(*a.source).getAllPages().at(0);
      a.form = pdf->copyForeignObject(block_page.getFormXObjectForPage());
      auto form = a.form;
      arts.emplace(kind, std::move(a));
      return form;
    };

    // One stream opens every signed page's own drawing in a saved state, so that whatever state it
    // leaves is undone before the blocks are drawn.
    auto open_state = pdf->newStream("q\n");
    std::map<int, std::vector<const Placement*>> by_page;
    for (const auto& p : placements) by_page[p.page].push_back(&p);
    for (auto& [number, on_page] : by_page) {
      auto& page = pages[size_t(number - 1)];
      const auto view = page_view(page);
      if (!view) return SignFailure::Unreadable;
      auto resources = page.getAttribute("/Resources", true);
      if (!resources.isDictionary()) {
        resources = QPDFObjectHandle::newDictionary();
        page.getObjectHandle().replaceKey("/Resources", resources);
      }
      auto xobjects = resources.getKey("/XObject");
      if (!xobjects.isDictionary()) {
        xobjects = QPDFObjectHandle::newDictionary();
        resources.replaceKey("/XObject", xobjects);
      }
      std::string drawing = "\nQ\n";
      int suffix = 1;
      for (const Placement* p : on_page) {
        auto form = form_of(p->kind);
        const auto name = resources.getUniqueResourceName("/PelmarBloc", suffix);
        xobjects.replaceKey(name, form);
        const auto shown = block_box(view->shown_width(), view->shown_height(), p->x, p->y, p->size, p->kind);
        const auto r = shown_to_user(*view, shown);
        drawing += page.placeFormXObject(form, name, QPDFObjectHandle::Rectangle(r.llx, r.lly, r.urx, r.ury), true,
                                         true, true);
      }
      page.addPageContents(open_state, true);
      page.addPageContents(pdf->newStream(drawing), false);
    }
    signed_file = update.write();
  } catch (PdfRefusal) {
    return SignFailure::Unreadable;
  } catch (const std::exception&) {
    return SignFailure::Unreadable;
  }
  // Read again as a reader would, before anyone keeps it.
  const auto reread = examine_pdf(signed_file, 1 << 20);
  if (!std::holds_alternative<PdfFacts>(reread) || std::get<PdfFacts>(reread).pages.size() != page_count)
    return SignFailure::Unreadable;
  return signed_file;
}

}  // namespace pelmar::pdf
