#pragma once
// Statements come in UTF-8 or in the Windows code page French banks still use.
#include <string>
#include <string_view>

namespace pelmar {

// A leading byte-order mark, or bytes that are valid UTF-8, are UTF-8 (the mark is dropped);
// anything else is read as `fallback` (a charset name iconv knows, WINDOWS-1252 by default).
// Bytes the charset leaves undefined become U+FFFD.
std::string statement_text_utf8(std::string_view bytes, const char* fallback = "WINDOWS-1252");

// The bytes read as `charset` whatever they look like (an OFX file that names its charset).
std::string convert_to_utf8(std::string_view bytes, const char* charset);

}  // namespace pelmar
