#pragma once
// UTF-8 handling for the value rules: texts are counted as the program counts
// them (UTF-16 code units, JavaScript `length`) and trimmed as JavaScript trims.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pelmar {

// Code points of a UTF-8 text; nullopt when the bytes are not valid UTF-8.
std::optional<std::u32string> decode_utf8(std::string_view text);
std::string encode_utf8(std::u32string_view text);
size_t utf16_length(std::u32string_view text);
// JavaScript's white space and line terminators (`\s`, `trim()`).
bool is_js_space(char32_t c);
std::u32string trim_js(std::u32string_view text);
// Every JavaScript white-space character removed.
std::u32string strip_js_spaces(std::u32string_view text);

}  // namespace pelmar
