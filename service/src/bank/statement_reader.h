#pragma once
// A bank statement from its bytes: the format told by the first bytes, never by the file's name.
#include <optional>
#include <string_view>

#include "bank/statement.h"

namespace pelmar {

// `mapping` gives the columns of a CSV file; without it the header's words choose them (or the
// default columns when they say nothing).
StatementRead read_statement(std::string_view bytes, const std::optional<CsvMapping>& mapping);

}  // namespace pelmar
