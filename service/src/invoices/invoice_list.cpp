// The invoice list, read with a fixed number of queries whatever its length: the documents in one
// scan (the numbers of credited and cancelling documents, and what credit notes took back, are
// found among them), the client names in another, the lines of the ordinary drafts in a third,
// the deposits their quotes issued in a fourth. Issued documents answer what they kept; drafts
// are priced here the one way every draft is.
#include <algorithm>
#include <map>
#include <unordered_map>

#include "catalog/vat_rates.h"
#include "common/json_writer.h"
#include "common/organization_dates.h"
#include "invoices/invoice_frozen.h"
#include "invoices/invoice_pricing.h"
#include "invoices/invoices.h"

namespace pelmar {

namespace {
using nlohmann::json;

// A NULL column becomes an empty optional, while an empty text stays a value, so callers can tell
// the two apart.
std::optional<std::string> text_or_none(const SQLite::Column& c) {
  return c.isNull() ? std::nullopt : std::optional<std::string>(c.getString());
}

// One document as scan reads it, before any pricing. The optionals mirror nullable columns: a
// draft, for instance, has no number or issue date until it is issued.
struct Row {
  std::string id, kind, status;
  std::optional<std::string> number, client_id, quote_id, credited_id, operation_date, issued_on, due_on, cancelled_by,
      printed_client_name;
  std::int64_t total_ttc_cents = 0;
  std::int64_t updated_at = 0;
  bool deducts_deposits = false;
};

// Reads the organisation's documents without a limit, since list looks up credited and cancelling
// documents among these same rows. The order is the one the list shows, latest change first, with
// the id settling equal stamps so that two readings agree.
std::vector<Row> scan(Db& db, const std::string& organization_id) {
  SQLite::Statement q(db,
                      "SELECT id, kind, status, number, client_id, quote_id, credited_invoice_id, operation_date, "
                      "total_ttc_cents, issued_on, due_on, cancelled_by, updated_at, printed_client_name, "
                      "deducts_deposits FROM invoices WHERE organization_id = ? ORDER BY updated_at DESC, id");
  q.bind(1, organization_id);
  std::vector<Row> rows;
  rows.reserve(256);
  while (q.executeStep()) {
    Row& row = rows.emplace_back();
    row.id = q.getColumn(0).getString();
    row.kind = q.getColumn(1).getString();
    row.status = q.getColumn(2).getString();
    row.number = text_or_none(q.getColumn(3));
    row.client_id = text_or_none(q.getColumn(4));
    row.quote_id = text_or_none(q.getColumn(5));
    row.credited_id = text_or_none(q.getColumn(6));
    row.operation_date = text_or_none(q.getColumn(7));
    // A total not stored yet reads as 0. For an ordinary draft list replaces it with the priced
    // total; other rows show this figure.
    row.total_ttc_cents = q.getColumn(8).isNull() ? 0 : q.getColumn(8).getInt64();
    row.issued_on = text_or_none(q.getColumn(9));
    row.due_on = text_or_none(q.getColumn(10));
    row.cancelled_by = text_or_none(q.getColumn(11));
    row.updated_at = q.getColumn(12).getInt64();
    row.printed_client_name = text_or_none(q.getColumn(13));
    row.deducts_deposits = q.getColumn(14).getInt() != 0;
  }
  return rows;
}

// Names by client id, as they stand today. list turns to them only for a row that kept no printed
// name.
std::unordered_map<std::string, std::string> client_names(Db& db, const std::string& organization_id) {
  SQLite::Statement q(db, "SELECT id, name FROM clients WHERE organization_id = ?");
  q.bind(1, organization_id);
  std::unordered_map<std::string, std::string> names;
  while (q.executeStep()) names.emplace(q.getColumn(0).getString(), q.getColumn(1).getString());
  return names;
}

// The lines of every ordinary draft of the organisation, by draft.
std::unordered_map<std::string, std::vector<InvoiceLine>> draft_lines(Db& db, const std::string& organization_id) {
  // Only what pricing needs is selected, so the labels, units and ids of these lines stay empty.
  SQLite::Statement q(
      db,
      "SELECT l.invoice_id, l.position, l.qty_milli, l.unit_price_cents, l.vat_category FROM invoices i "
      "JOIN invoice_lines l ON l.invoice_id = i.id WHERE i.organization_id = ? AND i.status = 'BROUILLON' "
      "AND i.kind = 'FACTURE'");
  q.bind(1, organization_id);
  // The position travels beside its line because the sort below needs it; it is dropped once the
  // lines are in order.
  std::unordered_map<std::string, std::vector<std::pair<std::int64_t, InvoiceLine>>> placed;
  while (q.executeStep()) {
    InvoiceLine l;
    l.qty_milli = q.getColumn(2).getInt64();
    l.unit_price_cents = q.getColumn(3).getInt64();
    l.vat_category = q.getColumn(4).getString();
    placed[q.getColumn(0).getString()].emplace_back(q.getColumn(1).getInt64(), std::move(l));
  }
  // In their order on the draft, without a sort of every line by the database.
  std::unordered_map<std::string, std::vector<InvoiceLine>> out;
  for (auto& [id, lines] : placed) {
    std::sort(lines.begin(), lines.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    auto& ordered = out[id];
    for (auto& [_, l] : lines) ordered.push_back(std::move(l));
  }
  return out;
}

// What the payments not cancelled of each document add up to, and the day of the last one.
struct Paid {
  std::int64_t cents = 0;
  std::string last_on;
};
// A document without a live payment has no entry at all, which list reads as 0 paid and no payment
// day. The last day is a maximum over text, so it depends on dates being written in a form that
// sorts by day.
std::unordered_map<std::string, Paid> paid_by_invoice(Db& db, const std::string& organization_id) {
  SQLite::Statement q(
      db,
      "SELECT invoice_id, sum(amount_cents), max(paid_on) FROM invoice_payments WHERE organization_id = ? "
      "AND cancelled_at IS NULL GROUP BY invoice_id");
  q.bind(1, organization_id);
  std::unordered_map<std::string, Paid> out;
  while (q.executeStep()) out[q.getColumn(0).getString()] = {q.getColumn(1).getInt64(), q.getColumn(2).getString()};
  return out;
}

// The deposits each quote issued that no credit note cancelled, in the order they were issued.
std::unordered_map<std::string, std::vector<Deduction>> deposits_by_quote(Db& db, const std::string& organization_id) {
  SQLite::Statement q(db,
                      "SELECT quote_id, frozen FROM invoices WHERE organization_id = ? AND kind = 'ACOMPTE' AND "
                      "status = 'EMISE' AND cancelled_by IS NULL ORDER BY issued_at, number");
  q.bind(1, organization_id);
  std::unordered_map<std::string, std::vector<Deduction>> out;
  while (q.executeStep()) {
    // Issuing writes the frozen record in the same update that sets EMISE, which is why it is
    // parsed here without a null check.
    const auto kept = FrozenInvoice::of(json::parse(q.getColumn(1).getString()));
    // Only the arithmetic rows are filled. The deposit's number, date and totals keep their
    // defaults, so these deductions serve for pricing a draft and not for showing one.
    Deduction d;
    d.rows = arithmetic_rows(kept.totals, kept.charges_vat, kept.vat_known);
    out[q.getColumn(0).getString()].push_back(std::move(d));
  }
  return out;
}
}  // namespace

// Works in two passes inside one read: the first indexes numbers and credited amounts over all
// rows, the second writes each row, which may refer to a document placed anywhere in the list. The
// clock is read once, so every row is judged on the same day.
std::string Invoices::list(const std::string& organization_id) {
  const auto now = s_.clock.now();
  return s_.store.read([&](Db& db) {
    const auto today = organization_date(db, organization_id, now);
    DayRates rates(confirmed_vat(db, organization_id));
    auto rows = scan(db, organization_id);
    const auto names = client_names(db, organization_id);
    auto lines = draft_lines(db, organization_id);
    const auto deposits = deposits_by_quote(db, organization_id);
    const auto paid = paid_by_invoice(db, organization_id);

    // The map points into rows instead of copying the numbers, so rows must not grow, shrink or be
    // reordered from here on.
    std::unordered_map<std::string, const std::optional<std::string>*> numbers;
    std::unordered_map<std::string, std::int64_t> credited;
    for (const auto& row : rows) {
      numbers.emplace(row.id, &row.number);
      // Several credit notes on one invoice add up: 3000 and 2000 cents leave 5000 against its id.
      if (row.kind == "AVOIR" && row.credited_id) credited[*row.credited_id] += row.total_ttc_cents;
    }
    // Gives nothing in three cases: no id, an id not found among the rows, or a document that has
    // no number.
    auto number_of = [&](const std::optional<std::string>& id) -> std::optional<std::string> {
      if (!id) return std::nullopt;
      auto it = numbers.find(*id);
      return it == numbers.end() ? std::nullopt : *it->second;
    };

    JsonWriter out(400 * rows.size() + 32);
    out.begin_object().key("invoices").begin_array();
    // The record is reused, so each field set below must be set for every row, even to 0 or empty,
    // or the previous row's value would carry over. A further field that payment_state comes to
    // read has to be assigned in the loop too.
    InvoiceRecord figures;  // what the state is worked out from, one row after the other
    for (auto& row : rows) {
      figures.kind = row.kind;
      figures.status = row.status;
      figures.due_on = row.due_on;
      figures.cancelled_by = row.cancelled_by;
      figures.totals.total_ttc_cents = row.total_ttc_cents;
      auto it = credited.find(row.id);
      figures.credited_ttc_cents = it == credited.end() ? 0 : it->second;
      const auto payments = paid.find(row.id);
      figures.paid_cents = payments == paid.end() ? 0 : payments->second.cents;
      // An issued document answers with the flag written at issue; an ordinary draft works it out
      // again below from the deductions it gets today.
      bool balance = row.deducts_deposits;
      if (row.status == "BROUILLON" && row.kind == "FACTURE") {
        InvoiceRecord draft;
        draft.operation_date = row.operation_date;
        // The lines are moved out, as no other row needs them. The subscript also gives an empty
        // list to a draft without lines, which is why the map is not const.
        draft.lines = std::move(lines[row.id]);
        // A draft without a quote, or whose quote has no live deposit, is priced with an empty
        // list of deductions.
        auto found = row.quote_id ? deposits.find(*row.quote_id) : deposits.end();
        price_ordinary(draft, rates, today, found == deposits.end() ? std::vector<Deduction>{} : found->second);
        balance = !draft.deductions.empty();
        // Replaces the stored total copied above, so that the list shows what the draft comes to
        // at the rates used today.
        figures.totals.total_ttc_cents = draft.totals.total_ttc_cents;
      }
      // The name kept at issue wins, so renaming a client leaves its issued documents as they were
      // printed. Otherwise the current name is used, and none if the client is not found.
      std::optional<std::string> client_name = row.printed_client_name;
      if (!client_name && row.client_id)
        if (auto it = names.find(*row.client_id); it != names.end()) client_name = it->second;
      out.begin_object();
      out.key("id").value(row.id);
      out.key("kind").value(row.kind);
      out.key("status").value(row.status);
      out.key("number").value(row.number);
      // A draft has no payment state, so payment_state is asked only about the other rows, with
      // the total, credited and paid amounts gathered above.
      if (row.status == "BROUILLON") out.key("state").null();
      else out.key("state").value(payment_state(figures, today));
      out.key("clientName").value(client_name);
      out.key("totalTtcCents").value(figures.totals.total_ttc_cents);
      out.key("issuedOn").value(row.issued_on);
      out.key("dueOn").value(row.due_on);
      // This is the day of the last live payment, not of full settlement: 5000 cents received on a
      // total of 12000 already fill it.
      if (payments == paid.end()) out.key("paidOn").null();
      else out.key("paidOn").value(payments->second.last_on);
      out.key("creditedInvoiceNumber").value(number_of(row.credited_id));
      // The stored flag is read for every kind of document, so the kind is tested here to keep the
      // answer to ordinary invoices.
      out.key("isBalance").value(row.kind == "FACTURE" && balance);
      out.key("cancelledBy").value(number_of(row.cancelled_by));
      out.key("einvoice").null();
      out.key("updatedAt").value(format_instant(from_millis(row.updated_at)));
      out.end_object();
    }
    out.end_array().end_object();
    return out.take();
  });
}

}  // namespace pelmar
