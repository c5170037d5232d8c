/*
 * Keeps each organisation's company setup in SQLite and works out the onboarding state from the
 * stored rows on each call, so no current step is saved. Writes to company_profiles go through
 * update, which first makes sure the row exists. Taxes pass through one calculation three times: a
 * preview shows the rates, the confirmation recomputes them before storing, and onboarding
 * recomputes them again to spot stale ones. That calculation depends on the saved identity,
 * through its postal code and through the time zone that decides the organisation's date. The VAT
 * period can be set only after taxes are confirmed with VAT charged.
 */
#include "company/company.h"

#include "common/failure.h"
#include "common/organization_dates.h"
#include "common/value_rules.h"
#include "company/company_records.h"
#include "company/company_rules.h"
#include "company/directory.h"
#include "company/invoice_reader.h"
#include "company/tax_rates.h"
#include "pdf/pdf_text_apart.h"

namespace pelmar {

namespace {
using nlohmann::json;

// SQL NULL becomes JSON null, while text that is not JSON makes parse throw, so these columns must
// hold what dump() wrote.
json json_column(const SQLite::Column& c) { return c.isNull() ? json(nullptr) : json::parse(c.getString()); }

// Makes sure the organisation has its row, so every save is one UPDATE.
void ensure_profile(Db& db, const std::string& org) {
  SQLite::Statement q(db, "INSERT OR IGNORE INTO company_profiles (organization_id) VALUES (?)");
  q.bind(1, org);
  q.exec();
}

// The organisation must be the last placeholder of sql, and bind fills the ones before it. With
// the four placeholders of confirm_taxes the organisation goes to index 4; with the single one of
// defer it goes to index 1.
void update(Db& db, const std::string& org, const char* sql, const std::function<void(SQLite::Statement&)>& bind) {
  ensure_profile(db, org);
  SQLite::Statement q(db, sql);
  bind(q);
  q.bind(q.getBindParameterCount(), org);
  q.exec();
}

// A corrected identity keeps the directory's label only when it is the directory's record as published.
bool matches_directory(const json& identity) {
  if (!identity["siret"].is_string()) return false;
  auto published = published_identity(identity["siret"].get<std::string>());
  if (!published) return false;
  // Only the published keys are compared, so an extra key in the identity does not cost it the
  // label. A published key missing from the identity reads as null and matches only a published
  // null.
  for (auto& [key, value] : published->items())
    if (identity.value(key, json()) != value) return false;
  return true;
}
}  // namespace

Company::Company(Services& s) : s_(s), lookups_("company_lookup", 20, std::chrono::minutes(1)) {}

std::string Company::today(const std::string& org) const {
  const auto now = s_.clock.now();
  return s_.store.read([&](Db& db) { return organization_date(db, org, now); });
}

json Company::onboarding(const std::string& org) {
  json state = s_.store.read([&](Db& db) {
    // The LEFT JOIN keeps an organisation that has no profile row yet: its profile columns read as
    // NULL, which gives the state of a company that has answered nothing. Only an unknown
    // organisation ends in not_found.
    SQLite::Statement q(
        db,
        "SELECT o.trade_pack, p.identity, p.has_accountant, p.memory, p.memory_deferred, p.tax_answers, "
        "p.tax_rates, p.taxes_confirmed_at, p.taxes_deferred, p.signature_source, "
        "p.signature_created_at, p.signature_deferred "
        "FROM organizations o LEFT JOIN company_profiles p ON p.organization_id = o.id WHERE o.id = ?");
    q.bind(1, org);
    if (!q.executeStep()) throw not_found();
    json st;
    st["tradePack"] = q.getColumn(0).isNull() ? json(nullptr) : json(q.getColumn(0).getString());
    st["identity"] = json_column(q.getColumn(1));
    st["hasAccountant"] = q.getColumn(2).isNull() ? json(nullptr) : json(q.getColumn(2).getInt() != 0);
    st["memory"] = json_column(q.getColumn(3));
    st["memoryDeferred"] = !q.getColumn(4).isNull() && q.getColumn(4).getInt() != 0;
    // The answers column alone decides whether taxes exist, because confirm_taxes writes answers,
    // rates and confirmation time in one UPDATE. Writing one of them separately would break the
    // two reads below.
    if (q.getColumn(5).isNull()) st["taxes"] = nullptr;
    else
      st["taxes"] = {{"answers", json_column(q.getColumn(5))},
                     {"rates", json_column(q.getColumn(6))},
                     {"confirmedAt", format_instant(from_millis(q.getColumn(7).getInt64()))}};
    st["taxesDeferred"] = !q.getColumn(8).isNull() && q.getColumn(8).getInt() != 0;
    if (q.getColumn(9).isNull()) st["signature"] = nullptr;
    else
      st["signature"] = {{"source", q.getColumn(9).getString()},
                         {"createdAt", format_instant(from_millis(q.getColumn(10).getInt64()))}};
    st["signatureDeferred"] = !q.getColumn(11).isNull() && q.getColumn(11).getInt() != 0;
    return st;
  });

  bool stale = false, incomplete = false;
  json vat_period = nullptr;  // asked of a company that charges VAT only
  if (!state["taxes"].is_null()) {
    const auto& answers = state["taxes"]["answers"];
    // Stored answers may predate the rhythm question: read them as stored, without it.
    const auto stored = read_tax_answers(answers, false);
    incomplete = stored.is_micro && !stored.declaration_period;
    // Without an identity the postal code is empty, exactly as in preview_taxes. Both must feed
    // preview_rates the same way, or unchanged taxes would show as stale.
    const auto postal = state["identity"].is_object() ? state["identity"].value("postalCode", "") : "";
    const auto fresh = preview_rates(stored, today(org), postal);
    // The rates are compared as whole JSON arrays, so a changed field, an added row or a different
    // row order counts as stale. Stale taxes are only reported; they do not bring back the TAXES
    // step.
    stale = fresh["status"] != "OK" || fresh["rates"] != state["taxes"]["rates"];
  }
  const char* next = nullptr;
  // The first unanswered step wins, so the order of these tests is the order of the journey.
  // Taxes, memory and signature can be passed by deferring them; identity, trade pack and
  // accountant need an answer. With identity and trade pack saved, taxes deferred and no
  // accountant answer, the next step is ACCOUNTANT.
  if (state["identity"].is_null()) next = "IDENTITY";
  else if (state["tradePack"].is_null()) next = "TRADE_PACK";
  else if (state["taxes"].is_null() && !state["taxesDeferred"].get<bool>()) next = "TAXES";
  else if (state["hasAccountant"].is_null()) next = "ACCOUNTANT";
  else if (state["memory"].is_null() && !state["memoryDeferred"].get<bool>()) next = "MEMORY";
  else if (state["signature"].is_null() && !state["signatureDeferred"].get<bool>()) next = "SIGNATURE";
  if (journey_skipped_) next = nullptr;

  const bool charges_vat = !state["taxes"].is_null() && state["taxes"]["answers"]["chargesVat"] == "YES";
  if (charges_vat)
    s_.store.read([&](Db& db) {
      // A period saved earlier stays in its table when later answers say NO or UNKNOWN, but it is
      // not read then and vatPeriod is null. Without a row, a company that charges VAT gets
      // vatPeriodMissing.
      SQLite::Statement q(db, "SELECT vat_period FROM vat_periods WHERE organization_id = ?");
      q.bind(1, org);
      if (q.executeStep()) vat_period = q.getColumn(0).getString();
    });
  return {{"completed", next == nullptr},
          {"nextStep", next ? json(next) : json(nullptr)},
          {"identity", state["identity"]},
          {"tradePack", state["tradePack"]},
          {"taxes", state["taxes"]},
          {"taxesStale", stale},
          {"taxesIncomplete", incomplete},
          {"vatPeriod", vat_period},
          {"vatPeriodMissing", charges_vat && vat_period.is_null()},
          {"hasAccountant", state["hasAccountant"]},
          {"memory", state["memory"]},
          {"memoryImport", true},
          {"signature", state["signature"]}};
}

json Company::lookup(const std::string& org, const std::string& siret_text) {
  auto checked = check_siret(siret_text);
  if (!checked.ok()) throw invalid_field("siret", checked.error);
  const auto now = s_.clock.now();
  // The number is checked before this, so a malformed SIRET uses up no attempt. A refused call
  // throws before count and is not counted either, while a lookup made when the directory is
  // unavailable is.
  s_.store.write([&](Db& db) {
    if (long wait = lookups_.wait_seconds(db, org, now)) throw too_many(wait);
    lookups_.count(db, org, now);
  });
  if (!directory_available_)
    return {{"status", "UNAVAILABLE"},
            {"identity", {{"siret", *checked.value}}},
            {"suggestedTerritory", nullptr},
            {"suggestedActivityStart", nullptr},
            {"suggestedTradePack", nullptr}};
  return lookup_company(*checked.value);
}

void Company::save_identity(const std::string& org, json identity) {
  // The SIRENE label survives only if the directory confirms it; an identity edited by hand, or
  // without a SIRET, is stored as MANUAL.
  if (identity["source"] == "SIRENE" && !matches_directory(identity)) identity["source"] = "MANUAL";
  // The postal code must already be a string, as read_identity ensures, since get throws on null.
  // A code that belongs to no known territory falls back to FR_METRO.
  const auto territory = territory_of_postal_code(identity["postalCode"].get<std::string>()).value_or("FR_METRO");
  s_.store.write([&](Db& db) {
    update(db, org, "UPDATE company_profiles SET identity = ? WHERE organization_id = ?",
           [&](SQLite::Statement& q) { q.bind(1, identity.dump()); });
    // The time zone follows the address in the same write, because today() and therefore the tax
    // preview depend on it.
    SQLite::Statement zone(db, "UPDATE organizations SET time_zone = ? WHERE id = ?");
    zone.bind(1, time_zone_of_territory(territory));
    zone.bind(2, org);
    zone.exec();
  });
}

void Company::save_trade_pack(const std::string& org, const std::optional<std::string>& pack) {
  s_.store.write([&](Db& db) {
    SQLite::Statement q(db, "UPDATE organizations SET trade_pack = ? WHERE id = ?");
    // Without a pack, bind(1) stores NULL, which makes onboarding ask for the trade pack again.
    // The column is on the organisation's own row, so no profile row is needed here.
    if (pack) q.bind(1, *pack);
    else q.bind(1);
    q.bind(2, org);
    q.exec();
  });
}

void Company::save_accountant(const std::string& org, bool has_accountant) {
  s_.store.write([&](Db& db) {
    // A "no" is stored as 0 and not as NULL, because onboarding takes NULL for an unanswered step.
    update(db, org, "UPDATE company_profiles SET has_accountant = ? WHERE organization_id = ?",
           [&](SQLite::Statement& q) { q.bind(1, has_accountant ? 1 : 0); });
  });
}

void Company::save_memory(const std::string& org, const json& memory) {
  s_.store.write([&](Db& db) {
    update(db, org, "UPDATE company_profiles SET memory = ? WHERE organization_id = ?",
           [&](SQLite::Statement& q) { q.bind(1, memory.dump()); });
  });
}

// Only proposes habits and stores nothing; save_memory does the saving. A file that does not start
// with the PDF marker is thrown back as an unsupported type, whatever the reader mode, while
// reading problems come back as a normal answer with ok false and a reason.
json Company::propose_memory(const std::string& pdf) {
  if (pdf.rfind("%PDF-", 0) != 0) throw Failure(FailureKind::UnsupportedType, "TYPE_NON_ACCEPTE");
  switch (reader_mode_.load()) {
    case ReaderMode::Budget: return {{"ok", false}, {"reason", "BUDGET"}};
    case ReaderMode::Unavailable: return {{"ok", false}, {"reason", "INDISPONIBLE"}};
    case ReaderMode::Normal: break;
  }
  const auto text = pdf_text_lines_apart(pdf);
  if (const auto* failure = std::get_if<PdfTextFailure>(&text))
    return {{"ok", false}, {"reason", *failure == PdfTextFailure::Unavailable ? "INDISPONIBLE" : "ILLISIBLE"}};
  const auto& lines = std::get<std::vector<std::string>>(text);
  // The second argument tells a PDF that gave no line at all from one whose lines held nothing
  // useful.
  return extraction_of(read_invoice_lines(lines), !lines.empty());
}

json Company::preview_taxes(const std::string& org, const TaxAnswers& answers) {
  const auto postal = s_.store.read([&](Db& db) {
    SQLite::Statement q(db, "SELECT identity FROM company_profiles WHERE organization_id = ?");
    q.bind(1, org);
    if (!q.executeStep() || q.getColumn(0).isNull()) return std::string();
    return json::parse(q.getColumn(0).getString()).value("postalCode", "");
  });
  return preview_rates(answers, today(org), postal);
}

void Company::confirm_taxes(const std::string& org, const TaxAnswers& answers, const json& rates) {
  // Only what a preview made now would show may be confirmed, row for row.
  const auto fresh = preview_taxes(org, answers);
  // If a rate changes between the preview and the confirmation, for instance because the date has
  // moved on, the rows sent no longer equal the fresh ones. The conflict then prevents the owner
  // from confirming figures that no longer apply.
  if (fresh["status"] != "OK" || fresh["rates"] != rates) throw conflict("TAUX_CHANGES");
  const auto now = to_millis(s_.clock.now());
  s_.store.write([&](Db& db) {
    update(
        db, org,
        "UPDATE company_profiles SET tax_answers = ?, tax_rates = ?, taxes_confirmed_at = ? WHERE organization_id = ?",
        [&](SQLite::Statement& q) {
          q.bind(1, answers.to_json().dump());
          q.bind(2, rates.dump());
          q.bind(3, static_cast<int64_t>(now));
        });
  });
}

void Company::save_signature(const std::string& org, std::string png, const std::string& source) {
  const auto now = to_millis(s_.clock.now());
  s_.store.write([&](Db& db) {
    update(db, org,
           "UPDATE company_profiles SET signature_png = ?, signature_source = ?, signature_created_at = ? "
           "WHERE organization_id = ?",
           [&](SQLite::Statement& q) {
             // Binding pointer and length stores a blob, so zero bytes inside the PNG are kept;
             // saved_signature_png reads it back the same way.
             q.bind(1, png.data(), int(png.size()));
             q.bind(2, source);
             q.bind(3, static_cast<int64_t>(now));
           });
  });
}

void Company::set_vat_period(const std::string& org, const std::string& vat_period) {
  s_.store.write([&](Db& db) {
    SQLite::Statement q(
        db, "SELECT tax_answers FROM company_profiles WHERE organization_id = ? AND taxes_confirmed_at IS NOT NULL");
    q.bind(1, org);
    if (!q.executeStep() || q.getColumn(0).isNull()) throw conflict("TAUX_A_CONFIRMER");
    // With exceptions off, unreadable text gives a discarded value, which is not an object and so
    // ends in the conflict below. An answer of UNKNOWN is refused there just like NO.
    const auto answers = json::parse(q.getColumn(0).getString(), nullptr, false);
    if (!answers.is_object() || answers.value("chargesVat", "") != "YES") throw conflict("FRANCHISE_TVA");
    // Each organisation has one row: choosing MENSUELLE and later TRIMESTRIELLE replaces the first
    // value.
    SQLite::Statement u(db,
                        "INSERT INTO vat_periods (organization_id, vat_period) VALUES (?, ?) "
                        "ON CONFLICT (organization_id) DO UPDATE SET vat_period = excluded.vat_period");
    u.bind(1, org);
    u.bind(2, vat_period);
    u.exec();
  });
}

void Company::defer(const std::string& org, const std::string& step) {
  // Any step other than memory or taxes sets the signature flag, so the caller must pass one of
  // the three names. Later saves leave the flag set, which does no harm because onboarding looks
  // at it only while the answer is null.
  const char* sql = step == "memory"  ? "UPDATE company_profiles SET memory_deferred = 1 WHERE organization_id = ?"
                    : step == "taxes" ? "UPDATE company_profiles SET taxes_deferred = 1 WHERE organization_id = ?"
                                      : "UPDATE company_profiles SET signature_deferred = 1 WHERE organization_id = ?";
  s_.store.write([&](Db& db) { update(db, org, sql, [](SQLite::Statement&) {}); });
}

std::optional<std::string> Company::signature_png(const std::string& org) {
  return s_.store.read([&](Db& db) { return saved_signature_png(db, org); });
}

std::optional<std::string> Company::stamp_png(const std::string& org) {
  // The pelmar:: prefix is needed: inside the class the plain name finds this one-argument method,
  // which hides the free function.
  return s_.store.read([&](Db& db) { return pelmar::stamp_png(db, org); });
}

}  // namespace pelmar
