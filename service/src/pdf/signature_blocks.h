#pragma once
// The blocks a signing draws on a document's pages, each as a one-page PDF of the block's base
// size (block_box.h): the full block holds the signature, the stamp's lines as text (so that they
// can be found and read in the signed file) and the date of signing; the initials block holds the
// signature alone.
#include <string>
#include <vector>

#include "pdf/block_box.h"

namespace pelmar::pdf {

struct StampLine {
  std::string text;
  bool bold = false;
};

struct BlockContent {
  std::string signature_png;
  std::vector<StampLine> stamp;  // full block only
  std::string date_line;         // full block only, such as "Signé le 21/12/2026"
};

// Throws std::runtime_error when cairo cannot draw it, or the signature is not a PNG.
std::string draw_block(BlockKind kind, const BlockContent& content);

}  // namespace pelmar::pdf
