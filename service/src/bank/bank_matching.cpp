#include "bank/bank_matching.h"

#include <algorithm>
#include <map>
#include <regex>
#include <unordered_map>

#include "bank/money_profile.h"
#include "common/failure.h"
#include "common/ids.h"
#include "common/local_times.h"
#include "common/value_rules.h"
#include "http/body.h"
#include "invoices/invoice_payments.h"
#include "invoices/invoice_record.h"
#include "invoices/payment_reminders.h"

namespace pelmar {

namespace {
using nlohmann::json;

constexpr int kRecentMatches = 20;

struct UnavailableBook : BookMatching {
  [[noreturn]] static void refuse() { throw Failure(FailureKind::Unavailable, "INDISPONIBLE"); }
  void receipt_without_invoice(Db&, const std::string&, const std::string&, const MatchChoice&) override { refuse(); }
  void contributions_paid(Db&, const std::string&, const std::string&, const MatchChoice&) override { refuse(); }
  void vat_paid(Db&, const std::string&, const std::string&, const MatchChoice&) override { refuse(); }
  void undo(Db&, const std::string&, const std::string&) override { refuse(); }
};

struct OpenInvoice {
  std::string id, number, client_name;
  std::int64_t rest_cents = 0;
};

// Issued invoices and deposit invoices with something left to pay, oldest number first.
std::vector<OpenInvoice> open_invoices(Db& db, const std::string& organization_id, TimePoint now) {
  SQLite::Statement q(db,
                      "SELECT id FROM invoices WHERE organization_id = ? AND status = 'EMISE' AND kind <> 'AVOIR' "
                      "AND cancelled_by IS NULL ORDER BY number");
  q.bind(1, organization_id);
  std::vector<std::string> ids;
  while (q.executeStep()) ids.push_back(q.getColumn(0).getString());
  std::vector<OpenInvoice> out;
  for (const auto& id : ids) {
    const auto invoice = load_invoice(db, organization_id, id, now);
    const auto rest = balance_cents(invoice);
    if (rest <= 0) continue;
    out.push_back({invoice.id, invoice.number.value_or(""), printed_name(invoice.printed_client).value_or(""), rest});
  }
  return out;
}

struct Line {
  std::string id, account_id, operation_on, label;
  std::int64_t amount_cents = 0;
};

Line load_line(Db& db, const std::string& organization_id, const std::string& line_id) {
  if (!is_uuid(line_id)) throw not_found("OPERATION_INTROUVABLE");
  SQLite::Statement q(db,
                      "SELECT id, account_id, operation_on, label, amount_cents FROM bank_lines "
                      "WHERE id = ? AND organization_id = ? AND withdrawn = 0");
  q.bind(1, line_id);
  q.bind(2, organization_id);
  if (!q.executeStep()) throw not_found("OPERATION_INTROUVABLE");
  return {q.getColumn(0).getString(), q.getColumn(1).getString(), q.getColumn(2).getString(),
          q.getColumn(3).getString(), q.getColumn(4).getInt64()};
}

json line_fields(const Line& l) {
  return {{"id", l.id},
          {"accountId", l.account_id},
          {"operationOn", l.operation_on},
          {"label", l.label},
          {"amountCents", l.amount_cents}};
}

// Proposals from two indexes built once per list: invoice numbers written in the label, and rests.
class Proposals {
 public:
  explicit Proposals(const std::vector<OpenInvoice>& open) {
    for (const auto& i : open) {
      by_number_[i.number] = &i;
      by_rest_[i.rest_cents].push_back(&i);
    }
  }

  json of(const Line& l) const {
    if (l.amount_cents < 0) return nullptr;
    static const std::regex number(R"(F-\d{4}-\d{4,})");
    for (auto it = std::sregex_iterator(l.label.begin(), l.label.end(), number); it != std::sregex_iterator(); ++it) {
      const auto found = by_number_.find(it->str());
      if (found != by_number_.end()) return payment(*found->second, "NUMERO", l.amount_cents);
    }
    const auto same = by_rest_.find(l.amount_cents);
    if (same != by_rest_.end() && same->second.size() == 1)
      return payment(*same->second.front(), "MONTANT", l.amount_cents);
    return {{"kind", "RECETTE_SANS_FACTURE"}};
  }

 private:
  static json payment(const OpenInvoice& i, const char* reason, std::int64_t amount) {
    return {{"kind", "PAIEMENT_CREE"},
            {"reason", reason},
            {"invoiceId", i.id},
            {"invoiceNumber", i.number},
            {"clientName", i.client_name},
            {"restCents", i.rest_cents},
            {"amountCents", std::min(amount, i.rest_cents)}};
  }
  std::unordered_map<std::string, const OpenInvoice*> by_number_;
  std::map<std::int64_t, std::vector<const OpenInvoice*>> by_rest_;
};
}  // namespace

std::shared_ptr<BookMatching> book_matching_unavailable() { return std::make_shared<UnavailableBook>(); }

MatchChoice read_match_choice(const json& body) {
  const std::string kind = body.is_object() && body.contains("kind") && body["kind"].is_string() ? body["kind"] : "";
  MatchChoice c;
  auto read = [&](std::initializer_list<const char*> fields, auto&& rest) {
    Fields f(body, fields);
    f.choice("kind", {"PAIEMENT_CREE", "PAIEMENT_RELIE", "RECETTE_SANS_FACTURE", "URSSAF", "TVA", "IGNOREE"}, false);
    rest(f);
    f.done();
  };
  auto id = [](Fields& f, const char* key, std::string& out) {
    const auto v = f.raw_text(key);
    if (!v || !is_uuid(*v)) f.issue(key, "identifiant invalide");
    else out = *v;
  };
  c.kind = kind;
  if (kind == "PAIEMENT_CREE")
    read({"kind", "invoiceId", "amountCents"}, [&](Fields& f) {
      id(f, "invoiceId", c.invoice_id);
      if (const auto a = f.integer("amountCents", 1, 10'000'000'000, false)) c.amount_cents = *a;
    });
  else if (kind == "PAIEMENT_RELIE") read({"kind", "paymentId"}, [&](Fields& f) { id(f, "paymentId", c.payment_id); });
  else if (kind == "RECETTE_SANS_FACTURE")
    read({"kind", "nature"}, [&](Fields& f) {
      c.nature = f.choice("nature", {"BIEN", "SERVICE"}, false).value_or("");
    });
  else if (kind == "URSSAF")
    read({"kind", "declarationId"}, [&](Fields& f) { id(f, "declarationId", c.declaration_id); });
  else if (kind == "TVA")
    read({"kind", "paidUntil"}, [&](Fields& f) {
      const auto d = f.raw_text("paidUntil");
      if (!d || !parse_day(*d)) f.issue("paidUntil", "date invalide");
      else c.paid_until = *d;
    });
  else read({"kind"}, [](Fields&) {});
  return c;
}

json BankMatching::to_match(const std::string& organization_id) {
  const auto now = s_.clock.now();
  return s_.store.read([&](Db& db) {
    const auto open = open_invoices(db, organization_id, now);
    const Proposals proposals(open);
    const auto profile = money_profile(db, organization_id);
    json answer{{"lines", json::array()},   {"openInvoices", json::array()}, {"unpaidUrssaf", json::array()},
                {"matched", json::array()}, {"micro", profile.is_micro},     {"franchise", !profile.charges_vat}};
    SQLite::Statement q(db,
                        "SELECT l.id, l.account_id, l.operation_on, l.label, l.amount_cents FROM bank_lines l "
                        "WHERE l.organization_id = ? AND l.withdrawn = 0 AND NOT EXISTS (SELECT 1 FROM bank_matches m "
                        "WHERE m.line_id = l.id AND m.cancelled_at IS NULL) ORDER BY l.operation_on, l.rowid");
    q.bind(1, organization_id);
    while (q.executeStep()) {
      const Line l{q.getColumn(0).getString(), q.getColumn(1).getString(), q.getColumn(2).getString(),
                   q.getColumn(3).getString(), q.getColumn(4).getInt64()};
      auto row = line_fields(l);
      row["proposal"] = proposals.of(l);
      answer["lines"].push_back(std::move(row));
    }
    for (const auto& i : open)
      answer["openInvoices"].push_back(
          {{"id", i.id}, {"number", i.number}, {"clientName", i.client_name}, {"restCents", i.rest_cents}});
    SQLite::Statement m(db,
                        "SELECT l.id, l.account_id, l.operation_on, l.label, l.amount_cents, m.id, m.kind, i.number "
                        "FROM bank_matches m JOIN bank_lines l ON l.id = m.line_id LEFT JOIN invoices i ON "
                        "i.id = m.invoice_id WHERE m.organization_id = ? AND m.cancelled_at IS NULL "
                        "ORDER BY m.created_at DESC, m.rowid DESC LIMIT ?");
    m.bind(1, organization_id);
    m.bind(2, kRecentMatches);
    while (m.executeStep()) {
      auto row = line_fields({m.getColumn(0).getString(), m.getColumn(1).getString(), m.getColumn(2).getString(),
                              m.getColumn(3).getString(), m.getColumn(4).getInt64()});
      row["matchId"] = m.getColumn(5).getString();
      row["kind"] = m.getColumn(6).getString();
      row["invoiceNumber"] = m.getColumn(7).isNull() ? json(nullptr) : json(m.getColumn(7).getString());
      answer["matched"].push_back(std::move(row));
    }
    return answer;
  });
}

void BankMatching::match(const std::string& organization_id, const std::string& line_id, const MatchChoice& c) {
  const auto now = s_.clock.now();
  std::string invoice_id;
  s_.store.write([&](Db& db) {
    const auto line = load_line(db, organization_id, line_id);
    SQLite::Statement standing(db, "SELECT 1 FROM bank_matches WHERE line_id = ? AND cancelled_at IS NULL");
    standing.bind(1, line.id);
    if (standing.executeStep()) throw conflict("DEJA_POINTEE");
    const bool money_in = line.amount_cents > 0;
    const bool wants_in = c.kind == "PAIEMENT_CREE" || c.kind == "PAIEMENT_RELIE" || c.kind == "RECETTE_SANS_FACTURE";
    const bool wants_out = c.kind == "URSSAF" || c.kind == "TVA";
    if ((wants_in && !money_in) || (wants_out && money_in)) throw conflict("MAUVAIS_SENS");

    const auto match_id = new_id();
    std::optional<std::string> payment_id;
    if (c.kind == "PAIEMENT_CREE") {
      const auto open = open_invoices(db, organization_id, now);
      const auto it =
          std::find_if(open.begin(), open.end(), [&](const OpenInvoice& i) { return i.id == c.invoice_id; });
      if (it == open.end()) throw conflict("FACTURE_INTROUVABLE");
      if (c.amount_cents > it->rest_cents || c.amount_cents > line.amount_cents) throw conflict("MONTANT_INVALIDE");
      // Through the invoices' own code, dated on the operation, so the invoice and what follows it move.
      payment_id = insert_payment(db, organization_id, c.invoice_id, {line.operation_on, "VIREMENT", c.amount_cents},
                                  now, payments_book_);
      invoice_id = c.invoice_id;
    } else if (c.kind == "PAIEMENT_RELIE") {
      SQLite::Statement p(db,
                          "SELECT invoice_id, amount_cents FROM invoice_payments WHERE id = ? AND organization_id = ? "
                          "AND cancelled_at IS NULL");
      p.bind(1, c.payment_id);
      p.bind(2, organization_id);
      if (!p.executeStep()) throw conflict("PAIEMENT_INTROUVABLE");
      const auto paid_invoice = p.getColumn(0).getString();
      if (p.getColumn(1).getInt64() != line.amount_cents) throw conflict("MONTANT_DIFFERENT");
      SQLite::Statement linked(db, "SELECT 1 FROM bank_matches WHERE payment_id = ? AND cancelled_at IS NULL");
      linked.bind(1, c.payment_id);
      if (linked.executeStep()) throw conflict("PAIEMENT_DEJA_POINTE");
      payment_id = c.payment_id;
      invoice_id = paid_invoice;
    }
    SQLite::Statement q(db,
                        "INSERT INTO bank_matches (id, organization_id, line_id, kind, invoice_id, payment_id, "
                        "created_at) VALUES (?, ?, ?, ?, ?, ?, ?)");
    q.bind(1, match_id);
    q.bind(2, organization_id);
    q.bind(3, line.id);
    q.bind(4, c.kind);
    if (!invoice_id.empty()) q.bind(5, invoice_id);
    bind_optional(q, 6, payment_id);
    q.bind(7, to_millis(now));
    q.exec();
    if (c.kind == "RECETTE_SANS_FACTURE") book_->receipt_without_invoice(db, organization_id, line.id, c);
    else if (c.kind == "URSSAF") book_->contributions_paid(db, organization_id, line.id, c);
    else if (c.kind == "TVA") book_->vat_paid(db, organization_id, line.id, c);
  });
  if (!invoice_id.empty()) reminders_->after_change(organization_id, invoice_id);
}

void BankMatching::unmatch(const std::string& organization_id, const std::string& match_id) {
  const auto now = s_.clock.now();
  std::string invoice_id;
  s_.store.write([&](Db& db) {
    if (!is_uuid(match_id)) throw not_found("POINTAGE_INTROUVABLE");
    SQLite::Statement q(db,
                        "SELECT kind, invoice_id, payment_id, cancelled_at FROM bank_matches "
                        "WHERE id = ? AND organization_id = ?");
    q.bind(1, match_id);
    q.bind(2, organization_id);
    if (!q.executeStep()) throw not_found("POINTAGE_INTROUVABLE");
    if (!q.getColumn(3).isNull()) throw conflict("DEJA_ANNULE");
    const auto kind = q.getColumn(0).getString();
    if (!q.getColumn(1).isNull()) invoice_id = q.getColumn(1).getString();
    const auto payment_id = q.getColumn(2).isNull() ? std::string() : q.getColumn(2).getString();
    SQLite::Statement u(db, "UPDATE bank_matches SET cancelled_at = ? WHERE id = ?");
    u.bind(1, to_millis(now));
    u.bind(2, match_id);
    u.exec();
    // The payment this match noted goes with it; one noted by hand and only linked stays.
    if (kind == "PAIEMENT_CREE") cancel_payment(db, organization_id, invoice_id, payment_id, now, payments_book_);
    if (kind == "RECETTE_SANS_FACTURE" || kind == "URSSAF" || kind == "TVA") book_->undo(db, organization_id, match_id);
  });
  if (!invoice_id.empty()) reminders_->after_change(organization_id, invoice_id);
}

}  // namespace pelmar
