// Signed documents over loopback: PDFs imported and checked by qpdf, and signed as an
// incremental update that leaves the imported bytes as they were, checked with the PDF tools
// a reader would trust (qpdf --check, pdftotext, pdfimages).
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "company_setup.h"
#include "folder_http.h"
#include "pdf_fixtures.h"

using nlohmann::json;
using namespace pelmar::testing;

namespace {

// A status left at 0 means no HTTP answer came back, so an expected 200 or 422 fails as an
// ordinary mismatch.
struct Raw {
  int status = 0;
  std::string body;
};

// The process id keeps test processes that run side by side out of one another's files. Within one
// process the same name gives the same path, so a file must be finished with before its name is
// used again.
std::string temp_path(const std::string& name) {
  return (std::filesystem::temp_directory_path() / ("pelmar-doc-" + std::to_string(::getpid()) + "-" + name)).string();
}

// The stream is a temporary, destroyed at the end of the statement, so the bytes are flushed and
// the file closed before a PDF tool opens it. Binary mode matters because signing is checked byte
// for byte.
void write_file(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

// Reads up to the end-of-stream iterator that the empty braces stand for. A file that could not be
// opened gives an empty string, not an error.
std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Output and exit status of a command of the PDF tools; file names are our own temporary ones.
std::pair<int, std::string> run(const std::string& command) {
  std::string out;
  // Standard error is merged into the output so that a tool's complaints appear in the failure
  // message of the test that ran it.
  FILE* p = ::popen((command + " 2>&1").c_str(), "r");
  char buffer[4096];
  while (const auto n = std::fread(buffer, 1, sizeof buffer, p)) out.append(buffer, n);
  // The pipe has been read to its end by now, so the tool cannot be stuck on a full pipe while
  // pclose waits for it. pclose returns a wait status, from which WEXITSTATUS takes the exit code.
  return {WEXITSTATUS(::pclose(p)), out};
}

// A PDF turned by qpdf from the written one (object streams, rotation, encryption, …).
std::string through_qpdf(const std::string& pdf, const std::string& options) {
  // Both names are the same on every call, which works because calls follow one another and the
  // two files are removed before returning.
  const auto in = temp_path("in.pdf"), out = temp_path("out.pdf");
  write_file(in, pdf);
  const auto [status, text] = run("qpdf " + options + " " + in + " " + out);
  EXPECT_TRUE(status == 0 || status == 3) << text;  // 3: done with warnings
  auto bytes = read_file(out);
  std::filesystem::remove(in);
  std::filesystem::remove(out);
  return bytes;
}

// The signing tests rely on there being three pages: one places a block on page 3, and the import
// test expects a pageCount of 3.
std::string three_pages() {
  return WrittenPdf({"BT /F1 12 Tf 72 720 Td (Page) Tj ET"}).page({0}).page({0}).page({0}).bytes();
}

// GoogleTest builds a new fixture for each test, so each has its own service process and owner. A
// test imports bytes to get an id, signs through sign(), then reads the result back as JSON or,
// through version_file(), as the stored bytes.
class Documents : public ::testing::Test {
 protected:
  // Must stay declared before owner, whose initialiser already calls the service; members are
  // initialised in declaration order.
  ServiceProcess service;
  std::string owner = service.owner_token("documents@exemple.fr", "Atelier Dupré");

  void SetUp() override { set_up_company(service, owner); }

  // The PDF travels as the raw request body and its title in a header. The status is returned
  // unchecked so that refusals can be tested with the same helper; imported() is the variant for
  // files that must be accepted.
  Raw import(const std::string& pdf, const std::string& title = "Contrat") {
    httplib::Client c("127.0.0.1", service.port());
    auto res = c.Post("/documents", {{"Authorization", "Bearer " + owner}, {"x-document-title", title}}, pdf,
                      "application/pdf");
    return res ? Raw{res->status, res->body} : Raw{};
  }
  // Uses EXPECT because the ASSERT macros return without a value and so cannot be used in a
  // function that returns one.
  std::string imported(const std::string& pdf) {
    const auto a = import(pdf);
    EXPECT_EQ(a.status, 200) << a.body;
    return json::parse(a.body)["id"];
  }
  // Sequence 0 is the imported file and 1 the first signed version, as the signing test reads
  // them.
  std::string version_file(const std::string& id, int seq) {
    httplib::Client c("127.0.0.1", service.port());
    auto res = c.Get("/documents/" + id + "/versions/" + std::to_string(seq) + "/file",
                     {{"Authorization", "Bearer " + owner}});
    EXPECT_EQ(res->status, 200);
    return res->body;
  }
  // Reads the document again just before posting, so the hash and latest sequence sent are always
  // current. A test of an outdated screen therefore has to build its request by hand. The base
  // serves both as a position in the versions array and as baseSeq, which holds while versions are
  // listed from 0 without gaps.
  Answer sign(const std::string& id, const json& placements, int base = 0) {
    const auto doc = service.get("/documents/" + id, owner).body;
    const auto& versions = doc["versions"];
    return service.post("/documents/" + id + "/sign",
                        {{"expectedSha256", versions[base]["sha256"]},
                         {"baseSeq", base},
                         {"expectedLatestSeq", versions.back()["seq"]},
                         {"placements", placements}},
                        owner);
  }
};

// Pages count from 1: the tests sign pages 1 and 3 of a three-page file. The default position
// suits tests that only care about the page and the kind.
json block(int page, const char* kind, double x = 0.7, double y = 0.85) {
  return {{"page", page}, {"x", x}, {"y", y}, {"size", "NORMAL"}, {"kind", kind}};
}

TEST_F(Documents, ImportChecksTheFileAsQpdfReadsIt) {
  const auto plain = one_page_pdf();
  // Each row pairs a file with the status and code its refusal must carry. Only the file that is
  // not a PDF at all gets 415; the PDFs that cannot be accepted get 422, told apart by their code.
  const struct {
    const char* name;
    std::string pdf;
    int status;
    const char* code;
  } cases[] = {
      {"not a PDF", "bonjour", 415, "PAS_UN_PDF"},
      {"cut short", plain.substr(0, plain.size() / 2), 422, "PDF_ILLISIBLE"},
      {"a cross-reference that points wrong",
       [&] {
         auto broken = plain;
         // The keyword has nine letters, so adding 10 also skips a one-byte line end and lands on
         // the offset itself. Its first three characters are overwritten, which keeps the file's
         // length and leaves the rest of it intact.
         broken.replace(broken.rfind("startxref") + 10, 3, "123");
         return broken;
       }(),
       422, "PDF_ILLISIBLE"},
      {"encrypted", through_qpdf(plain, "--encrypt lire proprietaire 256 --"), 422, "PDF_PROTEGE"},
      {"51 pages",
       [] {
         WrittenPdf pdf({"BT /F1 12 Tf 72 720 Td (Page) Tj ET"});
         // Every page uses the same content string, so the page count is the only thing unusual
         // about this file.
         for (int i = 0; i < 51; ++i) pdf.page({0});
         return pdf.bytes();
       }(),
       422, "TROP_DE_PAGES"},
  };
  for (const auto& c : cases) {
    const auto a = import(c.pdf);
    EXPECT_EQ(a.status, c.status) << c.name << ": " << a.body;
    // The code is searched for in the raw text, so a body that is not JSON fails the check instead
    // of throwing.
    EXPECT_NE(a.body.find(c.code), std::string::npos) << c.name << ": " << a.body;
  }
  // The header carries the title percent-encoded, since a raw line feed cannot travel in a header
  // value: %0A is the line feed and %C3%A9 the letter é in UTF-8.
  const auto title = import(plain, "Contrat%0Asign%C3%A9");
  EXPECT_EQ(title.status, 400) << "a line break in the title: " << title.body;

  const auto id = imported(three_pages());
  const auto doc = service.get("/documents/" + id, owner).body;
  EXPECT_EQ(doc["pageCount"], 3);
  EXPECT_EQ(doc["state"], "IMPORTE");
  EXPECT_FALSE(doc["hasPriorSignature"]);
}

TEST_F(Documents, SigningAppendsToTheBaseBytesAndDrawsTheStampAndSignature) {
  // The three shapes store their cross-references or page rotation differently, and the signed
  // update has to work on each.
  const struct {
    const char* name;
    std::string pdf;
  } shapes[] = {
      {"cross-reference table", three_pages()},
      {"cross-reference stream and object streams", through_qpdf(three_pages(), "--object-streams=generate")},
      {"pages turned a quarter", through_qpdf(three_pages(), "--rotate=+90")},
  };
  for (const auto& shape : shapes) {
    SCOPED_TRACE(shape.name);
    const auto id = imported(shape.pdf);
    // Page 2 is left without a block, so the placements are not simply one per page.
    const auto signed_answer = sign(id, json::array({block(1, "COMPLET"), block(3, "PARAPHE", 0.9, 0.94)}));
    ASSERT_EQ(signed_answer.status, 200) << signed_answer.body.dump();
    const auto doc = service.get("/documents/" + id, owner).body;
    EXPECT_EQ(doc["state"], "SIGNE");
    ASSERT_EQ(doc["versions"].size(), 2u);
    EXPECT_EQ(doc["versions"][1]["baseSeq"], 0);
    EXPECT_EQ(doc["versions"][1]["placementCount"], 2);

    const auto original = version_file(id, 0);
    // Read after signing, so this also shows that version 0 is still served exactly as it was
    // imported.
    EXPECT_EQ(original, shape.pdf);
    const auto signed_pdf = version_file(id, 1);
    ASSERT_GT(signed_pdf.size(), original.size());
    // Compares only the first original.size() bytes. The size check before it is an ASSERT because
    // the rest of the test means nothing if no bytes were added.
    EXPECT_EQ(signed_pdf.compare(0, original.size(), original), 0) << "the base's bytes changed";

    const auto path = temp_path("signed.pdf");
    write_file(path, signed_pdf);
    const auto [check, check_text] = run("qpdf --check " + path);
    // Stricter than through_qpdf(): exit status 3, a file with warnings, fails here.
    EXPECT_EQ(check, 0) << check_text;
    // The options limit the text to page 1, where the COMPLET block was placed, and the final dash
    // sends it to standard output, where run() collects it.
    const auto [text_status, text] = run("pdftotext -f 1 -l 1 " + path + " -");
    EXPECT_NE(text.find("Atelier Dupré"), std::string::npos) << text;
    const auto [images_status, images] = run("pdfimages -list " + path);
    // pdfimages prints two heading lines and then one line per image, so two drawn signatures give
    // at least 2 + 2 = 4 line ends.
    EXPECT_GE(std::count(images.begin(), images.end(), '\n'), 4) << "two signatures drawn:\n" << images;
    std::filesystem::remove(path);
  }
}

TEST_F(Documents, ASigningOnAnOutOfDateScreenIsRefused) {
  const auto id = imported(three_pages());
  // Kept from before the first signing, to play the part of the outdated window.
  const auto doc = service.get("/documents/" + id, owner).body;
  ASSERT_EQ(sign(id, json::array({block(1, "PARAPHE")})).status, 200);
  // The second window still shows version 0 as the latest.
  const auto stale = service.post("/documents/" + id + "/sign",
                                  {{"expectedSha256", doc["versions"][0]["sha256"]},
                                   {"baseSeq", 0},
                                   {"expectedLatestSeq", 0},
                                   {"placements", json::array({block(2, "PARAPHE")})}},
                                  owner);
  EXPECT_EQ(stale.status, 409);
  EXPECT_EQ(stale.body["error"], "DOCUMENT_CHANGE");
  // sign() fetches the current latest sequence, so this request is not stale; what gets it refused
  // is the two blocks on page 1.
  const auto two_on_a_page = sign(id, json::array({block(1, "PARAPHE"), block(1, "COMPLET")}));
  EXPECT_EQ(two_on_a_page.status, 400);
  // The import and the one accepted signing; neither refusal left a version behind.
  EXPECT_EQ(service.get("/documents/" + id, owner).body["versions"].size(), 2u);
}

TEST_F(Documents, APdfFromAFolderIsSignedBackIntoItsPiece) {
  const auto client = service.post("/clients", {{"name", "Léa Martin"}, {"email", "lea@exemple.fr"}}, owner);
  const auto list = service.post(
      "/piece-lists",
      {{"name", "Mandat"}, {"items", {piece_template_body("Mandat signé", "PDF")}}, {"catalogItemIds", json::array()}},
      owner);
  const std::string folder =
      service.post("/folders", {{"clientId", client.body["id"]}, {"listIds", {list.body["id"]}}}, owner).body["id"];
  // The link has to be created before its address can be read and used for the deposit.
  ASSERT_EQ(service.post("/folders/" + folder + "/link", json::object(), owner).status, 204);
  const std::string url = service.get("/folders/" + folder + "/link", owner).body["url"];
  auto read = service.get("/folders/" + folder, owner).body;
  const std::string piece = read["pieces"][0]["id"];
  ASSERT_EQ(deposit_file(url, piece, three_pages(), "mandat.pdf", "application/pdf").status, 303);
  // Read again because the file's id exists only once the deposit is done.
  read = service.get("/folders/" + folder, owner).body;
  const std::string file = read["pieces"][0]["files"][0]["id"];

  const auto made = service.post("/folders/" + folder + "/files/" + file + "/sign", json::object(), owner);
  ASSERT_EQ(made.status, 200) << made.body.dump();
  const std::string id = made.body["documentId"];
  // Asking a second time to sign the same file gives back the same document instead of creating
  // another.
  EXPECT_EQ(service.post("/folders/" + folder + "/files/" + file + "/sign", json::object(), owner).body["documentId"],
            id);
  const auto outcome = sign(id, json::array({block(1, "COMPLET")}));
  ASSERT_EQ(outcome.status, 200) << outcome.body.dump();
  EXPECT_EQ(outcome.body["folder"], "AJOUTE");
  read = service.get("/folders/" + folder, owner).body;
  const auto& files = read["pieces"][0]["files"];
  // The deposited PDF stays in the piece and the signed one is added after it, with sequence 2.
  ASSERT_EQ(files.size(), 2u);
  EXPECT_EQ(files[1]["source"], "SIGNATURE");
  EXPECT_EQ(files[1]["seq"], 2);
}

}  // namespace
