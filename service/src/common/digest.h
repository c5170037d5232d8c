#pragma once
#include <string>
#include <string_view>

namespace pelmar {

// Lower-case hex SHA-256; secrets (tokens, codes) are stored only in this form.
std::string sha256_hex(std::string_view data);
// Compares two strings without an early exit, so timing tells nothing of the content.
bool equal_constant_time(std::string_view a, std::string_view b);

}  // namespace pelmar
