/*
 * Serves the page behind a folder's link and takes the files sent on it. Both routes resolve the
 * token through live_folder inside a write transaction, because an unknown token has to be counted
 * there. show then renders the pieces still open. deposit checks the request and the file in
 * stages, has the file scanned between transactions, and checks folder, piece and room again as it
 * records the row. Refusals travel as Failure values, and refusal_page puts them into words for
 * the browser.
 */
#include "folders/deposit_page.h"

#include <chrono>
#include <variant>

#include "common/failure.h"
#include "common/ids.h"
#include "common/json_text.h"
#include "company/company_records.h"
#include "files/file_helper.h"
#include "files/file_store.h"
#include "files/file_types.h"
#include "folders/folder_limits.h"
#include "folders/folder_links.h"
#include "folders/folder_rows.h"
#include "folders/folders.h"
#include "http/attempts.h"
#include "public/public_page.h"

namespace pelmar {

namespace {
using nlohmann::json;
using namespace folder_limits;
using namespace std::chrono_literals;

// Whole-file bodies are read up to the largest file a piece takes, plus the form around it.
constexpr size_t kDepositBody = kPdfMaxBytes + 64 * 1024;

// Addresses that are no link cost their caller, so that tokens cannot be tried by the thousand.
const AttemptCap kUnknownLinks("deposit unknown link", 30, 15min);
// Counted by link whoever the caller is, and before the file is looked at, so a file refused for
// its type or size still uses up one of the day's deposits.
const AttemptCap kDepositsPerLink("deposits per link", kDepositsPerLinkPerDay, 24h);

// The sizes in this text are plain words: they have to be edited along with kPhotoMaxBytes and
// kPdfMaxBytes, as do those in refusal_words.
constexpr const char* kPage = R"html(<!doctype html>
<html lang="fr">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<title>{{title}} — {{company}}</title>
<link rel="stylesheet" href="{{stylesheet}}">
</head>
<body>
<main>
<p class="company">{{company}} · SIRET {{siret}}</p>
<h1>{{title}}</h1>
{{#hasPieces}}<p>Déposez ci-dessous les pièces demandées : une photo (JPEG ou PNG, 3 Mo au plus) ou un PDF (10 Mo au plus), un fichier à la fois.</p>{{/hasPieces}}
{{^hasPieces}}<p class="notice ok">Merci : toutes les pièces demandées sont reçues.</p>{{/hasPieces}}
{{#pieces}}
<section class="piece">
<h2>{{label}}</h2>
<p class="status {{tone}}">{{statusText}}{{#received}} · {{received}}{{/received}}</p>
{{#instructions}}<p class="instructions">{{instructions}}</p>{{/instructions}}
{{#redoReason}}<p class="reason">À refaire : {{redoReason}}</p>{{/redoReason}}
<form method="post" action="{{action}}" enctype="multipart/form-data">
<label for="fichier-{{id}}">{{formatText}}</label>
<input id="fichier-{{id}}" type="file" name="file" accept="{{accept}}" required>
<button type="submit">Envoyer</button>
</form>
</section>
{{/pieces}}
<p class="help">Vos fichiers ne sont vus que par {{company}}.</p>
</main>
</body>
</html>
)html";

struct Words {
  const char* heading;
  const char* message;
};

// The conflicts share one status, so they are told apart by code; the other refusals go by status
// alone. A pair matched by no test falls to the general message at the end. The number of files
// quoted for TROP_DE_FICHIERS is plain text and has to follow kFilesPerPiece.
Words refusal_words(int status, const std::string& code) {
  if (status == 404)
    return {"Lien plus valable",
            "Ce lien n'est plus valable. Demandez un nouveau lien à l'entreprise qui vous l'a envoyé."};
  if (code == "PIECE_ACCEPTEE") return {"Pièce déjà acceptée", "Cette pièce est déjà acceptée : rien à déposer."};
  if (code == "PIECE_RETIREE") return {"Pièce plus demandée", "Cette pièce n'est plus demandée."};
  if (code == "TROP_DE_FICHIERS") return {"Pièce complète", "Cette pièce a déjà reçu 10 fichiers."};
  if (code == "PLACE_PLEINE")
    return {"Dossier plein", "Le dossier ne peut plus recevoir de fichier : contactez l'entreprise."};
  if (status == 429) return {"Trop d'envois", "Trop d'envois sur ce lien pour aujourd'hui. Réessayez demain."};
  if (status == 415)
    return {
        "Type de fichier refusé",
        "Ce type de fichier n'est pas accepté pour cette pièce : envoyez une photo (JPEG ou PNG) ou un PDF, selon ce qui est demandé."};
  if (status == 413)
    return {"Fichier trop lourd", "Fichier trop lourd : 3 Mo au plus pour une photo, 10 Mo pour un PDF."};
  if (status == 422)
    return {
        "Fichier refusé",
        "Ce fichier n'a pas pu être accepté : il est abîmé, protégé par un mot de passe ou contient des éléments actifs. Envoyez-en une autre version."};
  if (status == 400) return {"Aucun fichier", "Choisissez un fichier avant d'envoyer."};
  if (status == 503)
    return {"Dépôt indisponible", "Le dépôt n'est pas disponible pour l'instant. Réessayez dans un moment."};
  return {"Erreur", "Une erreur est survenue. Réessayez dans un moment."};
}

std::string stylesheet(const Folders& folders) {
  return folders.services().public_address.base() + kPublicStylesheetPath;
}

RefusalPage refusal_page(std::shared_ptr<Folders> folders) {
  // The lambda holds its own shared_ptr, so the folders stay alive as long as a route can still
  // call it.
  return [folders](int status, const std::string& code) {
    const auto words = refusal_words(status, code);
    return notice_page(status, words.heading, words.message, stylesheet(*folders));
  };
}

// Any value other than PDF and PHOTO takes all three kinds. accept_attribute and format_text
// branch on the same two values and must stay in step: the attribute only guides the browser's
// file picker, while this test decides.
bool accepts(const std::string& accept, FileType type) {
  if (accept == "PDF") return type == FileType::Pdf;
  if (accept == "PHOTO") return type != FileType::Pdf;
  return true;
}

const char* accept_attribute(const std::string& accept) {
  if (accept == "PDF") return "application/pdf";
  if (accept == "PHOTO") return "image/jpeg,image/png";
  return "image/jpeg,image/png,application/pdf";
}

const char* format_text(const std::string& accept) {
  if (accept == "PDF") return "Votre fichier PDF";
  if (accept == "PHOTO") return "Votre photo";
  return "Votre photo ou votre PDF";
}

// The folder and piece a deposit goes to, read and checked inside the caller's transaction.
struct Target {
  FolderRow folder;
  FolderLink link;
  // Left empty by live_folder and filled in by deposit once the piece is known; show reads it from
  // each piece instead.
  std::string accept;
};

// Refusals found in a transaction that must still be committed (an attempt counted) are returned,
// then thrown once it is.
using Found = std::variant<Target, Failure>;

// Turns a token into its folder, or into the refusal to give. A caller over the cap is turned away
// before the lookup, even with a good token. An unknown token, a link no longer live and a folder
// that is missing or archived all give the same not_found, so the answer does not tell them apart.
// The refusal is returned because throwing it inside the transaction would undo the count just
// made.
Found live_folder(Db& db, const LinkTokens& tokens, std::string_view token, const std::string& caller, TimePoint now) {
  if (const auto wait = kUnknownLinks.wait_seconds(db, caller, now); wait > 0) return too_many(wait);
  const auto link = link_of_token(db, tokens, token);
  auto folder = link ? load_folder_row(db, link->folder_id) : std::nullopt;
  if (!link || !link->live(now) || !folder || folder->archived()) {
    // A link that was real once costs nothing: its client may well come back to it.
    if (!link) kUnknownLinks.count(db, caller, now);
    return not_found();
  }
  return Target{std::move(*folder), *link, ""};
}

std::string received_text(size_t files) {
  if (files == 0) return "";
  return files == 1 ? "1 fichier reçu" : std::to_string(files) + " fichiers reçus";
}

Reply show(Folders& folders, Call& call) {
  auto& s = folders.services();
  const auto token = call.param("token");
  const auto now = s.clock.now();
  // A write although the page only displays, since live_folder may count an attempt.
  auto found = s.store.write([&](Db& db) -> std::variant<json, Failure> {
    auto live = live_folder(db, folders.link_tokens(), token, call.remote_address(), now);
    if (auto* refusal = std::get_if<Failure>(&live)) return *refusal;
    const auto& target = std::get<Target>(live);
    const json identity = company_identity(db, target.folder.organization_id);
    const auto url = s.public_address.base() + kDepositPath + token;
    json pieces = json::array();
    for (const auto& p : target.folder.pieces) {
      // Skipping accepted pieces here is also what makes hasPieces false once none is left to
      // send, and the page then shows its thanks instead of forms.
      if (!p.live() || p.status == "ACCEPTEE") continue;
      const auto received = received_text(p.live_files());
      // Optional values are null when there is nothing to say, so that the template's sections for
      // them stay out. A redo reason is shown only while the status is A_REFAIRE, even if the row
      // still holds an older one.
      pieces.push_back({{"id", p.id},
                        {"label", p.label},
                        {"statusText", piece_status_text(p.status)},
                        {"tone", p.status == "A_DEPOSER" ? "neutral" : "pending"},
                        {"received", received.empty() ? json(nullptr) : json(received)},
                        {"instructions", p.instructions.empty() ? json(nullptr) : json(p.instructions)},
                        {"redoReason", p.status == "A_REFAIRE" && p.redo_reason ? json(*p.redo_reason) : json(nullptr)},
                        {"action", url + "/pieces/" + p.id},
                        {"accept", accept_attribute(p.accept)},
                        {"formatText", format_text(p.accept)}});
    }
    return json{{"company", text_of(identity, "legalName")},
                {"siret", text_of(identity, "siret")},
                {"title", target.folder.title},
                {"stylesheet", s.public_address.base() + kPublicStylesheetPath},
                {"hasPieces", !pieces.empty()},
                {"pieces", pieces}};
  });
  if (auto* refusal = std::get_if<Failure>(&found)) throw *refusal;
  return page_reply(200, render_page(kPage, std::get<json>(found)));
}

// What a piece can still take: its files and the quotas, checked before scanning and again when
// the file is recorded.
void check_room(Db& db, const FolderRow& folder, const FolderPieceRow& piece, std::size_t size) {
  // Only live files count towards the limit. The new size is added before each comparison with a
  // quota, so a file that fills the quota exactly still fits and one byte more is refused.
  if (piece.live_files() >= kFilesPerPiece) throw conflict("TROP_DE_FICHIERS");
  if (folder_bytes(db, folder.id) + std::int64_t(size) > kFolderQuotaBytes) throw conflict("PLACE_PLEINE");
  if (organization_folder_bytes(db, folder.organization_id) + std::int64_t(size) > kOrgQuotaBytes)
    throw conflict("PLACE_PLEINE");
}

// The piece, still asked for: 404 when it is not the folder's, 409 once accepted or removed.
const FolderPieceRow& asked_piece(const FolderRow& folder, const std::string& piece_id) {
  // The reference returned points into the folder's own pieces, so the folder must outlive it.
  const auto* piece = folder.piece(piece_id);
  if (!piece) throw not_found();
  if (piece->status == "ACCEPTEE") throw conflict("PIECE_ACCEPTEE");
  if (piece->status == "RETIREE") throw conflict("PIECE_RETIREE");
  return *piece;
}

Reply deposit(Folders& folders, Call& call) {
  auto& s = folders.services();
  const auto token = call.param("token");
  const auto piece_id = call.param("pieceId");
  const auto now = s.clock.now();

  // This first transaction commits the deposit's count whatever becomes of the file. asked_piece
  // may throw inside it: live_folder counts nothing when it succeeds, so the rollback loses
  // nothing.
  auto found = s.store.write([&](Db& db) -> Found {
    auto live = live_folder(db, folders.link_tokens(), token, call.remote_address(), now);
    if (std::holds_alternative<Failure>(live)) return live;
    auto& target = std::get<Target>(live);
    target.accept = asked_piece(target.folder, piece_id).accept;
    // The wait is read before counting, so a try refused by the cap does not add to it.
    if (const auto wait = kDepositsPerLink.wait_seconds(db, target.link.id, now); wait > 0) return too_many(wait);
    kDepositsPerLink.count(db, target.link.id, now);
    return live;
  });
  if (auto* refusal = std::get_if<Failure>(&found)) throw *refusal;
  const auto& target = std::get<Target>(found);

  const auto& req = call.request();
  const auto [first, last] = req.files.equal_range("file");
  // Exactly one non-empty part named "file" is taken. The order matters: std::next may only run
  // once the range is known not to be empty.
  if (first == last || std::next(first) != last || first->second.content.empty())
    throw invalid_field("file", "fichier attendu");
  const std::string& bytes = first->second.content;
  const auto type = file_type_of(bytes);
  if (!type || !accepts(target.accept, *type)) throw Failure(FailureKind::UnsupportedType, "TYPE_NON_ACCEPTE");
  // The body limit is sized for a PDF, so a photo too heavy for its own limit gets this far: at
  // the sizes the page quotes, 5 Mo passes as a PDF and is refused as a photo.
  if (bytes.size() > (*type == FileType::Pdf ? kPdfMaxBytes : kPhotoMaxBytes))
    throw Failure(FailureKind::TooLarge, "TROP_GROS");
  // Spares the scanner a file that has no room. The file count comes from the folder as first
  // read, while the quota sums are read afresh. The piece pointer cannot be null, since
  // asked_piece found it in this same folder.
  s.store.read([&](Db& db) { check_room(db, target.folder, *target.folder.piece(piece_id), bytes.size()); });

  if (!folders.switches().scanner) throw Failure(FailureKind::Unavailable, "INDISPONIBLE");
  // No transaction is open during the scan, so the folder can change meanwhile; the checks made
  // again below depend on that.
  const auto scanned = scan_file_apart(bytes);
  if (std::holds_alternative<HelperUnavailable>(scanned)) throw Failure(FailureKind::Unavailable, "INDISPONIBLE");
  const auto& verdict = std::get<ScanVerdict>(scanned);
  if (!verdict.clean) throw Failure(FailureKind::Unprocessable, "FICHIER_REFUSE");

  // Declared outside the try so that the handler can tell how far things went: still empty means
  // that put gave no file, and there is nothing to remove.
  std::string sha256;
  try {
    // Must live until the write below has ended, since it keeps the file from being removed before
    // its hold is counted. If the write throws, it is destroyed before the handler runs and no
    // longer stands in the way of remove_if_unheld, which spares the file if another record holds
    // the same content.
    const auto pending = folders.file_store().put(bytes);
    sha256 = pending.sha256();
    s.store.write([&](Db& db) {
      // The folder may have changed while the file was scanned: everything is checked again.
      auto live = live_folder(db, folders.link_tokens(), token, call.remote_address(), now);
      if (auto* refusal = std::get_if<Failure>(&live)) throw *refusal;
      const auto& folder = std::get<Target>(live).folder;
      const auto& piece = asked_piece(folder, piece_id);
      check_room(db, folder, piece, bytes.size());
      SQLite::Statement q(db,
                          "INSERT INTO folder_files (id, piece_id, folder_id, organization_id, seq, source, mime, "
                          "byte_size, sha256, width, height, received_at, ai_status) "
                          "VALUES (?, ?, ?, ?, ?, 'CLIENT', ?, ?, ?, ?, ?, ?, 'A_FAIRE')");
      // Each file is numbered one above the piece's highest; the folder's archive builds entry
      // names from this number, so two files of a piece must not share one.
      SQLite::bind(q, new_id(), piece.id, folder.id, folder.organization_id, piece.highest_seq() + 1,
                   media_type_of(*type), std::int64_t(bytes.size()), sha256, std::int64_t(verdict.width),
                   std::int64_t(verdict.height), to_millis(now));
      q.exec();
      // Counted in the same transaction as the row, so both are kept or neither is. A row without
      // its hold could lose its file to a later removal.
      FileStore::hold(db, sha256);
      // Moves a piece on from A_DEPOSER or A_REFAIRE. The redo reason stays in the row, but the
      // page stops showing it with this status.
      SQLite::Statement p(db, "UPDATE folder_pieces SET status = 'RECUE' WHERE id = ?");
      p.bind(1, piece.id);
      p.exec();
    });
  } catch (...) {
    if (!sha256.empty()) folders.file_store().remove_if_unheld(s.store, sha256);
    throw;
  }
  // Answering a form with a redirect means that reloading the page fetches it again rather than
  // sending the file twice.
  return see_other(s.public_address.base() + kDepositPath + token);
}
}  // namespace

// Both routes are public: the token in the path is all that opens them. Each is given the same
// refusal page, so a Failure thrown by show or deposit reaches the client as words; only the
// deposit route allows a body.
void add_deposit_page_routes(Api& api, std::shared_ptr<Folders> folders) {
  const auto refusals = refusal_page(folders);
  api.add(
      "GET", std::string(kDepositPath) + "{token}", Access::Public,
      [folders](Call& call) { return show(*folders, call); }, page_body(0, refusals));
  api.add(
      "POST", std::string(kDepositPath) + "{token}/pieces/{pieceId}", Access::Public,
      [folders](Call& call) { return deposit(*folders, call); }, page_body(kDepositBody, refusals));
}

}  // namespace pelmar
