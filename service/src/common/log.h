#pragma once
// One line per event on stderr. Callers pass only what is safe to keep:
// never tokens, codes, e-mail addresses, bodies or query strings.
#include <string_view>

namespace pelmar {

void log_line(std::string_view message);

}  // namespace pelmar
