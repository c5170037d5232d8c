#pragma once
// Prepared messages: the kinds of actions, the contract of each kind's payload,
// and the rules an adjusted subject and text must keep.
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace pelmar {

// The marker a folder e-mail's text holds exactly once; replaced by the link when sent.
inline constexpr const char* kFolderLinkMarker = "[lien du dossier]";

bool is_action_kind(const std::string& kind);
// Kinds whose subject and text the owner may adjust before approving.
bool is_adjustable_kind(const std::string& kind);

// Checks a payload against its kind's contract; throws the 400 failure with every issue.
// Returns the payload with its texts normalised, ready to be stored and digested.
nlohmann::json checked_payload(const std::string& kind, const nlohmann::json& payload);

// Occurrences of `needle` in `text`, without overlaps.
size_t count_occurrences(const std::string& text, const std::string& needle);

// What the mail sink receives: the folder link takes the marker's place.
std::string text_to_send(const std::string& kind, const std::string& text, const std::optional<std::string>& link_url);

}  // namespace pelmar
