#pragma once
// Where a signature block is drawn on a page, as the placing screen shows it: the same rule on
// both sides (contracts/block-box.json holds the cases both check).
#include <optional>
#include <string>
#include <string_view>

namespace pelmar::pdf {

enum class BlockKind { Complet, Paraphe };  // signature, stamp and date; or the signature alone
enum class BlockSize { Petit, Normal, Grand };

std::optional<BlockKind> block_kind_named(std::string_view name);  // COMPLET, PARAPHE
std::optional<BlockSize> block_size_named(std::string_view name);  // PETIT, NORMAL, GRAND

// Width and height of a block at size factor 1, in page units.
double block_base_width(BlockKind kind);
double block_base_height(BlockKind kind);

// A block's place on a page as shown, in page units from the top left corner.
struct BlockRect {
  double left, top, width, height;
};

// The block centred at (x × W, y × H), scaled by its size factor but never past the page, then
// moved inward so that it lies wholly on the page.
BlockRect block_box(double page_width, double page_height, double x, double y, BlockSize size, BlockKind kind);

}  // namespace pelmar::pdf
