#pragma once
// What printed sales documents (quotes, invoices, credit notes) set out alike: the seller's and the
// client's blocks side by side, the table of their lines, and the VAT of each rate.
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "common/totals.h"
#include "pdf/pdf_document.h"

namespace pelmar {

struct PrintedLine {
  std::string label;
  std::string unit;
  std::int64_t qty_milli = 0;
  std::int64_t unit_price_cents = 0;
  std::optional<std::int64_t> vat_bp;  // none without VAT: no rate is printed next to the exemption
  std::int64_t total_ht_cents = 0;
};

// The lines that are not empty, one under the other.
std::string joined_lines(const std::vector<std::string>& lines);
// "Émetteur" and "Client", each with its name and lines; the client's with the site ("Lieu : …").
pdf::Columns parties_block(const std::string& seller_name, const std::vector<std::string>& seller_lines,
                           const std::string& client_name, const std::vector<std::string>& client_lines,
                           const std::optional<std::string>& site);
// Designation, quantity, unit price, the rate when VAT is charged, and the total times `sign`
// (a credit note prints what it takes back as negative).
pdf::Table lines_table(const std::vector<PrintedLine>& lines, bool charges_vat, std::int64_t sign = 1);
// "TVA 20 % sur {base}" and its VAT, for each rate.
void add_vat_rows(pdf::Summary& summary, const std::vector<RateRow>& rows, std::int64_t sign = 1);

// A file name without the characters file systems refuse (control characters, / \ : * ? " < > |),
// without leading or trailing dots and spaces, and never empty.
std::string clean_file_name(const std::string& name, const std::string& fallback);

// The JSON form prints keep a line and a rate row in.
nlohmann::json printed_line_json(const PrintedLine& line);
PrintedLine printed_line_of(const nlohmann::json& kept);
nlohmann::json rate_row_json(const RateRow& row);
RateRow rate_row_of(const nlohmann::json& kept);

}  // namespace pelmar
