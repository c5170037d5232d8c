/*
 * Builds the parts that printed sales documents share from plain values: the two party blocks, the
 * table of lines and the VAT rows of the summary. Amounts stay integer cents until they are
 * formatted, and a sign factor turns them negative where asked. Lines and rate rows also convert
 * to JSON arrays and back, each pair of functions relying on the same positions. File names are
 * cleaned here too.
 */
#include "documents/printed_document.h"

#include "common/json_optional.h"
#include "pdf/french_format.h"

namespace pelmar {

using namespace pdf;
using nlohmann::json;

std::string joined_lines(const std::vector<std::string>& lines) {
  std::string out;
  for (const auto& l : lines) {
    // Skipped before the separator is added, so {"A", "", "B"} gives A and B with a single line
    // break between them.
    if (l.empty()) continue;
    if (!out.empty()) out += "\n";
    out += l;
  }
  return out;
}

Columns parties_block(const std::string& seller_name, const std::vector<std::string>& seller_lines,
                      const std::string& client_name, const std::vector<std::string>& client_lines,
                      const std::optional<std::string>& site) {
  Columns parties;
  parties.stacks.push_back({Paragraph{"Émetteur", 8.5, false, true}, Paragraph{seller_name, 10.5, true},
                            Paragraph{joined_lines(seller_lines)}});
  std::vector<Paragraph> client = {Paragraph{"Client", 8.5, false, true}, Paragraph{client_name, 10.5, true},
                                   Paragraph{joined_lines(client_lines)}};
  if (site) client.push_back(Paragraph{"Lieu : " + *site});
  parties.stacks.push_back(std::move(client));
  return parties;
}

// The VAT column and its cell hang on the same flag, so that each row has as many cells as there
// are columns: five with VAT, four without.
Table lines_table(const std::vector<PrintedLine>& lines, bool charges_vat, std::int64_t sign) {
  Table table;
  table.columns = {{"Désignation", 4.6}, {"Quantité", 1.7, Align::Right}, {"Prix unitaire HT", 1.7, Align::Right}};
  if (charges_vat) table.columns.push_back({"TVA", 0.9, Align::Right});
  table.columns.push_back({"Total HT", 1.7, Align::Right});
  for (const auto& l : lines) {
    std::vector<std::string> row = {l.label, format_quantity_unit(l.qty_milli, l.unit),
                                    format_euros(l.unit_price_cents)};
    if (charges_vat) row.push_back(l.vat_bp ? format_rate(*l.vat_bp) : "");
    // The sign applies to the total alone; quantity and unit price print as they are. With -1,
    // 12000 cents print as minus 120 euros.
    row.push_back(format_euros(sign * l.total_ht_cents));
    table.rows.push_back(std::move(row));
  }
  return table;
}

void add_vat_rows(Summary& summary, const std::vector<RateRow>& rows, std::int64_t sign) {
  for (const auto& r : rows)
    summary.rows.push_back({"TVA " + format_rate(r.vat_bp) + " sur " + format_euros(sign * r.base_cents),
                            format_euros(sign * r.vat_cents)});
}

// An array without keys: the order of its six values is the format, and printed_line_of must read
// them in the same order. A missing rate is kept as null.
json printed_line_json(const PrintedLine& l) {
  return {l.label, l.unit, l.qty_milli, l.unit_price_cents, or_null(l.vat_bp), l.total_ht_cents};
}

PrintedLine printed_line_of(const json& l) {
  return {l.at(0), l.at(1), l.at(2), l.at(3), optional_of<std::int64_t>(l.at(4)), l.at(5)};
}

json rate_row_json(const RateRow& r) { return {r.vat_bp, r.base_cents, r.vat_cents}; }

RateRow rate_row_of(const json& r) { return {r.at(0), r.at(1), r.at(2)}; }

// Refused characters become dashes first, then the ends are trimmed: "Devis 12/24." gives "Devis
// 12-24". A name of only dots and spaces gives the fallback, which is returned as passed in.
std::string clean_file_name(const std::string& name, const std::string& fallback) {
  std::string out;
  for (char c : name) {
    // Unsigned, so that the bytes of accented UTF-8 letters are not taken for control characters
    // below 0x20.
    const auto u = static_cast<unsigned char>(c);
    const bool refused = u < 0x20 || u == 0x7f || c == '/' || c == '\\' || c == ':' || c == '*' || c == '?' ||
                         c == '"' || c == '<' || c == '>' || c == '|';
    out.push_back(refused ? '-' : c);
  }
  const auto first = out.find_first_not_of(" .");
  const auto last = out.find_last_not_of(" .");
  if (first == std::string::npos) return fallback;
  out = out.substr(first, last - first + 1);
  return out.empty() ? fallback : out;
}

}  // namespace pelmar
