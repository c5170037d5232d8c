// Folders over loopback: a folder opened from a list, its deposit link and page, deposits
// typed, sized and scanned, the owner's decisions and the folder's archive.
#include <gtest/gtest.h>
#include <zip.h>

#include <filesystem>
#include <set>

#include "company_setup.h"
#include "folder_http.h"
#include "image_fixtures.h"
#include "pdf_fixtures.h"

using nlohmann::json;
using namespace pelmar::testing;

namespace {

// Held in two halves so that this source is not itself taken for the test file.
const std::string kTestVirus =
    std::string(R"(X5O!P%@AP[4\PZX54(P^)7CC)7}$EICAR)") + "-STANDARD-ANTIVIRUS-TEST-FILE!$H+H*";

// Counts the regular files directly under the service's store, so a test can prove that a refusal
// or an erasure left nothing on disk. A directory that doesn't exist yet counts as zero.
size_t kept_files(const ServiceProcess& service) {
  const auto dir = std::filesystem::path(service.data_dir()) / "files";
  if (!std::filesystem::exists(dir)) return 0;
  size_t n = 0;
  for (const auto& e : std::filesystem::directory_iterator(dir)) n += e.is_regular_file();
  return n;
}

// Gives each test its own service with one open folder and a live deposit link. The pieces are
// addressed by position: 0 takes photos, 1 takes PDFs and 2 takes both.
class Folders : public ::testing::Test {
 protected:
  // Must stay declared before the owner's token, whose initializer already calls the service;
  // members are built in the order of declaration.
  ServiceProcess service;
  std::string owner = service.owner_token("dossiers@exemple.fr", "Atelier Dupré");
  std::string folder_id, url;
  // A snapshot of the folder as last fetched. It doesn't follow what the service does, so a test
  // calls reload() before it reads a new state.
  json folder;

  // Each step needs the one before: the folder takes the ids of the client and of the list, and
  // the link takes the id of the folder. A failed ASSERT here keeps the test body from running.
  void SetUp() override {
    set_up_company(service, owner);
    const auto client = service.post("/clients", {{"name", "Léa Martin"}, {"email", "lea@exemple.fr"}}, owner);
    ASSERT_EQ(client.status, 200) << client.body.dump();
    const auto list =
        service.post("/piece-lists",
                     {{"name", "Travaux"},
                      {"items",
                       {piece_template_body("Photo avant travaux", "PHOTO"), piece_template_body("Devis signé", "PDF"),
                        piece_template_body("Pièce d'identité", "LES_DEUX")}},
                      {"catalogItemIds", json::array()}},
                     owner);
    ASSERT_EQ(list.status, 200) << list.body.dump();
    const auto opened =
        service.post("/folders", {{"clientId", client.body["id"]}, {"listIds", {list.body["id"]}}}, owner);
    ASSERT_EQ(opened.status, 200) << opened.body.dump();
    folder_id = opened.body["id"];
    ASSERT_EQ(service.post("/folders/" + folder_id + "/link", json::object(), owner).status, 204);
    // Creating the link answers 204 with no content, so its address is fetched separately.
    url = service.get("/folders/" + folder_id + "/link", owner).body["url"];
    reload();
  }

  void reload() { folder = service.get("/folders/" + folder_id, owner).body; }
  // After the clock moved past the session's life.
  void sign_in_again() {
    // The code is sent by mail, so it has to be requested before it can be read and verified. The
    // new token replaces the old one for the requests that follow.
    ASSERT_EQ(service.post("/auth/login/request", {{"email", "dossiers@exemple.fr"}}).status, 204);
    owner = service
                .post("/auth/login/verify",
                      {{"email", "dossiers@exemple.fr"}, {"code", service.mailed_code("dossiers@exemple.fr")}})
                .body["token"];
  }
  // Reads the id from the snapshot; the ids stay usable after a deposit, so this needs no reload.
  std::string piece(int i) const { return folder["pieces"][i]["id"]; }
  // Returns the whole answer, because some tests look at the status and others at the error code
  // of a refusal.
  Answer decide(int i, const json& decision) {
    return service.post("/folders/" + folder_id + "/pieces/" + piece(i) + "/decision", decision, owner);
  }
};

TEST_F(Folders, DepositPageShowsTheCompanyAndAFormPerPieceAsked) {
  // Keeps only the path, since both clients below are already tied to the service's address.
  const auto path = url.substr(url.find("/depot/"));
  const auto page = service.get(path);
  ASSERT_EQ(page.status, 200);
  // A plain client is used for the text of the page and its headers.
  httplib::Client c("127.0.0.1", service.port());
  auto res = c.Get(path);
  ASSERT_TRUE(res);
  EXPECT_NE(res->body.find("Atelier Dupré · SIRET 73282932000074"), std::string::npos);
  EXPECT_NE(res->body.find("Photo avant travaux"), std::string::npos);
  EXPECT_NE(res->body.find("enctype=\"multipart/form-data\""), std::string::npos);
  EXPECT_NE(res->get_header_value("Content-Security-Policy").find("default-src 'none'"), std::string::npos);
  // One character more makes it an unknown link, which is answered as not found.
  EXPECT_EQ(c.Get(path + "x")->status, 404);
}

TEST_F(Folders, DepositsAreTypedFromTheirBytesSizedAndScannedAndRefusalsKeepNothing) {
  std::string big_png = png_image(8, 8);
  // Starts with a genuine PNG and is padded to 3,145,729 bytes, one over 3 MiB. Its type is
  // therefore acceptable and only its size can refuse it, hence 413 and not 415.
  big_png.resize(3 * 1024 * 1024 + 1, 'x');
  // The expected status tells the reasons apart: 415 for a type the piece doesn't take, 413 for
  // size, and 422 for a file of the right type whose content is refused.
  const struct {
    const char* name;
    int piece;
    std::string bytes;
    const char* claimed;
    int status;
  } cases[] = {
      {"a text file sent as a photo", 0, "bonjour", "image/jpeg", 415},
      {"a PDF to a piece that takes photos", 0, one_page_pdf(), "application/pdf", 415},
      {"a photo past 3 MiB", 0, big_png, "image/png", 413},
      {"a PDF holding the antivirus test string", 1, one_page_pdf() + kTestVirus, "application/pdf", 422},
      {"a PNG cut short", 0, png_image(40, 40).substr(0, 60), "image/png", 422},
      {"a PDF whose objects are gone", 1, "%PDF-1.7\n%%EOF\n", "application/pdf", 422},
  };
  for (const auto& c : cases) {
    const auto sent = deposit_file(url, piece(c.piece), c.bytes, "fichier", c.claimed);
    EXPECT_EQ(sent.status, c.status) << c.name;
    EXPECT_NE(sent.body.find("<html"), std::string::npos) << c.name << ": a refusal is a page";
  }
  // Checked after all six refusals and before the first accepted deposit, so any file found here
  // was left by a refusal.
  EXPECT_EQ(kept_files(service), 0u);
  reload();
  // A refused deposit doesn't move its piece forward either.
  for (const auto& p : folder["pieces"]) EXPECT_EQ(p["status"], "A_DEPOSER");

  // Declared as a generic type on purpose: the JPEG type expected further down can then only come
  // from the bytes.
  const auto photo = deposit_file(url, piece(0), jpeg_image(400, 300), "photo.jpg", "application/octet-stream");
  ASSERT_EQ(photo.status, 303) << photo.body;
  // The redirect leads back to the deposit page, so reloading it in a browser doesn't post the
  // file again.
  EXPECT_EQ(photo.location, url);
  ASSERT_EQ(deposit_file(url, piece(1), one_page_pdf(), "devis.pdf", "application/pdf").status, 303);
  EXPECT_EQ(kept_files(service), 2u);
  reload();
  // Refers into the snapshot and is valid only until the next reload() replaces it.
  const auto& file = folder["pieces"][0]["files"][0];
  EXPECT_EQ(folder["pieces"][0]["status"], "RECUE");
  EXPECT_EQ(file["mime"], "image/jpeg");
  EXPECT_EQ(file["source"], "CLIENT");
  httplib::Client c("127.0.0.1", service.port());
  auto served = c.Get("/folders/" + folder_id + "/files/" + file["id"].get<std::string>(),
                      {{"Authorization", "Bearer " + owner}});
  ASSERT_EQ(served->status, 200);
  EXPECT_EQ(served->get_header_value("Content-Type"), "image/jpeg");
  // Tells browsers to keep to the declared type and not guess another from the content.
  EXPECT_EQ(served->get_header_value("X-Content-Type-Options"), "nosniff");
  // The fixture gives the same bytes for the same size, so building it again serves as the
  // expected content: the file comes back exactly as it was sent.
  EXPECT_EQ(served->body, jpeg_image(400, 300));
}

TEST_F(Folders, OpinionsJudgeSizeAndEndInFailureWhenTheAssistantIsOff) {
  ASSERT_EQ(deposit_file(url, piece(0), png_image(200, 120), "petite.png", "image/png").status, 303);
  // Runs the waiting work at once, so the opinion can be read without polling.
  ASSERT_EQ(service.post("/_test/folders/run", json::object()).status, 204);
  reload();
  // A copy and not a reference, because reload() replaces the snapshot while this value is still
  // needed for the address of the recheck.
  auto file = folder["pieces"][0]["files"][0];
  EXPECT_EQ(file["aiStatus"], "FAITE");
  // The image is a valid PNG, so it is accepted as a deposit; at 200 by 120 it is then judged
  // unreadable.
  EXPECT_EQ(file["aiVerdict"], "ILLISIBLE");
  EXPECT_TRUE(file["canRecheck"]);

  // Turned off only after the first opinion, so the recheck that follows has to end in failure.
  ASSERT_EQ(service.post("/_test/folders/switches", {{"opinions", false}}).status, 200);
  const auto recheck = "/folders/" + folder_id + "/files/" + file["id"].get<std::string>() + "/recheck";
  ASSERT_EQ(service.post(recheck, json::object(), owner).status, 204);
  ASSERT_EQ(service.post("/_test/folders/run", json::object()).status, 204);
  reload();
  file = folder["pieces"][0]["files"][0];
  EXPECT_EQ(file["aiStatus"], "ECHEC");
  // The single recheck is used up even though it failed, and the next request is refused with its
  // own code.
  EXPECT_FALSE(file["canRecheck"]);
  EXPECT_EQ(service.post(recheck, json::object(), owner).body["error"], "DEJA_RECONTROLE");
}

TEST_F(Folders, AcceptingNeedsTheNewestFileSeenAndHappensOnce) {
  // Nothing has been deposited yet, so there is nothing to accept.
  EXPECT_EQ(decide(0, {{"decision", "ACCEPTER"}}).body["error"], "RIEN_A_ACCEPTER");
  // The two photos are 320 and 321 pixels wide, so they differ in content. They become numbers 1
  // and 2 of the piece.
  for (int i = 0; i < 2; ++i)
    ASSERT_EQ(deposit_file(url, piece(0), jpeg_image(320 + i, 320), "photo.jpg", "image/jpeg").status, 303);
  // The decision names the newest file its author saw. Number 1 is outdated once number 2 has
  // arrived, so a file can't be accepted unseen.
  EXPECT_EQ(decide(0, {{"decision", "ACCEPTER"}, {"seenSeq", 1}}).body["error"], "FICHIER_NOUVEAU");
  EXPECT_EQ(decide(0, {{"decision", "ACCEPTER"}, {"seenSeq", 2}}).status, 204);
  // The same decision sent twice is refused the second time, even though the number is still
  // right.
  EXPECT_EQ(decide(0, {{"decision", "ACCEPTER"}, {"seenSeq", 2}}).body["error"], "DEJA_DECIDEE");
  // An accepted piece takes no more files, which would otherwise replace what was approved.
  const auto late = deposit_file(url, piece(0), jpeg_image(330, 330), "photo.jpg", "image/jpeg");
  EXPECT_EQ(late.status, 409);

  // Acceptance isn't final: the owner can still ask for the piece again, and the reason given is
  // then shown to the client on the deposit page.
  EXPECT_EQ(decide(0, {{"decision", "REFAIRE"}, {"reason", "Trop sombre."}}).status, 204);
  reload();
  EXPECT_EQ(folder["pieces"][0]["status"], "A_REFAIRE");
  EXPECT_EQ(folder["pieces"][0]["redoReason"], "Trop sombre.");
  httplib::Client c("127.0.0.1", service.port());
  EXPECT_NE(c.Get(url.substr(url.find("/depot/")))->body.find("À refaire : Trop sombre."), std::string::npos);
}

TEST_F(Folders, TheArchiveHoldsTheLiveFilesUnderCleanedNamesAndASummary) {
  ASSERT_EQ(deposit_file(url, piece(2), png_image(320, 320), "id.png", "image/png").status, 303);
  ASSERT_EQ(deposit_file(url, piece(2), png_image(330, 330), "id.png", "image/png").status, 303);
  ASSERT_EQ(deposit_file(url, piece(1), one_page_pdf(), "devis.pdf", "application/pdf").status, 303);
  reload();
  // The first of the two files of the third piece is erased, so the archive has to leave it out
  // while its neighbour keeps its own number.
  const std::string erased = folder["pieces"][2]["files"][0]["id"];
  ASSERT_EQ(service.post("/folders/" + folder_id + "/files/" + erased + "/erase", json::object(), owner).status, 204);

  httplib::Client c("127.0.0.1", service.port());
  // Needed for the check of the temporary directory below, which relies on the second request
  // using the same connection.
  c.set_keep_alive(true);
  auto res = c.Get("/folders/" + folder_id + "/zip", {{"Authorization", "Bearer " + owner}});
  ASSERT_TRUE(res);
  ASSERT_EQ(res->status, 200) << res->body;
  EXPECT_EQ(res->get_header_value("Content-Type"), "application/zip");
  EXPECT_NE(res->get_header_value("Content-Disposition").find("Dossier - Travaux.zip"), std::string::npos);
  zip_error_t error;
  // With 0 as third argument libzip reads the buffer in place and doesn't free it, so the response
  // must live until the archive is closed.
  zip_source_t* source = zip_source_buffer_create(res->body.data(), res->body.size(), 0, &error);
  zip_t* archive = zip_open_from_source(source, ZIP_RDONLY, &error);
  ASSERT_TRUE(archive);
  std::set<std::string> names;
  // A set is used because the order of entries is not part of what is tested.
  for (zip_int64_t i = 0; i < zip_get_num_entries(archive, 0); ++i) names.insert(zip_get_name(archive, i, 0));
  zip_close(archive);
  // A name joins the piece's position, its label without accents, spaces or apostrophes, and the
  // file's number in the piece. "Pièce d'identité" in third place gives 03-Piece-d-identite-2.png;
  // the 2 remains although file 1 was erased. The first piece is empty and has no entry.
  EXPECT_EQ(names, (std::set<std::string>{"02-Devis-signe-1.pdf", "03-Piece-d-identite-2.png", "recapitulatif.txt"}));
  // Built in a file on disk, which is gone once answered (the connection's next request is served
  // only after that answer is done with).
  EXPECT_EQ(res->get_header_value("Content-Length"), std::to_string(res->body.size()));
  EXPECT_EQ(res->get_header_value("X-Content-Type-Options"), "nosniff");
  ASSERT_TRUE(c.Get("/_test/health"));
  const auto spool = std::filesystem::path(service.data_dir()) / "tmp";
  // A directory that was never created is as good as an empty one.
  EXPECT_TRUE(!std::filesystem::exists(spool) || std::filesystem::is_empty(spool));
}

TEST_F(Folders, AnArchivedFolderTakesNoDepositAndErasesNothing) {
  ASSERT_EQ(deposit_file(url, piece(0), jpeg_image(320, 320), "photo.jpg", "image/jpeg").status, 303);
  reload();
  const std::string file = folder["pieces"][0]["files"][0]["id"];
  ASSERT_EQ(service.post("/folders/" + folder_id + "/archive", json::object(), owner).status, 204);
  // The link itself stops working once the folder is archived, so the page answers 404 and not a
  // conflict.
  EXPECT_EQ(deposit_file(url, piece(0), jpeg_image(320, 320), "photo.jpg", "image/jpeg").status, 404);
  // The file was there before archiving, so the refusal comes from the state of the folder.
  EXPECT_EQ(service.post("/folders/" + folder_id + "/files/" + file + "/erase", json::object(), owner).body["error"],
            "DOSSIER_RANGE");
}

}  // namespace

namespace {

// Covers both ends of the link's life: an e-mail prepared with a link that is then revoked can't
// be approved, and one prepared with the next link carries that address.
TEST_F(Folders, TheDepotEmailCarriesTheLiveLinkAndOnlyAsLongAsItLives) {
  const auto email = "/folders/" + folder_id + "/email";
  // A valid body that the refused variants copy and change in one field each. The bracketed text
  // marks where the link goes and has to appear exactly once.
  const json good = {{"to", "lea@exemple.fr"},
                     {"subject", "Vos pièces"},
                     {"text", "Bonjour,\ndéposez-les ici : [lien du dossier]"},
                     {"saveEmailOnClient", false}};
  auto twice = good;
  twice["text"] = "[lien du dossier] [lien du dossier]";
  EXPECT_EQ(service.post(email, twice, owner).body["error"], "LIEN_MANQUANT");
  auto header_break = good;
  header_break["subject"] = "Vos pièces\nBcc: autre@exemple.fr";
  EXPECT_EQ(service.post(email, header_break, owner).status, 400) << "a line break would reach the mail's headers";

  const auto prepared = service.post(email, good, owner);
  ASSERT_EQ(prepared.status, 200) << prepared.body.dump();
  const auto action = "/actions/" + prepared.body["actionId"].get<std::string>();
  EXPECT_EQ(service.get(action, owner).body["linkUrl"], url);

  // The link cut after preparing: the action shows none and cannot be approved.
  ASSERT_EQ(service.post("/folders/" + folder_id + "/link/revoke", json::object(), owner).status, 204);
  EXPECT_TRUE(service.get(action, owner).body["linkUrl"].is_null());
  // The digest is the one handed out with the action, so the refusal is due to the link alone.
  EXPECT_EQ(service.post(action + "/approve", {{"payloadSha256", prepared.body["payloadSha256"]}}, owner).body["error"],
            "LIEN_EXPIRE");

  // A new link, a new e-mail: sent with the live address in place of the marker.
  ASSERT_EQ(service.post("/folders/" + folder_id + "/link", json::object(), owner).status, 204);
  // The address is read again, since the one kept by the fixture belongs to the revoked link.
  const std::string live = service.get("/folders/" + folder_id + "/link", owner).body["url"];
  const auto again = service.post(email, good, owner);
  ASSERT_EQ(service
                .post("/actions/" + again.body["actionId"].get<std::string>() + "/approve",
                      {{"payloadSha256", again.body["payloadSha256"]}}, owner)
                .status,
            200);
  // Past the 8 s every approved sending waits; the run sends what is due before it answers (or
  // waits for the executor sending it), so the mail is there at once.
  service.advance_clock_ms(9'000);
  ASSERT_EQ(service.post("/_test/actions/run", json::object()).status, 200);
  const auto mail = service.get("/_test/mail/last?to=lea@exemple.fr");
  ASSERT_EQ(mail.status, 200);
  EXPECT_NE(mail.body["text"].get<std::string>().find(live), std::string::npos) << mail.body.dump();
  // The marker has to be replaced, not left beside the address.
  EXPECT_EQ(mail.body["text"].get<std::string>().find("[lien du dossier]"), std::string::npos);
  // The sending is recorded on the folder in the write that marks the action done, before the run
  // answers.
  reload();
  EXPECT_TRUE(folder["firstLinkSharedAt"].is_string());
}

// Moves the clock in two steps around the limit of 730 days: at 710 days the erasure is announced
// and the file still served, at 740 days the file is gone.
TEST_F(Folders, FilesOfAFolderStoredAwayTwoYearsAgoAreAnnouncedThenErased) {
  ASSERT_EQ(deposit_file(url, piece(0), jpeg_image(320, 320), "photo.jpg", "image/jpeg").status, 303);
  reload();
  const auto file = "/folders/" + folder_id + "/files/" + folder["pieces"][0]["files"][0]["id"].get<std::string>();
  ASSERT_EQ(service.post("/folders/" + folder_id + "/archive", json::object(), owner).status, 204);
  // Shows that archiving keeps the file, so the zero at the end can only come from the erasure.
  ASSERT_EQ(kept_files(service), 1u);

  // 24 months less 20 days later: announced, not yet erased (the owner signs in again by then).
  service.advance_clock_ms((730LL - 20) * 24 * 3600 * 1000);
  ASSERT_EQ(service.post("/_test/folders/run", json::object()).status, 204);
  // The jump outlived the session, so the old token would be refused before the notice could be
  // read.
  sign_in_again();
  const auto notices = service.get("/conservation", owner);
  ASSERT_EQ(notices.status, 200);
  ASSERT_EQ(notices.body.size(), 1u) << notices.body.dump();
  EXPECT_NE(notices.body.dump().find(folder_id), std::string::npos);
  EXPECT_EQ(service.get(file, owner).status, 200);

  service.advance_clock_ms(30LL * 24 * 3600 * 1000);
  ASSERT_EQ(service.post("/_test/folders/run", json::object()).status, 204);
  sign_in_again();
  reload();
  // Checks the type first: converting a missing or null value to bool would throw and hide the
  // dump of the folder.
  ASSERT_TRUE(folder["pieces"][0]["files"][0]["erased"].is_boolean()) << folder.dump();
  EXPECT_TRUE(folder["pieces"][0]["files"][0]["erased"]);
  EXPECT_NE(service.get(file, owner).status, 200);
  // Erasing removes the file from the disk and not only from the folder's listing.
  EXPECT_EQ(kept_files(service), 0u);
  // The notice goes away with the file it announced.
  EXPECT_EQ(service.get("/conservation", owner).body.size(), 0u);
}

}  // namespace
