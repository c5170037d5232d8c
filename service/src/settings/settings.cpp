/*
 * Keeps the quote and invoice settings as one row per organisation, and the starting number of
 * invoices as one row per organisation and year. The load functions take an open Db, so they can
 * run inside a caller's read or write, while the class methods open that read or write themselves.
 * A save replaces the whole row, so callers hand in complete settings. invoice_answer and
 * set_counter_start use the same two checks and the same way of finding the year, so the flag
 * shown to the owner agrees with what a later call accepts or refuses.
 */
#include "settings/settings.h"

#include "common/failure.h"
#include "common/organization_dates.h"
#include "company/company_setup.h"

namespace pelmar {

namespace {
using nlohmann::json;

// A NULL column becomes nullopt, while a stored empty text stays an empty text.
std::optional<std::string> text_column(const SQLite::Column& c) {
  return c.isNull() ? std::nullopt : std::optional<std::string>(c.getString());
}
// SQLite reads a NULL integer as 0, so the test for NULL has to come first or an absent amount
// would turn into a real zero.
std::optional<std::int64_t> integer_column(const SQLite::Column& c) {
  return c.isNull() ? std::nullopt : std::optional<std::int64_t>(c.getInt64());
}

// An invoice numbered this year (its counter is there from the first one) closes the starting number for good.
bool invoices_numbered_in(Db& db, const std::string& organization_id, int year) {
  // Only the presence of the row counts; its last_number isn't looked at.
  SQLite::Statement q(db, "SELECT 1 FROM invoice_counters WHERE organization_id = ? AND year = ?");
  q.bind(1, organization_id);
  q.bind(2, year);
  return q.executeStep();
}

// Asks for the row and not for its number, because a start of 0 is a valid answer:
// invoice_counter_start gives 0 both for that row and for no row at all.
bool counter_start_set(Db& db, const std::string& organization_id, int year) {
  SQLite::Statement q(db, "SELECT 1 FROM invoice_counter_starts WHERE organization_id = ? AND year = ?");
  q.bind(1, organization_id);
  q.bind(2, year);
  return q.executeStep();
}
}  // namespace

// The column numbers below follow the order of the SELECT list from 0, so a column added in the
// middle shifts those after it.
QuoteSettings load_quote_settings(Db& db, const std::string& organization_id) {
  SQLite::Statement q(db,
                      "SELECT validity_days, payment_terms, deposit_bp, free_quote, insurer_name, insurance_policy, "
                      "insurance_area FROM quote_settings WHERE organization_id = ?");
  q.bind(1, organization_id);
  QuoteSettings s;
  // Without a row the struct's own defaults are returned, such as 30 days of validity and no
  // deposit.
  if (!q.executeStep()) return s;
  s.validity_days = q.getColumn(0).getInt64();
  s.payment_terms = q.getColumn(1).getString();
  // NULL stays "no deposit" here; 0 would fall outside the 1 to 10'000 that read_quote_settings
  // asks for.
  s.deposit_bp = integer_column(q.getColumn(2));
  s.free_quote = q.getColumn(3).getInt() != 0;
  s.insurer_name = text_column(q.getColumn(4));
  s.insurance_policy = text_column(q.getColumn(5));
  s.insurance_area = text_column(q.getColumn(6));
  return s;
}

// Works like load_quote_settings: one row by primary key, columns read by position, and the
// struct's defaults when the organisation has saved nothing.
InvoiceSettings load_invoice_settings(Db& db, const std::string& organization_id) {
  SQLite::Statement q(db,
                      "SELECT payment_days, late_penalty_text, discount_text, vat_number, vat_number_confirmed, "
                      "share_capital_cents, registration, vat_on_debits, approved_center FROM invoice_settings "
                      "WHERE organization_id = ?");
  q.bind(1, organization_id);
  InvoiceSettings s;
  if (!q.executeStep()) return s;
  s.payment_days = q.getColumn(0).getInt64();
  s.late_penalty_text = q.getColumn(1).getString();
  s.discount_text = q.getColumn(2).getString();
  s.vat_number = text_column(q.getColumn(3));
  s.vat_number_confirmed = q.getColumn(4).getInt() != 0;
  s.share_capital_cents = integer_column(q.getColumn(5));
  s.registration = text_column(q.getColumn(6));
  s.vat_on_debits = q.getColumn(7).getInt() != 0;
  s.approved_center = q.getColumn(8).getInt() != 0;
  return s;
}

// The start belongs to one year only: with 41 stored for a year, that year gives 41 and the next
// gives 0 until it has a row of its own.
std::int64_t invoice_counter_start(Db& db, const std::string& organization_id, int year) {
  SQLite::Statement q(db, "SELECT last_number FROM invoice_counter_starts WHERE organization_id = ? AND year = ?");
  q.bind(1, organization_id);
  q.bind(2, year);
  return q.executeStep() ? q.getColumn(0).getInt64() : 0;
}

// Holds a reference to the services, which must therefore outlive this object and the routes that
// share it.
Settings::Settings(Services& services) : s_(services) {}

json Settings::quote_settings(const std::string& organization_id) {
  return s_.store.read([&](Db& db) { return quote_settings_json(load_quote_settings(db, organization_id)); });
}

// OR REPLACE removes the old row and inserts a new one, so a column left out of this list would
// lose its stored value at each save. A new setting has to be added here, in load_quote_settings
// and in the JSON functions together.
void Settings::save_quote_settings(const std::string& organization_id, const QuoteSettings& s) {
  s_.store.write([&](Db& db) {
    SQLite::Statement q(db,
                        "INSERT OR REPLACE INTO quote_settings (organization_id, validity_days, payment_terms, "
                        "deposit_bp, free_quote, insurer_name, insurance_policy, insurance_area) "
                        "VALUES (?, ?, ?, ?, ?, ?, ?, ?)");
    // Bind positions start at 1 and include the organisation, while the columns read back start at
    // 0 without it: validity_days is bound at 2 and read at 0.
    q.bind(1, organization_id);
    q.bind(2, s.validity_days);
    q.bind(3, s.payment_terms);
    bind_optional(q, 4, s.deposit_bp);
    q.bind(5, s.free_quote ? 1 : 0);
    bind_optional(q, 6, s.insurer_name);
    bind_optional(q, 7, s.insurance_policy);
    bind_optional(q, 8, s.insurance_area);
    q.exec();
  });
}

// Runs on the caller's Db, so set_counter_start gets an answer that already counts the row it has
// just inserted.
json Settings::invoice_answer(Db& db, const std::string& organization_id) {
  auto answer = invoice_settings_json(load_invoice_settings(db, organization_id));
  // The number worked out from the SIREN is only proposed beside the saved vatNumber and isn't
  // stored; without a SIREN the proposal is null.
  const auto siren = company_setup(db, organization_id).siren;
  answer["proposedVatNumber"] = siren ? json(vat_number_of_siren(*siren)) : json(nullptr);
  // The year is the first four characters of the organisation's date, so "2025-03-14" gives 2025.
  // set_counter_start must derive it the same way, or the two could speak of different years
  // around New Year.
  const int year = std::stoi(organization_date(db, organization_id, s_.clock.now()).substr(0, 4));
  // Open only while both are missing: no start noted for this year and no invoice numbered in it.
  answer["counterStartOpen"] =
      !counter_start_set(db, organization_id, year) && !invoices_numbered_in(db, organization_id, year);
  answer["counterYear"] = year;
  return answer;
}

json Settings::invoice_settings(const std::string& organization_id) {
  return s_.store.read([&](Db& db) { return invoice_answer(db, organization_id); });
}

// Replaces the whole row, as save_quote_settings does. The values are expected to have passed
// read_invoice_settings, since this table puts no range on payment_days.
void Settings::save_invoice_settings(const std::string& organization_id, const InvoiceSettings& s) {
  s_.store.write([&](Db& db) {
    SQLite::Statement q(db,
                        "INSERT OR REPLACE INTO invoice_settings (organization_id, payment_days, late_penalty_text, "
                        "discount_text, vat_number, vat_number_confirmed, share_capital_cents, registration, "
                        "vat_on_debits, approved_center) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    q.bind(1, organization_id);
    q.bind(2, s.payment_days);
    q.bind(3, s.late_penalty_text);
    q.bind(4, s.discount_text);
    bind_optional(q, 5, s.vat_number);
    q.bind(6, s.vat_number_confirmed ? 1 : 0);
    bind_optional(q, 7, s.share_capital_cents);
    bind_optional(q, 8, s.registration);
    q.bind(9, s.vat_on_debits ? 1 : 0);
    q.bind(10, s.approved_center ? 1 : 0);
    q.exec();
  });
}

// The checks, the insert and the answer share one write, so the answer describes the state this
// call leaves behind.
json Settings::set_counter_start(const std::string& organization_id, std::int64_t last_number) {
  // The clock is read once, so the year that is checked and the set_at that is stored come from
  // the same instant even at the turn of the year.
  const auto now = s_.clock.now();
  return s_.store.write([&](Db& db) {
    const int year = std::stoi(organization_date(db, organization_id, now).substr(0, 4));
    // The refusal comes before the insert; a second start for the same year would otherwise run
    // into the table's primary key and surface as a database error instead of this conflict.
    if (counter_start_set(db, organization_id, year) || invoices_numbered_in(db, organization_id, year))
      throw conflict("NUMEROTATION_DEJA_COMMENCEE");
    // A plain INSERT, unlike the settings' OR REPLACE: a starting number is written once and not
    // overwritten.
    SQLite::Statement q(db,
                        "INSERT INTO invoice_counter_starts (organization_id, year, last_number, set_at) "
                        "VALUES (?, ?, ?, ?)");
    q.bind(1, organization_id);
    q.bind(2, year);
    q.bind(3, last_number);
    q.bind(4, to_millis(now));
    q.exec();
    // counterStartOpen is false in this answer, since the row now exists.
    return invoice_answer(db, organization_id);
  });
}

}  // namespace pelmar
