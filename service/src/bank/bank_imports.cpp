#include "bank/bank_imports.h"

#include "bank/statement_reader.h"
#include "bank/statement_values.h"
#include "common/failure.h"
#include "common/ids.h"
#include "common/organization_dates.h"
#include "common/value_rules.h"

namespace pelmar {

namespace {
using nlohmann::json;

struct Account {
  std::optional<CsvMapping> mapping;
};

std::optional<CsvMapping> mapping_from_text(const std::string& text) {
  const auto j = json::parse(text, nullptr, false);
  if (j.is_discarded() || !j.is_object()) return std::nullopt;
  try {
    json wrapped{{"mapping", j}};
    Fields w(wrapped, {"mapping"});
    auto m = read_mapping(w, wrapped, "mapping");
    w.done();
    return m;
  } catch (const Failure&) {
    return std::nullopt;
  }
}

Account load_account(Db& db, const std::string& organization_id, const std::string& account_id) {
  if (!is_uuid(account_id)) throw not_found("COMPTE_INTROUVABLE");
  SQLite::Statement q(db, "SELECT csv_mapping FROM bank_accounts WHERE id = ? AND organization_id = ?");
  q.bind(1, account_id);
  q.bind(2, organization_id);
  if (!q.executeStep()) throw not_found("COMPTE_INTROUVABLE");
  Account a;
  if (!q.getColumn(0).isNull()) a.mapping = mapping_from_text(q.getColumn(0).getString());
  return a;
}

// DEJA_IMPORTEE or JOUR_COUVERT for an operation the account's standing imports already hold;
// empty for a new one.
class Duplicates {
 public:
  Duplicates(Db& db, const std::string& account_id)
      : by_ref_(db, "SELECT 1 FROM bank_lines WHERE account_id = ? AND bank_ref = ? AND withdrawn = 0 LIMIT 1"),
        by_day_(db,
                "SELECT 1 FROM bank_lines WHERE account_id = ? AND operation_on = ? AND amount_cents = ? "
                "AND label = ? AND withdrawn = 0 LIMIT 1"),
        covered_(db,
                 "SELECT 1 FROM bank_imports WHERE account_id = ? AND withdrawn_at IS NULL "
                 "AND period_start <= ? AND period_end >= ? LIMIT 1"),
        account_id_(account_id) {}

  std::string reason(const StatementLine& l) {
    if (l.bank_ref && found(by_ref_, [&] { by_ref_.bind(2, *l.bank_ref); })) return "DEJA_IMPORTEE";
    if (found(by_day_, [&] {
          by_day_.bind(2, l.operation_on);
          by_day_.bind(3, l.amount_cents);
          by_day_.bind(4, l.label);
        }))
      return "DEJA_IMPORTEE";
    if (found(covered_, [&] {
          covered_.bind(2, l.operation_on);
          covered_.bind(3, l.operation_on);
        }))
      return "JOUR_COUVERT";
    return {};
  }

 private:
  template <class F>
  bool found(SQLite::Statement& q, F&& bind_rest) {
    q.reset();
    q.clearBindings();
    q.bind(1, account_id_);
    bind_rest();
    return q.executeStep();
  }
  SQLite::Statement by_ref_, by_day_, covered_;
  std::string account_id_;
};

json balance_json(const SQLite::Column& cents, const SQLite::Column& on) {
  if (cents.isNull()) return nullptr;
  return {{"cents", cents.getInt64()}, {"on", on.getString()}};
}

Failure refusal(const std::string& code) {
  if (code == "INDISPONIBLE") return {FailureKind::Unavailable, code};
  if (code == "TROP_LONG") return {FailureKind::TooLarge, code};
  return {FailureKind::Unprocessable, code};
}
}  // namespace

json BankImports::accounts(const std::string& organization_id) {
  return s_.store.read([&](Db& db) {
    SQLite::Statement q(db,
                        "SELECT id, name, last4, csv_mapping, balance_cents, balance_on FROM bank_accounts "
                        "WHERE organization_id = ? ORDER BY created_at, rowid");
    q.bind(1, organization_id);
    json list = json::array();
    while (q.executeStep()) {
      std::optional<CsvMapping> mapping;
      if (!q.getColumn(3).isNull()) mapping = mapping_from_text(q.getColumn(3).getString());
      list.push_back({{"id", q.getColumn(0).getString()},
                      {"name", q.getColumn(1).getString()},
                      {"last4", q.getColumn(2).isNull() ? json(nullptr) : json(q.getColumn(2).getString())},
                      {"csvMapping", mapping ? mapping_json(*mapping) : json(nullptr)},
                      {"balance", balance_json(q.getColumn(4), q.getColumn(5))}});
    }
    // PDF statements need the reading assistant of the hosted service.
    return json{{"accounts", list}, {"pdfReading", false}};
  });
}

json BankImports::create_account(const std::string& organization_id, const AccountInput& in) {
  const auto id = new_id();
  s_.store.write([&](Db& db) {
    SQLite::Statement q(
        db, "INSERT INTO bank_accounts (id, organization_id, name, last4, created_at) VALUES (?, ?, ?, ?, ?)");
    q.bind(1, id);
    q.bind(2, organization_id);
    q.bind(3, in.name);
    bind_optional(q, 4, in.last4);
    q.bind(5, to_millis(s_.clock.now()));
    q.exec();
  });
  return {{"id", id}};
}

json BankImports::preview(const std::string& organization_id, const PreviewInput& in) {
  return s_.store.read([&](Db& db) {
    const auto account = load_account(db, organization_id, in.account_id);
    const auto given = in.mapping ? in.mapping : account.mapping;
    const auto read = read_statement(in.file, given);
    if (!read.ok()) throw refusal(read.error);
    const auto& r = read.reading;
    json answer{{"format", r.format}, {"pdf", nullptr}};
    answer["lines"] = json::array();
    for (const auto& l : r.lines) answer["lines"].push_back(line_json(l));
    answer["errors"] = json::array();
    for (const auto& e : r.errors) answer["errors"].push_back({{"row", e.row}, {"reason", e.reason}});
    answer["period"] = r.period ? json{{"start", r.period->start}, {"end", r.period->end}} : json(nullptr);
    answer["balance"] = r.balance ? json{{"cents", r.balance->cents}, {"on", r.balance->on}} : json(nullptr);
    if (r.csv) {
      const auto used = given ? given : r.csv->proposed;
      answer["csv"] = {{"preview", r.csv->preview}, {"mapping", used ? mapping_json(*used) : json(nullptr)}};
    } else {
      answer["csv"] = nullptr;
    }
    Duplicates duplicates(db, in.account_id);
    int fresh = 0;
    answer["skipped"] = json::array();
    for (const auto& l : r.lines) {
      const auto reason = duplicates.reason(l);
      if (reason.empty()) ++fresh;
      else answer["skipped"].push_back({{"reason", reason}, {"line", line_json(l)}});
    }
    answer["newCount"] = fresh;
    return answer;
  });
}

void BankImports::import(const std::string& organization_id, const ImportInput& in) {
  // PDF statements are read and checked by the hosted service's assistant, which is not here.
  if (in.format == "PDF" || in.has_pdf) throw Failure(FailureKind::Unavailable, "INDISPONIBLE");
  const auto now = s_.clock.now();
  s_.store.write([&](Db& db) {
    load_account(db, organization_id, in.account_id);
    const auto today = organization_date(db, organization_id, now);
    for (const auto& l : in.lines) {
      const bool outside = in.period && (l.operation_on < in.period->start || l.operation_on > in.period->end);
      if (outside || l.operation_on > today) throw conflict("HORS_PERIODE");
    }
    if (in.balance && in.balance->on > today) throw conflict("DATE_FUTURE");
    std::vector<StatementLine> fresh;
    Duplicates duplicates(db, in.account_id);
    for (const auto& l : in.lines)
      if (duplicates.reason(l).empty()) fresh.push_back(l);
    if (fresh.empty() && !in.balance) throw conflict("RIEN_A_IMPORTER");

    if (!fresh.empty()) {
      const auto import_id = new_id();
      const auto period = in.period ? in.period : statement_period(fresh);
      SQLite::Statement q(
          db,
          "INSERT INTO bank_imports (id, organization_id, account_id, format, period_start, period_end, "
          "line_count, balance_cents, balance_on, created_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
      q.bind(1, import_id);
      q.bind(2, organization_id);
      q.bind(3, in.account_id);
      q.bind(4, in.format);
      q.bind(5, period->start);
      q.bind(6, period->end);
      q.bind(7, static_cast<std::int64_t>(fresh.size()));
      if (in.balance) {
        q.bind(8, in.balance->cents);
        q.bind(9, in.balance->on);
      }
      q.bind(10, to_millis(now));
      q.exec();
      SQLite::Statement line(db,
                             "INSERT INTO bank_lines (id, organization_id, account_id, import_id, operation_on, label, "
                             "amount_cents, bank_ref, created_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)");
      for (const auto& l : fresh) {
        line.reset();
        line.clearBindings();
        line.bind(1, new_id());
        line.bind(2, organization_id);
        line.bind(3, in.account_id);
        line.bind(4, import_id);
        line.bind(5, l.operation_on);
        line.bind(6, l.label);
        line.bind(7, l.amount_cents);
        bind_optional(line, 8, l.bank_ref);
        line.bind(9, to_millis(now));
        line.exec();
      }
    }
    if (in.balance) {
      // The latest balance is the account's; an older statement imported late leaves it.
      SQLite::Statement b(db,
                          "UPDATE bank_accounts SET balance_cents = ?, balance_on = ? WHERE id = ? "
                          "AND (balance_on IS NULL OR balance_on <= ?)");
      b.bind(1, in.balance->cents);
      b.bind(2, in.balance->on);
      b.bind(3, in.account_id);
      b.bind(4, in.balance->on);
      b.exec();
    }
    if (in.format == "CSV" && in.mapping) {
      SQLite::Statement m(db, "UPDATE bank_accounts SET csv_mapping = ? WHERE id = ?");
      m.bind(1, mapping_json(*in.mapping).dump());
      m.bind(2, in.account_id);
      m.exec();
    }
  });
}

json BankImports::imports(const std::string& organization_id) {
  return s_.store.read([&](Db& db) {
    SQLite::Statement q(db,
                        "SELECT id, account_id, format, period_start, period_end, line_count, balance_cents, "
                        "balance_on, created_at FROM bank_imports WHERE organization_id = ? AND withdrawn_at IS NULL "
                        "ORDER BY period_end DESC, created_at DESC");
    q.bind(1, organization_id);
    json list = json::array();
    while (q.executeStep())
      list.push_back({{"id", q.getColumn(0).getString()},
                      {"accountId", q.getColumn(1).getString()},
                      {"format", q.getColumn(2).getString()},
                      {"periodStart", q.getColumn(3).getString()},
                      {"periodEnd", q.getColumn(4).getString()},
                      {"lineCount", q.getColumn(5).getInt64()},
                      {"balance", balance_json(q.getColumn(6), q.getColumn(7))},
                      {"createdAt", format_instant(from_millis(q.getColumn(8).getInt64()))}});
    return list;
  });
}

void BankImports::withdraw(const std::string& organization_id, const std::string& import_id) {
  const auto now = s_.clock.now();
  s_.store.write([&](Db& db) {
    if (!is_uuid(import_id)) throw not_found("IMPORT_INTROUVABLE");
    SQLite::Statement q(db, "SELECT withdrawn_at FROM bank_imports WHERE id = ? AND organization_id = ?");
    q.bind(1, import_id);
    q.bind(2, organization_id);
    if (!q.executeStep()) throw not_found("IMPORT_INTROUVABLE");
    if (!q.getColumn(0).isNull()) throw conflict("DEJA_RETIRE");
    SQLite::Statement matched(db,
                              "SELECT 1 FROM bank_lines l JOIN bank_matches m ON m.line_id = l.id "
                              "WHERE l.import_id = ? AND m.cancelled_at IS NULL LIMIT 1");
    matched.bind(1, import_id);
    if (matched.executeStep()) throw conflict("LIGNES_POINTEES");
    SQLite::Statement linked(db,
                             "SELECT 1 FROM bank_lines l JOIN expense_links k ON k.bank_line_id = l.id "
                             "WHERE l.import_id = ? LIMIT 1");
    linked.bind(1, import_id);
    if (linked.executeStep()) throw conflict("LIGNES_RELIEES");
    SQLite::Statement u(db, "UPDATE bank_imports SET withdrawn_at = ? WHERE id = ?");
    u.bind(1, to_millis(now));
    u.bind(2, import_id);
    u.exec();
    SQLite::Statement l(db, "UPDATE bank_lines SET withdrawn = 1 WHERE import_id = ?");
    l.bind(1, import_id);
    l.exec();
  });
}

}  // namespace pelmar
