#pragma once
// What a bank statement reads to, whatever its format: the operations, the rows that could not be
// read, the period and balance the file states, and for a CSV file its first rows and columns.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace pelmar {

inline constexpr size_t kStatementMaxBytes = 5 * 1024 * 1024;
inline constexpr size_t kStatementMaxLines = 5000;
inline constexpr size_t kStatementLabelMax = 300;
inline constexpr size_t kStatementRefMax = 120;
inline constexpr std::int64_t kStatementMaxCents = 10'000'000'000;

struct StatementLine {
  std::string operation_on;       // YYYY-MM-DD
  std::string label;              // one line, 1 to 300 characters
  std::int64_t amount_cents = 0;  // positive for money in, never zero
  std::optional<std::string> bank_ref;
  bool operator==(const StatementLine&) const = default;
};

struct RowError {
  int row = 0;
  std::string reason;  // DATE_ILLISIBLE, MONTANT_ILLISIBLE, MONTANT_NUL
  bool operator==(const RowError&) const = default;
};

struct StatementPeriod {
  std::string start, end;
  bool operator==(const StatementPeriod&) const = default;
};

struct StatementBalance {
  std::int64_t cents = 0;
  std::string on;
  bool operator==(const StatementBalance&) const = default;
};

// Column numbers from 0. `split` reads money out from `debit` and money in from `credit`; else
// `col` holds one signed amount.
struct CsvMapping {
  int header_row = 0;
  int date = 0;
  int label = 1;
  bool split = false;
  int col = 2;
  int debit = 0;
  int credit = 0;
  std::optional<int> balance;
  bool operator==(const CsvMapping&) const = default;
};

struct CsvPart {
  std::vector<std::vector<std::string>> preview;  // the first rows, cell by cell
  std::optional<CsvMapping> proposed;             // from the header's words, when they are clear
};

struct StatementReading {
  std::string format;  // CSV or OFX
  std::vector<StatementLine> lines;
  std::vector<RowError> errors;
  std::optional<StatementPeriod> period;
  std::optional<StatementBalance> balance;
  std::optional<CsvPart> csv;
};

// A reading or the code word of its refusal: TROP_LONG, TROP_DE_LIGNES, PAS_UN_RELEVE, ILLISIBLE,
// PLUSIEURS_COMPTES, INDISPONIBLE (a PDF statement).
struct StatementRead {
  StatementReading reading;
  std::string error;
  bool ok() const { return error.empty(); }
};

}  // namespace pelmar
