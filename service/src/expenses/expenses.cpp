/*
 * Builds the spending page of a month or a quarter and records what it rests on: typed expenses,
 * classifications, and links between an expense and the bank operation that pays it. page() only
 * reads: it gathers typed and bank rows, attaches the saved classifications, proposes links and
 * categories, then sums what counts. The other methods write, and throw a conflict or not found
 * when a rule fails. The two sides meet on the source and id of a document, and on the supplier
 * key saved with a classification, which feeds later suggestions.
 */
#include "expenses/expenses.h"

#include <algorithm>
#include <map>
#include <set>

#include "bank/money_profile.h"
#include "common/failure.h"
#include "common/ids.h"
#include "common/local_times.h"
#include "common/organization_dates.h"
#include "common/value_rules.h"
#include "expenses/expense_suggestions.h"

namespace pelmar {

namespace {
using nlohmann::json;

// A typed expense and the bank operation that pays it lie at most this far apart.
constexpr int kLinkDaysBefore = 3, kLinkDaysAfter = 7;

// A saved classification as page() reads it back. The VAT is absent when vat_mode is null, which
// is how a PAS_UN_FRAIS is stored, and also an expense of a company that charged no VAT at the
// time.
struct Stored {
  std::string category;
  std::optional<std::string> not_reason;
  std::optional<ExpenseVat> vat;
};

// One line of the page, from either source. page() fills the first five fields by position, so
// their order matters, and sets the others by name. A bank row has no supplier; linked_line and
// linked_on are set on typed rows, under_doc on a bank row that a proposal has taken.
struct Row {
  std::string source, id, on, label;
  std::optional<std::string> supplier;
  std::int64_t ttc_cents = 0;  // negative for a bank operation
  bool automatic = false;      // matched in the bank as contributions or VAT
  std::optional<std::string> linked_line, linked_on, under_doc;
  std::optional<json> link_proposal;
  // page() keys the saved classifications with the same source:id text, so both must be built
  // alike or a classified row would show as A_CLASSER.
  std::string key() const { return source + ":" + id; }
};

// What counts as expense: the amount paid, less its VAT only when the company charges VAT and
// gets that VAT back.
std::int64_t counted_cents(std::int64_t paid, const std::optional<ExpenseVat>& vat, bool charges_vat) {
  // charges_vat comes from the profile as it is when the page is read, so a VAT saved earlier
  // stops being deducted once the company no longer charges VAT.
  if (!charges_vat || !vat) return paid;
  if (vat->mode == "TAUX" && vat->rate_bp) {
    // The VAT inside an amount paid at that rate, rounded half up.
    const __int128 base = 10'000 + *vat->rate_bp;
    // Doubling both sides lets the integer division round the half up: 1000 cents at 2000 bp gives
    // 4,000,000 plus 12,000 over 24,000, so 167 of VAT and 833 counted. The product is taken in
    // 128 bits because a huge amount times the rate could pass 64.
    const __int128 twice = static_cast<__int128>(paid) * *vat->rate_bp * 2;
    return paid - static_cast<std::int64_t>((twice + base) / (base * 2));
  }
  // A VAT larger than the amount paid is cut down to it, so the count stops at zero: 5000 of VAT
  // on 3000 paid counts 0.
  if (vat->mode == "MONTANT" && vat->cents) return paid - std::min(*vat->cents, paid);
  // The other modes, such as INCONNUE, take nothing off, so the full amount counts.
  return paid;
}

json vat_json(const std::optional<ExpenseVat>& v) {
  if (!v) return nullptr;
  return {{"mode", v->mode},
          {"rateBp", v->rate_bp ? json(*v->rate_bp) : json(nullptr)},
          {"cents", v->cents ? json(*v->cents) : json(nullptr)}};
}

std::optional<std::string> opt_text(const SQLite::Column& c) {
  return c.isNull() ? std::nullopt : std::optional<std::string>(c.getString());
}

std::optional<std::int64_t> opt_int(const SQLite::Column& c) {
  return c.isNull() ? std::nullopt : std::optional<std::int64_t>(c.getInt64());
}

// `MOIS` for a calendar month, `TRIMESTRE` for a calendar quarter.
std::string period_kind(const std::string& from, const std::string& to) {
  // The order of the tests matters: parse_day has to accept the text before substr(8) takes the
  // day from it, since substr throws on a text shorter than 8 characters.
  if (!parse_day(from) || !parse_day(to) || from.substr(8) != "01") throw invalid_field("from", "date invalide");
  // The end is found as the day before the next month begins, so month lengths and leap years need
  // no case of their own: 2024-02-01 gives 2024-03-01, less one day, 2024-02-29.
  if (to == add_days(add_months(from, 1), -1)) return "MOIS";
  const int month = std::stoi(from.substr(5, 2));
  // Quarters begin in months 1, 4, 7 and 10, where month - 1 divides by 3: 2024-04-01 to
  // 2024-06-30 passes, 2024-05-01 to 2024-07-31 does not.
  if ((month - 1) % 3 == 0 && to == add_days(add_months(from, 3), -1)) return "TRIMESTRE";
  throw invalid_field("to", "un mois ou un trimestre");
}

struct BankLine {
  std::int64_t amount_cents = 0;
  std::string on;
  bool automatic = false;
};

// Finds an operation that can be an expense: of this organization, not withdrawn, with a negative
// amount. Anything else is not found, so the answer doesn't reveal that another organization holds
// the id. A cancelled match no longer sets automatic; classify() and link() refuse the line when
// it is set.
BankLine load_bank_line(Db& db, const std::string& organization_id, const std::string& id) {
  if (!is_uuid(id)) throw not_found();
  SQLite::Statement q(db,
                      "SELECT l.amount_cents, l.operation_on, EXISTS (SELECT 1 FROM bank_matches m WHERE "
                      "m.line_id = l.id AND m.cancelled_at IS NULL AND m.kind IN ('URSSAF','TVA')) FROM bank_lines l "
                      "WHERE l.id = ? AND l.organization_id = ? AND l.withdrawn = 0 AND l.amount_cents < 0");
  q.bind(1, id);
  q.bind(2, organization_id);
  if (!q.executeStep()) throw not_found();
  return {q.getColumn(0).getInt64(), q.getColumn(1).getString(), q.getColumn(2).getInt() != 0};
}

struct Entry {
  std::string supplier;
  std::int64_t amount_ttc_cents = 0;
};

// Finds a typed expense within the organization or throws not found. delete_entry() relies on this
// check, because its own deletes go by id alone.
Entry load_entry(Db& db, const std::string& organization_id, const std::string& id) {
  if (!is_uuid(id)) throw not_found();
  SQLite::Statement q(db,
                      "SELECT supplier, amount_ttc_cents FROM expense_entries WHERE id = ? AND organization_id = ?");
  q.bind(1, id);
  q.bind(2, organization_id);
  if (!q.executeStep()) throw not_found();
  return {q.getColumn(0).getString(), q.getColumn(1).getInt64()};
}

// The checks every classification passes, whatever its source.
void check_classification(const ExpenseClassification& c, const std::string& source, const MoneyProfile& p) {
  if (c.ttc_cents && source != "RECUE") throw conflict("MONTANTS_INTERDITS");
  // VAT is required only for an expense of a company that charges it. When the company doesn't, a
  // VAT on an expense is refused, while one sent with PAS_UN_FRAIS passes here and is dropped by
  // store_classification().
  if (c.category == "PAS_UN_FRAIS" || !p.charges_vat) {
    if (c.vat && c.category != "PAS_UN_FRAIS") throw conflict("TVA_INVALIDE");
    return;
  }
  if (!c.vat) throw conflict("TVA_REQUISE");
  if (c.vat->mode == "FACTURE" && source != "RECUE") throw conflict("TVA_INVALIDE");
  // The rate is read without a test, so a TAUX must arrive with rate_bp set. It has to be one of
  // the profile's rates.
  if (c.vat->mode == "TAUX" && std::find(p.vat_rates.begin(), p.vat_rates.end(), *c.vat->rate_bp) == p.vat_rates.end())
    throw conflict("TAUX_INCONNU");
}

// Keeps one classification per source and document: a second one replaces the first and takes a
// new updated_at, which brings it to the front of the supplier's history in page().
void store_classification(Db& db, const std::string& organization_id, const std::string& source, const std::string& id,
                          const std::string& supplier, const ExpenseClassification& c, TimePoint now) {
  const bool expense = c.category != "PAS_UN_FRAIS";
  SQLite::Statement q(db,
                      "INSERT INTO expense_classifications (organization_id, source, doc_id, category, not_reason, "
                      "vat_mode, vat_rate_bp, vat_cents, suggested_by, supplier_key, updated_at) "
                      "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?) ON CONFLICT (source, doc_id) DO UPDATE SET "
                      "category = excluded.category, not_reason = excluded.not_reason, vat_mode = excluded.vat_mode, "
                      "vat_rate_bp = excluded.vat_rate_bp, vat_cents = excluded.vat_cents, "
                      "suggested_by = excluded.suggested_by, supplier_key = excluded.supplier_key, "
                      "updated_at = excluded.updated_at");
  q.bind(1, organization_id);
  q.bind(2, source);
  q.bind(3, id);
  q.bind(4, c.category);
  bind_optional(q, 5, c.not_reason);
  // SQLite reads a parameter left unbound as NULL, so a PAS_UN_FRAIS also clears the three VAT
  // columns of the classification it replaces.
  if (expense && c.vat) {
    q.bind(6, c.vat->mode);
    bind_optional(q, 7, c.vat->rate_bp);
    bind_optional(q, 8, c.vat->cents);
  }
  q.bind(9, c.suggested_by);
  q.bind(10, supplier_key(supplier));
  q.bind(11, to_millis(now));
  q.exec();
}
}  // namespace

json Expenses::page(const std::string& organization_id, const std::string& from, const std::string& to) {
  const auto kind = period_kind(from, to);
  return s_.store.read([&](Db& db) {
    const auto profile = money_profile(db, organization_id);
    std::vector<Row> rows;
    // Typed expenses, with the bank operation linked to each.
    SQLite::Statement e(db,
                        "SELECT e.id, e.spent_on, e.supplier, e.label, e.amount_ttc_cents, k.bank_line_id, "
                        "l.operation_on FROM expense_entries e LEFT JOIN expense_links k ON k.doc_source = 'SAISIE' "
                        "AND k.doc_id = e.id LEFT JOIN bank_lines l ON l.id = k.bank_line_id "
                        "WHERE e.organization_id = ? AND e.spent_on BETWEEN ? AND ? ORDER BY e.spent_on, e.rowid");
    // The period applies to the day spent, not the day paid: an expense of 31 March linked to an
    // operation of 2 April stays in March, and linked_on carries the April day.
    e.bind(1, organization_id);
    e.bind(2, from);
    e.bind(3, to);
    while (e.executeStep()) {
      Row r{"SAISIE", e.getColumn(0).getString(), e.getColumn(1).getString(), "", e.getColumn(2).getString()};
      // An expense without a label shows its supplier instead, which also gives suggest_expense()
      // words to read.
      r.label = e.getColumn(3).isNull() ? *r.supplier : e.getColumn(3).getString();
      r.ttc_cents = e.getColumn(4).getInt64();
      r.linked_line = opt_text(e.getColumn(5));
      r.linked_on = opt_text(e.getColumn(6));
      rows.push_back(std::move(r));
    }
    // Money out of the bank, except what a linked expense stands for.
    SQLite::Statement b(db,
                        "SELECT l.id, l.operation_on, l.label, l.amount_cents, EXISTS (SELECT 1 FROM bank_matches m "
                        "WHERE m.line_id = l.id AND m.cancelled_at IS NULL AND m.kind IN ('URSSAF','TVA')) "
                        "FROM bank_lines l WHERE l.organization_id = ? AND l.withdrawn = 0 AND l.amount_cents < 0 "
                        "AND l.operation_on BETWEEN ? AND ? AND NOT EXISTS (SELECT 1 FROM expense_links k WHERE "
                        "k.bank_line_id = l.id) ORDER BY l.operation_on, l.rowid");
    // A linked operation is left out whatever the day of its expense, so an April operation that
    // pays a March expense doesn't come back in April.
    b.bind(1, organization_id);
    b.bind(2, from);
    b.bind(3, to);
    while (b.executeStep()) {
      Row r{"BANQUE", b.getColumn(0).getString(), b.getColumn(1).getString(), b.getColumn(2).getString(), std::nullopt};
      r.ttc_cents = b.getColumn(3).getInt64();
      r.automatic = b.getColumn(4).getInt() != 0;
      rows.push_back(std::move(r));
    }

    // Classifications are read for the whole organization and not just the period, because the
    // history of a supplier may lie before it.
    std::map<std::string, Stored> classified;
    std::map<std::string, std::vector<std::pair<std::string, std::optional<std::string>>>> history;
    SQLite::Statement c(db,
                        "SELECT source, doc_id, category, not_reason, vat_mode, vat_rate_bp, vat_cents, supplier_key "
                        "FROM expense_classifications WHERE organization_id = ? ORDER BY updated_at DESC, rowid DESC");
    c.bind(1, organization_id);
    while (c.executeStep()) {
      Stored s{c.getColumn(2).getString(), opt_text(c.getColumn(3)), std::nullopt};
      if (!c.getColumn(4).isNull())
        s.vat = ExpenseVat{c.getColumn(4).getString(), opt_int(c.getColumn(5)), opt_int(c.getColumn(6))};
      classified[c.getColumn(0).getString() + ":" + c.getColumn(1).getString()] = s;
      const auto key = c.getColumn(7).getString();
      // Rows come newest first, so the two kept are the supplier's latest, enough to see whether
      // the last two agree. An empty key is skipped, otherwise unrelated rows without a usable
      // name would share one history.
      if (!key.empty() && history[key].size() < 2) history[key].push_back({s.category, s.not_reason});
    }

    // Each typed expense left unlinked looks for the operation that pays it among the month's.
    std::set<std::string> proposed;
    // Takes the first fit in row order, and an operation goes to one expense at most: with two
    // expenses of 4250 and a single operation of -4250, the earlier expense gets the proposal and
    // the other none. Both loops hold references into rows, so nothing may be added to it here.
    for (auto& doc : rows) {
      if (doc.source != "SAISIE" || doc.linked_line) continue;
      for (auto& line : rows) {
        if (line.source != "BANQUE" || line.automatic || proposed.count(line.id) || line.ttc_cents != -doc.ttc_cents)
          continue;
        // Days compare as text because year-month-day sorts like the calendar. For an expense of
        // 2024-03-10 the window runs from 2024-03-07 to 2024-03-17, both included.
        if (line.on < add_days(doc.on, -kLinkDaysBefore) || line.on > add_days(doc.on, kLinkDaysAfter)) continue;
        proposed.insert(line.id);
        doc.link_proposal =
            json{{"bankLineId", line.id}, {"on", line.on}, {"label", line.label}, {"amountCents", line.ttc_cents}};
        // This is a hint for the reader: both rows keep their own status and amounts until link()
        // records the pair.
        line.under_doc = doc.key();
        break;
      }
    }

    json out_rows = json::array();
    std::map<std::string, std::int64_t> by_category;
    std::int64_t total = 0, direct = 0, to_classify_cents = 0, vat_unknown = 0;
    int to_classify = 0;
    for (const auto& r : rows) {
      const auto found = classified.find(r.key());
      const Stored* s = found == classified.end() ? nullptr : &found->second;
      const std::int64_t paid = r.ttc_cents < 0 ? -r.ttc_cents : r.ttc_cents;
      // An automatic match comes before a saved classification, which is then neither shown nor
      // counted.
      std::string status = r.automatic                     ? "AUTO"
                           : !s                            ? "A_CLASSER"
                           : s->category == "PAS_UN_FRAIS" ? "PAS_UN_FRAIS"
                                                           : "CLASSE";
      std::optional<std::int64_t> counted;
      // With an unknown VAT the expense counts in full, and the same amount goes into
      // vatUnknownCents to tell how much of the total may still contain VAT.
      const bool unknown = status == "CLASSE" && profile.charges_vat && s->vat && s->vat->mode == "INCONNUE";
      if (status == "CLASSE") {
        counted = counted_cents(paid, s->vat, profile.charges_vat);
        by_category[s->category] += *counted;
        total += *counted;
        // Direct spending is the counted typed expenses with no bank operation linked; a mere
        // proposal doesn't take a row out of it.
        if (!r.linked_line && r.source == "SAISIE") direct += *counted;
        if (unknown) vat_unknown += *counted;
      }
      if (status == "A_CLASSER") {
        ++to_classify;
        to_classify_cents += paid;
      }
      json suggestion = nullptr;
      if (status == "A_CLASSER") {
        // The key comes from the supplier of a typed expense or the label of an operation, the
        // same texts that add_entry() and classify() save it from, so both sources share one
        // history. Without history, the label alone is left to suggest from.
        const auto h = history.find(supplier_key(r.supplier ? *r.supplier : r.label));
        if (const auto sg = suggest_expense(h == history.end() ? decltype(h->second){} : h->second, r.label))
          suggestion = {{"category", sg->category},
                        {"notReason", sg->not_reason ? json(*sg->not_reason) : json(nullptr)},
                        {"by", sg->by},
                        {"safe", sg->safe},
                        {"vat", nullptr}};
      }
      out_rows.push_back({{"key", r.key()},
                          {"source", r.source},
                          {"id", r.id},
                          {"on", r.on},
                          {"supplier", r.supplier ? json(*r.supplier) : json(nullptr)},
                          {"label", r.label},
                          {"number", nullptr},
                          {"ttcCents", r.ttc_cents},
                          {"isCreditNote", false},
                          {"receivedState", nullptr},
                          {"status", status},
                          {"autoReason", r.automatic ? json("COTISATIONS_TVA") : json(nullptr)},
                          {"category", s && !r.automatic ? json(s->category) : json(nullptr)},
                          {"notReason", s && s->not_reason && !r.automatic ? json(*s->not_reason) : json(nullptr)},
                          {"vat", s && !r.automatic ? vat_json(s->vat) : json(nullptr)},
                          {"countedCents", counted ? json(*counted) : json(nullptr)},
                          {"vatUnknown", unknown},
                          {"needsAmounts", false},
                          {"linkedBankLineId", r.linked_line ? json(*r.linked_line) : json(nullptr)},
                          {"linkedBankOn", r.linked_on ? json(*r.linked_on) : json(nullptr)},
                          {"underDoc", r.under_doc ? json(*r.under_doc) : json(nullptr)},
                          {"linkProposal", r.link_proposal ? *r.link_proposal : json(nullptr)},
                          {"suggestion", suggestion},
                          {"vatRates", profile.vat_rates}});
    }
    json categories = json::array();
    for (const auto& [category, cents] : by_category) categories.push_back({{"category", category}, {"cents", cents}});
    return json{{"period", {{"kind", kind}, {"start", from}, {"end", to}}},
                {"profile",
                 {{"chargesVat", profile.charges_vat}, {"isMicro", profile.is_micro}, {"vatRates", profile.vat_rates}}},
                {"rows", out_rows},
                {"summary",
                 {{"byCategory", categories},
                  {"directCents", direct},
                  {"totalCents", total},
                  {"toClassify", {{"count", to_classify}, {"cents", to_classify_cents}}},
                  {"vatUnknownCents", vat_unknown}}}};
  });
}

json Expenses::add_entry(const std::string& organization_id, const ExpenseEntry& in) {
  const auto now = s_.clock.now();
  const auto id = new_id();
  s_.store.write([&](Db& db) {
    // Today is accepted, a later day refused. Both checks run before the first insert, so a
    // refused expense leaves nothing behind.
    if (in.spent_on > organization_date(db, organization_id, now)) throw conflict("DATE_FUTURE");
    check_classification(in.classification, "SAISIE", money_profile(db, organization_id));
    SQLite::Statement q(
        db,
        "INSERT INTO expense_entries (id, organization_id, spent_on, supplier, label, amount_ttc_cents, "
        "created_at) VALUES (?, ?, ?, ?, ?, ?, ?)");
    q.bind(1, id);
    q.bind(2, organization_id);
    q.bind(3, in.spent_on);
    q.bind(4, in.supplier);
    bind_optional(q, 5, in.label);
    q.bind(6, in.amount_ttc_cents);
    q.bind(7, to_millis(now));
    q.exec();
    store_classification(db, organization_id, "SAISIE", id, in.supplier, in.classification, now);
  });
  return {{"id", id}};
}

void Expenses::delete_entry(const std::string& organization_id, const std::string& id) {
  s_.store.write([&](Db& db) {
    load_entry(db, organization_id, id);
    SQLite::Statement linked(db, "SELECT 1 FROM expense_links WHERE doc_source = 'SAISIE' AND doc_id = ?");
    linked.bind(1, id);
    // If the link outlived the expense, page() would go on hiding the bank operation with no typed
    // row left to stand for it, so unlink() has to come first.
    if (linked.executeStep()) throw conflict("RELIEE");
    SQLite::Statement c(db, "DELETE FROM expense_classifications WHERE source = 'SAISIE' AND doc_id = ?");
    c.bind(1, id);
    c.exec();
    SQLite::Statement q(db, "DELETE FROM expense_entries WHERE id = ?");
    q.bind(1, id);
    q.exec();
  });
}

void Expenses::classify(const std::string& organization_id, const std::string& source, const std::string& id,
                        const ExpenseClassification& c) {
  const auto now = s_.clock.now();
  s_.store.write([&](Db& db) {
    std::string supplier;
    if (source == "BANQUE") {
      const auto line = load_bank_line(db, organization_id, id);
      if (line.automatic) throw conflict("DEJA_POINTEE");
      // load_bank_line() has already tied this id to the organization, so the label can be read by
      // id alone and the row is there.
      SQLite::Statement l(db, "SELECT label FROM bank_lines WHERE id = ?");
      l.bind(1, id);
      l.executeStep();
      supplier = l.getColumn(0).getString();
    } else if (source == "SAISIE") {
      supplier = load_entry(db, organization_id, id).supplier;
    } else {
      // Received invoices arrive with electronic invoicing; until then none is known.
      throw not_found();
    }
    check_classification(c, source, money_profile(db, organization_id));
    store_classification(db, organization_id, source, id, supplier, c, now);
  });
}

void Expenses::link(const std::string& organization_id, const ExpenseLinkInput& in) {
  const auto now = s_.clock.now();
  s_.store.write([&](Db& db) {
    const auto line = load_bank_line(db, organization_id, in.bank_line_id);
    if (in.doc_source != "SAISIE") throw not_found();
    const auto entry = load_entry(db, organization_id, in.doc_id);
    if (line.automatic) throw conflict("DEJA_POINTEE");
    // Either side already being in a link is enough to refuse, which keeps links one to one;
    // otherwise the join in page() would repeat an expense.
    SQLite::Statement taken(db,
                            "SELECT 1 FROM expense_links WHERE bank_line_id = ? OR (doc_source = ? AND doc_id = ?)");
    taken.bind(1, in.bank_line_id);
    taken.bind(2, in.doc_source);
    taken.bind(3, in.doc_id);
    if (taken.executeStep()) throw conflict("DEJA_RELIEE");
    // The operation is negative and the expense positive, so -4250 pairs with 4250 and a
    // difference of one cent is refused. The days aren't compared: the window serves the proposals
    // only.
    if (-line.amount_cents != entry.amount_ttc_cents) throw conflict("MONTANTS_DIFFERENTS");
    SQLite::Statement q(db,
                        "INSERT INTO expense_links (bank_line_id, organization_id, doc_source, doc_id, created_at) "
                        "VALUES (?, ?, ?, ?, ?)");
    q.bind(1, in.bank_line_id);
    q.bind(2, organization_id);
    q.bind(3, in.doc_source);
    q.bind(4, in.doc_id);
    q.bind(5, to_millis(now));
    q.exec();
  });
}

// Removes the link alone. The classifications of both documents stay as they were, so the
// operation returns to the page with the one it had, if any. No row deleted means no such link in
// this organization.
void Expenses::unlink(const std::string& organization_id, const std::string& bank_line_id) {
  s_.store.write([&](Db& db) {
    if (!is_uuid(bank_line_id)) throw not_found();
    SQLite::Statement q(db, "DELETE FROM expense_links WHERE bank_line_id = ? AND organization_id = ?");
    q.bind(1, bank_line_id);
    q.bind(2, organization_id);
    if (q.exec() == 0) throw not_found();
  });
}

}  // namespace pelmar
