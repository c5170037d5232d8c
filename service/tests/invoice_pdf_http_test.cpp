// The PDF of each kind of issued document, read back with pdftotext: every mention the law asks an
// invoice, a deposit invoice, a balance invoice and a credit note to carry, with or without VAT.
#include "invoices_http.h"

using nlohmann::json;
using pelmar::testing::Answer;
using pelmar::testing::pdf_text;

namespace {

// The tests compare phrases in the text that pdftotext extracts, not the layout or the bytes. An
// expected phrase must therefore be written exactly as printed, accents and spacing included, and
// must stand on one line of the extracted text.
class InvoicePdf : public pelmar::testing::Invoicing {
 protected:
  void expect_all(const std::string& text, const std::vector<std::string>& expected) const {
    // EXPECT rather than ASSERT, so one run reports all the missing phrases, each with the full
    // text that was searched.
    for (const auto& e : expected) EXPECT_NE(text.find(e), std::string::npos) << "missing: " << e << "\n" << text;
  }
  void expect_none(const std::string& text, const std::vector<std::string>& absent) const {
    // Phrases are matched anywhere in the text, so a short one such as "20 %" also rules out
    // longer phrases that contain it.
    for (const auto& a : absent) EXPECT_EQ(text.find(a), std::string::npos) << "printed: " << a << "\n" << text;
  }
  // A company (a SARL with its capital and registration) that charges VAT on debits and belongs
  // to an approved centre, insured.
  void company_with_every_option() const {
    // Starts from the sole trader and changes the legal form, which is what makes the PDF print
    // "SARL au capital de" in place of the "EI" after the name.
    auto sarl = pelmar::testing::sole_trader_identity();
    sarl["legalFormCode"] = "5499";
    sarl["phone"] = "04 78 00 00 00";
    sarl["email"] = "contact@atelier-dupre.test";
    pelmar::testing::set_up_company(service, owner, "YES", sarl);
    // The capital is in cents: 100'000 is printed as 1 000,00 €. A company of this legal form
    // without a capital cannot issue; the drafts tests expect CAPITAL_MANQUANT for it.
    invoice_settings({{"vatNumber", "FR40732829320"},
                      {"shareCapitalCents", 100'000},
                      {"registration", "RCS Lyon 732 829 320"},
                      {"vatOnDebits", true},
                      {"approvedCenter", true}});
    // The insurance is kept with the quote settings, yet it is printed on invoices too.
    quote_settings({{"insurerName", "Mutuelle du Bâtiment"},
                    {"insurancePolicy", "42-1789"},
                    {"insuranceArea", "France métropolitaine"}});
  }
};

TEST_F(InvoicePdf, DirectInvoiceToABusinessCarriesEveryMention) {
  company_with_every_option();
  auto body = invoice_body(client({{"name", "SCI Les Tilleuls"}, {"kind", "PROFESSIONNEL"}, {"siren", "732829320"}}),
                           json::array({line("Pose de carrelage", 1500, 4000),
                                        line("Carreaux", 2000, 1250, "INTERMEDIAIRE", article("Carreau", 1250, "5"))}));
  body["site"] = "Chantier de la rue Haute";
  body["purchaseOrder"] = "BC-42";
  const json invoice = issued(body);
  // The -layout option keeps words that share a printed line together, which the longer phrases
  // below depend on.
  const auto text = pdf_text(pdf_of(invoice), "-layout");
  // 1,5 h at 40,00 € is 60,00 € and 2 pieces at 12,50 € are 25,00 €. With 12,00 € and 2,50 € of
  // VAT the total is 99,50 €. One line is a service and the other goods, so the nature of the
  // operation names both.
  expect_all(text, {"Facture F-2026-0001",
                    "Émise le 14/03/2026 · Date des travaux ou de la vente : 14/03/2026",
                    "Atelier Dupré",
                    "3 rue Haute",
                    "69003 Lyon",
                    "Tél. 04 78 00 00 00",
                    "contact@atelier-dupre.test",
                    "SARL au capital de 1 000,00 €",
                    "SIRET 732 829 320 00074",
                    "N° TVA intracommunautaire FR40732829320",
                    "RCS Lyon 732 829 320",
                    "SCI Les Tilleuls",
                    "Prix unitaire HT",
                    "4 place du Marché",
                    "38000 Grenoble",
                    "SIREN 732829320",
                    "Lieu : Chantier de la rue Haute",
                    "Bon de commande : BC-42",
                    "Nature de l'opération : Livraison de biens et prestation de services",
                    "Pose de carrelage",
                    "1,5 heure",
                    "40,00 €",
                    "2 pièces",
                    "10 %",
                    "TVA 20 % sur 60,00 €",
                    "TVA 10 % sur 25,00 €",
                    "Total TTC",
                    "99,50 €",
                    "Date d'échéance : 13/04/2026 (à 30 jours).",
                    "Pénalités de retard : trois fois le taux d'intérêt légal",
                    "Escompte pour paiement anticipé : néant",
                    "Indemnité forfaitaire pour frais de recouvrement : 40 €",
                    "Option pour le paiement de la taxe d'après les débits",
                    "Membre d'un centre de gestion agréé",
                    "Assurance professionnelle : Mutuelle du Bâtiment, contrat 42-1789, zone couverte : France",
                    "Page 1 / 1"});
  // "EI" belongs to the sole trader's name and "293 B" to the VAT exemption; neither applies to a
  // company that charges VAT.
  expect_none(text, {"Atelier Dupré EI", "293 B"});
}

TEST_F(InvoicePdf, SoleTraderWithoutVatPrintsTheExemptionAndNoRate) {
  // With "NO", ready() sets no VAT number, so none can be printed.
  ready("NO");
  // 2 h at 45,00 € is 90,00 €, the same amount before and after tax since no VAT is added.
  const json invoice = issued(invoice_body(client(), json::array({line("Pose", 2000, 4500)})));
  const auto text = pdf_text(pdf_of(invoice), "-layout");
  expect_all(text, {"Facture F-2026-0001", "Atelier Dupré EI", "SIRET 732 829 320 00074", "Mme Durand",
                    "TVA non applicable, art. 293 B du CGI", "Total HT", "Total TTC", "90,00 €",
                    "Nature de l'opération : Prestation de services", "Escompte pour paiement anticipé : néant"});
  // No VAT anywhere, and a private client owes no recovery fee.
  expect_none(text, {"TVA 20", "Total TVA", "20 %", "Indemnité forfaitaire", "N° TVA", "débits"});
}

TEST_F(InvoicePdf, DepositBalanceAndCreditNoteSayWhatTheyAre) {
  ready();
  // A deposit rate of 3000 is 30 %, in hundredths of a percent. On 100,00 € it gives 30,00 €
  // before tax and 36,00 € with 20 % VAT.
  const auto quote = accepted_quote(json::array({line("Pose", 1000, 10000)}), 3000);
  // The mode "DEVIS" with no value takes the rate written on the quote.
  const json deposit = issued_deposit(quote, "DEVIS", nullptr);
  const auto deposit_text = pdf_text(pdf_of(deposit), "-layout");
  expect_all(deposit_text,
             {"Facture d'acompte F-2026-0001", "Devis D-2026-0001", "Acompte de 30 % sur le devis D-2026-0001",
              "TVA 20 % sur 30,00 €", "36,00 €", "Date d'échéance : 13/04/2026 (à 30 jours)."});

  // Made after the deposit is issued, so the deposit is deducted: 100,00 − 30,00 = 70,00 € before
  // tax and 120,00 − 36,00 = 84,00 € with it.
  const json balance = issue(from_quote(quote, "invoice").body).body;
  const auto balance_text = pdf_text(pdf_of(balance), "-layout");
  expect_all(balance_text,
             {"Facture de solde F-2026-0002", "Devis D-2026-0001", "Acomptes déduits", "Total des travaux HT",
              "Total des travaux TTC", "120,00 €", "Acompte F-2026-0001 du 14/03/2026", "-36,00 €", "Reste à payer HT",
              "70,00 €", "Reste à payer TTC", "84,00 €"});

  // "TOUT" on a balance invoice credits what that invoice asked for, 84,00 €, and not the 120,00 €
  // of the whole works.
  const json note = credit(balance, {{"mode", "TOUT"}, {"reason", "Chantier annulé par le client"}}).body;
  ASSERT_EQ(note["number"], "A-2026-0001") << note.dump();
  const auto note_text = pdf_text(pdf_of(note), "-layout");
  expect_all(note_text, {"Avoir A-2026-0001", "Émis le 14/03/2026", "Avoir sur la facture F-2026-0002 du 14/03/2026",
                         "Motif : Chantier annulé par le client", "-84,00 €", "Mme Durand", "Atelier Dupré EI"});
  // Payment terms make no sense on a credit note, as nothing is due from the client.
  expect_none(note_text, {"Date d'échéance", "Pénalités", "Escompte"});
  EXPECT_EQ(read(note).body["hasPdf"], true);
}

TEST_F(InvoicePdf, OnlyAnIssuedDocumentOfTheOrganisationHasOne) {
  ready();
  const json draft = create(invoice_body(client(), json::array({line("Pose", 1000, 5000)}))).body;
  // A client of its own, because only the HTTP status matters here and the token has to vary from
  // call to call.
  httplib::Client c("127.0.0.1", service.port());
  auto get = [&](const std::string& id, const std::string& token) {
    return c.Get(("/invoices/" + id + "/pdf").c_str(), {{"Authorization", "Bearer " + token}})->status;
  };
  // The owner may see the draft, so the answer is a conflict with its status and not "not found".
  EXPECT_EQ(get(draft["id"], owner), 409);
  const json invoice = issue(draft).body;
  EXPECT_EQ(get(invoice["id"], owner), 200);
  // Another organisation gets the same 404 as for the unknown id below, so the answer does not
  // reveal that the invoice exists.
  EXPECT_EQ(get(invoice["id"], service.owner_token("autre@exemple.fr", "Autre")), 404);
  EXPECT_EQ(get("5e0f2a3c-1b7d-4e8a-9c6f-00000000beef", owner), 404);
}

}  // namespace
