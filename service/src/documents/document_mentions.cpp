/*
 * Builds the text lines printed for the seller, the client and the legal notices from JSON records
 * and settings. Each party is a name plus an ordered list of lines, and the push order is the
 * print order. Empty identity and client fields are dropped instead of leaving blank lines.
 * Nothing is stored or fetched here, so the result depends only on the arguments.
 */
#include "documents/document_mentions.h"

#include <cctype>

#include "common/json_text.h"
#include "company/company_rules.h"
#include "pdf/french_format.h"

namespace pelmar {

namespace {
using nlohmann::json;

// Joins the two with a space only when both exist. With neither it returns an empty string, which
// push_present then drops.
std::string town_line(const json& o) {
  const auto postal = text_of(o, "postalCode"), city = text_of(o, "city");
  return postal.empty() ? city : city.empty() ? postal : postal + " " + city;
}

// "12345678900012" → "123 456 789 00012", as the registry prints it.
std::string spaced_siret(const std::string& siret) {
  // Only the length is tested; a value of another length is printed as it stands.
  if (siret.size() != 14) return siret;
  return siret.substr(0, 3) + " " + siret.substr(3, 3) + " " + siret.substr(6, 3) + " " + siret.substr(9);
}

std::string lower_ascii(std::string text) {
  // The cast matters: std::tolower on a negative char, such as a byte of an accented UTF-8 letter
  // where char is signed, is undefined.
  for (auto& c : text) c = char(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// Commercial code, article R526-26: a sole trader's name is preceded or followed by
// "entrepreneur individuel" or "EI" on every document of the business.
std::string sole_trader_name(const std::string& name) {
  // The short form must stand as a word at either end: "EI Martin" and "Martin EI" are kept, while
  // "Eiffel" has no space after "ei" and becomes "Eiffel EI". The size test comes before the last
  // compare because size() - 3 would wrap around on a shorter name and compare would throw.
  const auto lower = lower_ascii(name);
  const bool says_it = lower.find("entrepreneur individuel") != std::string::npos || lower == "ei" ||
                       lower.rfind("ei ", 0) == 0 ||
                       (lower.size() > 3 && lower.compare(lower.size() - 3, 3, " ei") == 0);
  return says_it ? name : name + " EI";
}

void push_present(std::vector<std::string>& lines, const std::string& line) {
  if (!line.empty()) lines.push_back(line);
}

// An absent setting and an empty one both count as not given.
bool has_text(const std::optional<std::string>& v) { return v && !v->empty(); }
}  // namespace

PrintedParty seller_party(const json& identity, const InvoiceSettings& invoicing) {
  PrintedParty p;
  const auto form = text_of(identity, "legalFormCode");
  const auto name = text_of(identity, "legalName");
  // An empty name stays empty, otherwise the seller would be printed as a lone " EI".
  p.name = form == "1000" && !name.empty() ? sole_trader_name(name) : name;
  push_present(p.lines, text_of(identity, "addressLine1"));
  push_present(p.lines, text_of(identity, "addressLine2"));
  push_present(p.lines, town_line(identity));
  if (const auto phone = text_of(identity, "phone"); !phone.empty()) p.lines.push_back("Tél. " + phone);
  push_present(p.lines, text_of(identity, "email"));
  const auto label = legal_form_label(form);
  // Decides how the form and capital are worded. A company with a capital gets "<label> au capital
  // de ...", one without gets the label alone; the other forms show no label, only "Capital ..."
  // when an amount is set.
  const bool company_form = form != "1000" && form != "0000" && label != "Autre forme";
  if (company_form && invoicing.share_capital_cents)
    p.lines.push_back(label + " au capital de " + format_euros(*invoicing.share_capital_cents));
  else if (company_form) p.lines.push_back(label);
  else if (invoicing.share_capital_cents) p.lines.push_back("Capital " + format_euros(*invoicing.share_capital_cents));
  if (const auto siret = text_of(identity, "siret"); !siret.empty()) p.lines.push_back("SIRET " + spaced_siret(siret));
  if (invoicing.vat_number) p.lines.push_back("N° TVA intracommunautaire " + *invoicing.vat_number);
  if (invoicing.registration) p.lines.push_back(*invoicing.registration);
  return p;
}

PrintedParty client_party(const json& client) {
  PrintedParty p;
  p.name = text_of(client, "name");
  push_present(p.lines, text_of(client, "addressLine1"));
  push_present(p.lines, text_of(client, "addressLine2"));
  push_present(p.lines, town_line(client));
  if (const auto siren = text_of(client, "siren"); !siren.empty()) p.lines.push_back("SIREN " + siren);
  return p;
}

std::vector<std::string> legal_mentions(const QuoteSettings& settings, bool charges_vat) {
  std::vector<std::string> mentions;
  // Sole traders who do not charge VAT must say so on every document (CGI, article 293 B).
  if (!charges_vat) mentions.push_back("TVA non applicable, art. 293 B du CGI");
  // Law 96-603, article 22-2: the insurance, its insurer and its geographic cover.
  if (has_text(settings.insurer_name)) {
    // The insurer opens the sentence, so a policy number or area without an insurer prints
    // nothing. With all three, the parts read insurer, contract, area; a missing policy or area
    // just leaves out its own part.
    std::string insurance = "Assurance professionnelle : " + *settings.insurer_name;
    if (has_text(settings.insurance_policy)) insurance += ", contrat " + *settings.insurance_policy;
    if (has_text(settings.insurance_area)) insurance += ", zone couverte : " + *settings.insurance_area;
    mentions.push_back(insurance);
  }
  return mentions;
}

// Stricter than the printed mention, which needs only the insurer: the area must be given as well.
// The policy number is not required.
bool insurance_given(const QuoteSettings& settings) {
  return has_text(settings.insurer_name) && has_text(settings.insurance_area);
}

}  // namespace pelmar
