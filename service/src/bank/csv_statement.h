#pragma once
// CSV statements: records split by libcsv (quotes, doubled quotes, line breaks inside quotes), the
// separator chosen by the steadiest cell count, and the columns proposed from the header's words.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "bank/statement.h"

namespace pelmar {

using CsvRows = std::vector<std::vector<std::string>>;

// The separator among `;`, `,` and tab whose records most often share one cell count.
char csv_separator(std::string_view text);

// The non-blank records of a UTF-8 text; nothing when there are more than `max_rows`.
std::optional<CsvRows> csv_rows(std::string_view text, char separator, size_t max_rows);

// The columns named by a header row among the first 51 rows (Date, Libellé, Débit and Crédit or
// Montant, Solde), or nothing when no row names them.
std::optional<CsvMapping> propose_csv_mapping(const CsvRows& rows);

// The operations of the rows below `mapping.header_row`. `text` is UTF-8.
StatementRead read_csv_statement(std::string_view text, const std::optional<CsvMapping>& mapping);

}  // namespace pelmar
