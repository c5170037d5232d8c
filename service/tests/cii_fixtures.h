/*
 * Builds one small supplier invoice as a string for the tests that read such files. CiiFixture
 * holds the values a test may change, and cii_xml places them in a fixed template; a test alters a
 * member or two and passes the result to the reader. The defaults agree with each other, so an
 * untouched fixture is an invoice with nothing to check. Values are inserted without XML escaping,
 * which lets a test plant an entity reference but means a plain & or < would break the document.
 */
#pragma once
// Supplier invoices as the platform hands them over: a Cross Industry Invoice XML of the EN 16931
// profile, with the few values a test changes.
#include <string>

namespace pelmar::testing {

struct CiiFixture {
  std::string number = "FR-2026-117";
  std::string type = "380";
  std::string seller = "Matériaux Roux";
  std::string siren = "552081317";
  std::string currency = "EUR";
  // Kept as text so a test can write "20,00" or "100.0". ht and vat each appear in both the tax
  // breakdown and the totals; only the sum with ttc can be made to disagree, as 100.00 + 20.00
  // against 121.00.
  std::string ht = "100.00", vat = "20.00", ttc = "120.00";
  // False removes only the grand total; the amount due still carries ttc.
  bool with_total = true;
  // Placed between the XML declaration and the root element, the only place a DOCTYPE may stand.
  std::string before_root;  // a prolog (a DOCTYPE, for the hostile cases)
  // Follows the seller's name inside the same element, so an expanded entity would show up in the
  // name read back.
  std::string seller_text_extra;
};

inline std::string cii_xml(const CiiFixture& f = {}) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + f.before_root +
         "<rsm:CrossIndustryInvoice xmlns:rsm=\"urn:un:unece:uncefact:data:standard:CrossIndustryInvoice:100\" "
         "xmlns:ram=\"urn:un:unece:uncefact:data:standard:ReusableAggregateBusinessInformationEntity:100\" "
         "xmlns:udt=\"urn:un:unece:uncefact:data:standard:UnqualifiedDataType:100\">"
         "<rsm:ExchangedDocumentContext><ram:GuidelineSpecifiedDocumentContextParameter><ram:ID>urn:cen.eu:en16931:2017"
         "</ram:ID></ram:GuidelineSpecifiedDocumentContextParameter></rsm:ExchangedDocumentContext>"
         "<rsm:ExchangedDocument><ram:ID>" +
         f.number + "</ram:ID><ram:TypeCode>" + f.type +
         "</ram:TypeCode><ram:IssueDateTime><udt:DateTimeString format=\"102\">20260915</udt:DateTimeString>"
         "</ram:IssueDateTime></rsm:ExchangedDocument>"
         "<rsm:SupplyChainTradeTransaction><ram:ApplicableHeaderTradeAgreement><ram:SellerTradeParty><ram:Name>" +
         f.seller + f.seller_text_extra + "</ram:Name><ram:SpecifiedLegalOrganization><ram:ID schemeID=\"0002\">" +
         f.siren +
         "</ram:ID></ram:SpecifiedLegalOrganization></ram:SellerTradeParty></ram:ApplicableHeaderTradeAgreement>"
         "<ram:ApplicableHeaderTradeDelivery/><ram:ApplicableHeaderTradeSettlement><ram:InvoiceCurrencyCode>" +
         f.currency + "</ram:InvoiceCurrencyCode><ram:ApplicableTradeTax><ram:CalculatedAmount>" + f.vat +
         "</ram:CalculatedAmount><ram:TypeCode>VAT</ram:TypeCode><ram:BasisAmount>" + f.ht +
         "</ram:BasisAmount><ram:CategoryCode>S</ram:CategoryCode><ram:RateApplicablePercent>20.00"
         "</ram:RateApplicablePercent></ram:ApplicableTradeTax><ram:SpecifiedTradePaymentTerms><ram:DueDateDateTime>"
         "<udt:DateTimeString format=\"102\">20261015</udt:DateTimeString></ram:DueDateDateTime>"
         "</ram:SpecifiedTradePaymentTerms><ram:SpecifiedTradeSettlementHeaderMonetarySummation>"
         "<ram:LineTotalAmount>" +
         f.ht + "</ram:LineTotalAmount><ram:TaxBasisTotalAmount>" + f.ht +
         "</ram:TaxBasisTotalAmount><ram:TaxTotalAmount currencyID=\"" + f.currency + "\">" + f.vat +
         "</ram:TaxTotalAmount>" + (f.with_total ? "<ram:GrandTotalAmount>" + f.ttc + "</ram:GrandTotalAmount>" : "") +
         "<ram:DuePayableAmount>" + f.ttc +
         "</ram:DuePayableAmount></ram:SpecifiedTradeSettlementHeaderMonetarySummation>"
         "</ram:ApplicableHeaderTradeSettlement></rsm:SupplyChainTradeTransaction></rsm:CrossIndustryInvoice>";
}

}  // namespace pelmar::testing
