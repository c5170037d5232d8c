#include "company/company_input.h"

#include <set>

#include "catalog/body_values.h"
#include "common/failure.h"
#include "common/utf.h"
#include "common/value_rules.h"
#include "company/company_rules.h"
#include "http/body.h"

namespace pelmar {

namespace {
using nlohmann::json;

json nullable(const std::optional<std::string>& v) { return v ? json(*v) : json(nullptr); }

// Issues of a nested object, moved under its path in the enclosing body.
template <class F>
void nested(BodyValues& v, const std::string& prefix, F&& read) {
  try {
    read();
  } catch (const Failure& f) {
    if (f.kind() != FailureKind::Invalid) throw;
    for (const auto& issue : f.issues()) {
      const auto sub = issue.value("path", "");
      v.issue(sub.empty() ? prefix : prefix + "." + sub, issue.value("message", ""));
    }
  }
}

// A text that may be null: nullopt for null or absent, the text otherwise; an issue for other types.
std::optional<std::string> string_or_null(BodyValues& v, const json& body, const char* key) {
  auto it = body.find(key);
  if (it == body.end() || it->is_null()) return std::nullopt;
  if (!it->is_string()) {
    v.issue(key, "texte attendu");
    return std::nullopt;
  }
  return it->get<std::string>();
}

std::optional<bool> bool_or_null(BodyValues& v, const json& body, const char* key, bool required) {
  auto it = body.find(key);
  if (it == body.end() || it->is_null()) {
    if (required) v.issue(key, "obligatoire");
    return std::nullopt;
  }
  if (!it->is_boolean()) {
    v.issue(key, "booléen attendu");
    return std::nullopt;
  }
  return it->get<bool>();
}

bool is_https_url(const std::string& s) { return s.rfind("https://", 0) == 0 && s.size() > 8 && s.size() <= 500; }

constexpr const char* kDays[] = {"MON", "TUE", "WED", "THU", "FRI", "SAT", "SUN"};
}  // namespace

json read_identity(const json& body) {
  Fields f(body, {"siret", "legalName", "addressLine1", "addressLine2", "postalCode", "city", "legalFormCode",
                  "nafCode", "nafNomenclature", "source"});
  BodyValues v(body);
  json out = json::object();
  out["siret"] = nullptr;
  if (auto siret = string_or_null(v, body, "siret")) {
    auto decoded = decode_utf8(*siret);
    if (!decoded || utf16_length(*decoded) > 30) {
      v.issue("siret", "SIRET invalide");
    } else {
      auto checked = check_siret(encode_utf8(strip_js_spaces(*decoded)));
      if (checked.ok()) out["siret"] = *checked.value;
      else v.issue("siret", checked.error);
    }
  }
  out["legalName"] = f.text("legalName", {TextVariant::PlainLine, 1, 200});
  out["addressLine1"] = f.text("addressLine1", {TextVariant::PlainLine, 1, 200});
  out["addressLine2"] = nullable(f.optional_text("addressLine2", {TextVariant::PlainLine, 0, 200, false}));
  out["city"] = f.text("city", {TextVariant::PlainLine, 1, 100});
  auto digits = [&](const char* key, size_t n) {
    auto text = string_or_null(v, body, key);
    bool ok = text && text->size() == n;
    if (ok)
      for (char c : *text) ok = ok && c >= '0' && c <= '9';
    if (!ok) {
      if (!text && !body.contains(key)) v.issue(key, "obligatoire");
      else v.issue(key, n == 5 ? "Le code postal compte 5 chiffres." : "code à quatre chiffres attendu");
      return json(nullptr);
    }
    return json(*text);
  };
  out["postalCode"] = digits("postalCode", 5);
  out["legalFormCode"] = digits("legalFormCode", 4);
  auto naf = string_or_null(v, body, "nafCode");
  if (naf && !is_naf_code(*naf)) {
    v.issue("nafCode", "code d'activité invalide");
    naf.reset();
  }
  auto nomenclature = v.choice("nafNomenclature", {"NAFRev2", "NAF2025"}, true);
  const bool naf_given = body.contains("nafCode") && !body["nafCode"].is_null();
  if (naf_given != nomenclature.has_value()) v.issue("nafCode", "code d'activité et nomenclature vont ensemble");
  out["nafCode"] = nullable(naf);
  out["nafNomenclature"] = nullable(nomenclature);
  out["source"] = nullable(v.choice("source", {"SIRENE", "MANUAL"}, false));
  f.done();
  v.done();
  return out;
}

json read_working_habits(const json& body) {
  Fields f(body, {"offers", "workDays", "workHours", "clientAddress", "tone"});
  BodyValues v(body);
  json out = {{"offers", json::array()}, {"workDays", json::array()}, {"workHours", nullptr}};

  if (auto it = body.find("offers"); it != body.end() && !it->is_null()) {
    if (!it->is_array() || it->size() > 5) {
      v.issue("offers", "au plus 5 prestations");
    } else {
      for (size_t i = 0; i < it->size(); ++i) {
        const auto& offer = (*it)[i];
        const auto prefix = "offers." + std::to_string(i);
        if (!offer.is_object()) {
          v.issue(prefix, "objet attendu");
          continue;
        }
        nested(v, prefix, [&] {
          Fields of(offer, {"label", "usualPriceCents"});
          BodyValues ov(offer);
          json entry;
          entry["label"] = of.text("label", {TextVariant::PlainLine, 1, 80});
          auto price = ov.integer("usualPriceCents", 0, 100'000'000, true);
          entry["usualPriceCents"] = price ? json(*price) : json(nullptr);
          of.done();
          ov.done();
          out["offers"].push_back(entry);
        });
      }
    }
  }

  if (auto it = body.find("workDays"); it != body.end() && !it->is_null()) {
    if (!it->is_array() || it->size() > 7) {
      v.issue("workDays", "au plus 7 jours");
    } else {
      std::set<std::string> seen;
      for (const auto& day : *it) {
        bool known = false;
        if (day.is_string())
          for (auto d : kDays) known = known || day.get<std::string>() == d;
        if (!known) {
          v.issue("workDays", "valeur inconnue");
        } else if (!seen.insert(day.get<std::string>()).second) {
          v.issue("workDays", "jour en double");
        } else {
          out["workDays"].push_back(day);
        }
      }
    }
  }

  if (auto it = body.find("workHours"); it != body.end() && !it->is_null()) {
    if (!it->is_object()) {
      v.issue("workHours", "objet attendu");
    } else {
      nested(v, "workHours", [&] {
        Fields hf(*it, {"start", "end"});
        const auto start = hf.value("start", check_time_of_day);
        const auto end = hf.value("end", check_time_of_day);
        hf.done();
        if (!(start < end)) throw invalid_field("end", "l'heure de fin doit suivre l'heure de début");
        out["workHours"] = {{"start", start}, {"end", end}};
      });
    }
  }
  out["clientAddress"] = nullable(v.choice("clientAddress", {"VOUS", "TU"}, true));
  out["tone"] = nullable(v.choice("tone", {"SOBRE", "CHALEUREUX"}, true));
  f.done();
  v.done();
  return out;
}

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

TaxAnswers read_tax_answers(const json& body, bool for_rates, const std::string& path) {
  const auto at = [&](const std::string& key) { return path.empty() ? key : path + "." + key; };
  if (!body.is_object()) throw invalid_field(path, "objet attendu");
  TaxAnswers a;
  json issues = json::array();
  try {
    Fields f(body, {"territory", "isMicro", "microActivity", "cfpCategory", "vlOption", "activityStart", "chargesVat",
                    "declarationPeriod", "secondMicroActivity"});
    BodyValues v(body);
    a.territory = v.choice("territory", {"FR_METRO", "REUNION", "GUADELOUPE", "MARTINIQUE", "GUYANE", "MAYOTTE"}, false)
                      .value_or("");
    a.is_micro = bool_or_null(v, body, "isMicro", true).value_or(false);
    const auto activities = {"VENTE", "SERVICES_BIC", "LIBERAL_BNC", "LIBERAL_CIPAV"};
    a.micro_activity = v.choice("microActivity", activities, true);
    a.second_micro_activity = v.choice("secondMicroActivity", activities, true);
    a.cfp_category = v.choice("cfpCategory", {"ARTISAN", "COMMERCANT", "LIBERAL"}, true);
    a.vl_option = bool_or_null(v, body, "vlOption", false);
    a.charges_vat = v.choice("chargesVat", {"YES", "NO", "UNKNOWN"}, false).value_or("");
    a.declaration_period = v.choice("declarationPeriod", {"MENSUELLE", "TRIMESTRIELLE"}, true);
    if (auto start = string_or_null(v, body, "activityStart")) {
      auto checked = check_date_1900(*start);
      if (checked.ok()) a.activity_start = checked.value;
      else v.issue("activityStart", checked.error);
    }
    f.done();
    v.done();
    const bool micro_set = a.micro_activity && a.cfp_category && a.vl_option;
    const bool micro_none = !a.micro_activity && !a.cfp_category && !a.vl_option;
    if (a.is_micro ? !micro_set : !micro_none) v.issue("isMicro", "réponses micro-entrepreneur incohérentes");
    if (a.second_micro_activity &&
        !(a.is_micro && a.micro_activity && ((*a.micro_activity == "VENTE") != (*a.second_micro_activity == "VENTE"))))
      v.issue("secondMicroActivity", "deuxième activité incohérente");
    const bool period_wrong = a.is_micro ? (for_rates && !a.declaration_period) : a.declaration_period.has_value();
    if (period_wrong) v.issue("declarationPeriod", "rythme de déclaration incohérent");
    v.done();
  } catch (const Failure& failure) {
    if (failure.kind() != FailureKind::Invalid || path.empty()) throw;
    for (const auto& i : failure.issues()) issues.push_back({{"path", at(i.value("path", ""))}, {"message", i["message"]}});
    throw Failure(FailureKind::Invalid, "INVALIDE", issues);
  }
  return a;
}

json read_rate_rows(const json& rows, const std::string& path) {
  if (!rows.is_array() || rows.size() > 50) throw invalid_field(path, "au plus 50 taux");
  json out = json::array();
  BodyValues all(rows);
  for (size_t i = 0; i < rows.size(); ++i) {
    const auto& row = rows[i];
    const auto prefix = path + "." + std::to_string(i);
    if (!row.is_object()) {
      all.issue(prefix, "objet attendu");
      continue;
    }
    nested(all, prefix, [&] {
      Fields f(row, {"tax", "activityType", "period", "rateBp", "effectiveFrom", "verifiedOn", "label", "sourceUrl"});
      BodyValues v(row);
      json r;
      r["tax"] = nullable(v.choice("tax", {"TVA", "URSSAF_MICRO", "CFP_MICRO", "VL_MICRO"}, false));
      r["activityType"] = nullable(v.choice("activityType",
                                            {"NORMAL", "INTERMEDIAIRE", "REDUIT", "PARTICULIER", "DOM_1_75", "DOM_1_05",
                                             "VENTE", "SERVICES_BIC", "LIBERAL_BNC", "LIBERAL_CIPAV", "ARTISAN",
                                             "COMMERCANT", "LIBERAL"},
                                            false));
      r["period"] = nullable(v.choice("period", {"ALL", "DOM_P1", "DOM_P2", "DOM_P3"}, false));
      auto rate = v.integer("rateBp", 0, 10'000, false);
      r["rateBp"] = rate ? json(*rate) : json(nullptr);
      r["effectiveFrom"] = f.value("effectiveFrom", check_date_2000);
      r["verifiedOn"] = f.value("verifiedOn", check_date_2000);
      r["label"] = f.text("label", {TextVariant::PlainLine, 1, 300});
      auto url = string_or_null(v, row, "sourceUrl");
      if (!url || !is_https_url(*url)) v.issue("sourceUrl", "adresse https:// attendue");
      r["sourceUrl"] = nullable(url);
      f.done();
      v.done();
      out.push_back(r);
    });
  }
  all.done();
  return out;
}

}  // namespace pelmar
