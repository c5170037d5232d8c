/*
 * Creates, ends and looks up the deposit links of folders, kept as rows of folder_links. A new
 * link first cuts the folder's open ones, then stores its token as a hash, used to find the row
 * from an address, and as a sealed copy, opened again to rebuild that address. A folder's state is
 * read from its newest row alone, and callers pass in the time that expiry is judged against.
 */
#include "folders/folder_links.h"

#include <chrono>

#include "common/ids.h"
#include "folders/folder_limits.h"

namespace pelmar {

namespace {
// read_link reads these columns by position, so the order here and the indexes there must change
// together.
constexpr const char* kColumns = "id, folder_id, organization_id, token_sealed, created_at, expires_at, revoked_at";

FolderLink read_link(SQLite::Statement& q) {
  FolderLink l;
  l.id = q.getColumn(0).getString();
  l.folder_id = q.getColumn(1).getString();
  l.organization_id = q.getColumn(2).getString();
  const auto& sealed = q.getColumn(3);
  // Copied with its explicit length, since a blob may contain zero bytes and SQLite's pointer does
  // not outlive the row.
  l.sealed.assign(static_cast<const char*>(sealed.getBlob()), size_t(sealed.getBytes()));
  l.created_at = from_millis(q.getColumn(4).getInt64());
  l.expires_at = from_millis(q.getColumn(5).getInt64());
  if (!q.getColumn(6).isNull()) l.revoked_at = from_millis(q.getColumn(6).getInt64());
  return l;
}

// where is pasted into the SQL, so it must be fixed text with a single placeholder; the value is
// bound. It may also carry an ORDER BY, as current_link does.
std::optional<FolderLink> one(Db& db, const std::string& where, const std::string& value) {
  SQLite::Statement q(db, std::string("SELECT ") + kColumns + " FROM folder_links WHERE " + where);
  q.bind(1, value);
  if (!q.executeStep()) return std::nullopt;
  return read_link(q);
}

bool folder_archived(Db& db, const std::string& folder_id) {
  SQLite::Statement q(db, "SELECT archived_at IS NOT NULL FROM folders WHERE id = ?");
  q.bind(1, folder_id);
  // A folder that is not found counts as archived, so no address is given out for it.
  return !q.executeStep() || q.getColumn(0).getInt() != 0;
}
}  // namespace

std::optional<FolderLink> current_link(Db& db, const std::string& folder_id) {
  // rowid settles ties between links created in the same millisecond.
  return one(db, "folder_id = ? ORDER BY created_at DESC, rowid DESC LIMIT 1", folder_id);
}

LinkState link_state(Db& db, const std::string& folder_id, TimePoint now) {
  const auto link = current_link(db, folder_id);
  if (!link) return LinkState::None;
  // Tested before expiry, so a link both cut and past its time is Cut. Whether the folder is
  // archived is not looked at here.
  if (link->revoked_at) return LinkState::Cut;
  return link->live(now) ? LinkState::Live : LinkState::Expired;
}

FolderLink new_link(Db& db, const LinkTokens& tokens, const std::string& organization_id, const std::string& folder_id,
                    TimePoint now) {
  // Must precede the insert: run afterwards, it would revoke the new link as well.
  cut_links(db, folder_id, now);
  FolderLink l;
  l.id = new_id();
  l.folder_id = folder_id;
  l.organization_id = organization_id;
  // The token is issued for this id, and link_url passes the same id to open the seal, so the id
  // has to exist first.
  const auto issued = tokens.issue(l.id);
  l.sealed = issued.sealed;
  l.created_at = now;
  l.expires_at = now + std::chrono::days(folder_limits::kLinkDays);
  SQLite::Statement q(db,
                      "INSERT INTO folder_links (id, folder_id, organization_id, token_hash, token_sealed, "
                      "created_at, expires_at) VALUES (?, ?, ?, ?, ?, ?, ?)");
  q.bind(1, l.id);
  q.bind(2, folder_id);
  q.bind(3, organization_id);
  q.bind(4, issued.lookup_hash);
  q.bind(5, l.sealed.data(), int(l.sealed.size()));
  q.bind(6, to_millis(now));
  q.bind(7, to_millis(l.expires_at));
  q.exec();
  return l;
}

void cut_links(Db& db, const std::string& folder_id, TimePoint now) {
  // Links already cut keep their first time. Expired ones are stamped too, and so turn from
  // Expired to Cut.
  SQLite::Statement q(db, "UPDATE folder_links SET revoked_at = ? WHERE folder_id = ? AND revoked_at IS NULL");
  q.bind(1, to_millis(now));
  q.bind(2, folder_id);
  q.exec();
}

std::optional<FolderLink> link_of_token(Db& db, const LinkTokens& tokens, std::string_view token) {
  const auto hash = tokens.lookup_hash(token);
  // A token that yields no hash is turned away without a query.
  if (!hash) return std::nullopt;
  return one(db, "token_hash = ?", *hash);
}

std::optional<FolderLink> link_by_id(Db& db, const std::string& link_id) { return one(db, "id = ?", link_id); }

std::optional<std::string> link_url(const LinkTokens& tokens, const PublicAddress& address, const FolderLink& link) {
  const auto token = tokens.open(link.sealed, link.id);
  if (!token) return std::nullopt;
  return address.base() + kDepositPath + *token;
}

std::optional<std::string> live_link_url(Db& db, const LinkTokens& tokens, const PublicAddress& address,
                                         const std::string& link_id, TimePoint now) {
  const auto link = link_by_id(db, link_id);
  // Judged at the time of the call: an e-mail prepared on day 1 of a link but leaving on day 31
  // gets no address.
  if (!link || !link->live(now) || folder_archived(db, link->folder_id)) return std::nullopt;
  return link_url(tokens, address, *link);
}

}  // namespace pelmar
