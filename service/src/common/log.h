#pragma once
// One line per event on stderr. Callers pass only what is safe to keep:
// never tokens, codes, e-mail addresses, bodies or query strings. Control
// characters of what a line quotes (a path, a value) are written escaped, so
// outside input can neither end a line nor forge the next one.
#include <string>
#include <string_view>

namespace pelmar {

void log_line(std::string_view message);
// The message as a log line holds it: control characters, backslashes and bytes that are not UTF-8 escaped.
std::string escape_for_log(std::string_view message);

}  // namespace pelmar
