// The structured invoices the service writes: each kind valid against the Factur-X 1.07.3
// EN 16931 schema (read with libxml2 from the schema files the test set-up pins), and read back
// by the service's own reader with the same totals.
#include "einvoice/cii_writer.h"

#include <gtest/gtest.h>
#include <libxml/parser.h>
#include <libxml/xmlschemas.h>

#include <filesystem>

#include "einvoice/cii_reader.h"

namespace pelmar {
namespace {

// Every problem the schema finds, one per line; empty when the XML is valid.
std::string schema_problems(const std::string& xml) {
  const auto xsd = std::filesystem::path(PELMAR_FACTURX_XSD_DIR) / "Factur-X_1.07.3_EN16931.xsd";
  // Returned as a problem, since an empty string would read as a valid invoice.
  if (!std::filesystem::exists(xsd)) return "schema missing: " + xsd.string();
  std::string problems;
  auto* parser = xmlSchemaNewParserCtxt(xsd.c_str());
  auto* schema = xmlSchemaParse(parser);
  auto* valid = xmlSchemaNewValidCtxt(schema);
  // The lambda captures nothing, so it converts to the C callback libxml2 expects; the string to
  // fill travels through the last argument and must outlive the validation.
  xmlSchemaSetValidStructuredErrors(
      valid,
      [](void* out, xmlError* e) {
        *static_cast<std::string*>(out) += std::string(e->message ? e->message : "?") + "\n";
      },
      &problems);
  // NONET keeps the parser from fetching anything over the network.
  auto* doc = xmlReadMemory(xml.data(), int(xml.size()), "invoice.xml", nullptr, XML_PARSE_NONET);
  if (!doc) problems += "not well-formed";
  else if (xmlSchemaValidateDoc(valid, doc) != 0 && problems.empty()) problems = "invalid";
  // Released in reverse order of creation, because the validation context refers to the schema.
  // xmlFreeDoc accepts the null left by a failed parse.
  xmlFreeDoc(doc);
  xmlSchemaFreeValidCtxt(valid);
  xmlSchemaFree(schema);
  xmlSchemaFreeParserCtxt(parser);
  return problems;
}

// The amounts must agree, or the reader would mark them to check. Quantities are in thousandths:
// 12500 × 4500 / 1000 = 56250 and 3000 × 1250 / 1000 = 3750, together 60000. VAT is 11250 + 375 =
// 11625, which gives 71625.
CiiDocument base_invoice() {
  CiiDocument d;
  d.number = "F-2026-0042";
  d.type_code = "380";
  d.issue_date = "2026-09-15";
  d.due_date = "2026-10-15";
  // The & here and the < and > in the buyer's name have to be escaped by the writer.
  d.seller = {"Atelier Dupré & fils", "732829320", "FR40732829320", "3 rue Haute", "69003", "Lyon"};
  d.buyer = {"SARL Roux <Bâtiment>", "552081317", std::nullopt, "1 place Ronde", "38000", "Grenoble"};
  d.lines = {{"Pose de carrelage", 12500, "HUR", 4500, 56250, "S", 2000},
             {"Colle", 3000, "C62", 1250, 3750, "S", 1000}};
  d.taxes = {{"S", 2000, 56250, 11250, std::nullopt}, {"S", 1000, 3750, 375, std::nullopt}};
  d.total_ht_cents = 60000;
  d.total_vat_cents = 11625;
  d.total_ttc_cents = 71625;
  d.due_cents = 71625;
  return d;
}

TEST(CiiWriter, EveryKindIsValidAndReadsBack) {
  auto franchise = base_invoice();
  franchise.seller.vat_number.reset();
  // Exempt from VAT: category E at rate 0, with the reason in the tax entry. Lines, taxes and
  // totals are all replaced so that they still add up.
  franchise.lines = {{"Réparation", 1000, "LS", 30000, 30000, "E", 0}};
  franchise.taxes = {{"E", 0, 30000, 0, "TVA non applicable, art. 293 B du CGI"}};
  franchise.total_ht_cents = franchise.total_ttc_cents = franchise.due_cents = 30000;
  franchise.total_vat_cents = 0;
  auto credit = base_invoice();
  credit.type_code = "381";
  credit.number = "A-2026-0003";
  credit.due_date.reset();
  auto deposit = base_invoice();
  deposit.type_code = "386";
  deposit.note = "Acompte de 30 % sur le devis D-2026-0007";
  const struct {
    const char* name;
    CiiDocument doc;
  } cases[] = {{"rates mix", base_invoice()}, {"franchise", franchise}, {"credit note", credit}, {"deposit", deposit}};
  for (const auto& c : cases) {
    const auto xml = write_cii(c.doc);
    EXPECT_EQ(schema_problems(xml), "") << c.name << "\n" << xml;
    const auto read = read_cii(xml);
    ASSERT_TRUE(read) << c.name;
    EXPECT_FALSE(read->amounts_to_check) << c.name;
    // The writer is given positive amounts for the credit note too, and the reader turns them
    // negative.
    EXPECT_EQ(std::abs(*read->total_ttc_cents), c.doc.total_ttc_cents) << c.name;
    EXPECT_EQ(read->number, c.doc.number) << c.name;
    EXPECT_EQ(read->seller_name, c.doc.seller.name) << c.name;
  }
}

// Shows that schema_problems does report something, without which the empty results above would
// prove little.
TEST(CiiWriter, SchemaCatchesAnInvoiceWithoutItsParties) {
  auto broken = write_cii(base_invoice());
  const auto from = broken.find("<ram:ApplicableHeaderTradeAgreement>");
  const auto to = broken.find("</ram:ApplicableHeaderTradeAgreement>");
  // Cuts through the end of the closing tag, so the XML stays well-formed and the complaint comes
  // from the schema.
  broken.erase(from, to + std::string("</ram:ApplicableHeaderTradeAgreement>").size() - from);
  EXPECT_NE(schema_problems(broken), "");
}

}  // namespace
}  // namespace pelmar
