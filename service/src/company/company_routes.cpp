/*
 * Binds the HTTP routes of the company setup to a shared Company object. A handler takes the
 * organisation from the call, reads the input through Fields or one of the read_ functions, and
 * leaves the work and the storage to Company. Where Fields is used, issues are gathered first and
 * done() closes the reading before Company is touched, so the dereferences that follow rely on
 * done() not returning while an issue is pending. Saves answer with no content, reads with JSON or
 * a PNG file. The test hooks are registered apart and act on switches, not on an organisation.
 */
#include "company/company_routes.h"

#include "common/base64.h"
#include "common/failure.h"
#include "company/company_rules.h"
#include "company/images.h"
#include "http/body.h"

namespace pelmar {

namespace {
using nlohmann::json;

// 5 × 1024 × 1024 bytes, applied to the raw body of the proposal route.
constexpr size_t kInvoiceFileLimit = 5'242'880;
// 200 × 1024 bytes, measured on the decoded image and not on its Base64 text.
constexpr size_t kSignatureFileLimit = 204'800;
// What the program's signature step draws: at least its smallest canvas, at most its output size.
constexpr PngBounds kSignatureBounds{50, 20, 2000, 1000};
// Base64 turns 3 bytes into 4 characters, so a file of 204,800 bytes takes 273,068 characters and
// fits. A text at this limit can still decode to 210,000 bytes, which is why the decoded size is
// checked as well.
constexpr size_t kSignatureTextLimit = 280'000;

void expect_empty(Call& call) {
  auto body = call.json_body();
  Fields(body, {}).done();
}
}  // namespace

// Each lambda copies the shared pointer, so the Company lives as long as the registered handlers,
// even once the caller has dropped its own pointer.
void add_company_routes(Api& api, std::shared_ptr<Company> company) {
  api.add("GET", "/onboarding", Access::Owner,
          [company](Call& call) { return Reply::json(company->onboarding(call.organization_id())); });

  api.add("GET", "/company/lookup", Access::Owner, [company](Call& call) {
    // A missing parameter is passed on as an empty string, so it gets the same answer from lookup
    // as an empty one.
    const auto siret = call.request().has_param("siret") ? call.request().get_param_value("siret") : "";
    return Reply::json(company->lookup(call.organization_id(), siret));
  });

  api.add("PUT", "/company/identity", Access::Owner, [company](Call& call) {
    company->save_identity(call.organization_id(), read_identity(call.json_body()));
    return Reply::no_content();
  });

  api.add("PUT", "/company/trade-pack", Access::Owner, [company](Call& call) {
    auto body = call.json_body();
    Fields f(body, {"tradePack"});
    // Presence is checked apart from the value, because the pack is handed on as choice returned
    // it, without a dereference. Leaving the field out is thus an issue and not a silent save.
    if (!f.has("tradePack")) f.issue("tradePack", "obligatoire");
    auto pack = f.choice("tradePack", {"CHANTIER", "INTERVENTION", "COMMANDE", "DOSSIER"}, true);
    f.done();
    company->save_trade_pack(call.organization_id(), pack);
    return Reply::no_content();
  });

  api.add("PUT", "/company/accountant", Access::Owner, [company](Call& call) {
    auto body = call.json_body();
    Fields f(body, {"hasAccountant"});
    auto has = f.boolean("hasAccountant", true);
    f.done();
    company->save_accountant(call.organization_id(), *has);
    return Reply::no_content();
  });

  api.add("PUT", "/company/memory", Access::Owner, [company](Call& call) {
    company->save_memory(call.organization_id(), read_working_habits(call.json_body()));
    return Reply::no_content();
  });

  // The lambda keeps a copy of the pointer, not of the text. That holds after the loop because the
  // steps are string literals, which last for the whole program.
  for (const char* step : {"memory", "taxes", "signature"}) {
    api.add("POST", std::string("/onboarding/") + step + "/later", Access::Owner, [company, step](Call& call) {
      expect_empty(call);
      company->defer(call.organization_id(), step);
      return Reply::no_content();
    });
  }

  // The file itself; its size is refused from the headers, its type from its first bytes.
  api.add(
      "POST", "/company/memory/proposal", Access::Owner,
      [company](Call& call) { return Reply::json(company->propose_memory(call.request().body)); },
      raw_body(kInvoiceFileLimit));

  api.add("POST", "/company/tax-settings/preview", Access::Owner, [company](Call& call) {
    // The answers are the whole body here, while the confirming route nests them under "answers".
    // Both read them with the same flag, so keep the two calls alike.
    const auto answers = read_tax_answers(call.json_body(), true);
    return Reply::json(company->preview_taxes(call.organization_id(), answers));
  });

  api.add("POST", "/company/tax-settings", Access::Owner, [company](Call& call) {
    auto body = call.json_body();
    Fields f(body, {"answers", "rates"});
    TaxAnswers answers;
    json rates;
    // Presence is tested before body["answers"] is read, since indexing a mutable JSON object with
    // a missing key would insert a null. Both parts are read before done(), so issues in the
    // answers do not hide those in the rates.
    if (!f.has("answers")) f.issue("answers", "obligatoire");
    else f.nested("answers", [&] { answers = read_tax_answers(body["answers"], true); });
    if (!f.has("rates")) f.issue("rates", "obligatoire");
    else f.nested("rates", [&] { rates = read_rate_rows(body["rates"]); });
    f.done();
    company->confirm_taxes(call.organization_id(), answers, rates);
    return Reply::no_content();
  });

  api.add(
      "PUT", "/company/signature", Access::Owner,
      [company](Call& call) {
        auto body = call.json_body();
        Fields f(body, {"imagePngBase64", "source"});
        auto source = f.choice("source", {"DRAWN", "PHOTO"}, false);
        std::optional<std::string> png;
        // The checks go from the cheapest to the dearest: type, text length, Base64, decoded size,
        // then the PNG itself. An oversized text is never decoded, and an oversized file never
        // reaches the image decoder.
        auto it = body.find("imagePngBase64");
        if (it == body.end() || !it->is_string()) {
          f.issue("imagePngBase64", "obligatoire");
        } else if (it->get_ref<const std::string&>().empty() ||
                   it->get_ref<const std::string&>().size() > kSignatureTextLimit) {
          f.issue("imagePngBase64", "hors limites");
        } else {
          png = decode_base64_strict(it->get_ref<const std::string&>());
          if (!png) f.issue("imagePngBase64", "Base64 invalide");
          else if (png->size() > kSignatureFileLimit) f.issue("imagePngBase64", "image trop lourde");
          else if (const auto check = check_png(*png, kSignatureBounds); check == PngCheck::NotPng)
            f.issue("imagePngBase64", "image PNG attendue");
          else if (check == PngCheck::OutOfBounds) f.issue("imagePngBase64", "dimensions hors limites");
        }
        // At this point png may be empty or hold a refused image. Each failing branch above has
        // recorded an issue, so done() must stay ahead of the dereferences below.
        f.done();
        company->save_signature(call.organization_id(), std::move(*png), *source);
        return Reply::no_content();
      },
      json_body(kSignatureTextLimit + 1024));

  api.add("PUT", "/settings/vat-period", Access::Owner, [company](Call& call) {
    auto body = call.json_body();
    Fields f(body, {"vatPeriod"});
    const auto period = f.choice("vatPeriod", {"MENSUELLE", "TRIMESTRIELLE"}, false);
    f.done();
    company->set_vat_period(call.organization_id(), *period);
    return Reply::no_content();
  });

  api.add("GET", "/company/signature", Access::Owner, [company](Call& call) {
    auto png = company->signature_png(call.organization_id());
    // The code differs from the one of the stamp route, so a client can tell a missing signature
    // from a missing identity.
    if (!png) throw not_found("SIGNATURE_MANQUANTE");
    return Reply::file(std::move(*png), "image/png");
  });

  api.add("GET", "/company/stamp", Access::Owner, [company](Call& call) {
    auto png = company->stamp_png(call.organization_id());
    if (!png) throw not_found("IDENTITE_MANQUANTE");
    return Reply::file(std::move(*png), "image/png");
  });
}

void add_company_test_hooks(Api& api, std::shared_ptr<Company> company) {
  api.add("POST", "/_test/company/switches", Access::Public, [company](Call& call) {
    auto body = call.json_body();
    Fields f(body, {"directory", "reader", "journey"});
    auto directory = f.choice("directory", {"AVAILABLE", "UNAVAILABLE"}, true);
    auto reader = f.choice("reader", {"NORMAL", "BUDGET", "INDISPONIBLE"}, true);
    auto journey = f.choice("journey", {"ASKED", "SKIPPED"}, true);
    f.done();
    // The three words are read before the first switch is set, so a refused body changes nothing.
    // A field without a value leaves its switch as it was.
    if (journey) company->set_journey_skipped(*journey == "SKIPPED");
    if (directory) company->set_directory_available(*directory == "AVAILABLE");
    if (reader)
      company->set_reader_mode(*reader == "BUDGET"         ? ReaderMode::Budget
                               : *reader == "INDISPONIBLE" ? ReaderMode::Unavailable
                                                           : ReaderMode::Normal);
    return Reply::json(body);
  });
}

}  // namespace pelmar
