// Bank statements on the running binary: the shared statements imported one after the other
// (only new operations kept, at the preview and at the import), the refusals of the routes, and
// a transfer matched to its invoice, which the invoice follows and an unmatch restores.
#include <SQLiteCpp/SQLiteCpp.h>
#include <openssl/evp.h>

#include <fstream>
#include <sstream>
#include <tuple>

#include "invoices_http.h"

using nlohmann::json;
using pelmar::testing::Answer;

namespace {

const std::string kSamples = PELMAR_BANK_SAMPLES_DIR;

// Binary mode keeps the line endings and the encoding of the statement as they are on disk.
std::string file_bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Each started group of 3 bytes gives 4 characters: 4 bytes need 4 * ((4 + 2) / 3) = 8.
// EVP_EncodeBlock also writes a final NUL, which falls on the string's own terminator, and returns
// the length without it.
std::string base64(const std::string& bytes) {
  std::string out(4 * ((bytes.size() + 2) / 3), '\0');
  const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                reinterpret_cast<const unsigned char*>(bytes.data()), int(bytes.size()));
  out.resize(size_t(n));
  return out;
}

// Adds bank requests to the invoicing fixture. Each test starts with one empty account, whose id
// is kept in `account` and put into the requests built here.
class Bank : public pelmar::testing::Invoicing {
 protected:
  void SetUp() override {
    // After the sample statements, so that none of their operations lies in the future.
    set_clock("2026-12-01T09:00:00.000Z");
    // Comes after the clock is moved and before the account is created, because that request uses
    // the owner's token.
    sign_in_again();
    ready();
    account = made_account(owner);
  }
  std::string made_account(const std::string& token) const {
    const Answer a = service.post("/bank/accounts", {{"name", "Compte pro"}, {"last4", nullptr}}, token);
    EXPECT_EQ(a.status, 200) << a.body.dump();
    return a.body.value("id", "");
  }
  // `extra` is merged over the body, so a test can add a field such as `mapping` or replace one.
  Answer preview(const std::string& bytes, const json& extra = json::object()) const {
    json body = {{"accountId", account}, {"fileBase64", base64(bytes)}};
    body.update(extra);
    return service.post("/bank/imports/preview", body, owner);
  }
  // The request the import screen sends for a preview.
  static json import_of(const std::string& account_id, const json& p) {
    // Sends back the lines, period and balance exactly as the preview read them. A column mapping
    // exists for CSV alone, so it is null when the preview has no `csv` part.
    return {{"accountId", account_id},
            {"format", p["format"]},
            {"lines", p["lines"]},
            {"period", p["period"]},
            {"balance", p["balance"]},
            {"pdf", nullptr},
            {"mapping", p["csv"].is_null() ? json(nullptr) : p["csv"]["mapping"]}};
  }
  Answer import_lines(const json& lines, const json& balance = nullptr) const {
    // Braces around a single json value make a one-element array with some compilers and a plain
    // copy with others. import_lines({op(...)}) may therefore arrive as a bare object, which is
    // wrapped here.
    return service.post("/bank/imports",
                        {{"accountId", account},
                         {"format", "CSV"},
                         {"lines", lines.is_object() ? json::array({lines}) : lines},
                         {"period", nullptr},
                         {"balance", balance},
                         {"pdf", nullptr},
                         {"mapping", nullptr}},
                        owner);
  }
  // Amounts are signed cents: 12000 is 120.00 received, -6240 is 62.40 spent.
  static json op(const std::string& on, const std::string& label, long long cents) {
    return {{"operationOn", on}, {"label", label}, {"amountCents", cents}, {"bankRef", nullptr}};
  }
  json to_match() const { return service.get("/bank/to-match", owner).body; }
  // Reads the list again at each call, so the proposal it returns reflects the matches made so
  // far. An unknown label fails the test and returns a null value.
  json line_labelled(const std::string& label) const {
    // Kept in a local because a loop directly over to_match()["lines"] would refer into a
    // temporary that is already destroyed.
    const json list = to_match();
    for (const auto& l : list["lines"])
      if (l["label"] == label) return l;
    ADD_FAILURE() << "no operation " << label << " in " << list.dump().substr(0, 400);
    return {};
  }
  Answer match(const json& line, const json& choice) const {
    return service.post("/bank/lines/" + line["id"].get<std::string>() + "/match", choice, owner);
  }
  std::string account;
};

// The steps depend on each other: a statement is compared with the operations kept from the
// previous ones, so their order in expected.json matters.
TEST_F(Bank, SampleStatementsImportedInOrderKeepOnlyNewOperations) {
  const auto expected = json::parse(file_bytes(kSamples + "/expected.json"));
  for (const auto& step : expected["sequence"]["steps"]) {
    const std::string file = step["file"];
    SCOPED_TRACE(file);
    const Answer p = preview(file_bytes(kSamples + "/" + file));
    ASSERT_EQ(p.status, 200) << p.body.dump();
    EXPECT_EQ(p.body["newCount"], step["newCount"]);
    ASSERT_EQ(p.body["skipped"].size(), step["skipped"].size());
    // Compared position by position: the order of the skipped operations counts, as well as the
    // reason for each.
    for (size_t i = 0; i < step["skipped"].size(); ++i) {
      EXPECT_EQ(p.body["skipped"][i]["reason"], step["skipped"][i]["reason"]);
      EXPECT_EQ(p.body["skipped"][i]["line"]["bankRef"], step["skipped"][i]["bankRef"]);
    }
    // A preview writes nothing: a second one reads the same.
    EXPECT_EQ(preview(file_bytes(kSamples + "/" + file)).body["newCount"], step["newCount"]);
    // The whole file is sent: the import skips again what the preview set aside.
    const Answer imported = service.post("/bank/imports", import_of(account, p.body), owner);
    ASSERT_EQ(imported.status, 200) << imported.body.dump();
    // The first entry is the latest import, and it counts the operations kept, not those sent.
    EXPECT_EQ(service.get("/bank/imports", owner).body[0]["lineCount"], step["newCount"]);
    json without_balance = import_of(account, p.body);
    // Without this the repeated import would be accepted, since a balance alone is enough to be
    // kept.
    without_balance["balance"] = nullptr;
    const Answer again = service.post("/bank/imports", without_balance, owner);
    EXPECT_EQ(again.body.value("error", ""), "RIEN_A_IMPORTER");
  }
  const json accounts = service.get("/bank/accounts", owner).body;
  EXPECT_EQ(accounts["pdfReading"], false);
  EXPECT_EQ(accounts["accounts"][0]["balance"], (json{{"cents", 603973}, {"on", "2026-11-20"}}));
  // The October file's columns are kept for the account and proposed at the next CSV.
  EXPECT_EQ(accounts["accounts"][0]["csvMapping"]["amount"]["kind"], "SPLIT");
  // 26 operations in all. One kept twice across overlapping statements would raise the total.
  EXPECT_EQ(to_match()["lines"].size(), 14u + 8u + 4u);
}

// The requests are sent while the array is being built, in the order written; the loop further
// down just compares the answers. Requests that must be refused and one that must pass share the
// same account.
TEST_F(Bank, RefusalsOfThePreviewAndTheImport) {
  const std::string other = service.owner_token("autre@exemple.fr", "Autre Atelier");
  const json split_one_column = {{"headerRow", 0},
                                 {"date", 0},
                                 {"label", 1},
                                 {"amount", {{"kind", "SPLIT"}, {"debit", 2}, {"credit", 2}}},
                                 {"balance", nullptr}};
  // Grows past 204800 bytes, or about 273000 once in Base64. The current size goes into each
  // label, so no two lines are alike.
  std::string big = "Date;Libellé;Montant\n";
  while (big.size() < 200 * 1024)
    big += "01/11/2026;PAIEMENT CB " + std::to_string(big.size()) + std::string(100, 'x') + ";-1,00\n";
  json many = json::array();
  // One operation more than the 5000 allowed.
  for (int i = 0; i < 5001; ++i) many.push_back(op("2026-11-02", "A " + std::to_string(i), 100));
  struct Case {
    const char* what;
    Answer answer;
    int status;
    const char* code;
  } cases[] = {
      {"a PDF statement", preview("%PDF-1.7\n%..."), 503, "INDISPONIBLE"},
      {"money out and in on one column", preview("a;b;c\n", {{"mapping", split_one_column}}), 400, "INVALIDE"},
      {"not Base64", service.post("/bank/imports/preview", {{"accountId", account}, {"fileBase64", "@@@"}}, owner), 400,
       "INVALIDE"},
      {"another organisation's account",
       service.post("/bank/imports/preview", {{"accountId", account}, {"fileBase64", base64("a;b\n")}}, other), 404,
       "COMPTE_INTROUVABLE"},
      {"two statements in one file",
       preview("<OFX><STMTRS><BANKTRANLIST></BANKTRANLIST></STMTRS><STMTRS></STMTRS></OFX>"), 422, "PLUSIEURS_COMPTES"},
      {"more than 5000 operations", import_lines(many), 400, "INVALIDE"},
      {"an operation in the future", import_lines({op("2026-12-02", "Demain", 100)}), 409, "HORS_PERIODE"},
      {"an operation outside the stated period",
       service.post("/bank/imports",
                    {{"accountId", account},
                     {"format", "CSV"},
                     {"lines", json::array({op("2026-10-31", "Avant", 100)})},
                     {"period", {{"start", "2026-11-01"}, {"end", "2026-11-30"}}},
                     {"balance", nullptr},
                     {"pdf", nullptr},
                     {"mapping", nullptr}},
                    owner),
       409, "HORS_PERIODE"},
      {"a zero amount", import_lines({op("2026-11-02", "Rien", 0)}), 400, "INVALIDE"},
      {"a control character", import_lines({op("2026-11-02", "A\u0085B", 100)}), 400, "INVALIDE"},
      {"an unknown field", service.post("/bank/accounts", {{"name", "X"}, {"last4", nullptr}, {"iban", "FR"}}, owner),
       400, "INVALIDE"},
      {"nothing at all", import_lines(json::array()), 409, "RIEN_A_IMPORTER"},
      {"a statement above the default body limit", preview(big), 200, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.answer.status, c.status) << c.answer.body.dump().substr(0, 300);
    // An empty code marks the case that must succeed.
    if (*c.code) EXPECT_EQ(c.answer.body.value("error", ""), c.code);
  }
  // A balance alone is kept, with no import.
  EXPECT_EQ(import_lines(json::array(), {{"cents", -120410}, {"on", "2026-11-30"}}).status, 200);
  // An overdrawn account has a negative balance: -120410 is 1204.10 below zero.
  EXPECT_EQ(service.get("/bank/accounts", owner).body["accounts"][0]["balance"]["cents"], -120410);
  // Neither the refused requests nor the balance kept alone may have left an import behind.
  EXPECT_EQ(service.get("/bank/imports", owner).body.size(), 0u);
}

// Follows one transfer from proposal to match and back, checking at each stage the invoice, the
// receipts book and the import. The order matters: the payment and the import can be seen to be
// locked while the match stands, and free once it is cancelled.
TEST_F(Bank, TransferPaysItsInvoiceAndUnmatchRestoresIt) {
  const json invoice = issued(invoice_body(client(), json::array({line("Pose", 1000, 10000)})));
  const std::string number = invoice["number"];
  const std::string invoice_path = "/invoices/" + invoice["id"].get<std::string>();
  ASSERT_EQ(import_lines({op("2026-11-03", "VIR SEPA RECU DURAND " + number, 12000),
                          op("2026-11-04", "VIR SEPA RECU INCONNU", 50000),
                          op("2026-11-05", "CB STATION DU PONT", -6240)})
                .status,
            200);
  const json transfer = line_labelled("VIR SEPA RECU DURAND " + number);
  EXPECT_EQ(transfer["proposal"]["kind"], "PAIEMENT_CREE");
  // The invoice was recognised by its number, which the label of the transfer contains.
  EXPECT_EQ(transfer["proposal"]["reason"], "NUMERO");
  EXPECT_EQ(transfer["proposal"]["restCents"], 12000);
  // A sole trader charging VAT, not under the franchise.
  EXPECT_EQ(to_match()["franchise"], false);
  EXPECT_EQ(line_labelled("VIR SEPA RECU INCONNU")["proposal"]["kind"], "RECETTE_SANS_FACTURE");
  // Money out gets no proposal.
  EXPECT_TRUE(line_labelled("CB STATION DU PONT")["proposal"].is_null());

  const json pay = {{"kind", "PAIEMENT_CREE"}, {"invoiceId", invoice["id"]}, {"amountCents", 12000}};
  // The amount 12001 is one cent over the transfer. None of these refusals may consume the
  // operation, because the same transfer is matched successfully right after.
  struct Case {
    const char* what;
    json line, choice;
    int status;
    const char* code;
  } refused[] = {
      {"money out cannot pay an invoice", line_labelled("CB STATION DU PONT"), pay, 409, "MAUVAIS_SENS"},
      {"more than the operation",
       transfer,
       {{"kind", "PAIEMENT_CREE"}, {"invoiceId", invoice["id"]}, {"amountCents", 12001}},
       409,
       "MONTANT_INVALIDE"},
      {"an unknown invoice",
       transfer,
       {{"kind", "PAIEMENT_CREE"}, {"invoiceId", "6c1f0a3e-0000-4000-8000-000000000000"}, {"amountCents", 100}},
       409,
       "FACTURE_INTROUVABLE"},
      {"a receipt without invoice waits for the book",
       line_labelled("VIR SEPA RECU INCONNU"),
       {{"kind", "RECETTE_SANS_FACTURE"}, {"nature", "SERVICE"}},
       503,
       "INDISPONIBLE"},
      {"an unknown kind", transfer, {{"kind", "AUTRE"}}, 400, "INVALIDE"},
  };
  for (const auto& c : refused) {
    SCOPED_TRACE(c.what);
    const Answer a = match(c.line, c.choice);
    EXPECT_EQ(a.status, c.status) << a.body.dump();
    EXPECT_EQ(a.body.value("error", ""), c.code);
  }

  ASSERT_EQ(match(transfer, pay).status, 200);
  json paid = service.get(invoice_path, owner).body;
  EXPECT_EQ(paid["balanceCents"], 0);
  // The day of the operation, not the day of the match, which is 1 December on the service's
  // clock.
  EXPECT_EQ(paid["payments"].back()["paidOn"], "2026-11-03");
  EXPECT_EQ(paid["payments"].back()["method"], "VIREMENT");
  EXPECT_EQ(match(transfer, pay).body.value("error", ""), "DEJA_POINTEE");
  const json matched = to_match()["matched"];
  ASSERT_EQ(matched.size(), 1u);
  EXPECT_EQ(matched[0]["invoiceNumber"], number);
  EXPECT_EQ(to_match()["openInvoices"].size(), 0u);
  // The payment entered the receipts book, dated on the operation, as one noted by hand does (this
  // company charges VAT, so the book is read from the store: its screens are a micro-entrepreneur's).
  const auto book_total = [&] {
    // Opened read-only and anew at each call, so each result shows what the running service has
    // stored by then.
    SQLite::Database db(service.data_dir() + "/pelmar.db", SQLite::OPEN_READONLY);
    SQLite::Statement q(db,
                        "SELECT count(*), coalesce(sum(amount_cents), 0), max(received_on) FROM ledger_entries "
                        "WHERE payment_id IN (SELECT id FROM invoice_payments WHERE invoice_id = ?)");
    q.bind(1, invoice["id"].get<std::string>());
    // An aggregate without GROUP BY yields one row even when nothing matches, so the step needs no
    // check; coalesce turns the missing sum into 0.
    q.executeStep();
    return std::make_tuple(q.getColumn(0).getInt(), q.getColumn(1).getInt64(), q.getColumn(2).getString());
  };
  EXPECT_EQ(book_total(), std::make_tuple(1, 12000LL, std::string("2026-11-03")));

  // The payment the statement shows is cancelled with its match, never alone.
  const std::string payment_id = paid["payments"].back()["id"];
  EXPECT_EQ(
      service.post(invoice_path + "/payments/" + payment_id + "/cancel", json::object(), owner).body.value("error", ""),
      "POINTE_SUR_RELEVE");
  const std::string import_id = service.get("/bank/imports", owner).body[0]["id"];
  // An import cannot be withdrawn while one of its operations is matched.
  EXPECT_EQ(service.post("/bank/imports/" + import_id + "/withdraw", json::object(), owner).body.value("error", ""),
            "LIGNES_POINTEES");

  const std::string match_id = matched[0]["matchId"];
  ASSERT_EQ(service.post("/bank/matches/" + match_id + "/cancel", json::object(), owner).status, 200);
  EXPECT_EQ(service.get(invoice_path, owner).body["balanceCents"], 12000);
  // Only the sum is compared, so the test holds whether the entry is removed or balanced by an
  // opposite one.
  EXPECT_EQ(std::get<1>(book_total()), 0) << "the undone payment leaves the book";
  EXPECT_EQ(service.post("/bank/matches/" + match_id + "/cancel", json::object(), owner).body.value("error", ""),
            "DEJA_ANNULE");
  // The operation is free again and gets the same proposal as at the start.
  EXPECT_EQ(line_labelled("VIR SEPA RECU DURAND " + number)["proposal"]["kind"], "PAIEMENT_CREE");

  // Ignored, then the import withdrawn once nothing is matched.
  ASSERT_EQ(match(line_labelled("CB STATION DU PONT"), {{"kind", "IGNOREE"}}).status, 200);
  // The transfer's match was cancelled, so the ignored operation is the one left in the list.
  // Ignoring counts as a match and is undone by the same route.
  const std::string ignored = to_match()["matched"][0]["matchId"];
  ASSERT_EQ(service.post("/bank/matches/" + ignored + "/cancel", json::object(), owner).status, 200);
  EXPECT_EQ(service.post("/bank/imports/" + import_id + "/withdraw", json::object(), owner).status, 200);
  EXPECT_EQ(service.post("/bank/imports/" + import_id + "/withdraw", json::object(), owner).body.value("error", ""),
            "DEJA_RETIRE");
  // Withdrawing the import takes its three operations off the list to match.
  EXPECT_EQ(to_match()["lines"].size(), 0u);
}

}  // namespace
