// What printed documents say about their seller, their client and the law, and what the
// company must have given before it can sign a quote.
#include "documents/document_mentions.h"

#include <gtest/gtest.h>

#include "company/company_setup.h"

namespace pelmar {
namespace {
using nlohmann::json;
using Lines = std::vector<std::string>;

// Builds the company record that the seller, signing and capital tests vary: a sole trader with a
// SIRET and no activity code. An override replaces the value under its key, so passing null leaves
// the key present with a null value, as in the cases without a SIRET.
json identity(json overrides = json::object()) {
  json id = {{"siret", "73282932000074"}, {"legalName", "Atelier Dupré"}, {"addressLine1", "3 rue Haute"},
             {"addressLine2", nullptr},   {"postalCode", "69003"},        {"city", "Lyon"},
             {"legalFormCode", "1000"},   {"nafCode", nullptr},           {"nafNomenclature", nullptr},
             {"source", "MANUAL"}};
  id.update(overrides);
  return id;
}

// Sets the three insurance fields and leaves every other setting at its default, so a case can
// leave out one of them with nullopt.
QuoteSettings insured(std::optional<std::string> insurer, std::optional<std::string> policy,
                      std::optional<std::string> area) {
  QuoteSettings s;
  s.insurer_name = std::move(insurer);
  s.insurance_policy = std::move(policy);
  s.insurance_area = std::move(area);
  return s;
}

// The lines come in a fixed order: address, legal form with capital, SIRET, VAT number,
// registration. Whatever is missing leaves no blank line. A sole trader gets EI after the name
// unless the name already says it, short or in words.
TEST(DocumentMentions, SellerCarriesItsLegalFormAndIdentifiers) {
  // Nothing is filled in, so the cases that use it print no capital, VAT number or registration.
  InvoiceSettings plain;
  InvoiceSettings company;
  // The amount is in cents: 100'000 prints as 1 000,00 €.
  company.share_capital_cents = 100'000;
  company.vat_number = "FR40732829320";
  company.registration = "RCS Lyon 732 829 320";
  struct Case {
    const char* what;
    json identity;
    InvoiceSettings invoicing;
    std::string name;
    Lines lines;
  } cases[] = {
      {"a sole trader says so next to the name",
       identity(),
       plain,
       "Atelier Dupré EI",
       {"3 rue Haute", "69003 Lyon", "SIRET 732 829 320 00074"}},
      {"a name that says it already",
       identity({{"legalName", "Camille Martin EI"}}),
       plain,
       "Camille Martin EI",
       {"3 rue Haute", "69003 Lyon", "SIRET 732 829 320 00074"}},
      {"in words",
       identity({{"legalName", "Camille Martin, entrepreneur individuel"}}),
       plain,
       "Camille Martin, entrepreneur individuel",
       {"3 rue Haute", "69003 Lyon", "SIRET 732 829 320 00074"}},
      {"a company prints its form and capital",
       identity({{"legalFormCode", "5499"}, {"addressLine2", "Bât. B"}}),
       company,
       "Atelier Dupré",
       {"3 rue Haute", "Bât. B", "69003 Lyon", "SARL au capital de 1 000,00 €", "SIRET 732 829 320 00074",
        "N° TVA intracommunautaire FR40732829320", "RCS Lyon 732 829 320"}},
      {"a form outside the list prints none",
       identity({{"legalFormCode", "0000"}}),
       plain,
       "Atelier Dupré",
       {"3 rue Haute", "69003 Lyon", "SIRET 732 829 320 00074"}},
      {"no SIRET yet", identity({{"siret", nullptr}}), plain, "Atelier Dupré EI", {"3 rue Haute", "69003 Lyon"}},
  };
  // EXPECT lets the loop go on after a failure, and the case's text tells which one failed.
  for (const auto& c : cases) {
    const auto seller = seller_party(c.identity, c.invoicing);
    EXPECT_EQ(seller.name, c.name) << c.what;
    EXPECT_EQ(seller.lines, c.lines) << c.what;
  }
}

TEST(DocumentMentions, ClientBlockIsWhatTheRecordHolds) {
  const auto party = client_party({{"name", "SCI Les Tilleuls"},
                                   {"addressLine1", "4 place du Marché"},
                                   {"addressLine2", nullptr},
                                   {"postalCode", "38000"},
                                   {"city", "Grenoble"},
                                   {"siren", "123456782"},
                                   {"email", "sci@exemple.fr"}});
  EXPECT_EQ(party.name, "SCI Les Tilleuls");
  // The SIREN prints as stored, without the spaces put into the seller's SIRET, and the email is
  // left out. The extra parentheses keep the macro from splitting the braced list at its commas.
  EXPECT_EQ(party.lines, (Lines{"4 place du Marché", "38000 Grenoble", "SIREN 123456782"}));
  // A document without a client yet gives an empty block and not an error.
  EXPECT_EQ(client_party(nullptr).lines, Lines{});
}

// The two mentions are independent, and the VAT one comes first. The insurer's name decides
// whether the insurance line exists; contract and area are added to it when given, and print
// nothing on their own.
TEST(DocumentMentions, LegalMentionsFollowVatAndInsurance) {
  struct Case {
    const char* what;
    QuoteSettings settings;
    bool charges_vat;
    Lines mentions;
  } cases[] = {
      {"VAT charged, no insurance given", {}, true, {}},
      // A business under the franchise must say so on every document (CGI, article 293 B).
      {"VAT franchise", {}, false, {"TVA non applicable, art. 293 B du CGI"}},
      {"insurance as the settings hold it",
       insured("Mutuelle du Bâtiment", "42-1789", "France métropolitaine"),
       true,
       {"Assurance professionnelle : Mutuelle du Bâtiment, contrat 42-1789, zone couverte : France métropolitaine"}},
      {"insurer alone",
       insured("Mutuelle du Bâtiment", std::nullopt, std::nullopt),
       false,
       {"TVA non applicable, art. 293 B du CGI", "Assurance professionnelle : Mutuelle du Bâtiment"}},
      {"no insurer, nothing of the rest", insured(std::nullopt, "42-1789", "France métropolitaine"), true, {}},
  };
  for (const auto& c : cases) EXPECT_EQ(legal_mentions(c.settings, c.charges_vat), c.mentions) << c.what;
}

// Two separate answers are checked. Identity needs a SIRET and a legal name that is not empty;
// insurance matters only for building trades, recognised by activity code with or without its dot.
// A builder without insurance therefore has a complete identity and still lacks something.
TEST(DocumentMentions, WhatSigningNeedsFromTheCompany) {
  struct Case {
    const char* what;
    // Null stands for a company that has saved nothing: its identity is incomplete, but no
    // insurance is asked of it.
    json identity;
    QuoteSettings settings;
    bool complete;
    // True when cover is required and not given. Insurer and area are enough: the insured builder
    // has no contract number and passes, while the one with a contract but no area does not.
    bool insurance_missing;
  } cases[] = {
      {"nothing saved", nullptr, {}, false, false},
      {"identity with its SIRET", identity(), {}, true, false},
      {"no SIRET", identity({{"siret", nullptr}}), {}, false, false},
      {"no legal name", identity({{"legalName", ""}}), {}, false, false},
      {"a building trade without insurance",
       identity({{"nafCode", "43.22A"}, {"nafNomenclature", "NAFRev2"}}),
       {},
       true,
       true},
      {"a building trade without the cover area", identity({{"nafCode", "41.20B"}, {"nafNomenclature", "NAFRev2"}}),
       insured("Mutuelle du Bâtiment", "42-1789", std::nullopt), true, true},
      {"a building trade insured", identity({{"nafCode", "4299Z"}, {"nafNomenclature", "NAF2025"}}),
       insured("Mutuelle du Bâtiment", std::nullopt, "France métropolitaine"), true, false},
      {"another trade", identity({{"nafCode", "45.20A"}, {"nafNomenclature", "NAFRev2"}}), {}, true, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(identity_complete(c.identity), c.complete) << c.what;
    EXPECT_EQ(insurance_required(c.identity) && !insurance_given(c.settings), c.insurance_missing) << c.what;
  }
}

// Companies print their share capital (Commercial code, article R123-238); a sole trader, an
// association or a form outside the list has none to print.
TEST(DocumentMentions, CompaniesMustPrintTheirCapital) {
  // 9220 is a known form without capital, while 0000 and 1234 check that an unknown code answers
  // no and does not fail.
  const struct {
    const char* form;
    bool required;
  } cases[] = {{"1000", false}, {"5498", true}, {"5499", true},  {"5710", true},  {"5720", true},
               {"5202", true},  {"6540", true}, {"9220", false}, {"0000", false}, {"1234", false}};
  for (const auto& c : cases)
    EXPECT_EQ(share_capital_required(identity({{"legalFormCode", c.form}})), c.required) << c.form;
  // With no identity saved there is no legal form to look at, so no capital is asked for.
  EXPECT_FALSE(share_capital_required(nullptr));
}

}  // namespace
}  // namespace pelmar
