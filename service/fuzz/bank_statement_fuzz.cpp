// The reading of a bank statement, on any bytes a file may hold: it answers operations that keep
// their rules, or one of its refusals, and never crashes or hangs.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "bank/statement_reader.h"
#include "bank/statement_values.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace pelmar;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  // The first byte, when it is small, picks given columns, so that mappings past the cells run too.
  std::optional<CsvMapping> mapping;
  if (size > 0 && data[0] < 8) {
    CsvMapping m;
    m.header_row = data[0];
    m.date = data[0] % 3;
    m.label = 7 - data[0];
    m.split = data[0] % 2;
    m.debit = data[0] * 13;
    m.credit = data[0] * 2 + 1;
    m.col = 100;
    mapping = m;
  }
  const auto read = read_statement(bytes, mapping);
  if (!read.ok()) return 0;
  if (read.reading.lines.size() > kStatementMaxLines) std::abort();
  for (const auto& l : read.reading.lines) {
    if (l.amount_cents == 0 || l.amount_cents > kStatementMaxCents || l.amount_cents < -kStatementMaxCents)
      std::abort();
    if (l.label.empty() || !read_statement_date(l.operation_on)) std::abort();
    if (fold_statement_label(l.label, kStatementLabelMax) != l.label) std::abort();
  }
  return 0;
}
