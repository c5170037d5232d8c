/*
 * Builds a Cross Industry Invoice as a libxml2 tree and returns its UTF-8 text. write_cii drives
 * the work from top to bottom: Writer owns the document and its namespaces, party fills in the
 * seller and the buyer, and small formatters turn integer cents, thousandths and ISO dates into
 * text. Elements appear in the order of the calls, and the schema fixes that order, so moving a
 * statement changes the format. Amounts are written as they are given; nothing here adds up lines
 * or compares totals.
 */
#include "einvoice/cii_writer.h"

#include <libxml/tree.h>

#include <memory>

#include "einvoice/cii_names.h"

namespace pelmar {

namespace {

struct DocFree {
  void operator()(xmlDoc* d) const { xmlFreeDoc(d); }
};

const xmlChar* x(const char* s) { return reinterpret_cast<const xmlChar*>(s); }

// Works on integers so that no rounding creeps in. The remainder is padded by adding 100 and
// cutting the leading 1: -1205 gives 12, then 105 cut to "05", hence "-12.05". Rates in basis
// points pass through it too, 2000 becoming "20.00" percent.
std::string decimal(std::int64_t cents, int places = 2) {
  const bool negative = cents < 0;
  const auto abs = static_cast<std::uint64_t>(negative ? -cents : cents);
  std::string out = std::to_string(abs / 100);
  if (places > 0) {
    const auto rest = std::to_string(100 + abs % 100).substr(1);
    out += "." + rest;
  }
  return negative ? "-" + out : out;
}

// Same padding as in decimal, with three digits: 1500 gives "1.500" and -250 gives "-0.250".
std::string quantity(std::int64_t milli) {
  const auto abs = milli < 0 ? -milli : milli;
  return std::string(milli < 0 ? "-" : "") + std::to_string(abs / 1000) + "." +
         std::to_string(1000 + abs % 1000).substr(1);
}

// Cuts by position, so 2024-03-09 becomes 20240309. A text shorter than eight characters makes
// substr throw std::out_of_range.
std::string date_102(const std::string& iso) { return iso.substr(0, 4) + iso.substr(5, 2) + iso.substr(8, 2); }

class Writer {
 public:
  Writer() : doc_(xmlNewDoc(x("1.0"))) {
    root_ = xmlNewDocNode(doc_.get(), nullptr, x("CrossIndustryInvoice"), nullptr);
    xmlDocSetRootElement(doc_.get(), root_);
    // A namespace is declared on an existing node, so the root is created bare and takes its own
    // rsm prefix last.
    rsm_ = xmlNewNs(root_, x(cii::kRsm), x("rsm"));
    ram_ = xmlNewNs(root_, x(cii::kRam), x("ram"));
    udt_ = xmlNewNs(root_, x(cii::kUdt), x("udt"));
    xmlNewNs(root_, x(cii::kQdt), x("qdt"));
    xmlSetNs(root_, rsm_);
  }
  xmlNode* root() const { return root_; }
  xmlNode* rsm(xmlNode* parent, const char* name) { return xmlNewChild(parent, rsm_, x(name), nullptr); }
  xmlNode* ram(xmlNode* parent, const char* name) { return xmlNewChild(parent, ram_, x(name), nullptr); }
  // A text element: libxml2 escapes what it is given.
  xmlNode* ram(xmlNode* parent, const char* name, const std::string& text) {
    // xmlNewChild would read a bare & in the text as the start of an entity reference;
    // xmlNewTextChild takes the text literally.
    return xmlNewTextChild(parent, ram_, x(name), x(text.c_str()));
  }
  void date(xmlNode* parent, const char* name, const std::string& iso) {
    auto* s = xmlNewTextChild(ram(parent, name), udt_, x("DateTimeString"), x(date_102(iso).c_str()));
    xmlNewProp(s, x("format"), x("102"));
  }
  std::string dump() {
    xmlChar* out = nullptr;
    int size = 0;
    // libxml2 allocates the buffer and leaves it to the caller, hence the copy into a string
    // before xmlFree.
    xmlDocDumpMemoryEnc(doc_.get(), &out, &size, "UTF-8");
    std::string s(reinterpret_cast<const char*>(out), size_t(size));
    xmlFree(out);
    return s;
  }

 private:
  // Owns the whole tree; the node and namespace pointers below are borrowed from it and end with
  // it.
  std::unique_ptr<xmlDoc, DocFree> doc_;
  xmlNode* root_ = nullptr;
  xmlNs* rsm_ = nullptr;
  xmlNs* ram_ = nullptr;
  xmlNs* udt_ = nullptr;
};

void party(Writer& w, xmlNode* parent, const char* name, const CiiParty& p) {
  auto* node = w.ram(parent, name);
  w.ram(node, "Name", p.name);
  // schemeID tells the reader which kind of identifier follows: 0002 goes with the SIREN, VA with
  // the VAT number. Each block is left out entirely when its value is absent.
  if (p.siren) {
    auto* legal = w.ram(node, "SpecifiedLegalOrganization");
    xmlNewProp(w.ram(legal, "ID", *p.siren), x("schemeID"), x("0002"));
  }
  auto* address = w.ram(node, "PostalTradeAddress");
  if (!p.postal_code.empty()) w.ram(address, "PostcodeCode", p.postal_code);
  if (!p.address_line.empty()) w.ram(address, "LineOne", p.address_line);
  if (!p.city.empty()) w.ram(address, "CityName", p.city);
  w.ram(address, "CountryID", p.country);
  if (p.vat_number) {
    auto* tax = w.ram(node, "SpecifiedTaxRegistration");
    xmlNewProp(w.ram(tax, "ID", *p.vat_number), x("schemeID"), x("VA"));
  }
}

}  // namespace

// A unit outside this list, an empty one included, becomes C62 instead of failing, so a new unit
// needs its own line here or it is exported as pieces.
std::string cii_unit_code(const std::string& unit) {
  if (unit == "HEURE") return "HUR";
  if (unit == "JOUR") return "DAY";
  if (unit == "M2") return "MTK";
  if (unit == "M3") return "MTQ";
  if (unit == "METRE") return "MTR";
  if (unit == "KG") return "KGM";
  if (unit == "LITRE") return "LTR";
  if (unit == "FORFAIT") return "LS";
  return "C62";  // one, a piece
}

std::string write_cii(const CiiDocument& d) {
  Writer w;
  auto* context = w.rsm(w.root(), "ExchangedDocumentContext");
  // Nested calls read inside out: the inner ram creates the parent and returns it, the outer one
  // adds the child to it.
  w.ram(w.ram(context, "GuidelineSpecifiedDocumentContextParameter"), "ID", cii::kEn16931Guideline);

  auto* exchanged = w.rsm(w.root(), "ExchangedDocument");
  w.ram(exchanged, "ID", d.number);
  w.ram(exchanged, "TypeCode", d.type_code);
  w.date(exchanged, "IssueDateTime", d.issue_date);
  if (d.note) w.ram(w.ram(exchanged, "IncludedNote"), "Content", *d.note);

  auto* tx = w.rsm(w.root(), "SupplyChainTradeTransaction");
  int line_id = 0;
  for (const auto& l : d.lines) {
    auto* item = w.ram(tx, "IncludedSupplyChainTradeLineItem");
    w.ram(w.ram(item, "AssociatedDocumentLineDocument"), "LineID", std::to_string(++line_id));
    w.ram(w.ram(item, "SpecifiedTradeProduct"), "Name", l.label);
    w.ram(w.ram(w.ram(item, "SpecifiedLineTradeAgreement"), "NetPriceProductTradePrice"), "ChargeAmount",
          decimal(l.unit_price_cents));
    auto* qty = w.ram(w.ram(item, "SpecifiedLineTradeDelivery"), "BilledQuantity", quantity(l.qty_milli));
    xmlNewProp(qty, x("unitCode"), x(l.unit_code.c_str()));
    auto* settlement = w.ram(item, "SpecifiedLineTradeSettlement");
    auto* tax = w.ram(settlement, "ApplicableTradeTax");
    w.ram(tax, "TypeCode", "VAT");
    w.ram(tax, "CategoryCode", l.vat_category);
    w.ram(tax, "RateApplicablePercent", decimal(l.rate_bp));
    w.ram(w.ram(settlement, "SpecifiedTradeSettlementLineMonetarySummation"), "LineTotalAmount",
          decimal(l.total_cents));
  }

  auto* agreement = w.ram(tx, "ApplicableHeaderTradeAgreement");
  party(w, agreement, "SellerTradeParty", d.seller);
  party(w, agreement, "BuyerTradeParty", d.buyer);
  // Left empty on purpose: the schema requires this element between the agreement and the
  // settlement.
  w.ram(tx, "ApplicableHeaderTradeDelivery");

  auto* settlement = w.ram(tx, "ApplicableHeaderTradeSettlement");
  w.ram(settlement, "InvoiceCurrencyCode", "EUR");
  for (const auto& t : d.taxes) {
    auto* tax = w.ram(settlement, "ApplicableTradeTax");
    w.ram(tax, "CalculatedAmount", decimal(t.vat_cents));
    w.ram(tax, "TypeCode", "VAT");
    if (t.exemption_reason) w.ram(tax, "ExemptionReason", *t.exemption_reason);
    w.ram(tax, "BasisAmount", decimal(t.base_cents));
    w.ram(tax, "CategoryCode", t.category);
    w.ram(tax, "RateApplicablePercent", decimal(t.rate_bp));
  }
  if (d.due_date) w.date(w.ram(settlement, "SpecifiedTradePaymentTerms"), "DueDateDateTime", *d.due_date);
  auto* sums = w.ram(settlement, "SpecifiedTradeSettlementHeaderMonetarySummation");
  // Both sums carry the same figure because no document-level allowance or charge is written that
  // could separate them.
  w.ram(sums, "LineTotalAmount", decimal(d.total_ht_cents));
  w.ram(sums, "TaxBasisTotalAmount", decimal(d.total_ht_cents));
  xmlNewProp(w.ram(sums, "TaxTotalAmount", decimal(d.total_vat_cents)), x("currencyID"), x("EUR"));
  w.ram(sums, "GrandTotalAmount", decimal(d.total_ttc_cents));
  w.ram(sums, "DuePayableAmount", decimal(d.due_cents));
  return w.dump();
}

}  // namespace pelmar
