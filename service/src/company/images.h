#pragma once
// Checks of uploaded images: PNG files decoded whole within bounds.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace pelmar {

// The sizes in pixels an image may have, each bound included.
struct PngBounds {
  std::uint32_t min_width, min_height, max_width, max_height;
};
enum class PngCheck { Ok, NotPng, OutOfBounds };
// Decodes the whole file, so that a truncated or damaged one is refused: every chunk's checksum,
// the image data in full and the end chunk. The size its header announces is checked against
// the bounds before any pixel is read.
PngCheck check_png(std::string_view bytes, const PngBounds& bounds);

}  // namespace pelmar
