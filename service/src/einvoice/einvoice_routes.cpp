/*
 * Connects HTTP routes to the e-invoicing objects. make_einvoicing builds the platform, the
 * connection and the received invoices; add_einvoice_routes registers the owner's routes and the
 * public activation page; add_einvoice_test_hooks adds routes that play the platform's side.
 * Handlers keep shared pointers to the objects they use, so these live as long as the routes,
 * whereas Services is held by reference and must outlive them. Owner handlers that touch a company
 * take its id from the call, while the public page finds it through the token in its path.
 */
#include "einvoice/einvoice_routes.h"

#include "common/value_rules.h"
#include "einvoice/cii_reader.h"
#include "http/body.h"
#include "public/public_page.h"

namespace pelmar {

namespace {
using nlohmann::json;

// For actions whose whole input is the caller and the path: no field name is allowed in the body.
void expect_empty(Call& call) { Fields(call.json_body(), {}).done(); }

// The placeholders are keys of the values handed to render_page: company and siret come from
// activation_page_values, the others are added by the GET handler. Neither form has a field; the
// address it posts to carries the choice.
constexpr const char* kActivationPage = R"html(<!doctype html>
<html lang="fr">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<title>Activation des factures électroniques</title>
<link rel="stylesheet" href="{{stylesheet}}">
</head>
<body>
<main>
<h1>Activation des factures électroniques</h1>
<p class="company">{{company}} · SIRET {{siret}}</p>
<p>Confirmez que vous représentez cette entreprise pour recevoir et envoyer ses factures électroniques.</p>
<form method="post" action="{{confirm}}"><button type="submit">Confirmer</button></form>
<form method="post" action="{{elsewhere}}"><button type="submit">Mes factures arrivent ailleurs</button></form>
</main>
</body>
</html>
)html";

// Serves both answers of the activation form and the refusals; only the heading differs.
constexpr const char* kDonePage = R"html(<!doctype html>
<html lang="fr">
<head>
<meta charset="utf-8">
<title>{{heading}}</title>
<link rel="stylesheet" href="{{stylesheet}}">
</head>
<body>
<main>
<h1>{{heading}}</h1>
<p class="notice ok">Vous pouvez fermer cette page et revenir dans Pelmar.</p>
</main>
</body>
</html>
)html";

// Must equal the path in connection.cpp, from which activate builds the owner's link.
constexpr const char* kActivationPath = "/plateforme/activation/";

RefusalPage activation_refusals(Services& s) {
  return [&s](int status, const std::string&) {
    // An unknown or used token (404) and a state that has moved on meanwhile (409) mean the same
    // to the visitor: the link no longer works. Other statuses get the general heading, and the
    // status itself is passed on unchanged.
    const bool gone = status == 404 || status == 409;
    return page_reply(status,
                      render_page(kDonePage, {{"heading", gone ? "Lien plus valable" : "Erreur"},
                                              {"stylesheet", s.public_address.base() + kPublicStylesheetPath}}));
  };
}

void add_activation_page(Api& api, const Einvoicing& e) {
  auto& s = e.connection->services();
  const auto refusals = activation_refusals(s);
  api.add(
      "GET", std::string(kActivationPath) + "{token}", Access::Public,
      [c = e.connection, &s](Call& call) {
        const auto token = call.param("token");
        auto values = c->activation_page_values(token);
        const auto base = s.public_address.base() + kActivationPath + token;
        // These two suffixes must match the steps registered in the loop below, or the buttons
        // lead nowhere.
        values["confirm"] = base + "/confirmer";
        values["elsewhere"] = base + "/ailleurs";
        values["stylesheet"] = s.public_address.base() + kPublicStylesheetPath;
        return page_reply(200, render_page(kActivationPage, values));
      },
      page_body(0, refusals));
  for (const auto& [step, outcome, heading] :
       {std::tuple{"/confirmer", "ACTIF", "C'est fait : vos factures électroniques sont activées."},
        std::tuple{"/ailleurs", "NON_INSCRIT", "C'est noté : vos factures arrivent pour l'instant ailleurs."}}) {
    // Outcome and heading are copied into each handler as strings, since the handler outlives the
    // loop's tuples.
    api.add(
        "POST", std::string(kActivationPath) + "{token}" + step, Access::Public,
        [c = e.connection, &s, outcome = std::string(outcome), heading = std::string(heading)](Call& call) {
          // On a double click the first post clears the hash, so the second finds no company and
          // ends in a 404.
          if (!c->finish_by_token(call.param("token"), outcome)) throw not_found();
          return page_reply(200,
                            render_page(kDonePage, {{"heading", heading},
                                                    {"stylesheet", s.public_address.base() + kPublicStylesheetPath}}));
        },
        page_body(4096, refusals));
  }
}
}  // namespace

Einvoicing make_einvoicing(Services& s, ReceivedIntake intake) {
  Einvoicing e;
  // Connection and received invoices share this one platform, so a switch set through the test
  // hooks is seen by both.
  e.platform = std::make_shared<LocalPlatform>();
  e.connection = std::make_shared<EinvoiceConnection>(s, e.platform);
  e.received = std::make_shared<ReceivedInvoices>(s, e.platform, std::move(intake));
  return e;
}

void add_einvoice_routes(Api& api, const Einvoicing& e) {
  auto c = e.connection;
  auto r = e.received;
  api.add("GET", "/einvoice/status", Access::Owner,
          [c](Call& call) { return Reply::json(c->status(call.organization_id())); });
  api.add("POST", "/einvoice/activation", Access::Owner, [c](Call& call) {
    expect_empty(call);
    return Reply::json({{"url", c->activate(call.organization_id())}});
  });
  api.add("POST", "/einvoice/directory", Access::Owner, [c](Call& call) {
    expect_empty(call);
    c->take_directory(call.organization_id());
    return Reply::no_content();
  });
  api.add("POST", "/einvoice/disconnect", Access::Owner, [c](Call& call) {
    expect_empty(call);
    c->disconnect(call.organization_id());
    return Reply::no_content();
  });
  api.add("POST", "/einvoice/refresh", Access::Owner, [c, r](Call& call) {
    expect_empty(call);
    // Check, mark and pull share one write and its db handle. start_refresh goes first because it
    // throws when the state, the spacing or the platform forbids a reading, and then nothing is
    // pulled.
    c->services().store.write([&](Db& db) {
      c->start_refresh(db, call.organization_id());
      r->pull(db, call.organization_id());
    });
    return Reply::no_content();
  });

  api.add("GET", "/received-invoices", Access::Owner,
          [r](Call& call) { return Reply::json_text(r->list(call.organization_id())); });
  api.add("GET", "/received-invoices/{id}", Access::Owner,
          [r](Call& call) { return Reply::json(r->detail(call.organization_id(), call.param("id"))); });
  api.add("GET", "/received-invoices/{id}/pdf", Access::Owner, [r](Call& call) {
    return Reply::file(r->file(call.organization_id(), call.param("id")).bytes, "application/pdf");
  });
  api.add("POST", "/received-invoices/{id}/status", Access::Owner, [r](Call& call) {
    const auto input = read_received_answer(call.json_body());
    return Reply::json(r->answer(call.organization_id(), call.param("id"), input));
  });
  api.add("POST", "/received-invoices/{id}/status/cancel", Access::Owner, [r](Call& call) {
    expect_empty(call);
    r->cancel(call.organization_id(), call.param("id"));
    return Reply::no_content();
  });
  api.add("POST", "/received-invoices/{id}/status/unblock", Access::Owner, [r](Call& call) {
    expect_empty(call);
    r->unblock(call.organization_id(), call.param("id"));
    return Reply::no_content();
  });
  add_activation_page(api, e);
}

// add_einvoice_routes does not call this, so the test routes exist only in a program that
// registers them itself.
void add_einvoice_test_hooks(Api& api, const Einvoicing& e) {
  api.add("POST", "/_test/einvoice/activation", Access::Owner, [c = e.connection](Call& call) {
    auto body = call.json_body();
    Fields f(body, {"outcome"});
    const auto outcome = f.choice("outcome", {"ACTIF", "NON_INSCRIT"}, false);
    f.done();
    // outcome is dereferenced without a test, so done() has to come first and refuse a body that
    // lacks it.
    c->finish(call.organization_id(), *outcome);
    return Reply::no_content();
  });
  // The body is the supplier's file itself, typed from its first bytes.
  api.add(
      "POST", "/_test/einvoice/inbox", Access::Owner,
      [r = e.received](Call& call) {
        // The file is queued as raw bytes without being parsed here. The bound below comes to 4 ×
        // 2 MiB = 8 MiB, more than the reader's limit for bare XML.
        r->queue(call.organization_id(), call.request().body);
        return Reply::no_content();
      },
      raw_body(kCiiMaxBytes * 4));
  api.add("POST", "/_test/einvoice/switches", Access::Owner, [p = e.platform](Call& call) {
    auto body = call.json_body();
    Fields f(body, {"platform", "nextAnswer", "outsideDirectory"});
    const auto platform = f.choice("platform", {"UP", "DOWN"}, true);
    const auto answer = f.choice("nextAnswer", {"ENVOYEE", "REFUSEE_PAR_PLATEFORME", "INCERTAINE"}, true);
    std::set<std::string> outside;
    // An absent list leaves the directory switch as it is, whereas an empty one clears it and puts
    // every SIREN back in the directory.
    const bool sets_outside = body.is_object() && body.contains("outsideDirectory");
    if (sets_outside) {
      if (!body["outsideDirectory"].is_array()) f.issue("outsideDirectory", "liste attendue");
      else
        for (const auto& siren : body["outsideDirectory"])
          if (siren.is_string() && check_siren(siren.get<std::string>()).ok()) outside.insert(siren.get<std::string>());
          else f.issue("outsideDirectory", "SIREN invalide");
    }
    // Switches are set only after this call, so a body refused here changes none of them, even if
    // its other fields were valid.
    f.done();
    if (platform) p->set_down(*platform == "DOWN");
    if (answer) p->set_next_answer_outcome(*answer);
    if (sets_outside) p->set_outside_directory(std::move(outside));
    return Reply::no_content();
  });
}

}  // namespace pelmar
