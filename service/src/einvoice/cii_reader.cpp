/*
 * Reads a Cross Industry Invoice into a CiiInvoice with libxml2 and XPath. Input that is empty,
 * too large, not parsable, carrying a DTD or with another root gives nullopt; past that point a
 * missing or unreadable field no longer rejects the invoice. Such a field stays unset, and doubts
 * about amounts or currency raise amounts_to_check. Amounts are parsed from text to integer cents
 * without floating point, cross-checked as written, and only then made negative for a credit note.
 */
#include "einvoice/cii_reader.h"

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xpath.h>
#include <libxml/xpathInternals.h>

#include <memory>

#include "common/text_rules.h"
#include "common/value_rules.h"
#include "einvoice/cii_names.h"

namespace pelmar {

namespace {

struct DocFree {
  void operator()(xmlDoc* d) const { xmlFreeDoc(d); }
};
struct ContextFree {
  void operator()(xmlXPathContext* c) const { xmlXPathFreeContext(c); }
};
struct ObjectFree {
  void operator()(xmlXPathObject* o) const { xmlXPathFreeObject(o); }
};
using DocPtr = std::unique_ptr<xmlDoc, DocFree>;

// Gathers the text of the node and its descendants, without surrounding white space.
// xmlNodeGetContent hands over a copy that must be freed here.
std::string node_text(xmlNode* node) {
  xmlChar* content = xmlNodeGetContent(node);
  std::string out = content ? reinterpret_cast<const char*>(content) : "";
  xmlFree(content);
  const auto first = out.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return "";
  return out.substr(first, out.find_last_not_of(" \t\r\n") - first + 1);
}

// Runs XPath over one document, which must outlive it and the nodes it returns, since those still
// belong to the document. Paths use the prefixes registered here, whatever prefixes the invoice
// itself declares.
class Query {
 public:
  explicit Query(xmlDoc* doc) : ctx_(xmlXPathNewContext(doc)) {
    for (const auto& [prefix, uri] : cii::kNamespaces)
      xmlXPathRegisterNs(ctx_.get(), reinterpret_cast<const xmlChar*>(prefix), reinterpret_cast<const xmlChar*>(uri));
  }
  std::vector<xmlNode*> nodes(const char* path, xmlNode* from = nullptr) const {
    // Set again on each call because the context is shared: a relative path starts from the given
    // node, and a previous call's node must not linger.
    ctx_->node = from ? from : xmlDocGetRootElement(ctx_->doc);
    std::unique_ptr<xmlXPathObject, ObjectFree> found(
        xmlXPathEvalExpression(reinterpret_cast<const xmlChar*>(path), ctx_.get()));
    std::vector<xmlNode*> out;
    if (found && found->nodesetval)
      for (int i = 0; i < found->nodesetval->nodeNr; ++i) out.push_back(found->nodesetval->nodeTab[i]);
    return out;
  }
  // The first match alone counts, and an element with blank text is treated as absent.
  std::optional<std::string> text(const char* path, xmlNode* from = nullptr) const {
    const auto found = nodes(path, from);
    if (found.empty()) return std::nullopt;
    auto t = node_text(found.front());
    if (t.empty()) return std::nullopt;
    return t;
  }

 private:
  std::unique_ptr<xmlXPathContext, ContextFree> ctx_;
};

// A supplier's text, made a plain line of bounded length (control characters go).
std::optional<std::string> line(const std::optional<std::string>& text, std::size_t max) {
  if (!text) return std::nullopt;
  return fit_text(*text, {TextVariant::PlainLine, 1, max, false});
}

// CII's date format 102 (YYYYMMDD) as a calendar date.
std::optional<std::string> date_102(const std::optional<std::string>& text) {
  // Exactly eight characters, so the three cuts are in range: "20240315" becomes "2024-03-15".
  // Whether it is a real date is left to check_date.
  if (!text || text->size() != 8) return std::nullopt;
  const auto iso = text->substr(0, 4) + "-" + text->substr(4, 2) + "-" + text->substr(6, 2);
  return check_date(iso).value;
}

// A percentage such as "20", "5.5" or "20.00" in basis points.
std::optional<std::int64_t> percent_bp(const std::optional<std::string>& text) {
  if (!text) return std::nullopt;
  // Hundredths of a percent are basis points, so the amount parser serves as is: "5.5" gives 550,
  // and 10000 is 100 %.
  auto cents = cii_amount_cents(*text);
  if (!cents || *cents < 0 || *cents > 10000) return std::nullopt;
  return *cents;
}

}  // namespace

// Accepts an optional sign, one to twelve digits, then optionally a point and at least one
// decimal: "12.5" gives 1250 and "-0.05" gives -5, while ".5", "12." and "1,50" give nullopt.
std::optional<std::int64_t> cii_amount_cents(std::string_view text) {
  std::size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  std::int64_t whole = 0;
  std::size_t digits = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i, ++digits) {
    // Leading zeros count as digits too. The bound keeps the multiplication by 100 below far
    // inside 64 bits.
    if (digits >= 12) return std::nullopt;  // beyond a thousand billion euros
    whole = whole * 10 + (text[i] - '0');
  }
  if (digits == 0) return std::nullopt;
  std::int64_t fraction = 0;
  if (i < text.size() && text[i] == '.') {
    ++i;
    std::size_t places = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i, ++places) {
      // Decimals past the second must be zeros, so nothing is rounded: "12.3400" gives 1234 and
      // "12.345" is refused.
      if (places < 2) fraction = fraction * 10 + (text[i] - '0');
      else if (text[i] != '0') return std::nullopt;
    }
    if (places == 0) return std::nullopt;
    // A single decimal stands for tenths: the 5 of "12.5" is 50 cents.
    if (places == 1) fraction *= 10;
  }
  // Anything left over, such as a space or a currency sign, refuses the whole text.
  if (i != text.size()) return std::nullopt;
  const auto cents = whole * 100 + fraction;
  return negative ? -cents : cents;
}

std::optional<CiiInvoice> read_cii(std::string_view xml) {
  if (xml.empty() || xml.size() > kCiiMaxBytes) return std::nullopt;
  // No network, no entity substitution, no DTD loading; libxml2's own depth bound stays on.
  const int options = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_NOCDATA;
  DocPtr doc(xmlReadMemory(xml.data(), int(xml.size()), "invoice.xml", nullptr, options));
  // A document that carries a DTD is refused outright, whatever the DTD declares.
  if (!doc || doc->intSubset || doc->extSubset) return std::nullopt;
  xmlNode* root = xmlDocGetRootElement(doc.get());
  // The namespace is tested by its URI, so any prefix will do; a root without a namespace has a
  // null ns and must be caught before href is read.
  if (!root || !root->ns || std::string_view(reinterpret_cast<const char*>(root->ns->href)) != cii::kRsm ||
      std::string_view(reinterpret_cast<const char*>(root->name)) != "CrossIndustryInvoice")
    return std::nullopt;

  const Query q(doc.get());
  CiiInvoice out;
  out.number = line(q.text("/rsm:CrossIndustryInvoice/rsm:ExchangedDocument/ram:ID"), 60);
  const auto type = q.text("/rsm:CrossIndustryInvoice/rsm:ExchangedDocument/ram:TypeCode");
  out.is_credit_note = type && *type == cii::kCreditNoteType;
  out.issue_date =
      date_102(q.text("/rsm:CrossIndustryInvoice/rsm:ExchangedDocument/ram:IssueDateTime/udt:DateTimeString"));

  constexpr const char* kTx = "/rsm:CrossIndustryInvoice/rsm:SupplyChainTradeTransaction";
  const std::string agreement = std::string(kTx) + "/ram:ApplicableHeaderTradeAgreement/ram:SellerTradeParty";
  out.seller_name = line(q.text((agreement + "/ram:Name").c_str()), 200);
  const auto siren = q.text((agreement + "/ram:SpecifiedLegalOrganization/ram:ID").c_str());
  if (siren) out.seller_siren = check_siren(*siren).value;

  const std::string settlement = std::string(kTx) + "/ram:ApplicableHeaderTradeSettlement";
  const auto currency = q.text((settlement + "/ram:InvoiceCurrencyCode").c_str());
  // Any other length leaves the currency unset, which raises amounts_to_check further down.
  if (currency && currency->size() == 3) out.currency = *currency;
  out.due_date =
      date_102(q.text((settlement + "/ram:SpecifiedTradePaymentTerms/ram:DueDateDateTime/udt:DateTimeString").c_str()));

  const std::string sums = settlement + "/ram:SpecifiedTradeSettlementHeaderMonetarySummation";
  // An absent amount gives nullopt without raising the flag here; the check of the three totals
  // below does that.
  const auto amount = [&](const std::string& path) -> std::optional<std::int64_t> {
    const auto t = q.text(path.c_str());
    if (!t) return std::nullopt;
    const auto cents = cii_amount_cents(*t);
    if (!cents) out.amounts_to_check = true;
    return cents;
  };
  out.total_ht_cents = amount(sums + "/ram:TaxBasisTotalAmount");
  out.total_vat_cents = amount(sums + "/ram:TaxTotalAmount");
  out.total_ttc_cents = amount(sums + "/ram:GrandTotalAmount");

  std::int64_t vat_sum = 0;
  for (xmlNode* tax : q.nodes((settlement + "/ram:ApplicableTradeTax").c_str())) {
    const auto rate = percent_bp(q.text("ram:RateApplicablePercent", tax));
    const auto base = q.text("ram:BasisAmount", tax);
    const auto vat = q.text("ram:CalculatedAmount", tax);
    const auto base_cents = base ? cii_amount_cents(*base) : std::nullopt;
    const auto vat_cents = vat ? cii_amount_cents(*vat) : std::nullopt;
    // An incomplete rate row is left out of both the list and the sum, but the other rows are
    // still read.
    if (!rate || !base_cents || !vat_cents) {
      out.amounts_to_check = true;
      continue;
    }
    out.vat.push_back({*rate, *base_cents, *vat_cents});
    vat_sum += *vat_cents;
  }

  // The totals must hold together: HT + TVA = TTC, and the rates' VAT adds up to the VAT total.
  if (!out.total_ht_cents || !out.total_vat_cents || !out.total_ttc_cents) out.amounts_to_check = true;
  else if (*out.total_ht_cents + *out.total_vat_cents != *out.total_ttc_cents) out.amounts_to_check = true;
  // Compared to the cent: rows of 1500 and 500 agree with a total of 2000, not with 2001. With no
  // row kept there is nothing to compare.
  if (out.total_vat_cents && !out.vat.empty() && vat_sum != *out.total_vat_cents) out.amounts_to_check = true;
  if (!out.currency) out.amounts_to_check = true;

  // Credit notes may state their amounts as positive or negative; both end up negative here, 12000
  // becoming -12000 and -12000 staying so. The checks above have already run on the amounts as
  // written.
  if (out.is_credit_note) {
    const auto negative = [](std::optional<std::int64_t>& v) {
      if (v && *v > 0) *v = -*v;
    };
    negative(out.total_ht_cents);
    negative(out.total_vat_cents);
    negative(out.total_ttc_cents);
    for (auto& v : out.vat) {
      if (v.base_cents > 0) v.base_cents = -v.base_cents;
      if (v.vat_cents > 0) v.vat_cents = -v.vat_cents;
    }
  }
  return out;
}

}  // namespace pelmar
