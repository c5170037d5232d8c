#pragma once
// Checks of uploaded images: strict Base64 and the PNG signature with its header chunk.
#include <optional>
#include <string>
#include <string_view>

namespace pelmar {

// The bytes of standard Base64 (with padding, no white space, no other character); none otherwise.
std::optional<std::string> decode_base64_strict(std::string_view text);
// True for a PNG file: the eight-byte signature, then an IHDR chunk with a non-zero size.
bool is_png(std::string_view bytes);

}  // namespace pelmar
