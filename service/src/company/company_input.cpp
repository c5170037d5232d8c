/*
 * Turns the JSON bodies of the company setup into normalised records. Each reader names its
 * accepted keys in a Fields object, takes the values through it and notes issues as it goes, so
 * the caller learns of several mistakes at once. A refused value leaves a null or empty
 * placeholder in the record, which is why done() has to run before the record is returned. Lists
 * report their entries through nested, which puts the entry's position in front of the field name.
 * read_tax_answers also serves to read back answers that TaxAnswers::to_json wrote to the
 * database.
 */
#include "company/company_input.h"

#include <set>

#include "common/failure.h"
#include "common/utf.h"
#include "common/value_rules.h"
#include "company/company_rules.h"
#include "http/body.h"

namespace pelmar {

namespace {
using nlohmann::json;

// An unset value is written as an explicit null, so the stored record keeps the same keys whatever
// was answered.
json nullable(const std::optional<std::string>& v) { return v ? json(*v) : json(nullptr); }

bool is_https_url(const std::string& s) { return s.rfind("https://", 0) == 0 && s.size() > 8 && s.size() <= 500; }

constexpr const char* kDays[] = {"MON", "TUE", "WED", "THU", "FRI", "SAT", "SUN"};
}  // namespace

json read_identity(const json& body) {
  Fields f(body, {"siret", "legalName", "addressLine1", "addressLine2", "postalCode", "city", "legalFormCode",
                  "nafCode", "nafNomenclature", "source", "phone", "email"});
  json out = json::object();
  out["siret"] = nullptr;
  if (auto siret = f.raw_text("siret")) {
    // The limit of 30 applies to the text as typed, before spaces are removed. "123 456 789 00012"
    // counts 17 units and reaches check_siret as 14 digits.
    auto decoded = decode_utf8(*siret);
    if (!decoded || utf16_length(*decoded) > 30) {
      f.issue("siret", "SIRET invalide");
    } else {
      auto checked = check_siret(encode_utf8(strip_js_spaces(*decoded)));
      if (checked.ok()) out["siret"] = *checked.value;
      else f.issue("siret", checked.error);
    }
  }
  out["legalName"] = f.text("legalName", {TextVariant::PlainLine, 1, 200});
  out["addressLine1"] = f.text("addressLine1", {TextVariant::PlainLine, 1, 200});
  out["addressLine2"] = nullable(f.optional_text("addressLine2", {TextVariant::PlainLine, 0, 200, false}));
  out["city"] = f.text("city", {TextVariant::PlainLine, 1, 100});
  // Accepts exactly n ASCII digits and returns them as text, so a postal code such as "01000"
  // keeps its leading zero. "7500" fails the size test for 5. The message is chosen by n == 5, so
  // a field of another length would need its own wording.
  auto digits = [&](const char* key, size_t n) {
    auto text = f.raw_text(key);
    bool ok = text && text->size() == n;
    if (ok)
      for (char c : *text) ok = ok && c >= '0' && c <= '9';
    if (!ok) {
      if (!f.has(key)) f.issue(key, "obligatoire");
      else f.issue(key, n == 5 ? "Le code postal compte 5 chiffres." : "code à quatre chiffres attendu");
      return json(nullptr);
    }
    return json(*text);
  };
  out["postalCode"] = digits("postalCode", 5);
  out["legalFormCode"] = digits("legalFormCode", 4);
  auto naf = f.raw_text("nafCode");
  if (naf && !is_naf_code(*naf)) {
    f.issue("nafCode", "code d'activité invalide");
    naf.reset();
  }
  auto nomenclature = f.choice("nafNomenclature", {"NAFRev2", "NAF2025"}, true);
  // Asks whether the code was given, not whether it was valid, so a malformed code with a
  // nomenclature is not also reported as unpaired. A code without nomenclature compares true with
  // false and is refused; leaving out both is fine.
  if (f.given("nafCode") != nomenclature.has_value())
    f.issue("nafCode", "code d'activité et nomenclature vont ensemble");
  out["nafCode"] = nullable(naf);
  out["nafNomenclature"] = nullable(nomenclature);
  out["source"] = nullable(f.choice("source", {"SIRENE", "MANUAL"}, false));
  // How clients reach the company, printed in the sender block of its documents.
  out["phone"] = nullable(f.optional_text("phone", {TextVariant::WideLine, 0, 20, false}));
  out["email"] = nullable(f.optional_value("email", check_email));
  f.done();
  return out;
}

json read_working_habits(const json& body) {
  Fields f(body, {"offers", "workDays", "workHours", "clientAddress", "tone"});
  // The lists start empty and the hours null, so a missing field and an explicit null give the
  // same record.
  json out = {{"offers", json::array()}, {"workDays", json::array()}, {"workHours", nullptr}};

  if (auto it = body.find("offers"); it != body.end() && !it->is_null()) {
    if (!it->is_array() || it->size() > 5) {
      f.issue("offers", "au plus 5 prestations");
    } else {
      for (size_t i = 0; i < it->size(); ++i) {
        const auto& offer = (*it)[i];
        const auto prefix = "offers." + std::to_string(i);
        if (!offer.is_object()) {
          f.issue(prefix, "objet attendu");
          // A wrong entry is skipped and the loop goes on, so the remaining offers are still
          // checked.
          continue;
        }
        // Issues raised inside carry the position: a bad label in the third offer is named
        // offers.2.label.
        f.nested(prefix, [&] {
          Fields of(offer, {"label", "usualPriceCents"});
          json entry;
          entry["label"] = of.text("label", {TextVariant::PlainLine, 1, 80});
          // The amount is in cents, from 0 up to 100,000,000, which is 1,000,000.00. A missing
          // price stays null, distinct from a price of 0.
          auto price = of.integer("usualPriceCents", 0, 100'000'000, true);
          entry["usualPriceCents"] = price ? json(*price) : json(nullptr);
          of.done();
          out["offers"].push_back(entry);
        });
      }
    }
  }

  if (auto it = body.find("workDays"); it != body.end() && !it->is_null()) {
    if (!it->is_array() || it->size() > 7) {
      f.issue("workDays", "au plus 7 jours");
    } else {
      std::set<std::string> seen;
      for (const auto& day : *it) {
        bool known = false;
        // The type test comes first because get<std::string> throws on a number or an object.
        if (day.is_string())
          for (auto d : kDays) known = known || day.get<std::string>() == d;
        if (!known) {
          f.issue("workDays", "valeur inconnue");
        } else if (!seen.insert(day.get<std::string>()).second) {
          f.issue("workDays", "jour en double");
        } else {
          out["workDays"].push_back(day);
        }
      }
    }
  }

  if (auto it = body.find("workHours"); it != body.end() && !it->is_null()) {
    if (!it->is_object()) {
      f.issue("workHours", "objet attendu");
    } else {
      f.nested("workHours", [&] {
        Fields hf(*it, {"start", "end"});
        const auto start = hf.value("start", check_time_of_day);
        const auto end = hf.value("end", check_time_of_day);
        hf.done();
        // done() comes first so that only two valid times are compared. The comparison is on text,
        // which follows the clock for zero-padded times: "09:30" is before "17:00". Equal times
        // are refused, and so is a span past midnight such as "22:00" to "06:00". Throwing inside
        // nested ties the error to workHours.
        if (!(start < end)) throw invalid_field("end", "l'heure de fin doit suivre l'heure de début");
        out["workHours"] = {{"start", start}, {"end", end}};
      });
    }
  }
  out["clientAddress"] = nullable(f.choice("clientAddress", {"VOUS", "TU"}, true));
  out["tone"] = nullable(f.choice("tone", {"SOBRE", "CHALEUREUX"}, true));
  f.done();
  return out;
}

// The keys must stay those that read_tax_answers accepts, since onboarding reads the stored record
// through it. vlOption keeps three states: true, false and null for unanswered.
json TaxAnswers::to_json() const {
  return {{"territory", territory},
          {"isMicro", is_micro},
          {"microActivity", nullable(micro_activity)},
          {"cfpCategory", nullable(cfp_category)},
          {"vlOption", vl_option ? json(*vl_option) : json(nullptr)},
          {"activityStart", nullable(activity_start)},
          {"chargesVat", charges_vat},
          {"declarationPeriod", nullable(declaration_period)},
          {"secondMicroActivity", nullable(second_micro_activity)}};
}

TaxAnswers read_tax_answers(const json& body, bool for_rates) {
  if (!body.is_object()) throw invalid_field("", "objet attendu");
  TaxAnswers a;
  Fields f(body, {"territory", "isMicro", "microActivity", "cfpCategory", "vlOption", "activityStart", "chargesVat",
                  "declarationPeriod", "secondMicroActivity"});
  a.territory = f.choice("territory", {"FR_METRO", "REUNION", "GUADELOUPE", "MARTINIQUE", "GUYANE", "MAYOTTE"}, false)
                    .value_or("");
  a.is_micro = f.boolean("isMicro", true, true).value_or(false);
  const auto activities = {"VENTE", "SERVICES_BIC", "LIBERAL_BNC", "LIBERAL_CIPAV"};
  a.micro_activity = f.choice("microActivity", activities, true);
  a.second_micro_activity = f.choice("secondMicroActivity", activities, true);
  a.cfp_category = f.choice("cfpCategory", {"ARTISAN", "COMMERCANT", "LIBERAL"}, true);
  a.vl_option = f.boolean("vlOption", false, true);
  a.charges_vat = f.choice("chargesVat", {"YES", "NO", "UNKNOWN"}, false).value_or("");
  a.declaration_period = f.choice("declarationPeriod", {"MENSUELLE", "TRIMESTRIELLE"}, true);
  if (auto start = f.raw_text("activityStart")) {
    auto checked = check_date_1900(*start);
    if (checked.ok()) a.activity_start = checked.value;
    else f.issue("activityStart", checked.error);
  }
  // This first done() stops at field errors, so the rules below compare only accepted values; the
  // second one refuses answers that contradict each other.
  f.done();
  // The three answers go together: all present for a micro-entrepreneur, all absent otherwise.
  // vl_option is tested for presence, not value, so false counts as an answer, and isMicro false
  // with vlOption false is refused.
  const bool micro_set = a.micro_activity && a.cfp_category && a.vl_option;
  const bool micro_none = !a.micro_activity && !a.cfp_category && !a.vl_option;
  if (a.is_micro ? !micro_set : !micro_none) f.issue("isMicro", "réponses micro-entrepreneur incohérentes");
  // A second activity needs a first one, and exactly one of the two must be VENTE. VENTE with
  // SERVICES_BIC passes; VENTE twice, or SERVICES_BIC with LIBERAL_BNC, is refused.
  if (a.second_micro_activity &&
      !(a.is_micro && a.micro_activity && ((*a.micro_activity == "VENTE") != (*a.second_micro_activity == "VENTE"))))
    f.issue("secondMicroActivity", "deuxième activité incohérente");
  // A micro-entrepreneur without a rhythm is refused only when for_rates is set, which lets
  // onboarding read older answers and flag them as incomplete. Anyone else must leave the rhythm
  // out in both modes.
  const bool period_wrong = a.is_micro ? (for_rates && !a.declaration_period) : a.declaration_period.has_value();
  if (period_wrong) f.issue("declarationPeriod", "rythme de déclaration incohérent");
  f.done();
  return a;
}

json read_rate_rows(const json& rows) {
  if (!rows.is_array() || rows.size() > 50) throw invalid_field("", "au plus 50 taux");
  json out = json::array();
  // Has no keys of its own: it only gathers the issues of the rows so they are refused together.
  Fields all(rows, {});
  for (size_t i = 0; i < rows.size(); ++i) {
    const auto& row = rows[i];
    const auto prefix = std::to_string(i);
    if (!row.is_object()) {
      all.issue(prefix, "objet attendu");
      continue;
    }
    all.nested(prefix, [&] {
      Fields f(row, {"tax", "activityType", "period", "rateBp", "effectiveFrom", "verifiedOn", "label", "sourceUrl"});
      json r;
      r["tax"] = nullable(f.choice("tax", {"TVA", "URSSAF_MICRO", "CFP_MICRO", "VL_MICRO"}, false));
      r["activityType"] =
          nullable(f.choice("activityType",
                            {"NORMAL", "INTERMEDIAIRE", "REDUIT", "PARTICULIER", "DOM_1_75", "DOM_1_05", "VENTE",
                             "SERVICES_BIC", "LIBERAL_BNC", "LIBERAL_CIPAV", "ARTISAN", "COMMERCANT", "LIBERAL"},
                            false));
      r["period"] = nullable(f.choice("period", {"ALL", "DOM_P1", "DOM_P2", "DOM_P3"}, false));
      auto rate = f.integer("rateBp", 0, 10'000, false);
      r["rateBp"] = rate ? json(*rate) : json(nullptr);
      r["effectiveFrom"] = f.value("effectiveFrom", check_date_2000);
      r["verifiedOn"] = f.value("verifiedOn", check_date_2000);
      r["label"] = f.text("label", {TextVariant::PlainLine, 1, 300});
      auto url = f.raw_text("sourceUrl");
      if (!url || !is_https_url(*url)) f.issue("sourceUrl", "adresse https:// attendue");
      r["sourceUrl"] = nullable(url);
      f.done();
      // Rows keep the order in which they came, which matters because confirm_taxes compares the
      // whole list with a fresh preview.
      out.push_back(r);
    });
  }
  all.done();
  return out;
}

}  // namespace pelmar
