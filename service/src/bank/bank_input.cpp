#include "bank/bank_input.h"

#include "bank/statement_values.h"
#include "common/base64.h"
#include "common/local_times.h"
#include "common/utf.h"
#include "common/value_rules.h"

namespace pelmar {

namespace {
using nlohmann::json;

constexpr size_t kMaxBase64 = 6'990'511;

// A trimmed text of min to max characters without control characters (C0, DEL and C1).
std::optional<std::string> bank_text(Fields& f, const char* key, size_t min, size_t max, bool nullable) {
  if (!f.given(key)) {
    if (!nullable) f.issue(key, "obligatoire");
    return std::nullopt;
  }
  const auto raw = f.raw_text(key);
  if (!raw) {
    f.issue(key, "texte attendu");
    return std::nullopt;
  }
  const auto decoded = decode_utf8(*raw);
  if (!decoded) {
    f.issue(key, "texte invalide");
    return std::nullopt;
  }
  const auto trimmed = trim_js(*decoded);
  for (char32_t c : trimmed)
    if (c <= 0x1f || (c >= 0x7f && c <= 0x9f)) {
      f.issue(key, "caractère de contrôle");
      return std::nullopt;
    }
  const size_t length = utf16_length(trimmed);
  if (length < min || length > max) {
    if (length == 0 && nullable) return std::nullopt;
    f.issue(key, length < min ? "obligatoire" : "au plus " + std::to_string(max) + " caractères");
    return std::nullopt;
  }
  return encode_utf8(trimmed);
}

std::optional<std::string> bank_day(Fields& f, const char* key) {
  const auto raw = f.raw_text(key);
  if (!raw || !parse_day(*raw) || *raw < "2000-01-01") {
    f.issue(key, "date invalide");
    return std::nullopt;
  }
  return *raw;
}

std::optional<StatementPeriod> read_period(Fields& f, const json& body) {
  if (!f.given("period")) return std::nullopt;
  std::optional<StatementPeriod> out;
  f.nested("period", [&] {
    Fields p(body["period"], {"start", "end"});
    const auto start = bank_day(p, "start");
    const auto end = bank_day(p, "end");
    if (start && end && *start > *end) p.issue("end", "avant le début");
    p.done();
    out = StatementPeriod{*start, *end};
  });
  return out;
}

std::optional<StatementBalance> read_balance(Fields& f, const json& body) {
  if (!f.given("balance")) return std::nullopt;
  std::optional<StatementBalance> out;
  f.nested("balance", [&] {
    Fields b(body["balance"], {"cents", "on"});
    const auto cents = b.integer("cents", -kStatementMaxCents, kStatementMaxCents, false);
    const auto on = bank_day(b, "on");
    b.done();
    out = StatementBalance{*cents, *on};
  });
  return out;
}

StatementLine read_line(const json& body) {
  Fields f(body, {"operationOn", "label", "amountCents", "bankRef"});
  StatementLine l;
  const auto day = bank_day(f, "operationOn");
  const auto label = bank_text(f, "label", 1, kStatementLabelMax, false);
  const auto cents = f.integer("amountCents", -kStatementMaxCents, kStatementMaxCents, false);
  if (cents && *cents == 0) f.issue("amountCents", "montant nul");
  if (!f.has("bankRef")) f.issue("bankRef", "obligatoire");
  l.bank_ref = bank_text(f, "bankRef", 1, kStatementRefMax, true);
  f.done();
  l.operation_on = *day;
  l.label = *label;
  l.amount_cents = *cents;
  return l;
}
}  // namespace

json mapping_json(const CsvMapping& m) {
  json amount = m.split ? json{{"kind", "SPLIT"}, {"debit", m.debit}, {"credit", m.credit}}
                        : json{{"kind", "SIGNED"}, {"col", m.col}};
  return {{"headerRow", m.header_row},
          {"date", m.date},
          {"label", m.label},
          {"amount", amount},
          {"balance", m.balance ? json(*m.balance) : json(nullptr)}};
}

json line_json(const StatementLine& l) {
  return {{"operationOn", l.operation_on},
          {"label", l.label},
          {"amountCents", l.amount_cents},
          {"bankRef", l.bank_ref ? json(*l.bank_ref) : json(nullptr)}};
}

std::optional<CsvMapping> read_mapping(Fields& f, const json& body, const char* key) {
  if (!f.given(key)) return std::nullopt;
  std::optional<CsvMapping> out;
  f.nested(key, [&] {
    const auto& j = body[key];
    Fields m(j, {"headerRow", "date", "label", "amount", "balance"});
    CsvMapping c;
    const auto header = m.integer("headerRow", 0, 50, false);
    const auto date = m.integer("date", 0, 100, false);
    const auto label = m.integer("label", 0, 100, false);
    if (!m.given("amount")) m.issue("amount", "obligatoire");
    else
      m.nested("amount", [&] {
        const auto& a = j["amount"];
        const bool split = a.is_object() && a.value("kind", "") == "SPLIT";
        Fields af(a, split ? std::initializer_list<const char*>{"kind", "debit", "credit"}
                           : std::initializer_list<const char*>{"kind", "col"});
        af.choice("kind", {"SIGNED", "SPLIT"}, false);
        if (split) {
          const auto debit = af.integer("debit", 0, 100, false);
          const auto credit = af.integer("credit", 0, 100, false);
          // Money out and money in cannot be read from one column.
          if (debit && credit && *debit == *credit) af.issue("credit", "même colonne que les sorties");
          af.done();
          c.split = true;
          c.debit = int(*debit);
          c.credit = int(*credit);
        } else {
          const auto col = af.integer("col", 0, 100, false);
          af.done();
          c.col = int(*col);
        }
      });
    if (!m.has("balance")) m.issue("balance", "obligatoire");
    const auto balance = m.integer("balance", 0, 100, true);
    m.done();
    c.header_row = int(*header);
    c.date = int(*date);
    c.label = int(*label);
    if (balance) c.balance = int(*balance);
    out = c;
  });
  return out;
}

AccountInput read_account_input(const json& body) {
  Fields f(body, {"name", "last4"});
  AccountInput in;
  const auto name = bank_text(f, "name", 1, 60, false);
  if (f.given("last4")) {
    const auto last4 = f.raw_text("last4");
    bool digits = last4 && last4->size() == 4;
    for (char c : last4 ? *last4 : "") digits = digits && c >= '0' && c <= '9';
    if (!digits) f.issue("last4", "quatre chiffres");
    else in.last4 = *last4;
  }
  f.done();
  in.name = *name;
  return in;
}

PreviewInput read_preview_input(const json& body) {
  Fields f(body, {"accountId", "fileBase64", "mapping"});
  PreviewInput in;
  const auto account = f.raw_text("accountId");
  if (!account || !is_uuid(*account)) f.issue("accountId", "identifiant invalide");
  const auto file = f.raw_text("fileBase64");
  std::optional<std::string> bytes;
  if (!file || file->empty() || file->size() > kMaxBase64) f.issue("fileBase64", "fichier de 1 à 5 Mo attendu");
  else if (!(bytes = decode_base64_strict(*file))) f.issue("fileBase64", "Base64 invalide");
  in.mapping = read_mapping(f, body, "mapping");
  f.done();
  in.account_id = *account;
  in.file = std::move(*bytes);
  return in;
}

ImportInput read_import_input(const json& body) {
  Fields f(body, {"accountId", "format", "lines", "period", "balance", "pdf", "mapping"});
  ImportInput in;
  const auto account = f.raw_text("accountId");
  if (!account || !is_uuid(*account)) f.issue("accountId", "identifiant invalide");
  const auto format = f.choice("format", {"CSV", "OFX", "PDF"}, false);
  const auto it = body.find("lines");
  if (it == body.end() || !it->is_array()) f.issue("lines", "liste attendue");
  else if (it->size() > kStatementMaxLines) f.issue("lines", "au plus 5000 opérations");
  else
    for (size_t i = 0; i < it->size(); ++i)
      f.nested("lines." + std::to_string(i), [&] { in.lines.push_back(read_line((*it)[i])); });
  for (const char* key : {"period", "balance", "pdf", "mapping"})
    if (!f.has(key)) f.issue(key, "obligatoire");
  in.period = read_period(f, body);
  in.balance = read_balance(f, body);
  in.has_pdf = f.given("pdf");
  if (in.has_pdf)
    f.nested("pdf", [&] {
      Fields p(body["pdf"], {"openingCents", "closingCents"});
      p.integer("openingCents", -kStatementMaxCents, kStatementMaxCents, false);
      p.integer("closingCents", -kStatementMaxCents, kStatementMaxCents, false);
      p.done();
    });
  in.mapping = read_mapping(f, body, "mapping");
  f.done();
  in.account_id = *account;
  in.format = *format;
  return in;
}

}  // namespace pelmar
