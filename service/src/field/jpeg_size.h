#pragma once
// A photo's size in pixels, read from its JPEG header with libjpeg-turbo: only the markers up to
// the frame header are parsed, never the image data, so a report is checked without decoding it.
#include <optional>
#include <string_view>

namespace pelmar {

struct PixelSize {
  int width = 0, height = 0;
};

// Nullopt when the header cannot be read as a JPEG.
std::optional<PixelSize> jpeg_size(std::string_view bytes);

}  // namespace pelmar
