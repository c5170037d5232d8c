/*
 * Supplies what a sweep over the service's HTTP routes needs: organisations with live sessions,
 * ids for path parameters, and a body or query for each listed route. The tables are maps of
 * functions keyed by route or path segment, and nothing is requested until an entry is called with
 * a SweepOrg. Entries then build their records through the API itself, mostly by owner_call, which
 * throws on a refusal so that a broken fixture stops at its cause. Process-wide counters keep
 * labels, ids and company numbers apart, while records made for an organisation stay in it and
 * later entries may find them.
 */
#include "route_fixtures.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <regex>
#include <stdexcept>

#include "cii_fixtures.h"
#include "company_setup.h"
#include "folder_http.h"
#include "image_fixtures.h"
#include "pdf_fixtures.h"
#include "report_fixtures.h"

namespace pelmar::testing {

using nlohmann::json;

namespace {

// Labels, names and device ids unique within the run (catalog names are unique per organisation).
std::string unique(const std::string& prefix) {
  // One counter serves every prefix, so two labels never share a number: unique("Compte") then
  // unique("Station") may give "Compte 1" and "Station 2". Being atomic, it can be called from
  // several threads.
  static std::atomic<int> next{0};
  return prefix + " " + std::to_string(++next);
}

// The fixed part is 24 characters and the zero-padded counter 12, which makes the 36 of a UUID;
// the buffer of 37 adds the terminating zero. The first id ends in 000000000001. This counter is
// separate from the one in unique().
std::string unique_uuid() {
  static std::atomic<long long> next{0};
  char id[37];
  std::snprintf(id, sizeof id, "5e0f2a3c-1b7d-4e8a-9c6f-%012lld", ++next);
  return id;
}

// A field report upload as a device sends it: a small photo, or a voice note.
Outgoing report_upload(bool voice = false) {
  // Cut to whole seconds, as the stamp below has no fraction. It is formatted from gmtime because
  // the trailing Z declares UTC; local time would shift the capture time by the zone's offset.
  const auto now = std::chrono::time_point_cast<std::chrono::seconds>(std::chrono::system_clock::now());
  const std::time_t t = std::chrono::system_clock::to_time_t(now);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%SZ", std::gmtime(&t));
  httplib::Headers headers = {{"x-report-id", unique_uuid()}, {"x-captured-at", stamp}};
  // The duration header goes with voice notes only and states the same 3000 milliseconds as are
  // asked of ogg_opus_audio below.
  if (voice) headers.emplace("x-duration-ms", "3000");
  // Outgoing is filled by position: query, body, media type, headers. The report id lives only in
  // the headers, so a caller that needs it must keep this object; a second call makes another id.
  return {"", voice ? ogg_opus_audio(3000) : jpeg_image(40, 30), voice ? "audio/ogg" : "image/jpeg", headers};
}

// Asks /me with the field worker's own token, so the id is that of the paired session and not the
// owner's. send does not check the status, but an answer without user.id fails here when null is
// converted to a string.
std::string field_worker_id(const SweepOrg& o) {
  return o.send("GET", "/me", Outgoing{}, o.field_worker()).json()["user"]["id"];
}

// Sent both to the tax preview and, with the rates it returns, to the saving route, so that both
// see identical answers. The route table copies it when first built, so outgoing_by_route() must
// not be called before this file's globals are initialised.
const json kMicroAnswers = {{"territory", "FR_METRO"},
                            {"isMicro", true},
                            {"microActivity", "SERVICES_BIC"},
                            {"cfpCategory", "ARTISAN"},
                            {"vlOption", false},
                            {"activityStart", nullptr},
                            {"chargesVat", "NO"},
                            {"declarationPeriod", "TRIMESTRIELLE"},
                            {"secondMicroActivity", nullptr}};

// Carries a name and an e-mail but no postal address; invoices use invoiced_client_body instead.
// The name is new on each call, so call this once per request rather than keeping the result.
json client_body() { return {{"name", unique("Client témoin")}, {"email", "client@exemple.fr"}}; }

// The label is drawn afresh on each call because catalog names may not repeat within an
// organisation, which is why the catalog routes build this body in a lambda and not through
// fixed().
json item_body() {
  return {
      {"kind", "ARTICLE"},      {"label", unique("Article témoin")}, {"reference", nullptr},         {"unit", "PIECE"},
      {"unitPriceCents", 1000}, {"vatCategory", "NORMAL"},           {"purchasePriceCents", nullptr}};
}

// Builds client, draft and signature in that order, each step using the id returned by the one
// before. Each call leaves a new client and a new signed quote in the organisation.
std::string signed_quote(const SweepOrg& org) {
  const auto client = org.owner_call("POST", "/clients", client_body())["id"];
  const auto draft = org.owner_call("POST", "/quotes", quote_draft_body(client));
  const std::string id = draft["id"];
  // The stamp and total are echoed from the draft just created, so the signature names the very
  // state the server returned. An edit placed between the two calls would need these values read
  // again.
  org.owner_call("POST", "/quotes/" + id + "/sign",
                 {{"updatedAt", draft["updatedAt"]}, {"totalTtcCents", draft["totalTtcCents"]}});
  return id;
}

// An issued invoice, whose credit notes, correction and PDF are there to be read.
std::string issued_invoice(const SweepOrg& org) {
  // Uses the client body with a street, postcode and town, unlike signed_quote, which makes do
  // with a name and an e-mail.
  const auto client = org.owner_call("POST", "/clients", invoiced_client_body(unique("Client facturé")))["id"];
  const auto draft = org.owner_call("POST", "/invoices", invoice_draft_body(client));
  const std::string id = draft["id"];
  // As with signing a quote, the stamp and total come from the draft's own answer and not from
  // constants.
  org.owner_call("POST", "/invoices/" + id + "/issue",
                 {{"updatedAt", draft["updatedAt"]}, {"totalTtcCents", draft["totalTtcCents"]}});
  return id;
}

// A Luhn check digit for the digits before it, as SIREN and SIRET numbers end.
char luhn_digit(const std::string& digits) {
  // Digits are taken from the right, and the even positions are doubled because the check digit
  // will be appended after them. For 7328293200007 the sum is 46, which gives 4, the last digit of
  // the SIRET 73282932000074 used in the identity body.
  int sum = 0;
  for (size_t i = 0; i < digits.size(); ++i) {
    int d = digits[digits.size() - 1 - i] - '0';
    // A doubled digit above 9 counts as the sum of its own digits, which is the same as
    // subtracting 9: 7 becomes 14, then 5.
    if (i % 2 == 0) d = d * 2 > 9 ? d * 2 - 9 : d * 2;
    sum += d;
  }
  // The outer modulo matters when the sum is already a multiple of ten: 10 - 0 would give 10,
  // which is no single digit, and the modulo turns it into 0.
  return char('0' + (10 - sum % 10) % 10);
}

// A company number of its own, for a company the platform must not take for another.
std::string unique_siret() {
  static std::atomic<int> made{0};
  // Eight digits and their check digit make the nine of a SIREN; "0001" and a second check digit
  // bring it to the fourteen of a SIRET. The first call goes from 81000000 to 810000000 and
  // returns 81000000000010. The check digit over the whole number must come last, as it covers the
  // SIREN too.
  std::string siren = std::to_string(81000000 + made++);
  siren += luhn_digit(siren);
  const auto head = siren + "0001";
  return head + luhn_digit(head);
}

// A supplier invoice received through the platform, the company connected first.
std::string received_invoice(const SweepOrg& org) {
  // The connection is made once per organisation: later calls find the state ACTIF and go straight
  // to the inbox.
  if (org.owner_call("GET", "/einvoice/status")["state"] != "ACTIF") {
    // Starts from the body the sweep itself sends to this route, so the two stay alike in all but
    // the SIRET.
    auto identity = json::parse(outgoing_by_route().at("PUT /company/identity")(org).body);
    // The table's SIRET is a constant shared by all organisations; keeping it would make two
    // connected organisations look like the same company.
    identity["siret"] = unique_siret();
    const auto saved = org.send("PUT", "/company/identity", Outgoing::of(identity), org.owner());
    // Goes through send and not owner_call so that only 204 is accepted, not any 2xx.
    if (saved.status != 204) throw std::runtime_error("identity answered " + saved.bytes);
    org.owner_call("POST", "/einvoice/activation", json::object());
    // The activation is requested first, then this test route settles its outcome as ACTIF; there
    // must be a request to settle.
    org.send("POST", "/_test/einvoice/activation", Outgoing::of({{"outcome", "ACTIF"}}), org.owner());
  }
  // The invoice is XML, so it cannot go through owner_call, which sends JSON only.
  org.send("POST", "/_test/einvoice/inbox", Outgoing{"", cii_xml(), "application/xml"}, org.owner());
  // Moves the service's test clock forward by 61 seconds between the deposit and the refresh, with
  // no token on the request. Time-dependent fixtures that run afterwards see the later time.
  org.send("POST", "/_test/clock", Outgoing::of({{"advanceMs", 61000}}), "");
  org.owner_call("POST", "/einvoice/refresh", json::object());
  // The invoice is identified by its place, the last row of the list, since the deposit's answer
  // is not used.
  return org.owner_call("GET", "/received-invoices")["invoices"].back()["id"];
}

// Names no assignee; the "missions/{id}" maker adds the field worker itself.
json mission_body() {
  return {{"title", unique("Mission témoin")}, {"scheduledOn", "2027-01-05"}, {"startTime", "09:00"}};
}

// An outside calendar's address of its own, so that linking it adds a calendar.
json calendar_body() {
  // unique("sweep") gives, say, "sweep 7", and replacing the one character at index 5 turns the
  // space into a hyphen: "sweep-7". A prefix of another length would need another index.
  return {{"url",
           "https://calendar.google.com/calendar/ical/" + unique("sweep").replace(5, 1, "-") + "/private-1/basic.ics"},
          {"label", nullptr}};
}

// 500 cents stays below the 1000 cents of the single line in invoice_draft_body, so the payment
// does not exceed the invoice.
json payment_body() { return {{"paidOn", "2026-03-14"}, {"method", "CHEQUE"}, {"amountCents", 500}}; }

// A receipt of the sweep's micro-entrepreneur, on the first day the service's clock may show.
json receipt_body() {
  // Everything here is constant, so the route table can build the body once with fixed().
  return {{"kind", "RECETTE"},    {"receivedOn", "2026-01-01"}, {"amountCents", 1200},
          {"method", "ESPECES"},  {"nature", "SERVICE"},        {"clientLabel", nullptr},
          {"invoiceId", nullptr}, {"reference", nullptr},       {"vatBp", nullptr}};
}

// The year of a book that holds a receipt (a year without any has no file); the receipt is added
// once, so that reading the file again leaves the organisation as it was.
Outgoing book_with_a_receipt(const SweepOrg& org) {
  // Both export routes use this maker, and whichever runs first adds the receipt. Its date,
  // 2026-01-01, must stay within the year queried here, or the check would find no row and add
  // another receipt each time.
  if (org.owner_call("GET", "/micro/receipts?year=2026")["rows"].empty())
    org.owner_call("POST", "/micro/receipts", receipt_body());
  return Outgoing{"?year=2026"};
}

// Shared by quote and invoice e-mails, so its text must suit both routes' rules; it holds no
// document id, as the path names the document.
json email_request() {
  return {{"to", "client@exemple.fr"},
          {"subject", "Votre devis"},
          {"text", "Bonjour,\nci-joint."},
          {"saveEmailOnClient", false}};
}

// One piece template and no catalog item. The empty list is written json::array() because an empty
// pair of braces would not produce an empty JSON array.
json piece_list_body() {
  return {{"name", unique("Liste témoin")},
          {"items", {piece_template_body("Justificatif de domicile")}},
          {"catalogItemIds", json::array()}};
}

// Creates a client and a piece list on every call, so it must run when the request is being
// prepared and never be stored as a constant.
json open_folder_body(const SweepOrg& org) {
  return {{"clientId", org.owner_call("POST", "/clients", client_body())["id"]},
          {"listIds", {org.owner_call("POST", "/piece-lists", piece_list_body())["id"]}}};
}

// A folder whose first piece holds one PDF the client deposited through the folder's link.
std::string folder_with_file(const SweepOrg& org) {
  // The order is fixed by what each step needs: the folder gives the id, the link must exist
  // before its address can be read, and the piece id comes from the folder's own answer.
  const std::string folder = org.owner_call("POST", "/folders", open_folder_body(org))["id"];
  org.owner_call("POST", "/folders/" + folder + "/link");
  const std::string url = org.owner_call("GET", "/folders/" + folder + "/link")["url"];
  // Pieces come from the list the folder was opened with, which has one template, so index 0
  // exists. The pieces and files makers read the same index and rely on the deposit being there.
  const std::string piece = org.owner_call("GET", "/folders/" + folder)["pieces"][0]["id"];
  // Deposits by the link's address and not with the owner's token, so the file arrives the way a
  // client would send it.
  const auto sent = deposit_file(url, piece, one_page_pdf(), "devis.pdf", "application/pdf");
  // A successful deposit answers with a redirect, 303, as form pages do; a 200 here counts as a
  // failure.
  if (sent.status != 303) throw std::runtime_error("deposit answered " + std::to_string(sent.status));
  // Its opinion made now, so that it does not change under the sweep.
  org.send("POST", "/_test/folders/run", {}, "");
  return folder;
}

// The title travels in a header, so it is percent-encoded: %20 is a space and %C3%A9 the two UTF-8
// bytes of é, giving "Contrat témoin".
Outgoing document_import() {
  return {"", one_page_pdf(), "application/pdf", {{"x-document-title", "Contrat%20t%C3%A9moin"}}};
}

// A GET answer sent back as it was read, minus what the server derives.
OutgoingMaker as_read(const std::string& path, std::vector<std::string> derived = {}) {
  // Path and keys are captured by copy because the function outlives this call in a static table.
  // The GET runs on each use, so the body reflects the organisation's settings at that moment.
  return [path, derived](const SweepOrg& org) {
    json read = org.owner_call("GET", path);
    // Erasing a key the answer does not have does nothing, so a name that no longer matches goes
    // unnoticed here and the field is sent back.
    for (const auto& key : derived) read.erase(key);
    return Outgoing::of(read);
  };
}

// The body is computed once, when the table is built, and copied for every request. Bodies that
// need a fresh label, id or record must use a lambda: fixed(client_body()) would send the same
// client name each time.
OutgoingMaker fixed(json body) {
  return [body](const SweepOrg&) { return Outgoing::of(body); };
}
}  // namespace

// Never throws on bad content: an empty body and one that is not JSON both come back as null, so
// callers that must tell them apart have to look at bytes.
json RawAnswer::json() const {
  if (bytes.empty()) return nullptr;
  auto parsed = json::parse(bytes, nullptr, false);
  // Written with its namespace because, inside this method, a plain json() would name the method
  // itself and recurse.
  return parsed.is_discarded() ? nlohmann::json() : parsed;
}

// The owner's session is opened with email_, not with the parameter, which has been moved from by
// then. Members are initialised in their declaration order, so email_ must stay declared before
// owner_.
SweepOrg::SweepOrg(const ServiceProcess& service, std::string email, std::string name)
    : service_(service), email_(std::move(email)), owner_(service.owner_token(email_, name)) {
  // Has to follow the initialiser list, since adding a field user is an owner call and needs
  // owner_ to be set.
  field_worker_ = new_field_session();
  const auto me = owner_call("GET", "/me");
  // Keeps the organisation's id and the owner's user id; the field worker's id is not among them.
  own_ids_ = {me["organization"]["id"], me["user"]["id"]};
}

// Sends one request on a new connection and reports the status as it is, so refusals can be
// examined; owner_call is the variant that throws. When no response arrives at all, the result is
// an empty RawAnswer and no exception.
RawAnswer SweepOrg::send(const std::string& method, const std::string& path, const Outgoing& out,
                         const std::string& token) const {
  httplib::Client c("127.0.0.1", service_.port());
  c.set_read_timeout(30);
  httplib::Request req;
  req.method = method;
  req.path = path + out.query;
  // An empty token leaves the Authorization header out altogether, which is how public and test
  // routes are called.
  if (!token.empty()) req.headers.emplace("Authorization", "Bearer " + token);
  for (const auto& header : out.headers) req.headers.insert(header);
  // GET and DELETE drop the body and its media type, whatever the Outgoing holds. This lets
  // owner_call pass its default {} for every method.
  if (method != "GET" && method != "DELETE") {
    req.body = out.body;
    // The request's headers are a multimap, so a Content-Type given in out.headers would stand
    // beside this one and not replace it; set media_type instead.
    req.headers.emplace("Content-Type", out.media_type);
  }
  auto res = c.send(req);
  if (!res) return {};
  return {res->status, res->body};
}

// Always authenticates with the stored owner token. A null body becomes {}, so calls without
// arguments still send valid JSON, and any status outside 200 to 299 throws with the route and the
// answer's text.
json SweepOrg::owner_call(const std::string& method, const std::string& path, const json& body) const {
  const auto a = send(method, path, Outgoing::of(body.is_null() ? json::object() : body), owner_);
  if (a.status < 200 || a.status > 299)
    throw std::runtime_error(method + " " + path + " answered " + std::to_string(a.status) + " " + a.bytes);
  return a.json();
}

// Logs in by mailed code: the request must come first, since it is what sends the code that is
// read back for the verification. The new token is returned and owner_ is left as it was, so the
// new session can be ended without losing the stored one.
std::string SweepOrg::new_owner_session() const {
  service_.post("/auth/login/request", {{"email", email_}});
  const auto verified =
      service_.post("/auth/login/verify", {{"email", email_}, {"code", service_.mailed_code(email_)}});
  if (verified.status != 200) throw std::runtime_error("no new session for " + email_);
  return verified.body["token"];
}

// Each call adds another field user to the organisation and pairs a device with the code from the
// answer. The pairing request goes through the service directly, with no owner token. The
// constructor keeps one such session in field_worker_.
std::string SweepOrg::new_field_session() const {
  const auto added = owner_call("POST", "/team/field-users", {{"displayName", "Louis"}});
  const auto paired = service_.post("/auth/pair", {{"code", added["code"]}});
  if (paired.status != 200) throw std::runtime_error("field worker not paired");
  return paired.body["token"];
}

// A bank account of the organisation with one imported operation; the operation's id.
std::string bank_account(const SweepOrg& org) {
  // Returns the id of the account itself, still empty; bank_line below does the import and returns
  // the operation's id.
  return org.owner_call("POST", "/bank/accounts", {{"name", unique("Compte")}, {"last4", nullptr}})["id"];
}

// The caller chooses the label so that it can recognise the operation afterwards. The amount is
// negative, money going out: -990 is 9.90 euros. The extra pair of braces around the operation
// makes it an array of one.
json bank_import_body(const std::string& account_id, const std::string& label) {
  return {{"accountId", account_id},
          {"format", "CSV"},
          {"lines", {{{"operationOn", "2026-02-02"}, {"label", label}, {"amountCents", -990}, {"bankRef", nullptr}}}},
          {"period", nullptr},
          {"balance", nullptr},
          {"pdf", nullptr},
          {"mapping", nullptr}};
}

// Imports into an account of its own on each call, then looks the operation up by its label, as
// the id is only read from the to-match list. Without a label of its own, an earlier import could
// be returned instead.
std::string bank_line(const SweepOrg& org) {
  const auto label = unique("FRAIS TENUE DE COMPTE");
  org.owner_call("POST", "/bank/imports", bank_import_body(bank_account(org), label));
  const auto list = org.owner_call("GET", "/bank/to-match");
  for (const auto& l : list["lines"])
    if (l["label"] == label) return l["id"];
  throw std::runtime_error("the imported operation is not to match");
}

// Same day and same 990 cents as the operation in bank_import_body, with the sign reversed, so the
// two fit together when linked. Change both together.
json expense_entry_body() {
  return {{"spentOn", "2026-02-02"},
          {"supplier", unique("Station")},
          {"label", nullptr},
          {"amountTtcCents", 990},
          {"classification",
           {{"category", "VEHICULE"},
            {"notReason", nullptr},
            {"vat", nullptr},
            {"amounts", nullptr},
            {"suggestedBy", "AUCUN"}}}};
}

std::string expense_entry(const SweepOrg& org) {
  return org.owner_call("POST", "/expenses/entries", expense_entry_body())["id"];
}

// Creates the operation and the expense entry it links, so each body names a pair not linked
// before. The source SAISIE is the one that goes with entries made through /expenses/entries.
json expense_link_body(const SweepOrg& org) {
  return {{"bankLineId", bank_line(org)}, {"doc", {{"source", "SAISIE"}, {"id", expense_entry(org)}}}};
}

// Keys join a parameter to the segment before it, because {id} alone would not say what to create.
// The second argument holds the ids already made for the same path under their bare names: for
// /folders/{folderId}/pieces/{pieceId}, the piece maker finds folderId there. Paths must therefore
// be filled from left to right, and a missing id throws from at().
const std::map<std::string, IdMaker>& id_makers() {
  static const std::map<std::string, IdMaker> makers = {
      {"team/{userId}",
       [](const SweepOrg& o, const PathIds&) {
         // The answer to adding a field user names the id userId, not id.
         return o.owner_call("POST", "/team/field-users", {{"displayName", "Inès"}})["userId"];
       }},
      {"actions/{actionId}",
       [](const SweepOrg& o, const PathIds&) {
         // The action is the e-mail itself: sending a signed quote returns the id of the action
         // that carries it.
         return o.owner_call("POST", "/quotes/" + signed_quote(o) + "/email", email_request())["actionId"];
       }},
      {"clients/{id}",
       [](const SweepOrg& o, const PathIds&) { return o.owner_call("POST", "/clients", client_body())["id"]; }},
      {"catalog/{id}",
       [](const SweepOrg& o, const PathIds&) { return o.owner_call("POST", "/catalog", item_body())["id"]; }},
      {"quotes/{id}", [](const SweepOrg& o, const PathIds&) { return signed_quote(o); }},
      {"piece-lists/{listId}",
       [](const SweepOrg& o, const PathIds&) { return o.owner_call("POST", "/piece-lists", piece_list_body())["id"]; }},
      {"folders/{folderId}", [](const SweepOrg& o, const PathIds&) { return folder_with_file(o); }},
      {"pieces/{pieceId}",
       [](const SweepOrg& o, const PathIds& earlier) {
         return o.owner_call("GET", "/folders/" + earlier.at("folderId"))["pieces"][0]["id"];
       }},
      {"files/{fileId}",
       [](const SweepOrg& o, const PathIds& earlier) {
         // Relies on folder_with_file having deposited one PDF on the first piece; a folder opened
         // by other means would have no file to take.
         return o.owner_call("GET", "/folders/" + earlier.at("folderId"))["pieces"][0]["files"][0]["id"];
       }},
      {"documents/{documentId}",
       [](const SweepOrg& o, const PathIds&) {
         // A PDF body cannot go through owner_call, so the status is checked here and the id taken
         // from the answer.
         const auto a = o.send("POST", "/documents", document_import(), o.owner());
         if (a.status != 200) throw std::runtime_error("import answered " + std::to_string(a.status) + " " + a.bytes);
         return a.json()["id"];
       }},
      {"invoices/{id}", [](const SweepOrg& o, const PathIds&) { return issued_invoice(o); }},
      // Assigned to the organisation's field worker, so that its routes reach it too.
      {"missions/{id}",
       [](const SweepOrg& o, const PathIds&) {
         auto body = mission_body();
         body["assignees"] = {field_worker_id(o)};
         return o.owner_call("POST", "/missions", body)["id"];
       }},
      {"reports/{reportId}",
       [](const SweepOrg& o, const PathIds& earlier) {
         // A report's id is chosen by the sender and the 204 answer has no body, so the upload is
         // kept and the id read back from its header.
         const auto upload = report_upload(true);
         const auto a = o.send("POST", "/missions/" + earlier.at("id") + "/reports", upload, o.field_worker());
         if (a.status != 204) throw std::runtime_error("report answered " + std::to_string(a.status) + " " + a.bytes);
         return upload.headers.find("x-report-id")->second;
       }},
      {"suggestions/{suggestionId}",
       [](const SweepOrg& o, const PathIds& earlier) {
         // The transcript has to be in place before the voice note is uploaded, as the suggestion
         // read below is drawn from that note. The upload is sent as the field worker, the
         // transcript as the owner.
         o.owner_call("POST", "/_test/assistant/transcripts", {{"text", "Le chantier est terminé."}});
         const auto a =
             o.send("POST", "/missions/" + earlier.at("id") + "/reports", report_upload(true), o.field_worker());
         if (a.status != 204) throw std::runtime_error("report answered " + std::to_string(a.status) + " " + a.bytes);
         return o.owner_call("GET", "/missions/" + earlier.at("id") + "/reports")[0]["suggestion"]["id"];
       }},
      {"calendars/{id}",
       [](const SweepOrg& o, const PathIds&) {
         // The address is new each time, so a calendar is really added, and its id is then read
         // from the last row of the list.
         o.owner_call("POST", "/planning/calendars", calendar_body());
         return o.owner_call("GET", "/planning/calendars").back()["id"];
       }},
      {"receipts/{receiptId}",
       [](const SweepOrg& o, const PathIds&) {
         o.owner_call("POST", "/micro/receipts", receipt_body());
         return o.owner_call("GET", "/micro/receipts")["rows"].back()["id"].get<std::string>();
       }},
      {"received-invoices/{id}", [](const SweepOrg& o, const PathIds&) { return received_invoice(o); }},
      // A request with a confirmed e-mail and a reply waiting for approval.
      {"requests/{id}",
       [](const SweepOrg& o, const PathIds&) {
         const std::string id =
             o.owner_call("POST", "/requests/paste", {{"text", "De : Léa <lea@exemple.fr>\n2 tuiles"}})["id"];
         o.owner_call("PUT", "/requests/" + id + "/contact", {{"name", "Léa"}, {"email", "lea@exemple.fr"}});
         o.owner_call("POST", "/requests/" + id + "/reply",
                      {{"subject", "Votre demande"}, {"text", "Bonjour."}, {"slotStartsAt", nullptr}});
         return id;
       }},
      {"imports/{id}",
       [](const SweepOrg& o, const PathIds&) {
         // Called for its import alone; the operation's id is dropped and the import's id read
         // from the first row of the list.
         bank_line(o);
         return o.owner_call("GET", "/bank/imports")[0]["id"];
       }},
      {"lines/{id}", [](const SweepOrg& o, const PathIds&) { return bank_line(o); }},
      {"matches/{matchId}",
       [](const SweepOrg& o, const PathIds&) {
         // IGNOREE closes the operation without pointing to any document, so no invoice or expense
         // has to exist first.
         o.owner_call("POST", "/bank/lines/" + bank_line(o) + "/match", {{"kind", "IGNOREE"}});
         return o.owner_call("GET", "/bank/to-match")["matched"][0]["matchId"];
       }},
      {"entries/{id}", [](const SweepOrg& o, const PathIds&) { return expense_entry(o); }},
      {"{source}/{id}", [](const SweepOrg& o, const PathIds&) { return expense_entry(o); }},
      {"links/{bankLineId}",
       [](const SweepOrg& o, const PathIds&) {
         // The body is kept because a link is addressed by its bank operation, whose id was made
         // while building it; building the body again would give another operation.
         const auto body = expense_link_body(o);
         o.owner_call("POST", "/expenses/links", body);
         return body["bankLineId"];
       }},
      {"payments/{paymentId}",
       [](const SweepOrg& o, const PathIds& earlier) {
         // The invoice comes from the id made earlier in the path, and the answer lists its
         // payments, of which the last is taken.
         const auto paid = o.owner_call("POST", "/invoices/" + earlier.at("id") + "/payments", payment_body());
         return paid["payments"].back()["id"].get<std::string>();
       }},
  };
  return makers;
}

// Parameters that are a number or a word, with no record to create. SAISIE must agree with the
// "{source}/{id}" maker, which returns the id of an entry made by hand.
const std::map<std::string, std::string>& plain_path_values() {
  static const std::map<std::string, std::string> values = {{"versions/{seq}", "0"}, {"expenses/{source}", "SAISIE"}};
  return values;
}

// Keys are the method, a space and the path template with its parameters left in braces; entries
// for GET supply a query. A maker receives the organisation but not the ids put into the path, so
// bodies that quote a document's stamp, total or hash use well-formed constants that are not read
// from that document.
const std::map<std::string, OutgoingMaker>& outgoing_by_route() {
  static const std::map<std::string, OutgoingMaker> bodies = {
      {"POST /team/field-users", fixed({{"displayName", "Hugo"}})},
      {"POST /actions/{actionId}/approve", fixed({{"payloadSha256", std::string(64, 'a')}})},
      {"GET /requests", [](const SweepOrg&) { return Outgoing{"?etat=actives"}; }},
      {"POST /requests/paste", fixed({{"text", "Bonjour, 3 tuiles svp"}})},
      {"PUT /requests/{id}/contact", fixed({{"name", "Léa"}, {"email", "lea@exemple.fr"}})},
      {"PUT /requests/inbound/senders", fixed({{"senders", {"pro@exemple.fr"}}})},
      {"POST /requests/{id}/reply",
       fixed({{"subject", "Votre demande"}, {"text", "Bonjour."}, {"slotStartsAt", nullptr}})},
      // The reply of the request just made, the latest waiting for approval.
      {"POST /requests/{id}/reply/next",
       [](const SweepOrg& o) {
         // The path's request id is not available here, so the reply is found by scanning the
         // waiting actions from the end and skipping other kinds, such as e-mails. It needs the
         // "requests/{id}" maker to have run just before.
         const json waiting = o.owner_call("GET", "/actions")["toApprove"];
         for (auto a = waiting.rbegin(); a != waiting.rend(); ++a)
           if ((*a)["kind"] == "REQUEST_REPLY") return Outgoing::of({{"actionId", (*a)["id"]}});
         throw std::runtime_error("no reply waiting");
       }},
      {"PUT /actions/{actionId}", fixed({{"subject", "Votre devis"}, {"text", "Bonjour."}})},
      {"POST /clients", [](const SweepOrg&) { return Outgoing::of(client_body()); }},
      {"PUT /clients/{id}", [](const SweepOrg&) { return Outgoing::of(client_body()); }},
      {"POST /catalog", [](const SweepOrg&) { return Outgoing::of(item_body()); }},
      {"PUT /catalog/{id}", [](const SweepOrg&) { return Outgoing::of(item_body()); }},
      {"POST /catalog/{id}/reception", fixed({{"quantity", "2"}})},
      {"POST /catalog/{id}/recount", fixed({{"counted", "5"}})},
      {"GET /company/lookup", [](const SweepOrg&) { return Outgoing{"?siret=81234567800013"}; }},
      {"PUT /company/identity", fixed({{"siret", "73282932000074"},
                                       {"legalName", "Atelier témoin"},
                                       {"addressLine1", "1 place Ronde"},
                                       {"addressLine2", nullptr},
                                       {"postalCode", "69003"},
                                       {"city", "Lyon"},
                                       {"legalFormCode", "1000"},
                                       {"nafCode", nullptr},
                                       {"nafNomenclature", nullptr},
                                       {"source", "MANUAL"}})},
      {"PUT /company/trade-pack", fixed({{"tradePack", "CHANTIER"}})},
      {"PUT /company/accountant", fixed({{"hasAccountant", false}})},
      {"PUT /company/memory", fixed({{"offers", {{{"label", "Pose de parquet"}, {"usualPriceCents", 4500}}}},
                                     {"workDays", {"MON", "TUE"}},
                                     {"workHours", {{"start", "08:00"}, {"end", "17:30"}}},
                                     {"clientAddress", "VOUS"},
                                     {"tone", nullptr}})},
      {"POST /company/memory/proposal",
       [](const SweepOrg&) {
         // The shortest text that still opens and closes like a PDF; it has no page, unlike
         // one_page_pdf().
         return Outgoing{"", "%PDF-1.4\n1 0 obj\n<< >>\nendobj\n%%EOF\n", "application/pdf"};
       }},
      {"POST /company/tax-settings/preview", fixed(kMicroAnswers)},
      {"POST /company/tax-settings",
       [](const SweepOrg& o) {
         // The rates sent are those the server has just returned for the same answers, so the body
         // follows the rates in force without naming any figure here.
         const auto preview = o.owner_call("POST", "/company/tax-settings/preview", kMicroAnswers);
         return Outgoing::of({{"answers", kMicroAnswers}, {"rates", preview["rates"]}});
       }},
      {"PUT /company/signature", fixed({{"imagePngBase64", kSignaturePng}, {"source", "DRAWN"}})},
      {"POST /quotes", [](const SweepOrg&) { return Outgoing::of(quote_draft_body(nullptr)); }},
      {"PUT /quotes/{id}",
       [](const SweepOrg&) {
         // Reuses the creation body and removes localDraftId, which belongs to creation; an update
         // names its quote in the path.
         auto body = quote_draft_body(nullptr);
         body.erase("localDraftId");
         return Outgoing::of(body);
       }},
      {"POST /quotes/{id}/sign", fixed({{"updatedAt", "2026-12-21T08:00:00.000Z"}, {"totalTtcCents", 1200}})},
      {"POST /quotes/{id}/email", fixed(email_request())},
      {"PUT /quote-settings", as_read("/quote-settings")},
      {"PUT /invoice-settings", as_read("/invoice-settings", {"proposedVatNumber", "counterStartOpen", "counterYear"})},
      {"POST /invoice-settings/counter-start", fixed({{"lastNumber", 41}})},
      {"POST /piece-lists", [](const SweepOrg&) { return Outgoing::of(piece_list_body()); }},
      {"PUT /piece-lists/{listId}", [](const SweepOrg&) { return Outgoing::of(piece_list_body()); }},
      {"POST /folders", [](const SweepOrg& o) { return Outgoing::of(open_folder_body(o)); }},
      {"POST /folders/{folderId}/pieces", fixed(piece_template_body("Photo avant travaux"))},
      {"POST /folders/{folderId}/pieces/{pieceId}/decision",
       fixed({{"decision", "REFAIRE"}, {"reason", "La date ne se lit pas."}})},
      {"POST /folders/{folderId}/email", fixed({{"to", "client@exemple.fr"},
                                                {"subject", "Vos pièces"},
                                                {"text", "Bonjour,\ndéposez vos pièces ici : [lien du dossier]"},
                                                {"saveEmailOnClient", false}})},
      {"POST /documents", [](const SweepOrg&) { return document_import(); }},
      {"POST /documents/{documentId}/sign",
       fixed({{"expectedSha256", std::string(64, 'a')},
              {"baseSeq", 0},
              {"expectedLatestSeq", 0},
              {"placements", {{{"page", 1}, {"x", 0.5}, {"y", 0.5}, {"size", "NORMAL"}, {"kind", "PARAPHE"}}}}})},
      {"POST /documents/{documentId}/email", fixed({{"seq", 0},
                                                    {"expectedSha256", std::string(64, 'a')},
                                                    {"to", "client@exemple.fr"},
                                                    {"subject", "Votre contrat"},
                                                    {"text", "Bonjour,\nle voici."},
                                                    {"saveEmailOnClient", false}})},
      {"POST /invoices", fixed(invoice_draft_body(nullptr))},
      {"PUT /invoices/{id}", fixed(invoice_draft_body(nullptr))},
      {"POST /invoices/{id}/issue", fixed({{"updatedAt", "2026-12-21T08:00:00.000Z"}, {"totalTtcCents", 1000}})},
      {"POST /invoices/{id}/einvoice-check",
       fixed({{"updatedAt", "2026-12-21T08:00:00.000Z"}, {"totalTtcCents", 1000}})},
      {"POST /invoices/{id}/credit-notes", fixed({{"mode", "TOUT"}, {"backToStock", false}, {"reason", nullptr}})},
      {"PUT /planning/settings", as_read("/planning/settings")},
      {"POST /planning/calendars", [](const SweepOrg&) { return Outgoing::of(calendar_body()); }},
      {"GET /missions", [](const SweepOrg&) { return Outgoing{"?state=OPEN"}; }},
      {"GET /micro/receipts/export.pdf", book_with_a_receipt},
      {"GET /micro/receipts/export.csv", book_with_a_receipt},
      {"POST /missions", [](const SweepOrg&) { return Outgoing::of(mission_body()); }},
      {"POST /missions/{id}/reports", [](const SweepOrg&) { return report_upload(); }},
      {"POST /missions/{id}/suggestions/{suggestionId}/apply", fixed({{"action", "NOTER"}})},
      {"POST /quotes/dictation", fixed({{"text", "2 heures de pose de carrelage"}})},
      {"POST /quotes/dictation/audio",
       [](const SweepOrg& o) {
         // The transcript is handed over when the body is made, so it is waiting when the audio
         // arrives. The header counts seconds: 4 for the 4000 milliseconds of sound.
         o.owner_call("POST", "/_test/assistant/transcripts", {{"text", "3 heures de nettoyage"}});
         return Outgoing{"", ogg_opus_audio(4000), "audio/ogg", {{"x-audio-seconds", "4"}}};
       }},
      {"PUT /missions/{id}", [](const SweepOrg&) { return Outgoing::of(mission_body()); }},
      {"POST /missions/{id}/status", fixed({{"to", "COMMENCEE"}})},
      {"GET /planning/week", [](const SweepOrg&) { return Outgoing{"?start=2027-01-04"}; }},
      {"PUT /agenda/feed", fixed({{"showTitles", true}})},
      {"POST /invoices/{id}/payments", fixed(payment_body())},
      {"POST /micro/receipts", fixed(receipt_body())},
      {"POST /micro/declarations", fixed({{"periodStart", "2026-01-01"}})},
      {"PUT /settings/vat-period", fixed({{"vatPeriod", "TRIMESTRIELLE"}})},
      {"POST /bank/accounts", fixed({{"name", "Compte pro"}, {"last4", nullptr}})},
      {"POST /bank/imports/preview",
       [](const SweepOrg& o) {
         // "Date;Montant\n01/02/2026;-9,90\n" in Base64.
         return Outgoing::of(
             {{"accountId", bank_account(o)}, {"fileBase64", "RGF0ZTtNb250YW50CjAxLzAyLzIwMjY7LTksOTAK"}});
       }},
      {"POST /bank/imports",
       [](const SweepOrg& o) { return Outgoing::of(bank_import_body(bank_account(o), unique("PRLV"))); }},
      {"POST /bank/lines/{id}/match", fixed({{"kind", "IGNOREE"}})},
      {"GET /expenses", [](const SweepOrg&) { return Outgoing{"?from=2026-02-01&to=2026-02-28"}; }},
      {"GET /analytics/export-frais.csv", [](const SweepOrg&) { return Outgoing{"?from=2026-02-01&to=2026-02-28"}; }},
      {"POST /expenses/entries", [](const SweepOrg&) { return Outgoing::of(expense_entry_body()); }},
      {"PUT /expenses/{source}/{id}/classification", fixed({{"category", "VEHICULE"},
                                                            {"notReason", nullptr},
                                                            {"vat", nullptr},
                                                            {"amounts", nullptr},
                                                            {"suggestedBy", "AUCUN"}})},
      {"POST /expenses/links", [](const SweepOrg& o) { return Outgoing::of(expense_link_body(o)); }},
      {"POST /invoices/{id}/email", fixed(email_request())},
      {"PUT /invoices/{id}/reminders", fixed({{"stopped", true}})},
      {"POST /received-invoices/{id}/status", fixed({{"kind", "VALIDEE"}})},
  };
  return bodies;
}

// Routes tried without a session. Each entry holds the request to send, the status it must get
// and, for the planning feed alone, a function giving a real path in place of the template.
const std::map<std::string, PublicRoute>& public_routes() {
  static const std::map<std::string, PublicRoute> routes = {
      // Signing up again with an address in use opens nothing and says nothing.
      {"POST /auth/signup",
       {[](const SweepOrg& o) {
          return Outgoing::of({{"organizationName", "Doublon"}, {"displayName", "Eve"}, {"email", o.email()}});
        },
        204}},
      {"POST /auth/login/request",
       {[](const SweepOrg& o) {
          return Outgoing::of({{"email", o.email()}});
        },
        204}},
      // Six digits that cannot be the code last mailed.
      {"POST /auth/login/verify",
       {[](const SweepOrg& o) {
          // Needs a code already mailed to this address; in the map's key order,
          // /auth/login/request comes before this route. The address is encoded because it goes
          // into a query string.
          const auto mail =
              o.send("GET", "/_test/mail/last", {"?to=" + httplib::detail::encode_query_param(o.email())}, "").json();
          std::smatch code;
          const std::string text = mail.value("text", "");
          // The word boundaries accept six digits standing alone and not six taken from a longer
          // number.
          if (!std::regex_search(text, code, std::regex(R"(\b\d{6}\b)"))) throw std::runtime_error("no code mailed");
          std::string wrong = code.str();
          // Moves the first digit up by one, with 9 going to 0, so the result keeps six digits and
          // always differs from the mailed code: 123456 becomes 223456 and 904512 becomes 004512.
          wrong[0] = char('0' + (wrong[0] - '0' + 1) % 10);
          return Outgoing::of({{"email", o.email()}, {"code", wrong}});
        },
        401}},
      {"POST /auth/pair",
       {[](const SweepOrg&) {
          return Outgoing::of({{"code", "AAAAAAAA"}});
        },
        401}},
      // The published planning, at the address the owner was given.
      {"GET /agenda/{token}.ics",
       {[](const SweepOrg&) { return Outgoing{}; }, 200,
        [](const SweepOrg& o) {
          const std::string url = o.owner_call("GET", "/agenda/feed")["url"];
          // send adds the host and port itself, so only the part from "/agenda/" on is kept. An
          // address without it makes substr throw, as find then returns npos.
          return url.substr(url.find("/agenda/"));
        }}},
      // A deposit page is reached by its link's token alone: an address that is no link shows nothing.
      {"GET /depot/{token}", {[](const SweepOrg&) { return Outgoing{}; }, 404}},
      {"POST /depot/{token}/pieces/{pieceId}", {[](const SweepOrg&) { return Outgoing{}; }, 404}},
      {"GET /public/style.css", {[](const SweepOrg&) { return Outgoing{}; }, 200}},
      // The platform's activation page is reached by its token alone.
      {"GET /plateforme/activation/{token}", {[](const SweepOrg&) { return Outgoing{}; }, 404}},
      {"POST /plateforme/activation/{token}/confirmer", {[](const SweepOrg&) { return Outgoing{}; }, 404}},
      {"POST /plateforme/activation/{token}/ailleurs", {[](const SweepOrg&) { return Outgoing{}; }, 404}},
      // The request page likewise: only its link's token leads to an organisation.
      {"GET /demande/{token}", {[](const SweepOrg&) { return Outgoing{}; }, 404}},
      {"POST /demande/{token}", {[](const SweepOrg&) { return Outgoing{}; }, 404}},
  };
  return routes;
}

// Maps each route open to a field worker to the access it asks for: ANY_SESSION also admits the
// owner, FIELD_WORKER stands for the worker's own routes. Sending a mission report is one of
// these, which is why the report makers use the field worker's token.
const std::map<std::string, std::string>& field_worker_routes() {
  static const std::map<std::string, std::string> routes = {
      {"POST /auth/logout", "ANY_SESSION"},
      {"GET /me", "ANY_SESSION"},
      {"GET /catalog", "ANY_SESSION"},
      {"GET /catalog/vat-categories", "ANY_SESSION"},
      {"GET /field/missions", "FIELD_WORKER"},
      {"GET /field/missions/{id}", "FIELD_WORKER"},
      {"POST /missions/{id}/reports", "FIELD_WORKER"},
  };
  return routes;
}

// Logging out ends the session whose token is sent, so these routes need a token from
// new_owner_session or new_field_session; using the stored ones would make the organisation's
// later calls fail.
const std::set<std::string>& session_ending_routes() {
  static const std::set<std::string> routes = {"POST /auth/logout"};
  return routes;
}

// Sends the same bodies as the sweep does, so the setup and the route table cannot drift apart.
// Each maker runs inside the loop, so the tax preview is requested after the identity has been
// saved.
void complete_company_setup(const SweepOrg& org) {
  for (const char* route : {"PUT /company/identity", "POST /company/tax-settings", "PUT /company/signature"}) {
    const std::string key = route;
    // Splits the key into its two halves: "PUT /company/identity" gives "PUT" and
    // "/company/identity". This works only for routes without parameters, as the path is sent
    // exactly as written.
    const auto space = key.find(' ');
    const auto out = outgoing_by_route().at(key)(org);
    const auto a = org.send(key.substr(0, space), key.substr(space + 1), out, org.owner());
    if (a.status != 204) throw std::runtime_error(key + " answered " + std::to_string(a.status) + " " + a.bytes);
  }
}

// A null client_id gives a draft with no client yet, which the route table uses; signed_quote
// passes a real one. localDraftId is new on each call, so the result must not be stored and sent
// twice as two drafts.
json quote_draft_body(const json& client_id) {
  return {{"clientId", client_id},
          {"site", nullptr},
          {"note", nullptr},
          {"validityDays", 30},
          {"depositBp", nullptr},
          {"lines",
           {{{"catalogItemId", nullptr},
             {"label", "Pose"},
             {"unit", "HEURE"},
             {"qtyMilli", 1000},
             {"unitPriceCents", 1000},
             {"vatCategory", "NORMAL"}}}},
          {"editedAt", "2026-12-21T08:00:00.000Z"},
          {"baseEditedAt", nullptr},
          {"localDraftId", unique_uuid()}};
}

// The name comes from the caller because unique() is private to this file, while this body can be
// used from others. Callers that need distinct clients must vary it themselves.
json invoiced_client_body(const std::string& name) {
  return {{"name", name},
          {"addressLine1", "2 rue Basse"},
          {"postalCode", "69001"},
          {"city", "Lyon"},
          {"kind", "PARTICULIER"}};
}

// Holds no generated value, unlike the quote's body, so the route table can build it once with
// fixed(). Its line also states a nature, which the quote's line does not have. A quantity of 1000
// thousandths at 1000 cents makes 1000 cents before VAT.
json invoice_draft_body(const json& client_id) {
  return {{"clientId", client_id},
          {"site", nullptr},
          {"operationDate", nullptr},
          {"purchaseOrder", nullptr},
          {"paymentDays", 30},
          {"note", nullptr},
          {"lines",
           {{{"catalogItemId", nullptr},
             {"label", "Pose"},
             {"unit", "HEURE"},
             {"qtyMilli", 1000},
             {"unitPriceCents", 1000},
             {"vatCategory", "NORMAL"},
             {"nature", "SERVICE"}}}}};
}

}  // namespace pelmar::testing
