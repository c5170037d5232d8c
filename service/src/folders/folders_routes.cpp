/*
 * Binds the HTTP addresses of piece lists, folders, their files and the deposit link to calls on
 * one shared Folders object. A handler takes the organization from the caller's session, never
 * from the address or body, reads and checks its input, makes one Folders call and wraps the
 * result as JSON, as a file or as an empty 204. Input is read before that call, so a refused
 * request changes nothing. Failures are thrown and left for Api::serve to turn into a status. A
 * second function adds hooks that let tests flip the folder switches and run due work on demand.
 */
#include "folders/folders_routes.h"

#include "common/failure.h"
#include "common/file_names.h"
#include "common/value_rules.h"
#include "folders/deposit_page.h"
#include "http/body.h"

namespace pelmar {

namespace {
// Call::json_body turns a missing body into `{}`, so sending no body and sending `{}` are the same
// here, while an array or unreadable JSON already throws there.
void expect_empty(Call& call) {
  auto body = call.json_body();
  Fields(body, {}).done();
}

// `archived=0` or `archived=1` (0 when absent).
bool archived_param(const Call& call) {
  // An absent parameter reads as an empty string, so `archived=` also means 0. Other spellings,
  // such as `true`, are refused rather than taken as 0.
  const auto value = call.request().get_param_value("archived");
  if (value.empty() || value == "0") return false;
  if (value == "1") return true;
  throw invalid_field("archived", "valeur inconnue");
}

// Presence is tested apart from the value: an absent filter gives nullopt, but `clientId=` is
// present and goes through the UUID check instead of counting as no filter.
std::optional<std::string> id_param(const Call& call, const char* name) {
  if (!call.request().has_param(name)) return std::nullopt;
  const auto value = call.request().get_param_value(name);
  if (!is_uuid(value)) throw invalid_field(name, "identifiant invalide");
  return value;
}

// Takes the file by value so its bytes can be moved into the reply instead of copied. Only the
// bytes are moved from, which leaves the name usable for the header.
Reply download(StoredFile file) {
  Reply r = Reply::file(std::move(file.bytes), file.media_type);
  r.headers.emplace_back("Content-Disposition", attachment_disposition(file.name));
  return r;
}
}  // namespace

// Each handler captures its own copy of the shared pointer, so the Folders object lives at least
// as long as the routes. A name given to call.param must match one in braces in the path,
// otherwise it throws std::logic_error and the caller gets a 500.
void add_folder_routes(Api& api, std::shared_ptr<Folders> folders) {
  // ---- piece lists ----
  api.add("GET", "/piece-lists", Access::Owner,
          [folders](Call& call) { return Reply::json(folders->piece_lists(call.organization_id())); });
  api.add("POST", "/piece-lists", Access::Owner, [folders](Call& call) {
    return Reply::json(folders->create_piece_list(call.organization_id(), read_piece_list_body(call.json_body())));
  });
  api.add("PUT", "/piece-lists/{listId}", Access::Owner, [folders](Call& call) {
    folders->update_piece_list(call.organization_id(), call.param("listId"), read_piece_list_body(call.json_body()));
    return Reply::no_content();
  });
  api.add("POST", "/piece-lists/{listId}/archive", Access::Owner, [folders](Call& call) {
    // Comes before the change, so a request with an unexpected body is refused with the list still
    // as it was. The other actions without input keep this order.
    expect_empty(call);
    folders->archive_piece_list(call.organization_id(), call.param("listId"));
    return Reply::no_content();
  });

  // ---- folders ----
  api.add("GET", "/folders", Access::Owner, [folders](Call& call) {
    // Both filters and the archived flag are checked while the arguments are built, so list only
    // runs with well-formed values.
    return Reply::json(folders->list(call.organization_id(), archived_param(call), id_param(call, "clientId"),
                                     id_param(call, "missionId")));
  });
  api.add("GET", "/folders/{folderId}", Access::Owner,
          [folders](Call& call) { return Reply::json(folders->get(call.organization_id(), call.param("folderId"))); });
  api.add("POST", "/folders", Access::Owner, [folders](Call& call) {
    return Reply::json(folders->open(call.organization_id(), read_open_folder_body(call.json_body())));
  });
  api.add("POST", "/folders/{folderId}/pieces", Access::Owner, [folders](Call& call) {
    folders->add_piece(call.organization_id(), call.param("folderId"), read_piece_template(call.json_body()));
    return Reply::no_content();
  });
  api.add("POST", "/folders/{folderId}/pieces/{pieceId}/remove", Access::Owner, [folders](Call& call) {
    expect_empty(call);
    folders->remove_piece(call.organization_id(), call.param("folderId"), call.param("pieceId"));
    return Reply::no_content();
  });
  api.add("POST", "/folders/{folderId}/pieces/{pieceId}/decision", Access::Owner, [folders](Call& call) {
    folders->decide(call.organization_id(), call.param("folderId"), call.param("pieceId"),
                    read_decision_body(call.json_body()));
    return Reply::no_content();
  });
  api.add("POST", "/folders/{folderId}/archive", Access::Owner, [folders](Call& call) {
    expect_empty(call);
    folders->archive(call.organization_id(), call.param("folderId"));
    return Reply::no_content();
  });

  // ---- files ----
  api.add("GET", "/folders/{folderId}/files/{fileId}", Access::Owner, [folders](Call& call) {
    return download(folders->file(call.organization_id(), call.param("folderId"), call.param("fileId")));
  });
  api.add("GET", "/folders/{folderId}/zip", Access::Owner, [folders](Call& call) {
    // Not const, so that the archive's bytes can be moved into the reply below.
    auto archive = folders->zip(call.organization_id(), call.param("folderId"));
    Reply r = Reply::file(std::move(archive.bytes), "application/zip");
    r.headers.emplace_back("Content-Disposition", attachment_disposition(archive.name));
    return r;
  });
  api.add("POST", "/folders/{folderId}/files/{fileId}/sign", Access::Owner, [folders](Call& call) {
    expect_empty(call);
    return Reply::json(folders->sign_file(call.organization_id(), call.param("folderId"), call.param("fileId")));
  });
  api.add("POST", "/folders/{folderId}/files/{fileId}/recheck", Access::Owner, [folders](Call& call) {
    expect_empty(call);
    folders->recheck(call.organization_id(), call.param("folderId"), call.param("fileId"));
    return Reply::no_content();
  });
  api.add("POST", "/folders/{folderId}/files/{fileId}/erase", Access::Owner, [folders](Call& call) {
    expect_empty(call);
    folders->erase(call.organization_id(), call.param("folderId"), call.param("fileId"));
    return Reply::no_content();
  });

  // ---- the deposit link ----
  api.add("POST", "/folders/{folderId}/link", Access::Owner, [folders](Call& call) {
    expect_empty(call);
    folders->new_link(call.organization_id(), call.param("folderId"));
    return Reply::no_content();
  });
  api.add("POST", "/folders/{folderId}/link/revoke", Access::Owner, [folders](Call& call) {
    expect_empty(call);
    folders->cut_link(call.organization_id(), call.param("folderId"));
    return Reply::no_content();
  });
  api.add("GET", "/folders/{folderId}/link", Access::Owner,
          [folders](Call& call) { return Reply::json(folders->link(call.organization_id(), call.param("folderId"))); });
  api.add("GET", "/folders/{folderId}/email-draft", Access::Owner, [folders](Call& call) {
    return Reply::json(folders->email_draft(call.organization_id(), call.param("folderId")));
  });
  api.add("POST", "/folders/{folderId}/email", Access::Owner, [folders](Call& call) {
    return Reply::json(folders->prepare_email(call.organization_id(), call.param("folderId"),
                                              read_depot_email_body(call.json_body())));
  });

  // The deposit page works on the same Folders object as the owner's routes above.
  add_deposit_page_routes(api, folders);
}

void add_folder_test_hooks(Api& api, std::shared_ptr<Folders> folders, std::function<void()> also_run) {
  // `{opinions?, scanner?}`: false switches the assistant (opinions end ECHEC) or the scanner (deposits answer 503)
  // off.
  api.add("POST", "/_test/folders/switches", Access::Public, [folders](Call& call) {
    auto body = call.json_body();
    Fields f(body, {"opinions", "scanner"});
    // Each value is optional: a switch left out of the body stays as it is.
    const auto opinions = f.boolean("opinions");
    const auto scanner = f.boolean("scanner");
    // Runs before either switch is written, so a body refused here leaves both untouched.
    f.done();
    // Tests whether the field was sent, not its value. From the defaults, `{"scanner": false}`
    // skips this line, turns the scanner off and answers opinions true, scanner false.
    if (opinions) folders->switches().opinions = *opinions;
    if (scanner) folders->switches().scanner = *scanner;
    return Reply::json(
        {{"opinions", folders->switches().opinions.load()}, {"scanner", folders->switches().scanner.load()}});
  });
  // What the service does by itself (opinions, reminders, erasures), done now, for tests that move the clock.
  api.add("POST", "/_test/folders/run", Access::Public, [folders, also_run = std::move(also_run)](Call&) {
    // Runs within the request, so the 204 tells the test that the work has been gone through. If
    // run_due throws, also_run is skipped; an empty also_run is allowed.
    folders->run_due();
    if (also_run) also_run();
    return Reply::no_content();
  });
}

}  // namespace pelmar
