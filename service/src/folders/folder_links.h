#pragma once
// Deposit links: the address a client deposits the folder's pieces at, valid 30 days. A new link
// replaces the folder's current one; cutting it or storing the folder away ends it. The token is
// kept only as its keyed hash and sealed (public/link_tokens.h).
#include <optional>
#include <string>

#include "common/clock.h"
#include "common/public_address.h"
#include "public/link_tokens.h"
#include "store/store.h"

namespace pelmar {

struct FolderLink {
  std::string id, folder_id, organization_id, sealed;
  TimePoint created_at, expires_at;
  std::optional<TimePoint> revoked_at;
  // Neither cut, replaced nor past its time; the folder must not be stored away either.
  bool live(TimePoint now) const { return !revoked_at && now < expires_at; }
};

// What the folder's links say to a send of its link.
enum class LinkState { None, Live, Expired, Cut };

std::optional<FolderLink> current_link(Db& db, const std::string& folder_id);
LinkState link_state(Db& db, const std::string& folder_id, TimePoint now);
FolderLink new_link(Db& db, const LinkTokens& tokens, const std::string& organization_id, const std::string& folder_id,
                    TimePoint now);
void cut_links(Db& db, const std::string& folder_id, TimePoint now);

// The link an address's token names, if any (live or not).
std::optional<FolderLink> link_of_token(Db& db, const LinkTokens& tokens, std::string_view token);
std::optional<FolderLink> link_by_id(Db& db, const std::string& link_id);

// `{public address}/depot/{token}`; nullopt when the seal does not open.
std::optional<std::string> link_url(const LinkTokens& tokens, const PublicAddress& address, const FolderLink& link);

// The address a prepared link e-mail carries when it leaves: that of its link while the link is
// live and its folder not stored away, else none.
std::optional<std::string> live_link_url(Db& db, const LinkTokens& tokens, const PublicAddress& address,
                                         const std::string& link_id, TimePoint now);

// The public path of a deposit page, under the service's public address.
inline constexpr const char* kDepositPath = "/depot/";

}  // namespace pelmar
