/*
 * Stores quotes, prices them and answers them as JSON. A single quote is loaded in steps: its row,
 * its lines, then price, which works the totals out afresh each time; the list relies on the
 * stored total instead, to avoid loading each quote. Each save runs in one write transaction that
 * checks state, version and references, writes the content, then reloads the quote for the answer,
 * and an exception at any step abandons the whole save. Two stamps are kept: edited_at is the
 * version a device bases its save on, while updated_at also moves when a quote is signed or
 * discarded.
 */
#include "quotes/quotes.h"

#include <algorithm>

#include "catalog/vat_rates.h"
#include "clients/client_record.h"
#include "common/failure.h"
#include "common/ids.h"
#include "common/json_writer.h"
#include "common/organization_dates.h"
#include "common/value_rules.h"
#include "company/company_setup.h"
#include "documents/document_mentions.h"
#include "quotes/quote_client.h"
#include "quotes/quote_invoicing.h"
#include "settings/settings.h"

namespace pelmar {

namespace {
using nlohmann::json;

// find_quote reads these columns by index, from id at 0 to signed_client at 21. A new column
// belongs at the end; one put in the middle shifts all the indexes after it.
constexpr const char* kQuoteColumns =
    "id, organization_id, number, status, client_id, site, note, validity_days, deposit_bp, charges_vat, "
    "signed_at, valid_until, local_draft_id, correction_of, replaced_by_quote_id, has_pdf, last_email_to, "
    "last_email_at, edited_at, updated_at, discarded_at, signed_client";

template <class T>
std::optional<T> column_or_null(const SQLite::Column& c) {
  // NULL is tested first because SQLite reads a NULL integer as 0, which would turn an absent
  // deposit into a deposit of zero.
  if (c.isNull()) return std::nullopt;
  if constexpr (std::is_same_v<T, std::string>) return c.getString();
  else return T(c.getInt64());
}

json or_null(const std::optional<std::string>& v) { return v ? json(*v) : json(nullptr); }
json or_null(const std::optional<std::int64_t>& v) { return v ? json(*v) : json(nullptr); }
json instant_or_null(const std::optional<TimePoint>& t) { return t ? json(format_instant(*t)) : json(nullptr); }

// Carries what the service needs to decide but QuoteRecord does not show: whether the quote was
// discarded, and the VAT choice stored on its row, empty while the column is NULL.
struct StoredQuote {
  QuoteRecord record;
  std::optional<bool> frozen_charges_vat;
  bool discarded = false;
};

// `where` goes into the SQL text as it stands, so it must be a fixed condition with exactly one
// placeholder, filled by `key`. Discarded quotes are found too, and the record comes back without
// lines or totals.
std::optional<StoredQuote> find_quote(Db& db, const std::string& where, const std::string& organization_id,
                                      const std::string& key) {
  SQLite::Statement q(db, std::string("SELECT ") + kQuoteColumns + " FROM quotes WHERE " + where +
                              " AND organization_id = ?");
  q.bind(1, key);
  q.bind(2, organization_id);
  if (!q.executeStep()) return std::nullopt;
  StoredQuote s;
  QuoteRecord& r = s.record;
  r.id = q.getColumn(0).getString();
  r.organization_id = q.getColumn(1).getString();
  r.number = column_or_null<std::string>(q.getColumn(2));
  r.status = q.getColumn(3).getString();
  r.client_id = column_or_null<std::string>(q.getColumn(4));
  r.site = column_or_null<std::string>(q.getColumn(5));
  r.note = column_or_null<std::string>(q.getColumn(6));
  r.validity_days = q.getColumn(7).getInt64();
  r.deposit_bp = column_or_null<std::int64_t>(q.getColumn(8));
  // NULL and 0 differ: NULL leaves the choice to the current settings, 0 means the quote was fixed
  // without VAT.
  if (auto v = column_or_null<std::int64_t>(q.getColumn(9))) s.frozen_charges_vat = *v != 0;
  if (auto v = column_or_null<std::int64_t>(q.getColumn(10))) r.signed_at = from_millis(*v);
  r.valid_until = column_or_null<std::string>(q.getColumn(11));
  r.local_draft_id = column_or_null<std::string>(q.getColumn(12));
  r.correction_of = column_or_null<std::string>(q.getColumn(13));
  r.replaced_by_quote_id = column_or_null<std::string>(q.getColumn(14));
  r.has_pdf = q.getColumn(15).getInt() != 0;
  r.last_email_to = column_or_null<std::string>(q.getColumn(16));
  if (auto v = column_or_null<std::int64_t>(q.getColumn(17))) r.last_email_at = from_millis(*v);
  r.edited_at = from_millis(q.getColumn(18).getInt64());
  r.updated_at = from_millis(q.getColumn(19).getInt64());
  s.discarded = !q.getColumn(20).isNull();
  // A malformed block gives a discarded JSON value instead of an exception, so the quote can still
  // be loaded.
  if (!q.getColumn(21).isNull()) r.signed_client = json::parse(q.getColumn(21).getString(), nullptr, false);
  return s;
}

std::vector<QuoteLine> read_lines(Db& db, const std::string& quote_id) {
  // The order matters beyond display: signing writes each rate to the position equal to the line's
  // index in this vector.
  SQLite::Statement q(db,
                      "SELECT catalog_item_id, label, unit, qty_milli, unit_price_cents, vat_category, vat_bp "
                      "FROM quote_lines WHERE quote_id = ? ORDER BY position");
  q.bind(1, quote_id);
  std::vector<QuoteLine> lines;
  while (q.executeStep()) {
    QuoteLine l;
    l.catalog_item_id = column_or_null<std::string>(q.getColumn(0));
    l.label = q.getColumn(1).getString();
    l.unit = q.getColumn(2).getString();
    l.qty_milli = q.getColumn(3).getInt64();
    l.unit_price_cents = q.getColumn(4).getInt64();
    l.vat_category = q.getColumn(5).getString();
    l.vat_bp = column_or_null<std::int64_t>(q.getColumn(6));
    lines.push_back(std::move(l));
  }
  return lines;
}

// A draft takes the rates the owner confirmed, as the editor offers them; a signed quote keeps
// the VAT and rates it was signed with. Without VAT, lines carry no rate at all.
void price(QuoteRecord& r, const ConfirmedVat& vat, std::optional<bool> frozen_charges_vat) {
  // Any status other than draft counts as signed here, so its stored rates are left as they are.
  const bool signed_quote = r.status != "BROUILLON";
  r.charges_vat = frozen_charges_vat.value_or(vat.charges_vat);
  r.vat_known = true;
  std::vector<TotalsLine> totals_lines;
  for (auto& l : r.lines) {
    // A draft's rate is replaced at each load, so a change of confirmed rates shows up without the
    // draft being saved again.
    if (!signed_quote) l.vat_bp = vat.rate_of(l.vat_category);
    // The case without VAT comes first, so that a missing rate marks the VAT as unknown only when
    // VAT is charged at all.
    if (!r.charges_vat) l.vat_bp = std::nullopt;
    else if (!l.vat_bp) r.vat_known = false;
    // The 0 never stands for a real rate: one missing rate turns vat_known off, and the totals are
    // then computed without VAT.
    totals_lines.push_back({l.qty_milli, l.unit_price_cents, l.vat_bp.value_or(0)});
  }
  // While a rate is missing, no VAT figure is given rather than a partial one.
  auto computed = compute_totals(totals_lines, r.charges_vat && r.vat_known);
  if (auto* t = std::get_if<DocumentTotals>(&computed)) {
    r.totals = *t;
    // line_totals_cents follows the order in which the lines were handed over, so the same index
    // serves both.
    for (size_t i = 0; i < r.lines.size(); ++i) r.lines[i].line_total_cents = t->line_totals_cents[i];
  } else {
    // On failure the totals fall back to zeros. total_too_large is what tells this apart from a
    // quote worth nothing, and saving and signing both refuse on it.
    r.totals = DocumentTotals{};
    r.total_too_large = std::get<TotalsFailure>(computed).code == "TOTAL_TROP_GRAND";
  }
  r.deposit_cents = std::nullopt;
  if (r.deposit_bp) {
    // The deposit is taken on the total including VAT, so it moves with the rates of a draft. If
    // percent_of gives no amount, the deposit stays empty although its rate is set.
    auto deposit = percent_of(r.totals.total_ttc_cents, *r.deposit_bp);
    if (auto* cents = std::get_if<std::int64_t>(&deposit)) r.deposit_cents = *cents;
  }
}

// The quote with its lines, priced at the organisation's confirmed VAT `vat`.
std::optional<StoredQuote> find_priced(Db& db, const std::string& organization_id, const std::string& quote_id,
                                       const ConfirmedVat& vat) {
  // The VAT settings come in as an argument so that a caller pricing many quotes can read them
  // once per organisation.
  auto found = find_quote(db, "id = ?", organization_id, quote_id);
  if (!found) return std::nullopt;
  found->record.lines = read_lines(db, quote_id);
  price(found->record, vat, found->frozen_charges_vat);
  return found;
}

// A malformed id gets the same answer as an unknown one, without a query. Discarded quotes are
// returned, so callers have to test `discarded` themselves.
StoredQuote load_stored(Db& db, const std::string& organization_id, const std::string& quote_id) {
  if (!is_uuid(quote_id)) throw not_found("DEVIS_INTROUVABLE");
  auto found = find_priced(db, organization_id, quote_id, confirmed_vat(db, organization_id));
  if (!found) throw not_found("DEVIS_INTROUVABLE");
  return *found;
}

// The quote as just written, priced the one way every quote is: over the cap, the write is undone.
json saved_quote(Db& db, const std::string& organization_id, const std::string& quote_id, TimePoint now) {
  // Reading the quote again, instead of building the answer from the input, gives it the rates,
  // totals and stamps that now hold.
  const auto quote = load_quote(db, organization_id, quote_id);
  if (quote.total_too_large) throw conflict("TOTAL_TROP_GRAND");
  return quote_json(db, quote, now);
}

void write_lines(Db& db, const std::string& quote_id, const std::vector<QuoteLineInput>& lines) {
  // Lines have no identity of their own: a save replaces them all and numbers them again from 0.
  SQLite::Statement clear(db, "DELETE FROM quote_lines WHERE quote_id = ?");
  clear.bind(1, quote_id);
  clear.exec();
  // vat_bp is left out on purpose: a draft's rates come from price, and signing is what writes
  // them.
  SQLite::Statement insert(db,
                           "INSERT INTO quote_lines (quote_id, position, catalog_item_id, label, unit, qty_milli, "
                           "unit_price_cents, vat_category) VALUES (?, ?, ?, ?, ?, ?, ?, ?)");
  for (size_t i = 0; i < lines.size(); ++i) {
    const auto& l = lines[i];
    insert.bind(1, quote_id);
    insert.bind(2, std::int64_t(i));
    bind_optional(insert, 3, l.catalog_item_id);
    insert.bind(4, l.label);
    insert.bind(5, l.unit);
    insert.bind(6, l.qty_milli);
    insert.bind(7, l.unit_price_cents);
    insert.bind(8, l.vat_category);
    insert.exec();
    // reset makes the statement ready to run again but keeps its bindings, so each turn has to
    // bind all eight values.
    insert.reset();
  }
}

// The service's edit stamp strictly increases on each quote, so that a base stamp names one version.
std::int64_t next_stamp(TimePoint now, std::optional<TimePoint> previous) {
  // With a previous stamp of 1000, a clock at 1000 or set back to 990 gives 1001, and a clock at
  // 5000 gives 5000.
  const auto t = to_millis(now);
  return previous ? std::max(t, to_millis(*previous) + 1) : t;
}

// Both stamps take the same value, so a save of content moves them together. The row is matched by
// id alone: callers have already found the quote within its organisation.
void write_content(Db& db, const std::string& quote_id, const QuoteInput& in, std::int64_t stamp) {
  SQLite::Statement q(db,
                      "UPDATE quotes SET client_id = ?, site = ?, note = ?, validity_days = ?, deposit_bp = ?, "
                      "edited_at = ?, updated_at = ? WHERE id = ?");
  bind_optional(q, 1, in.client_id);
  bind_optional(q, 2, in.site);
  bind_optional(q, 3, in.note);
  q.bind(4, in.validity_days);
  bind_optional(q, 5, in.deposit_bp);
  q.bind(6, stamp);
  q.bind(7, stamp);
  q.bind(8, quote_id);
  q.exec();
  write_lines(db, quote_id, in.lines);
}

void refuse_unless_draft(const StoredQuote& s) {
  // Discarding leaves the status at BROUILLON, so an abandoned draft would pass the status test;
  // it has to be caught first.
  if (s.discarded) throw conflict("BROUILLON_ABANDONNE");
  if (s.record.status != "BROUILLON") throw conflict("PAS_UN_BROUILLON");
}

bool saved_from_version(Db& db, const std::string& quote_id) {
  // The flag is not part of kQuoteColumns, hence its own query; a quote that is not found counts
  // as not flagged.
  SQLite::Statement q(db, "SELECT saved_from_version FROM quotes WHERE id = ?");
  q.bind(1, quote_id);
  return q.executeStep() && q.getColumn(0).getInt() != 0;
}

// An edit that did not start from the version held here would overwrite a newer one. A creation
// sent again (its answer was lost) starts from no version: it may only replace what the sendings
// of its own device draft wrote, never a save made from a version since.
void refuse_unless_current(Db& db, const StoredQuote& s, const std::optional<std::string>& base_edited_at,
                           bool creation) {
  if (!base_edited_at && creation && !saved_from_version(db, s.record.id)) return;
  // A missing or unreadable base is refused like an outdated one. The comparison is in
  // milliseconds because that is the precision the stamps are stored with.
  const auto base = base_edited_at ? parse_instant(*base_edited_at) : std::nullopt;
  if (!base || to_millis(*base) != to_millis(s.record.edited_at)) throw conflict("VERSION_PLUS_RECENTE");
}

// Once set, this ends the exception above for creations sent again without a base version.
void mark_saved_from_version(Db& db, const std::string& quote_id) {
  SQLite::Statement q(db, "UPDATE quotes SET saved_from_version = 1 WHERE id = ?");
  q.bind(1, quote_id);
  q.exec();
}

json lines_json(const QuoteRecord& r) {
  json lines = json::array();
  for (const auto& l : r.lines)
    lines.push_back({{"catalogItemId", or_null(l.catalog_item_id)},
                     {"label", l.label},
                     {"unit", l.unit},
                     {"qtyMilli", l.qty_milli},
                     {"unitPriceCents", l.unit_price_cents},
                     {"vatCategory", l.vat_category},
                     {"vatBp", or_null(l.vat_bp)},
                     {"lineTotalCents", l.line_total_cents}});
  return lines;
}

json by_rate_json(const DocumentTotals& t) {
  json rows = json::array();
  for (const auto& row : t.by_rate)
    rows.push_back({{"vatBp", row.vat_bp}, {"baseCents", row.base_cents}, {"vatCents", row.vat_cents}});
  return rows;
}
}  // namespace

// Takes the client's current record, or null without a client, and passes it on with the block
// frozen at signing, so screens and prints get the client from one place.
json quote_client_json(Db& db, const QuoteRecord& r) {
  json client = r.client_id ? find_client(db, r.organization_id, *r.client_id) : json(nullptr);
  return with_printed_block(std::move(client), r.signed_client);
}

// A NULL total marks a quote whose stored total has to be worked out again; quotes that have one
// are not touched.
void keep_quote_totals(Db& db) {
  SQLite::Statement stale(
      db, "SELECT organization_id, id FROM quotes WHERE total_ttc_cents IS NULL ORDER BY organization_id");
  // The ids are collected before any update, because the updates change the very column the SELECT
  // filters on while it would still be running.
  std::vector<std::pair<std::string, std::string>> to_price;
  while (stale.executeStep()) to_price.emplace_back(stale.getColumn(0).getString(), stale.getColumn(1).getString());
  if (to_price.empty()) return;
  SQLite::Statement keep(db, "UPDATE quotes SET total_ttc_cents = ? WHERE id = ?");
  std::string vat_of;
  ConfirmedVat vat;
  for (const auto& [organization_id, quote_id] : to_price) {
    // Rows arrive sorted by organisation, so the settings are read only when it changes: for
    // quotes of A, A, B they are read twice, not three times.
    if (organization_id != vat_of) vat = confirmed_vat(db, vat_of = organization_id);
    // find_priced is used because the selection includes discarded quotes, which load_quote
    // refuses.
    keep.bind(1, find_priced(db, organization_id, quote_id, vat)->record.totals.total_ttc_cents);
    keep.bind(2, quote_id);
    keep.exec();
    keep.reset();
  }
}

// To readers, a discarded quote looks exactly like one that never existed.
QuoteRecord load_quote(Db& db, const std::string& organization_id, const std::string& quote_id) {
  auto stored = load_stored(db, organization_id, quote_id);
  if (stored.discarded) throw not_found("DEVIS_INTROUVABLE");
  return stored.record;
}

std::string display_state(const std::string& status, const std::optional<std::string>& valid_until,
                          const std::string& today) {
  // The dates are compared as text, which needs them written year first. The last day still
  // counts: valid until 2025-03-31, a quote is EN_ATTENTE on that day and EXPIRE on 2025-04-01.
  if (status == "SIGNE") return valid_until && *valid_until < today ? "EXPIRE" : "EN_ATTENTE";
  return status;
}

// The order of the tests is part of the result, since signing reports only the first blocker. A
// quote that is no longer a draft gives an empty list, so an empty list alone does not mean it can
// be signed.
std::vector<std::string> sign_blockers(Db& db, const QuoteRecord& r) {
  std::vector<std::string> blockers;
  if (r.status != "BROUILLON") return blockers;
  const auto setup = company_setup(db, r.organization_id);
  if (!setup.has_signature) blockers.push_back("SIGNATURE_MANQUANTE");
  if (!setup.rates_confirmed) blockers.push_back("TAUX_A_CONFIRMER");
  // Before confirmation no rate is known: what is missing is the confirmation, not the territory's rate.
  else if (r.charges_vat && !r.vat_known) blockers.push_back("TVA_INDISPONIBLE");
  if (!r.client_id) blockers.push_back("SANS_CLIENT");
  else if (client_anonymized(db, r.organization_id, *r.client_id)) blockers.push_back("CLIENT_ANONYMISE");
  if (r.lines.empty()) blockers.push_back("SANS_LIGNE");
  if (!setup.identity_complete) blockers.push_back("IDENTITE_MANQUANTE");
  // The settings are loaded only when the company's activity requires insurance.
  if (setup.insurance_required && !insurance_given(load_quote_settings(db, r.organization_id)))
    blockers.push_back("ASSURANCE_MANQUANTE");
  return blockers;
}

json quote_json(Db& db, const QuoteRecord& r, TimePoint now) {
  const auto today = organization_date(db, r.organization_id, now);
  const json client = quote_client_json(db, r);
  // Without an invoicing part the answer keeps both keys, with null for the invoice and an empty
  // array for the deposits.
  const auto* invoicing = quote_invoicing();
  // The last e-mail is shown only when both its address and its time are recorded.
  json last_email = r.last_email_to && r.last_email_at
                        ? json{{"to", *r.last_email_to}, {"at", format_instant(*r.last_email_at)}}
                        : json(nullptr);
  return {{"id", r.id},
          {"number", or_null(r.number)},
          {"status", r.status},
          {"displayState", display_state(r.status, r.valid_until, today)},
          {"client", client},
          {"site", or_null(r.site)},
          {"note", or_null(r.note)},
          {"validityDays", r.validity_days},
          {"depositBp", or_null(r.deposit_bp)},
          {"lines", lines_json(r)},
          {"chargesVat", r.charges_vat},
          {"vatKnown", r.vat_known},
          {"byRate", by_rate_json(r.totals)},
          {"totalHtCents", r.totals.total_ht_cents},
          {"totalVatCents", r.totals.total_vat_cents},
          {"totalTtcCents", r.totals.total_ttc_cents},
          {"depositCents", or_null(r.deposit_cents)},
          {"signedAt", instant_or_null(r.signed_at)},
          {"validUntil", or_null(r.valid_until)},
          {"signBlockers", sign_blockers(db, r)},
          {"hasPdf", r.has_pdf},
          {"replacedByQuoteId", or_null(r.replaced_by_quote_id)},
          {"invoice", invoicing ? invoicing->invoice_of(db, r.organization_id, r.id, today) : json(nullptr)},
          {"deposits", invoicing ? invoicing->deposits_of(db, r.organization_id, r.id, today) : json::array()},
          {"updatedAt", format_instant(r.updated_at)},
          {"editedAt", format_instant(r.edited_at)},
          {"localDraftId", or_null(r.local_draft_id)},
          {"serverTime", format_instant(now)},
          {"lastEmail", last_email}};
}

Quotes::Quotes(Services& services) : s_(services) {}

std::string Quotes::list(const std::string& organization_id) {
  const auto now = s_.clock.now();
  return s_.store.read([&](Db& db) {
    const auto today = organization_date(db, organization_id, now);
    // The name frozen at signing comes before the client's current one, so a later rename does not
    // alter signed quotes here. The LEFT JOIN keeps quotes without a client, and the id settles
    // the order of equal stamps.
    SQLite::Statement q(db,
                        "SELECT q.id, q.number, q.status, q.valid_until, q.total_ttc_cents, q.updated_at, q.signed_at, "
                        "coalesce(json_extract(q.signed_client, '$.name'), c.name) "
                        "FROM quotes q LEFT JOIN clients c ON c.id = q.client_id "
                        "WHERE q.organization_id = ? AND q.discarded_at IS NULL "
                        "ORDER BY q.updated_at DESC, q.id");
    q.bind(1, organization_id);
    JsonWriter w;
    w.begin_object().key("quotes").begin_array();
    while (q.executeStep()) {
      const auto status = column_text(q.getColumn(2));
      const auto valid_until = column_or_null<std::string>(q.getColumn(3));
      const auto signed_at = column_or_null<std::int64_t>(q.getColumn(6));
      // Every write keeps the total before it commits; one changed outside the service is priced here.
      const auto total = q.getColumn(4).isNull()
                             ? load_quote(db, organization_id, q.getColumn(0).getString()).totals.total_ttc_cents
                             : q.getColumn(4).getInt64();
      // Keys in byte order, as every other answer has them.
      w.begin_object();
      w.key("clientName").value(column_text_or_null(q.getColumn(7)));
      w.key("displayState").value(display_state(std::string(status), valid_until, today));
      w.key("id").value(column_text(q.getColumn(0)));
      w.key("number").value(column_text_or_null(q.getColumn(1)));
      if (signed_at) w.key("signedAt").value(format_instant(from_millis(*signed_at)));
      else w.key("signedAt").null();
      w.key("status").value(status);
      w.key("totalTtcCents").value(total);
      w.key("updatedAt").value(format_instant(from_millis(q.getColumn(5).getInt64())));
      w.key("validUntil").value(valid_until);
      w.end_object();
    }
    w.end_array().end_object();
    return w.take();
  });
}

json Quotes::get(const std::string& organization_id, const std::string& quote_id) {
  const auto now = s_.clock.now();
  return s_.store.read([&](Db& db) { return quote_json(db, load_quote(db, organization_id, quote_id), now); });
}

json Quotes::create(const std::string& organization_id, const QuoteSyncBody& body) {
  const auto now = s_.clock.now();
  return s_.store.write([&](Db& db) {
    // local_draft_id must be set by the caller, as it is read unchecked. The search also finds
    // discarded quotes, so a replayed draft is refused instead of coming back as a new quote.
    auto existing = find_quote(db, "local_draft_id = ?", organization_id, *body.local_draft_id);
    if (existing) {
      // The same device draft sent again (an answer lost on the way): it lands on its quote.
      refuse_unless_draft(*existing);
      refuse_unless_current(db, *existing, body.base_edited_at, true);
      check_references(db, organization_id, body.input.client_id, body.input.lines);
      write_content(db, existing->record.id, body.input, next_stamp(now, existing->record.edited_at));
      // A creation sent again without a base leaves the flag off, so it may be sent yet again; a
      // save that names its version closes that door.
      if (body.base_edited_at) mark_saved_from_version(db, existing->record.id);
      return saved_quote(db, organization_id, existing->record.id, now);
    }
    check_references(db, organization_id, body.input.client_id, body.input.lines);
    const auto id = new_id();
    const auto stamp = to_millis(now);
    // The row has to exist first: write_content only updates it and attaches the lines. This way
    // creation and update share a single path for the content.
    SQLite::Statement q(db,
                        "INSERT INTO quotes (id, organization_id, local_draft_id, status, validity_days, "
                        "edited_at, updated_at, created_at) VALUES (?, ?, ?, 'BROUILLON', ?, ?, ?, ?)");
    SQLite::bind(q, id, organization_id, *body.local_draft_id, body.input.validity_days, stamp, stamp, stamp);
    q.exec();
    write_content(db, id, body.input, stamp);
    return saved_quote(db, organization_id, id, now);
  });
}

json Quotes::update(const std::string& organization_id, const std::string& quote_id, const QuoteSyncBody& body) {
  const auto now = s_.clock.now();
  return s_.store.write([&](Db& db) {
    // load_stored is used instead of load_quote so that a discarded draft is answered as
    // abandoned, not as unknown.
    auto stored = load_stored(db, organization_id, quote_id);
    refuse_unless_draft(stored);
    // Passing false makes a base version compulsory for an update.
    refuse_unless_current(db, stored, body.base_edited_at, false);
    check_references(db, organization_id, body.input.client_id, body.input.lines);
    // The new stamp is the version that the device's next save must name; computing it from the
    // stored edited_at keeps it above the one just checked.
    write_content(db, quote_id, body.input, next_stamp(now, stored.record.edited_at));
    mark_saved_from_version(db, quote_id);
    return saved_quote(db, organization_id, quote_id, now);
  });
}

void Quotes::discard(const std::string& organization_id, const std::string& quote_id) {
  const auto now = s_.clock.now();
  s_.store.write([&](Db& db) {
    auto stored = load_stored(db, organization_id, quote_id);
    if (stored.discarded) return;  // discarding twice changes nothing
    if (stored.record.status != "BROUILLON") throw conflict("PAS_UN_BROUILLON");
    // The copy that corrects a signed quote is what replaces it: it cannot disappear.
    if (stored.record.correction_of) throw conflict("CORRECTION");
    // A tombstone, so that a device replaying the draft later is told it was abandoned.
    SQLite::Statement q(db, "UPDATE quotes SET discarded_at = ?, updated_at = ? WHERE id = ?");
    q.bind(1, to_millis(now));
    q.bind(2, next_stamp(now, stored.record.updated_at));
    q.bind(3, quote_id);
    q.exec();
  });
}

}  // namespace pelmar
