// The public request page behind an organisation's request link: the company's name and SIRET,
// the articles offered on the link (never their price), and a form posted back to the same
// address as multipart/form-data. A post goes through its checks in this order: a live link
// (404), 20 posts an hour a link and 5 per 10 minutes an address (429), the fields' bounds (400,
// the page shown again filled with what was typed); it then lands as a request and answers 303.
#include <chrono>

#include "common/failure.h"
#include "common/text_rules.h"
#include "common/value_rules.h"
#include "company/company_records.h"
#include "http/attempts.h"
#include "public/public_page.h"
#include "requests/request_limits.h"
#include "requests/requests_routes.h"

namespace pelmar {

namespace {
using nlohmann::json;
using namespace request_limits;
using namespace std::chrono_literals;

// Keyed by the organisation's id in post, not by the token in the address.
const AttemptCap kPostsPerLink("request page posts per link", 20, 1h);
const AttemptCap kPostsPerAddress("request page posts per address", 5, 10min);
// Keyed by the caller's address. Only posts to an unknown link are counted; once the cap is
// reached, live_organization turns the caller away even from a link that is live.
const AttemptCap kUnknownLinks("request page unknown link", 30, 15min);

// The placeholders are the keys built by page_values, and the input names are the keys post looks
// up, so a rename has to be made in both places. The maxlength values repeat the numbers of
// request_limits by hand; post checks the lengths again, since a browser's limits bind nobody.
constexpr const char* kPage = R"html(<!doctype html>
<html lang="fr">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<title>Votre demande — {{company}}</title>
<link rel="stylesheet" href="{{stylesheet}}">
</head>
<body>
<main>
<p class="company">{{company}} · SIRET {{siret}}</p>
<h1>Votre demande</h1>
{{#sent}}<p class="notice ok">Merci : votre demande est envoyée. {{company}} vous répond au plus vite.</p>{{/sent}}
{{#error}}<p class="notice reason" role="alert">{{error}}</p>{{/error}}
<form method="post" action="{{action}}" enctype="multipart/form-data">
{{#hasItems}}<section class="piece"><h2>Ce qu'il vous faut</h2>
{{#items}}<label for="qty-{{id}}">{{label}}{{#unit}} ({{unit}}){{/unit}}</label>
<input id="qty-{{id}}" name="qty-{{id}}" inputmode="decimal" maxlength="12" value="{{qty}}">
{{/items}}</section>{{/hasItems}}
<label for="details">Décrivez votre besoin</label>
<textarea id="details" name="details" rows="6" maxlength="2000">{{details}}</textarea>
<label for="other">Autre chose à préciser</label>
<textarea id="other" name="other" rows="2" maxlength="500">{{other}}</textarea>
<label for="wished">Pour quand ?</label>
<select id="wished" name="wished">
<option value="ASAP"{{#asap}} selected{{/asap}}>Dès que possible</option>
<option value="SEMAINE"{{#semaine}} selected{{/semaine}}>Cette semaine</option>
<option value="MOIS"{{#mois}} selected{{/mois}}>Ce mois-ci</option>
<option value="DATE"{{#onDate}} selected{{/onDate}}>À une date précise</option>
</select>
<label for="date">Date souhaitée</label>
<input id="date" name="date" type="date" value="{{date}}">
<label for="name">Votre nom</label>
<input id="name" name="name" maxlength="120" required value="{{name}}">
<label for="email">Votre email</label>
<input id="email" name="email" type="email" maxlength="254" value="{{email}}">
<label for="phone">Votre téléphone</label>
<input id="phone" name="phone" type="tel" maxlength="30" value="{{phone}}">
<label for="address">Adresse de l'intervention</label>
<input id="address" name="address" maxlength="300" value="{{address}}">
<div hidden><label for="site">Ne pas remplir</label><input id="site" name="site" tabindex="-1" autocomplete="off"></div>
<button type="submit">Envoyer ma demande</button>
</form>
<p class="help">Votre demande n'est vue que par {{company}}.</p>
</main>
</body>
</html>
)html";

// The returned function holds its own shared_ptr, so the Requests object lives as long as the
// routes that use it. A status other than 404, 429 or 413 gets the general message, and the text
// passed as second argument is ignored.
RefusalPage refusal_page(std::shared_ptr<Requests> requests) {
  return [requests](int status, const std::string&) {
    const char* heading = status == 404 ? "Lien plus valable" : status == 429 ? "Trop d'envois" : "Demande refusée";
    const char* message = status == 404   ? "Ce lien n'est plus valable."
                          : status == 429 ? "Trop de demandes envoyées d'ici. Réessayez un peu plus tard."
                          : status == 413 ? "Votre demande est trop longue : raccourcissez-la."
                                          : "Votre demande n'a pas pu être envoyée. Réessayez dans un moment.";
    return notice_page(status, heading, message, requests->services().public_address.base() + kPublicStylesheetPath);
  };
}

struct Offered {
  std::string id, label, unit;
};

// Serves both the page and post, so what can be ordered is what was shown. The limit of 30 equals
// kFormItems, and ordering by label then rowid keeps the same 30 articles from one call to the
// next while the catalog is unchanged.
std::vector<Offered> offered_items(Db& db, const std::string& organization_id) {
  SQLite::Statement q(db,
                      "SELECT id, label, unit FROM catalog_items WHERE organization_id = ? AND archived = 0 AND "
                      "on_request_link = 1 ORDER BY label, rowid LIMIT 30");
  q.bind(1, organization_id);
  std::vector<Offered> out;
  while (q.executeStep())
    out.push_back({q.getColumn(0).getString(), q.getColumn(1).getString(), q.getColumn(2).getString()});
  return out;
}

// A code without a wording gives an empty string, which the callers turn into null so that the
// page leaves out the parentheses.
const char* unit_text(const std::string& unit) {
  if (unit == "HEURE") return "heures";
  if (unit == "JOUR") return "jours";
  if (unit == "M2") return "m²";
  if (unit == "M3") return "m³";
  if (unit == "METRE") return "mètres";
  if (unit == "KG") return "kg";
  if (unit == "LITRE") return "litres";
  return "";
}

using Typed = std::map<std::string, std::string>;

// Builds the values for kPage. An empty typed map gives a blank form with "ASAP" selected; after a
// refused post it holds what the visitor entered, so nothing has to be typed again. An empty error
// becomes null, which keeps the error paragraph off the page.
json page_values(Requests& r, Db& db, const std::string& organization_id, const std::string& token, const Typed& typed,
                 const std::string& error, bool sent) {
  const auto identity = company_identity(db, organization_id);
  // A missing or non-text entry of the company's identity shows as an empty string instead of
  // failing the whole page.
  const auto text = [&](const char* key) {
    return identity.is_object() && identity.contains(key) && identity[key].is_string()
               ? identity[key].get<std::string>()
               : std::string();
  };
  const auto value = [&](const std::string& key) {
    auto it = typed.find(key);
    return it == typed.end() ? std::string() : it->second;
  };
  json items = json::array();
  for (const auto& item : offered_items(db, organization_id)) {
    const std::string unit = unit_text(item.unit);
    items.push_back({{"id", item.id},
                     {"label", item.label},
                     {"unit", unit.empty() ? json(nullptr) : json(unit)},
                     {"qty", value("qty-" + item.id)}});
  }
  const auto wished = value("wished");
  return {{"company", text("legalName")},
          {"siret", text("siret")},
          {"stylesheet", r.services().public_address.base() + kPublicStylesheetPath},
          {"action", r.link_url(token)},
          {"sent", sent},
          {"error", error.empty() ? json(nullptr) : json(error)},
          {"hasItems", !items.empty()},
          {"items", items},
          {"details", value("details")},
          {"other", value("other")},
          {"asap", wished.empty() || wished == "ASAP"},
          {"semaine", wished == "SEMAINE"},
          {"mois", wished == "MOIS"},
          {"onDate", wished == "DATE"},
          {"date", value("date")},
          {"name", value("name")},
          {"email", value("email")},
          {"phone", value("phone")},
          {"address", value("address")}};
}

// The cap is read before the link is looked up, so a caller over it learns nothing about whether
// the token exists. This function only throws; counting a miss is left to the caller, which does
// it in the same write.
std::string live_organization(Requests& r, Db& db, const std::string& token, const std::string& caller, TimePoint now) {
  if (const auto wait = kUnknownLinks.wait_seconds(db, caller, now); wait > 0) throw too_many(wait);
  auto org = r.organization_of_link(db, token);
  if (!org) throw not_found();
  return *org;
}

// Looks the link up directly, without live_organization, so viewing the page neither reads nor
// feeds the cap on unknown links. The "envoye" parameter comes from the redirect at the end of
// post and brings up the thank-you notice.
Reply show(Requests& r, Call& call) {
  const auto token = call.param("token");
  const bool sent = call.request().has_param("envoye");
  const auto html = r.services().store.read([&](Db& db) {
    const auto org = r.organization_of_link(db, token);
    if (!org) throw not_found();
    return render_page(kPage, page_values(r, db, *org, token, {}, "", sent));
  });
  return page_reply(200, html);
}

// The form's fields as typed (the file parts of a form that sends none): one value a name.
Typed typed_fields(const httplib::Request& req) {
  Typed typed;
  for (const auto& [name, part] : req.files)
    if (part.filename.empty() && !typed.count(name)) typed[name] = part.content;
  return typed;
}

// Works in two writes. The first settles whether the link is live before the body is looked at;
// the fields are then checked outside the database; the second looks the link up again, since it
// may have changed meanwhile, then applies the caps, reads the quantities and records the request.
// One value of now serves all of these steps.
Reply post(Requests& r, Call& call) {
  auto& s = r.services();
  const auto token = call.param("token");
  const auto now = s.clock.now();
  const auto& req = call.request();
  // An address that is no live link answers 404 whatever was posted to it.
  const auto unknown = s.store.write([&](Db& db) {
    try {
      live_organization(r, db, token, call.remote_address(), now);
    } catch (const Failure& f) {
      // Only a link that was not found is counted as a miss; a refusal for too many attempts goes
      // straight out. The miss is returned as a value and thrown after the write, so the write
      // that counts it ends normally.
      if (f.kind() != FailureKind::NotFound) throw;
      kUnknownLinks.count(db, call.remote_address(), now);
      return std::optional<Failure>(f);
    }
    return std::optional<Failure>();
  });
  if (unknown) throw *unknown;
  // Stops before the second write, so a post of the wrong type uses up neither of the post caps.
  if (!req.is_multipart_form_data()) throw Failure(FailureKind::UnsupportedType, "TYPE_NON_ACCEPTE");
  const auto typed = typed_fields(req);
  // An absent field and an empty one look the same from here on.
  const auto field = [&](const char* key) {
    auto it = typed.find(key);
    return it == typed.end() ? std::string() : it->second;
  };

  std::string error;
  IncomingRequest in;
  in.source = "LIEN";
  RequestContact contact;
  // Keeps the first message found and lets the remaining checks run. A text that fails its check
  // comes back without a value.
  const auto line = [&](const char* key, size_t max, bool required) -> std::optional<std::string> {
    const auto checked =
        check_text(field(key), {TextVariant::WideLine, required ? size_t(1) : size_t(0), max, required});
    if (!checked.ok() && error.empty())
      error = "Vérifiez les champs : un texte est trop long ou contient un caractère interdit.";
    return checked.value;
  };
  contact.name = line("name", kNameChars, true);
  // Overwrites what the line above may have put in error, so a blank name gets its own message,
  // while one that is too long keeps the general one.
  if (!contact.name && field("name").find_first_not_of(" \t") == std::string::npos) error = "Indiquez votre nom.";
  // The address is optional, so an empty field is no error. The message below replaces an earlier
  // one, unlike those of the checks that follow, which give way to it.
  if (const auto email = field("email"); !email.empty()) {
    const auto checked = check_email(email);
    if (!checked.ok() || email.size() > kEmailChars) error = "Cette adresse email n'est pas valable.";
    else {
      auto lower = *checked.value;
      std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return char(std::tolower(c)); });
      contact.email = lower;
    }
  }
  contact.phone = line("phone", kPhoneChars, false);
  contact.address = line("address", kAddressChars, false);
  const auto details = check_text(field("details"), {TextVariant::Block, 0, kDetailsChars, false});
  const auto other = check_text(field("other"), {TextVariant::Block, 0, kOtherChars, false});
  if ((!details.ok() || !other.ok()) && error.empty())
    error = "Votre description est trop longue ou contient un caractère interdit.";
  in.wanted = details.value.value_or("");
  // Both texts end up in one, separated by a blank line: "Fuite" and "Urgent" give "Fuite", an
  // empty line, then "Urgent". Without a description the second text stands alone.
  if (other.value) in.wanted += (in.wanted.empty() ? "" : "\n\n") + *other.value;
  const auto wished = field("wished");
  Wished w;
  // An empty choice or "ASAP" leaves w as constructed. With "DATE" and an unreadable day, w has a
  // kind but no date; error is then set, so such a value never reaches receive.
  if (wished == "SEMAINE" || wished == "MOIS") w.kind = wished;
  else if (wished == "DATE") {
    w.kind = "DATE";
    w.date = parse_day(field("date"));
    if (!w.date && error.empty()) error = "Indiquez la date souhaitée.";
  } else if (!wished.empty() && wished != "ASAP" && error.empty()) error = "Choisissez quand vous le souhaitez.";
  in.wished = w;
  in.sender = contact;
  // The hidden input of the form is empty when a person fills in the page. A filled one is not
  // refused here, only noted on the request for receive.
  in.honeypot = !field("site").empty();

  // Three outcomes share the result: a string when the request was received, a Failure to throw
  // afterwards, a Reply for the page shown again. Returning them lets the write end normally, with
  // the counts made in it.
  auto reply = s.store.write([&](Db& db) -> std::variant<std::string, Failure, Reply> {
    std::string org;
    try {
      org = live_organization(r, db, token, call.remote_address(), now);
    } catch (const Failure& f) {
      if (f.kind() == FailureKind::NotFound) kUnknownLinks.count(db, call.remote_address(), now);
      return f;
    }
    // Both caps are read before either is counted, so a post refused by one does not use up the
    // other.
    for (const auto* cap : {&kPostsPerLink, &kPostsPerAddress}) {
      const auto key = cap == &kPostsPerLink ? org : call.remote_address();
      if (const auto wait = cap->wait_seconds(db, key, now); wait > 0) return too_many(wait);
    }
    // Counted before the field errors are acted on: a post answered with the 400 page uses up an
    // attempt too, so five faulty posts within 10 minutes leave no sixth from the same address.
    kPostsPerLink.count(db, org, now);
    kPostsPerAddress.count(db, call.remote_address(), now);
    // Only the articles this organisation offers on its link; any other id is dropped.
    for (const auto& item : offered_items(db, org)) {
      // The key is built as in the page's input names. A quantity left empty or made of spaces
      // means the article is not wanted.
      const auto qty = field(("qty-" + item.id).c_str());
      if (qty.find_first_not_of(" ") == std::string::npos) continue;
      const auto checked = check_text(qty, {TextVariant::WideLine, 1, kQtyChars});
      if (!checked.ok()) {
        if (error.empty()) error = "Une quantité est trop longue.";
        continue;
      }
      if (in.form_lines.size() >= kFormItems) break;
      // Two lists grow in step: form_lines has the id and the quantity as typed, form_items also
      // the label and unit as offered at this moment. Whether the text is a number is not checked
      // here.
      in.form_lines.push_back({item.id, *checked.value});
      const std::string unit = unit_text(item.unit);
      in.form_items.push_back({{"itemId", item.id},
                               {"label", item.label},
                               {"qty", *checked.value},
                               {"unit", unit.empty() ? json(nullptr) : json(unit)}});
    }
    // Returns before receive, so a post with an error records no request, even if only one
    // quantity was at fault.
    if (!error.empty()) return page_reply(400, render_page(kPage, page_values(r, db, org, token, typed, error, false)));
    r.receive(db, org, in, now);
    return std::string("ok");
  });
  if (auto* f = std::get_if<Failure>(&reply)) throw *f;
  if (auto* page = std::get_if<Reply>(&reply)) return *page;
  // Comes after the write has returned, so the reader is woken only for a request that has been
  // received.
  r.wake_reader();
  // Answering with a redirect means that reloading the thank-you page repeats a GET and does not
  // send the form twice.
  return see_other(r.link_url(token) + "?envoye=1");
}
}  // namespace

// Both routes share the same refusal pages. The GET is given a body size of 0 and the POST
// kFormBytes.
void add_request_page_routes(Api& api, std::shared_ptr<Requests> requests) {
  const auto refusals = refusal_page(requests);
  api.add(
      "GET", "/demande/{token}", Access::Public, [requests](Call& call) { return show(*requests, call); },
      page_body(0, refusals));
  api.add(
      "POST", "/demande/{token}", Access::Public, [requests](Call& call) { return post(*requests, call); },
      page_body(kFormBytes, refusals));
}

}  // namespace pelmar
