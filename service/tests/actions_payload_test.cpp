// Payload rules of actions that the program checks too, from the shared cases.
#include <gtest/gtest.h>

#include <fstream>

#include "actions/action_payload.h"
#include "common/failure.h"

namespace {

// Uses EXPECT because the function returns a value and ASSERT cannot be used there. When the file
// is missing, parsing the unopened stream throws, so the test still stops.
nlohmann::json shared_cases(const std::string& name) {
  std::ifstream in(std::string(PELMAR_CONTRACTS_DIR) + "/values/" + name);
  EXPECT_TRUE(in) << "missing contracts/values/" << name;
  return nlohmann::json::parse(in)["cases"];
}

nlohmann::json folder_payload(const std::string& text) {
  return {{"to", "client@exemple.fr"},
          {"subject", "Vos pièces"},
          {"text", text},
          {"folderId", "7d3f5a51-5b7c-4c43-9a51-2b0f3c6d8e01"},
          {"linkId", "0b1c2d3e-4f50-4617-8829-3a4b5c6d7e8f"},
          {"variant", "LIEN"},
          {"pieceIds", {"9a8b7c6d-5e4f-4a3b-8c2d-1e0f9a8b7c6d"}}};
}

// Each shared case gives a text and its marker count. The counter must find that number, and a
// folder payload must pass for exactly one: zero and two are refused with the same message.
TEST(FolderLinkMarker, AcceptedExactlyOnceAsTheProgramCounts) {
  for (const auto& c : shared_cases("folder_link_marker.json")) {
    const auto text = c["text"].get<std::string>();
    const auto markers = c["markers"].get<size_t>();
    EXPECT_EQ(pelmar::count_occurrences(text, pelmar::kFolderLinkMarker), markers) << text;
    if (text.empty()) continue;  // refused as empty before the marker is looked at
    bool accepted = true;
    std::string message;
    try {
      pelmar::checked_payload("DEPOT_EMAIL", folder_payload(text));
    } catch (const pelmar::Failure& f) {
      // The first issue is read, so the marker fault must come before others.
      accepted = false;
      message = f.issues()[0]["message"].get<std::string>();
    }
    EXPECT_EQ(accepted, markers == 1) << text;
    if (!accepted) EXPECT_EQ(message, "repère du lien manquant") << text;
  }
}

// The replacement needs both a DEPOT_EMAIL and a link. In an ordinary e-mail the marker is plain
// text, and without a link it stays where it is.
TEST(FolderLinkMarker, TheLinkTakesTheMarkersPlaceOnlyInFolderEmails) {
  const std::optional<std::string> link = "https://depot.exemple.fr/d/abc";
  EXPECT_EQ(pelmar::text_to_send("DEPOT_EMAIL", "Ici : [lien du dossier].", link),
            "Ici : https://depot.exemple.fr/d/abc.");
  EXPECT_EQ(pelmar::text_to_send("EMAIL", "Ici : [lien du dossier].", link), "Ici : [lien du dossier].");
  EXPECT_EQ(pelmar::text_to_send("DEPOT_EMAIL", "Ici : [lien du dossier].", std::nullopt), "Ici : [lien du dossier].");
}

}  // namespace
