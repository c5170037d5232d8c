/*
 * Turns the text of a CSV statement into dated operations in cents, listing unreadable rows as
 * errors instead of stopping at them. The separator is guessed first, since the records depend on
 * it; then the columns come from the caller's mapping or, failing that, from the header's words;
 * then the rows under the header are read. The period and the balance come last because they are
 * worked out from the accepted lines.
 */
#include "bank/csv_statement.h"

#include <csv.h>

#include <algorithm>
#include <map>

#include "bank/statement_values.h"
#include "common/utf.h"

namespace pelmar {

namespace {
// Records beyond the operations a statement may hold and a few lines of heading.
constexpr size_t kMaxRows = kStatementMaxLines + 1000;
constexpr size_t kPreviewRows = 20;
constexpr size_t kSeparatorSample = 64 * 1024;

// State shared by the two libcsv callbacks: cells gather in `record` until the record ends, then
// move to `rows`. Once `overflow` is set the rows are incomplete, and csv_rows returns nothing.
struct Collect {
  CsvRows rows;
  std::vector<std::string> record;
  size_t max_rows;
  bool overflow = false;
};

void on_field(void* field, size_t length, void* data) {
  auto* c = static_cast<Collect*>(data);
  c->record.emplace_back(static_cast<const char*>(field), length);
}

// A record whose cells are all empty neither counts towards the limit nor takes a row number. Row
// numbers in mappings and errors are therefore indexes among the kept records, not line numbers of
// the file.
void on_record(int, void* data) {
  auto* c = static_cast<Collect*>(data);
  const bool blank = std::all_of(c->record.begin(), c->record.end(), [](const std::string& s) { return s.empty(); });
  if (!blank) {
    if (c->rows.size() >= c->max_rows) c->overflow = true;
    else c->rows.push_back(std::move(c->record));
  }
  // Needed after the move too: a moved-from vector has no guaranteed content, and the next record
  // must start empty.
  c->record.clear();
}

std::string header_word(std::string_view cell) { return plain_lower_words(cell); }

// Null when the column is negative or past the end of this row, since a row may be shorter than
// the header.
const std::string* cell(const std::vector<std::string>& row, int column) {
  if (column < 0 || static_cast<size_t>(column) >= row.size()) return nullptr;
  return &row[static_cast<size_t>(column)];
}

std::string cell_text(const std::vector<std::string>& row, int column) {
  const auto* c = cell(row, column);
  return c ? fold_statement_label(*c, 1000) : std::string();
}

// A line above the header such as `Solde au 31/10/2026;4 231,18 €`.
std::optional<StatementBalance> heading_balance(const CsvRows& rows, int header_row) {
  std::optional<StatementBalance> found;
  for (int r = 0; r < header_row && static_cast<size_t>(r) < rows.size(); ++r) {
    const auto& row = rows[static_cast<size_t>(r)];
    for (size_t i = 0; i < row.size(); ++i) {
      const auto word = header_word(fold_statement_label(row[i], 100));
      if (!word.starts_with("solde au ")) continue;
      const auto day = read_statement_date(word.substr(9));
      if (!day) continue;
      // Only the first non-empty cell to the right is tried, so a number further along is not
      // taken for the balance. A later heading that reads well replaces an earlier one.
      for (size_t j = i + 1; j < row.size(); ++j) {
        if (row[j].empty()) continue;
        if (const auto cents = read_statement_amount(row[j])) found = StatementBalance{*cents, *day};
        break;
      }
    }
  }
  return found;
}

// Gives the signed amount of a row, or nothing with `reason` set. A single column keeps the file's
// own sign. With two columns the debit is subtracted and the credit added, both by absolute value:
// a debit of 45,90 or -45,90 gives -4590, and a row with debit 10,00 and credit 25,00 gives 1500.
std::optional<std::int64_t> amount_of(const std::vector<std::string>& row, const CsvMapping& m, std::string& reason) {
  if (!m.split) {
    const auto text = cell_text(row, m.col);
    const auto cents = text.empty() ? std::nullopt : read_statement_amount(text);
    if (!cents) reason = "MONTANT_ILLISIBLE";
    return cents;
  }
  const auto out_text = cell_text(row, m.debit);
  const auto in_text = cell_text(row, m.credit);
  if (out_text.empty() && in_text.empty()) {
    reason = "MONTANT_ILLISIBLE";
    return std::nullopt;
  }
  std::int64_t cents = 0;
  // Money out is money out whether the bank writes it with a minus sign or not.
  if (!out_text.empty()) {
    const auto v = read_statement_amount(out_text);
    if (!v) {
      reason = "MONTANT_ILLISIBLE";
      return std::nullopt;
    }
    cents -= *v < 0 ? -*v : *v;
  }
  if (!in_text.empty()) {
    const auto v = read_statement_amount(in_text);
    if (!v) {
      reason = "MONTANT_ILLISIBLE";
      return std::nullopt;
    }
    cents += *v < 0 ? -*v : *v;
  }
  return cents;
}
}  // namespace

std::optional<CsvRows> csv_rows(std::string_view text, char separator, size_t max_rows) {
  csv_parser parser;
  // Option 0 is libcsv's lenient mode, where a stray quote inside a field is accepted instead of
  // ending the parse.
  if (csv_init(&parser, 0) != 0) return std::nullopt;
  csv_set_delim(&parser, static_cast<unsigned char>(separator));
  Collect collect;
  collect.max_rows = max_rows;
  // In pieces, so that a file of too many records is given up early.
  constexpr size_t kPiece = 64 * 1024;
  // The parser keeps its state between calls, so a cell or record cut by the end of a piece goes
  // on in the next one.
  for (size_t at = 0; at < text.size() && !collect.overflow; at += kPiece) {
    const auto piece = text.substr(at, kPiece);
    csv_parse(&parser, piece.data(), piece.size(), on_field, on_record, &collect);
  }
  // Delivers the last record when the text does not end with a line break; without it that row
  // would be lost.
  if (!collect.overflow) csv_fini(&parser, on_field, on_record, &collect);
  csv_free(&parser);
  if (collect.overflow) return std::nullopt;
  return std::move(collect.rows);
}

// A candidate's score is its best group of records sharing a cell count, as cells × records. If 40
// records have 5 cells with `;`, that scores 200, while `,` cutting only their amounts in two
// scores 80. The strict comparison keeps the earlier candidate on a tie, and `;` stands when
// nothing scores.
char csv_separator(std::string_view text) {
  const auto sample = text.substr(0, kSeparatorSample);
  char best = ';';
  size_t best_score = 0;
  for (char separator : {';', ',', '\t'}) {
    const auto rows = csv_rows(sample, separator, 200);
    std::map<size_t, size_t> counts;
    for (const auto& row : rows ? *rows : CsvRows()) ++counts[row.size()];
    for (const auto& [cells, times] : counts) {
      // One cell per record says nothing; more cells shared by more records say more.
      const size_t score = cells < 2 ? 0 : cells * times;
      if (score > best_score) {
        best_score = score;
        best = separator;
      }
    }
  }
  return best;
}

std::optional<CsvMapping> propose_csv_mapping(const CsvRows& rows) {
  for (size_t r = 0; r < rows.size() && r <= 50; ++r) {
    std::optional<int> date, label, debit, credit, amount, balance;
    const auto& row = rows[r];
    for (size_t i = 0; i < row.size() && i <= 100; ++i) {
      const auto word = header_word(fold_statement_label(row[i], 100));
      const int col = static_cast<int>(i);
      // A cell takes the first role in this chain that it names and that is still free. `Montant
      // débit` is thus a debit, tested before `montant`, and a value date never stands in for the
      // operation date.
      if (word.starts_with("date") && word.find("valeur") == std::string::npos && !date) date = col;
      else if (word.find("libelle") != std::string::npos && !label) label = col;
      else if (word.find("debit") != std::string::npos && !debit) debit = col;
      else if (word.find("credit") != std::string::npos && !credit) credit = col;
      else if (word.find("montant") != std::string::npos && !amount) amount = col;
      else if (word.find("solde") != std::string::npos && !balance) balance = col;
    }
    // A row naming only some of the columns is passed over, and its finds are dropped with it, so
    // roles are never pieced together from two rows.
    if (!date || !label || (!amount && !(debit && credit))) continue;
    CsvMapping m;
    m.header_row = static_cast<int>(r);
    m.date = *date;
    m.label = *label;
    // When a header has both the debit and credit pair and an amount column, the pair wins.
    m.split = debit && credit;
    if (m.split) {
      m.debit = *debit;
      m.credit = *credit;
    } else {
      m.col = *amount;
    }
    m.balance = balance;
    return m;
  }
  return std::nullopt;
}

StatementRead read_csv_statement(std::string_view text, const std::optional<CsvMapping>& given) {
  StatementRead out;
  out.reading.format = "CSV";
  const auto rows = csv_rows(text, csv_separator(text), kMaxRows);
  if (!rows) {
    out.error = "TROP_DE_LIGNES";
    return out;
  }
  auto& reading = out.reading;
  reading.csv = CsvPart{};
  reading.csv->proposed = propose_csv_mapping(*rows);
  // The caller's mapping wins over the proposal, and the default mapping serves when there is
  // neither, so the preview is filled even for an unknown layout.
  const CsvMapping m = given ? *given : reading.csv->proposed ? *reading.csv->proposed : CsvMapping{};

  // The preview reaches below a header that sits low: with the header at row 30 it holds 40 rows,
  // the header and nine after it among them.
  const size_t preview_rows = std::max(kPreviewRows, static_cast<size_t>(m.header_row) + 10);
  for (size_t r = 0; r < rows->size() && r < preview_rows; ++r) {
    std::vector<std::string> cells;
    for (const auto& c : (*rows)[r]) cells.push_back(fold_statement_label(c, kStatementLabelMax));
    reading.csv->preview.push_back(std::move(cells));
  }

  std::optional<size_t> latest;  // the row of the latest operation, for its running balance
  // Runs parallel to `reading.lines`: skipped rows make line and row indexes differ, and the
  // balance cell has to be found again from a line. Push to both together.
  std::vector<size_t> line_rows;
  for (size_t r = static_cast<size_t>(m.header_row) + 1; r < rows->size(); ++r) {
    const auto& row = (*rows)[r];
    const auto day = read_statement_date(cell_text(row, m.date));
    if (!day) {
      reading.errors.push_back({static_cast<int>(r), "DATE_ILLISIBLE"});
      continue;
    }
    std::string reason;
    const auto cents = amount_of(row, m, reason);
    if (!cents) {
      reading.errors.push_back({static_cast<int>(r), reason});
      continue;
    }
    if (*cents == 0) {
      reading.errors.push_back({static_cast<int>(r), "MONTANT_NUL"});
      continue;
    }
    auto label = fold_statement_label(cell(row, m.label) ? *cell(row, m.label) : "", kStatementLabelMax);
    if (label.empty()) label = "Sans libellé";
    reading.lines.push_back({*day, std::move(label), *cents, std::nullopt});
    line_rows.push_back(r);
    // Tested after the push, so exactly kStatementMaxLines operations pass and one more fails the
    // whole read.
    if (reading.lines.size() > kStatementMaxLines) {
      out.error = "TROP_DE_LIGNES";
      return out;
    }
  }

  reading.period = statement_period(reading.lines);
  if (reading.period) {
    const auto& last = reading.period->end;
    // The latest day's balance: the first of its rows in a file written newest first, else the last.
    const bool newest_first = reading.lines.front().operation_on > reading.lines.back().operation_on;
    // `latest` is an index into the lines. Days 31, 31, 30 give index 0; days 30, 31, 31 give
    // index 2. When all lines share one day the file counts as oldest first, and the last line is
    // taken.
    for (size_t i = 0; i < reading.lines.size(); ++i) {
      if (reading.lines[i].operation_on != last) continue;
      if (!latest || !newest_first) latest = i;
    }
  }
  if (m.balance && latest) {
    const auto text = cell_text((*rows)[line_rows[*latest]], *m.balance);
    if (const auto cents = text.empty() ? std::nullopt : read_statement_amount(text))
      reading.balance = StatementBalance{*cents, reading.lines[*latest].operation_on};
  }
  // Only a fallback: a balance read beside the latest operation is preferred to one written above
  // the header.
  if (!reading.balance) reading.balance = heading_balance(*rows, m.header_row);
  return out;
}

}  // namespace pelmar
