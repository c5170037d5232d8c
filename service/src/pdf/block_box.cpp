/*
 * Turns names into block kinds and sizes, and computes the rectangle of a block on a page.
 * block_box scales the base size, then places the centre, in that order, since the bounds for the
 * centre depend on the final size.
 */
#include "pdf/block_box.h"

#include <algorithm>

namespace pelmar::pdf {

std::optional<BlockKind> block_kind_named(std::string_view name) {
  if (name == "COMPLET") return BlockKind::Complet;
  if (name == "PARAPHE") return BlockKind::Paraphe;
  return std::nullopt;
}

std::optional<BlockSize> block_size_named(std::string_view name) {
  if (name == "PETIT") return BlockSize::Petit;
  if (name == "NORMAL") return BlockSize::Normal;
  if (name == "GRAND") return BlockSize::Grand;
  return std::nullopt;
}

double block_base_width(BlockKind kind) { return kind == BlockKind::Complet ? 230 : 70; }
double block_base_height(BlockKind kind) { return kind == BlockKind::Complet ? 92 : 35; }

BlockRect block_box(double page_width, double page_height, double x, double y, BlockSize size, BlockKind kind) {
  const double factor = size == BlockSize::Petit ? 0.75 : size == BlockSize::Grand ? 1.3 : 1.0;
  const double w0 = block_base_width(kind), h0 = block_base_height(kind);
  // One factor for both sides keeps the block's shape: a COMPLET block at 1.3 on a page 200 wide
  // is cut to 200 / 230, about 0.87, and is 80 high.
  const double r = std::min({factor, page_width / w0, page_height / h0});
  const double w = w0 * r, h = h0 * r;
  // Held inside by hand: std::clamp needs its low bound under its high one, which rounding may break.
  const double cx = std::max(w / 2, std::min(x * page_width, page_width - w / 2));
  // With y = 1, height 92 and a page of 842, the centre moves up to 796, so the block runs from
  // 750 to 842.
  const double cy = std::max(h / 2, std::min(y * page_height, page_height - h / 2));
  return {cx - w / 2, cy - h / 2, w, h};
}

}  // namespace pelmar::pdf
