#pragma once
// The bodies of the folder routes, read against their contracts (400 INVALIDE with every issue),
// and the texts of folders: a short text is trimmed, 1 to its bound, with no control character
// and no line or paragraph separator (contracts/folder_texts.json holds the cases the program
// checks too).
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/text_rules.h"

namespace pelmar {

TextCheck check_folder_short_text(std::string_view input, std::size_t max);
// Instructions for the client: trimmed, at most 300, may be empty; line breaks kept.
TextCheck check_folder_instructions(std::string_view input);

struct PieceTemplate {
  std::string label;
  std::string instructions;
  std::string accept;               // PHOTO, PDF, LES_DEUX
  std::vector<std::string> checks;  // LISIBLE, DATE_VISIBLE, ADRESSE_VISIBLE, in that order
  nlohmann::json to_json() const;
};

struct PieceListBody {
  std::string name;
  std::vector<PieceTemplate> items;
  std::vector<std::string> catalog_item_ids;
};

struct OpenFolderBody {
  std::string client_id;
  std::optional<std::string> title;
  std::vector<std::string> list_ids;
  std::optional<std::string> mission_id;
};

struct DecisionBody {
  bool accept = false;
  std::optional<std::int64_t> seen_seq;  // ACCEPTER
  std::string reason;                    // REFAIRE
};

struct DepotEmailBody {
  std::string to, subject, text;
  bool save_email_on_client = false;
};

PieceTemplate read_piece_template(const nlohmann::json& body);
PieceListBody read_piece_list_body(const nlohmann::json& body);
OpenFolderBody read_open_folder_body(const nlohmann::json& body);
DecisionBody read_decision_body(const nlohmann::json& body);
DepotEmailBody read_depot_email_body(const nlohmann::json& body);

// A piece template as stored in a list.
PieceTemplate piece_template_of(const nlohmann::json& stored);

}  // namespace pelmar
