/*
 * Reads a client's JSON body into a ClientInput. Optional texts left empty become no value, and
 * issues are gathered on the Fields object until done() at the end. The order matters in one
 * place: kind is read before siren, whose check depends on it.
 */
#include "clients/client_input.h"

#include "common/utf.h"
#include "common/value_rules.h"
#include "http/body.h"

namespace pelmar {

namespace {
std::optional<std::string> given(std::string text) {
  if (text.empty()) return std::nullopt;
  return text;
}

// Checks the shape only, two ASCII capitals: FR passes, fr and FRA do not.
bool is_country(const std::string& code) {
  return code.size() == 2 && code[0] >= 'A' && code[0] <= 'Z' && code[1] >= 'A' && code[1] <= 'Z';
}
}  // namespace

ClientInput read_client_input(const nlohmann::json& body) {
  Fields f(body, {"name", "email", "phone", "addressLine1", "addressLine2", "postalCode", "city", "kind", "siren",
                  "country"});
  ClientInput in;
  in.name = f.text("name", {TextVariant::NormalisedLine, 1, 120});
  in.phone = given(f.text("phone", {TextVariant::WideLine, 0, 20, false}));
  in.address_line1 = given(f.text("addressLine1", {TextVariant::NormalisedLine, 0, 120, false}));
  in.address_line2 = given(f.text("addressLine2", {TextVariant::NormalisedLine, 0, 120, false}));
  in.postal_code = given(f.text("postalCode", {TextVariant::WideLine, 0, 10, false}));
  in.city = given(f.text("city", {TextVariant::NormalisedLine, 0, 80, false}));
  in.kind = f.choice("kind", {"PARTICULIER", "PROFESSIONNEL"}, true);

  // An empty e-mail counts as none given and raises no issue.
  if (auto email = f.raw_text("email"); email && !email->empty()) {
    auto checked = check_email(*email);
    if (checked.ok()) in.email = checked.value;
    else f.issue("email", checked.error);
  }

  if (auto siren = f.raw_text("siren")) {
    auto decoded = decode_utf8(*siren);
    // Text that is not valid UTF-8 goes to check_siren as it came. A value made only of spaces
    // ends up empty and counts as none.
    const std::string digits = decoded ? encode_utf8(strip_js_spaces(*decoded)) : *siren;
    if (!digits.empty()) {
      auto checked = check_siren(digits);
      // A malformed number is reported before the kind is looked at. A client with no kind is
      // refused a SIREN too, since an empty optional differs from PROFESSIONNEL.
      if (!checked.ok()) f.issue("siren", checked.error);
      else if (in.kind != "PROFESSIONNEL") f.issue("siren", "SIREN réservé à un client professionnel");
      else in.siren = checked.value;
    }
  }

  // An absent country keeps the default FR, but an empty one is an issue.
  if (auto country = f.raw_text("country")) {
    if (is_country(*country)) in.country = *country;
    else f.issue("country", "Code pays invalide");
  }
  f.done();
  return in;
}

}  // namespace pelmar
