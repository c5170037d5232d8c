#pragma once
// Numbers of the documents that leave the owner's hands (quotes `D-{YYYY}-{NNNN}`, invoices
// `F-{YYYY}-{NNNN}`, credit notes `A-{YYYY}-{NNNN}`): per organisation and year, without gaps, taken inside
// the write transaction of the move that needs them, so a move that fails takes none. The
// time of the move is read there too, under the write lock: a move that waited for the lock
// never carries an earlier time than the number taken before it, so numbers and times run
// in one order (invoice numbers must be chronological).
#include <cstdint>
#include <string>

#include "common/clock.h"
#include "store/store.h"

namespace pelmar {

struct DocumentSeries {
  char prefix;
  const char* counter_table;  // (organization_id, year, last_number)
  // (organization_id, year, last_number): the number a year's first document follows, or none.
  const char* start_table = nullptr;
};
inline constexpr DocumentSeries kQuoteSeries{'D', "quote_counters"};
// A year's invoices continue after the last one made with another tool, when the owner gave it.
inline constexpr DocumentSeries kInvoiceSeries{'F', "invoice_counters", "invoice_counter_starts"};
inline constexpr DocumentSeries kCreditNoteSeries{'A', "credit_note_counters"};

struct NumberedAt {
  std::string number;
  TimePoint at;      // the time of the move
  std::string date;  // its calendar date in the organisation's time zone
};

// Only inside `Store::write`, whose transaction holds the write lock from its start.
NumberedAt take_number(Db& db, const Clock& clock, const std::string& organization_id, const DocumentSeries& series);
std::string format_document_number(char prefix, int year, std::int64_t n);

}  // namespace pelmar
