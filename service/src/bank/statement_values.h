#pragma once
// The forms dates, amounts and labels take in the files banks export.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "bank/statement.h"

namespace pelmar {

// DD/MM/YYYY, DD/MM/YY (20YY), DD-MM-YYYY, DD.MM.YYYY or YYYY-MM-DD, a real day from 2000 on;
// the answer is YYYY-MM-DD.
std::optional<std::string> read_statement_date(std::string_view text);

// Cents of an amount written with a decimal comma or point, digits grouped by a space, a no-break
// space or a point, an optional sign (+, -, U+2212) and an optional trailing euro sign. The text
// is UTF-8. Nothing when it does not read or passes 10^10 cents.
std::optional<std::int64_t> read_statement_amount(std::string_view text);

// A label made one trimmed line: line breaks, tabs, control characters and runs of spaces become
// one space; cut at `max` UTF-16 units. Empty when nothing is left or the bytes are not UTF-8.
std::string fold_statement_label(std::string_view text, size_t max);

// Lower-case ASCII with the accents of French letters taken off (other characters dropped), for
// reading words written in any case: "Libellé" and "LIBELLE" both read "libelle".
std::string plain_lower_words(std::string_view text);

// The first and last days of the operations; nothing without operations.
std::optional<StatementPeriod> statement_period(const std::vector<StatementLine>& lines);

}  // namespace pelmar
