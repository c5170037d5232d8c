#pragma once
// Signing a PDF: the blocks (one-page PDFs drawn for each kind, signature_blocks.h) are taken in
// as form XObjects and drawn where each placement puts them, upright as the page is shown;
// filled form fields are flattened into the pages; everything goes out as an incremental update
// of the base file, which stays unchanged at the start of the result. The result is read again
// before it is given back. Runs only in the file helper's process.
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "pdf/block_box.h"
#include "pdf/pdf_examine.h"

namespace pelmar::pdf {

struct Placement {
  int page;     // from 1
  double x, y;  // the block's centre, as fractions of the shown page from its top left
  BlockSize size;
  BlockKind kind;
};

// The one-page PDF of each kind of block, empty when no placement uses that kind.
struct BlockArt {
  std::string complet;
  std::string paraphe;
};

enum class SignFailure { Unreadable, PageUnknown };

// The place of a block on a page in the page's own space, from its place as shown.
struct UserRect {
  double llx, lly, urx, ury;
};
UserRect shown_to_user(const PageView& view, const BlockRect& shown);

std::variant<std::string, SignFailure> sign_pdf(std::string_view base, const std::vector<Placement>& placements,
                                                const BlockArt& art);

}  // namespace pelmar::pdf
