/*
 * Serves documents over HTTP: each handler turns the request's headers, path, query or JSON body
 * into typed values, makes one call on the shared Documents object with the caller's organization
 * id, and wraps the outcome in a Reply. The helpers throw before that call, so input they refuse
 * does not reach Documents. All the routes ask for Access::Owner, and only the import takes a raw
 * body, bounded by kMaxBytes.
 */
#include "documents/documents_routes.h"

#include "common/failure.h"
#include "common/file_names.h"
#include "common/text_rules.h"
#include "http/body.h"

namespace pelmar {

namespace {
void expect_empty(Call& call) {
  auto body = call.json_body();
  Fields(body, {}).done();
}

// An absent header gives nullopt and one sent empty gives an empty string, so the reader of the
// import headers can tell them apart.
std::optional<std::string> header(const Call& call, const char* name) {
  if (!call.request().has_header(name)) return std::nullopt;
  return call.request().get_header_value(name);
}

// Parameters and letter case do not count: "Application/PDF ; v=1" is cut at the semicolon, loses
// its trailing space and matches once lowercased. Without a semicolon, find gives npos and the
// whole value is kept.
bool is_pdf_type(const std::string& content_type) {
  auto base = content_type.substr(0, content_type.find(';'));
  while (!base.empty() && base.back() == ' ') base.pop_back();
  for (auto& c : base) c = char(std::tolower(static_cast<unsigned char>(c)));
  return base == "application/pdf";
}

// `?archived=0` or `1`; the search trimmed, at most 100 characters.
std::pair<bool, std::string> list_params(const Call& call) {
  const auto archived = call.request().get_param_value("archived");
  // An empty value passes too and reads as not archived, like 0.
  if (!archived.empty() && archived != "0" && archived != "1") throw invalid_field("archived", "valeur inconnue");
  std::string search;
  if (call.request().has_param("q")) {
    const auto check =
        check_text(call.request().get_param_value("q"), {TextVariant::WideLine, 1, kDocumentSearchMax, false});
    if (!check.ok()) throw invalid_field("q", check.error);
    search = check.value.value_or("");
  }
  return {archived == "1", search};
}

// A seq that is not one to four digits is answered as a version that cannot be found, not as an
// invalid field. The length bound also keeps stoll within range; "0012" gives 12.
std::int64_t seq_param(const Call& call) {
  const auto text = call.param("seq");
  if (text.empty() || text.size() > 4 || text.find_first_not_of("0123456789") != std::string::npos)
    throw not_found("VERSION_INTROUVABLE");
  return std::stoll(text);
}
}  // namespace

void add_document_routes(Api& api, std::shared_ptr<Documents> documents) {
  // The body is the file itself, within the import's limit, announced on the headers.
  api.add(
      "POST", "/documents", Access::Owner,
      [documents](Call& call) {
        // Read before the content type is tested, so a refused header is reported ahead of
        // PAS_UN_PDF.
        const auto headers = read_import_headers(header(call, "x-document-title"), header(call, "x-client-id"));
        if (!is_pdf_type(call.request().get_header_value("Content-Type")))
          throw Failure(FailureKind::UnsupportedType, "PAS_UN_PDF");
        return Reply::json(documents->import(call.organization_id(), headers, call.request().body));
      },
      raw_body(document_limits::kMaxBytes));
  api.add("GET", "/documents", Access::Owner, [documents](Call& call) {
    const auto [archived, search] = list_params(call);
    return Reply::json(documents->list(call.organization_id(), archived, search));
  });
  api.add("GET", "/documents/{documentId}", Access::Owner, [documents](Call& call) {
    return Reply::json(documents->get(call.organization_id(), call.param("documentId")));
  });
  api.add("GET", "/documents/{documentId}/versions/{seq}/file", Access::Owner, [documents](Call& call) {
    auto file = documents->version_file(call.organization_id(), call.param("documentId"), seq_param(call));
    Reply r = Reply::file(std::move(file.bytes), "application/pdf");
    // Only the bytes were moved out of the file, so its name is still there for the header.
    r.headers.emplace_back("Content-Disposition", attachment_disposition(file.name));
    return r;
  });
  api.add("POST", "/documents/{documentId}/sign", Access::Owner, [documents](Call& call) {
    return Reply::json(
        documents->sign(call.organization_id(), call.param("documentId"), read_sign_body(call.json_body())));
  });
  api.add("POST", "/documents/{documentId}/archive", Access::Owner, [documents](Call& call) {
    // Comes before the archiving, so that a body it refuses leaves the document as it was.
    expect_empty(call);
    documents->archive(call.organization_id(), call.param("documentId"));
    return Reply::no_content();
  });
  api.add("GET", "/documents/{documentId}/email-draft", Access::Owner, [documents](Call& call) {
    return Reply::json(documents->email_draft(call.organization_id(), call.param("documentId")));
  });
  api.add("POST", "/documents/{documentId}/email", Access::Owner, [documents](Call& call) {
    return Reply::json(documents->prepare_email(call.organization_id(), call.param("documentId"),
                                                read_document_email_body(call.json_body())));
  });
}

}  // namespace pelmar
