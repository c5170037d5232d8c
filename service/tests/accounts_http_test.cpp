// Sign-up, sign-in codes, sessions and `me`, on the running binary.
#include <SQLiteCpp/SQLiteCpp.h>
#include <gtest/gtest.h>
#include <openssl/sha.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "older_schema.h"
#include "service_process.h"

using pelmar::testing::Answer;
using pelmar::testing::ServiceProcess;

namespace {

// Checks the shape only: exactly three decimals and a final Z, as in 2024-01-31T08:00:00.000Z. A
// month 99 would pass.
const std::regex kInstant(R"(^\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2}\.\d{3}Z$)");

// A plain digest, what a six-digit code would be found back from by trying the million of them.
std::string plain_sha256(const std::string& text) {
  unsigned char md[SHA256_DIGEST_LENGTH];
  SHA256(reinterpret_cast<const unsigned char*>(text.data()), text.size(), md);
  std::string out;
  // Two lower-case digits per byte, high half first: 0xAF gives 10 then 15, so "af". The 32 bytes
  // make 64 characters. The bytes must be unsigned, or the shift could give a negative index.
  for (unsigned char c : md) {
    static const char* hex = "0123456789abcdef";
    out += hex[c >> 4];
    out += hex[c & 15];
  }
  return out;
}

std::vector<std::string> stored_code_hashes(const std::string& data_dir) {
  // Read-only, beside a service that may still be running: in WAL mode a reader does not block the
  // writer.
  SQLite::Database db(data_dir + "/pelmar.db", SQLite::OPEN_READONLY);
  // UNION ALL keeps equal rows, so the size of the result is the number of codes stored in both
  // tables.
  SQLite::Statement q(db, "SELECT code_hash FROM sign_in_codes UNION ALL SELECT code_hash FROM pairing_codes");
  std::vector<std::string> out;
  while (q.executeStep()) out.push_back(q.getColumn(0).getString());
  return out;
}

// GoogleTest builds a new fixture for each test, so every test has a `ServiceProcess` of its own,
// and the clock moves or failed attempts of one do not reach the next. The helpers return the
// whole answer and check nothing themselves, which lets a test expect a refusal as easily as a
// success.
class Accounts : public ::testing::Test {
 protected:
  ServiceProcess service;

  Answer verify(const std::string& email, const std::string& code) const {
    return service.post("/auth/login/verify", {{"email", email}, {"code", code}});
  }
  Answer signup(const std::string& email, const std::string& organization = "Atelier Test") const {
    return service.post("/auth/signup",
                        {{"organizationName", organization}, {"displayName", "Camille"}, {"email", email}});
  }
  // Must be well formed as well as wrong: a five-digit code gets 400 for its shape, not the 401
  // these tests count. "000000" gives "111111", any other code gives "000000".
  std::string wrong_code(const std::string& right) const { return right == "000000" ? "111111" : "000000"; }
};

TEST_F(Accounts, SignUpThenMailedCodeGivesAnOwnerSession) {
  // Typed with spaces and capitals on purpose; the mail and the sign-in below use the trimmed,
  // lower-case form.
  ASSERT_EQ(signup("  Camille@Exemple.FR ", "Plomberie Martin").status, 204);
  const auto code = service.mailed_code("camille@exemple.fr");
  // A code typed in two groups, such as "123 456" for 123456, must be accepted.
  Answer v = verify("camille@exemple.fr", code.substr(0, 3) + " " + code.substr(3));
  ASSERT_EQ(v.status, 200);
  const auto token = v.body["token"].get<std::string>();
  // Each base64 character carries 6 bits: 22 give 132, while 21 would give only 126.
  EXPECT_GE(token.size(), 22u);  // at least 128 bits in base64
  EXPECT_TRUE(std::regex_match(v.body["expiresAt"].get<std::string>(), kInstant));

  Answer me = service.get("/me", token);
  ASSERT_EQ(me.status, 200);
  EXPECT_EQ(me.body["role"], "ADMIN");
  EXPECT_EQ(me.body["user"]["displayName"], "Camille");
  EXPECT_EQ(me.body["user"]["email"], "camille@exemple.fr");
  EXPECT_EQ(me.body["organization"]["name"], "Plomberie Martin");
  EXPECT_TRUE(me.body["organization"]["tradePack"].is_null());
  EXPECT_EQ(me.body["organization"]["timeZone"], "Europe/Paris");
  // The text form of a UUID: 32 hexadecimal digits and 4 hyphens.
  EXPECT_EQ(me.body["organization"]["id"].get<std::string>().size(), 36u);
  EXPECT_TRUE(std::regex_match(me.body["serverTime"].get<std::string>(), kInstant));
}

TEST_F(Accounts, KnownAddressGetsACodeInsteadOfASecondAccount) {
  const auto token = service.owner_token("deja@exemple.fr", "Première");
  Answer again = signup("deja@exemple.fr", "Seconde");
  EXPECT_EQ(again.status, 204);  // the same answer as for a new address
  // The 200 shows that the second sign-up mailed a fresh code, since one already used would get
  // 401. `/me` then shows that the code opens the first organisation and that "Seconde" was not
  // created in its place.
  Answer v = verify("deja@exemple.fr", service.mailed_code("deja@exemple.fr"));
  ASSERT_EQ(v.status, 200);
  EXPECT_EQ(service.get("/me", v.body["token"]).body["organization"]["name"], "Première");
}

TEST_F(Accounts, CodeRequestAnswersAlikeForUnknownAddresses) {
  service.owner_token("connu@exemple.fr");
  Answer known = service.post("/auth/login/request", {{"email", "connu@exemple.fr"}});
  Answer unknown = service.post("/auth/login/request", {{"email", "inconnu@exemple.fr"}});
  EXPECT_EQ(known.status, 204);
  EXPECT_EQ(unknown.status, 204);
  // Status and body must both match, or the answer would tell which addresses have an account.
  EXPECT_EQ(known.body, unknown.body);
  // The hook waits for pending mail before it looks, so this 404 means that none was written, not
  // that it is late.
  EXPECT_EQ(service.get("/_test/mail/last?to=inconnu@exemple.fr").status, 404);
  // The same status as a wrong code gets on a known address.
  EXPECT_EQ(verify("inconnu@exemple.fr", "123456").status, 401);
}

TEST_F(Accounts, TheAnswerToACodeRequestNeverWaitsForItsMail) {
  service.owner_token("connu@exemple.fr");
  // A mail folder that refuses every message: the mail is the only work a known address adds.
  std::filesystem::remove_all(service.data_dir() + "/mail");
  // A plain file now stands where the folder was, so no message can be created under that path.
  std::ofstream(service.data_dir() + "/mail") << "not a folder";
  EXPECT_EQ(service.post("/auth/login/request", {{"email", "connu@exemple.fr"}}).status, 204);
  EXPECT_EQ(service.post("/auth/login/request", {{"email", "inconnu@exemple.fr"}}).status, 204);
  // The hook waits for the pending work first, so the service has got past the mail it could not
  // write and still answers.
  EXPECT_EQ(service.get("/_test/mail/last?to=inconnu@exemple.fr").status, 404);
}

TEST_F(Accounts, WrongCodesAreCappedThen429WithRetryAfter) {
  ASSERT_EQ(signup("essais@exemple.fr").status, 204);
  const auto code = service.mailed_code("essais@exemple.fr");
  // Five wrong codes are each answered 401; the sixth attempt meets the lock, whatever code it
  // brings.
  for (int i = 0; i < 5; ++i) {
    Answer a = verify("essais@exemple.fr", wrong_code(code));
    EXPECT_EQ(a.status, 401) << "attempt " << i;
    EXPECT_EQ(a.body["error"], "CODE_INVALIDE");
  }
  Answer locked = verify("essais@exemple.fr", code);  // even the right code, once locked
  EXPECT_EQ(locked.status, 429);
  // In seconds, so at most 900. A missing header makes `stoi` throw, which fails the test as well.
  const int retry = std::stoi(locked.header("Retry-After"));
  EXPECT_GT(retry, 0);
  EXPECT_LE(retry, 15 * 60);
  // After the pause the old code stays void; a new one works.
  service.advance_clock_ms(15 * 60 * 1000 + 1000);
  // The clock has moved 901 seconds, one more than the longest pause. A 401 instead of 429 shows
  // that the lock is lifted while the code remains refused.
  EXPECT_EQ(verify("essais@exemple.fr", code).status, 401);
  ASSERT_EQ(service.post("/auth/login/request", {{"email", "essais@exemple.fr"}}).status, 204);
  EXPECT_EQ(verify("essais@exemple.fr", service.mailed_code("essais@exemple.fr")).status, 200);
}

TEST_F(Accounts, UnknownAddressesAreCappedTheSameWay) {
  // The count must not depend on an account existing: a 429 reserved for known addresses would
  // give them away.
  for (int i = 0; i < 5; ++i) EXPECT_EQ(verify("personne@exemple.fr", "123456").status, 401);
  EXPECT_EQ(verify("personne@exemple.fr", "123456").status, 429);
}

TEST_F(Accounts, CodeMailsPerAddressAreCapped) {
  // No account has this address, yet its requests count: five pass and the sixth is refused.
  for (int i = 0; i < 5; ++i)
    EXPECT_EQ(service.post("/auth/login/request", {{"email", "flot@exemple.fr"}}).status, 204);
  Answer capped = service.post("/auth/login/request", {{"email", "flot@exemple.fr"}});
  EXPECT_EQ(capped.status, 429);
  EXPECT_FALSE(capped.header("Retry-After").empty());
}

TEST_F(Accounts, CodesAreSingleUseExpireAndOnlyTheLatestWorks) {
  ASSERT_EQ(signup("usage@exemple.fr").status, 204);
  const auto first = service.mailed_code("usage@exemple.fr");
  ASSERT_EQ(service.post("/auth/login/request", {{"email", "usage@exemple.fr"}}).status, 204);
  const auto second = service.mailed_code("usage@exemple.fr");
  // Two draws can give the same six digits, and then the first code would rightly work, so the
  // check is skipped. The one failure it adds stays well under the cap of five.
  if (first != second) EXPECT_EQ(verify("usage@exemple.fr", first).status, 401) << "an earlier code still works";
  EXPECT_EQ(verify("usage@exemple.fr", second).status, 200);
  EXPECT_EQ(verify("usage@exemple.fr", second).status, 401) << "a code worked twice";

  ASSERT_EQ(service.post("/auth/login/request", {{"email", "usage@exemple.fr"}}).status, 204);
  const auto late = service.mailed_code("usage@exemple.fr");
  // 600,001 ms, one millisecond past the code's life.
  service.advance_clock_ms(10 * 60 * 1000 + 1);
  EXPECT_EQ(verify("usage@exemple.fr", late).status, 401) << "a code outlived its 10 minutes";
}

TEST_F(Accounts, LogoutAndExpiryEndTheSession) {
  const auto token = service.owner_token("fin@exemple.fr");
  ASSERT_EQ(service.post("/auth/login/request", {{"email", "fin@exemple.fr"}}).status, 204);
  // A second session of the same account, to show that logout ends only the one whose token it is
  // given.
  const auto other = verify("fin@exemple.fr", service.mailed_code("fin@exemple.fr")).body["token"].get<std::string>();
  EXPECT_EQ(service.post("/auth/logout", nlohmann::json::object(), token).status, 204);
  EXPECT_EQ(service.get("/me", token).status, 401);
  EXPECT_EQ(service.get("/me", other).status, 200) << "logout ended another session";
  EXPECT_EQ(service.get("/me", "not-a-token").status, 401);

  // The LL matters: 31 days are 2,678,400,000 ms, more than a 32-bit int can hold.
  service.advance_clock_ms(31LL * 24 * 3600 * 1000);
  EXPECT_EQ(service.get("/me", other).status, 401) << "a session outlived its life";
}

TEST_F(Accounts, BodiesBreakingTheirContractGet400WithTheField) {
  // Each case breaks a single rule and keeps its other fields valid, so the first issue reported
  // must name `field`. An unknown field is reported under its own name. The lengths are built to
  // sit just over a limit, such as 121 characters for an organisation name that may have 120.
  struct Case {
    const char* what;
    const char* path;
    nlohmann::json body;
    const char* field;
  } cases[] = {
      {"missing name", "/auth/signup", {{"displayName", "A"}, {"email", "a@b.fr"}}, "organizationName"},
      {"name too long",
       "/auth/signup",
       {{"organizationName", std::string(121, 'x')}, {"displayName", "A"}, {"email", "a@b.fr"}},
       "organizationName"},
      {"first name too long",
       "/auth/signup",
       {{"organizationName", "O"}, {"displayName", std::string(61, 'x')}, {"email", "a@b.fr"}},
       "displayName"},
      {"control character",
       "/auth/signup",
       {{"organizationName", "a\tb"}, {"displayName", "A"}, {"email", "a@b.fr"}},
       "organizationName"},
      {"bad e-mail", "/auth/login/request", {{"email", "x@y"}}, "email"},
      {"e-mail not a string", "/auth/login/request", {{"email", 12}}, "email"},
      {"unknown field", "/auth/login/request", {{"email", "a@b.fr"}, {"admin", true}}, "admin"},
      {"five-digit code", "/auth/login/verify", {{"email", "a@b.fr"}, {"code", "12345"}}, "code"},
      {"empty access code", "/auth/pair", {{"code", "  "}}, "code"},
      {"long access code", "/auth/pair", {{"code", std::string(21, 'A')}}, "code"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Answer a = service.post(c.path, c.body);
    EXPECT_EQ(a.status, 400);
    EXPECT_EQ(a.body["error"], "INVALIDE");
    // An ASSERT, because the next line indexes into the array; a failure here ends the whole test,
    // not just this case.
    ASSERT_TRUE(a.body["issues"].is_array());
    EXPECT_EQ(a.body["issues"][0]["path"], c.field);
  }
  // 120 characters counted as the program counts them (UTF-16 units): "é" is one, "😀" is two.
  std::string name;
  // 60 × 1 + 30 × 2 = 120 units, exactly the limit, though the text is 90 characters and 240 bytes
  // of UTF-8. A count in bytes would refuse it, and a count in characters would let the extra "x"
  // below through.
  for (int i = 0; i < 60; ++i) name += "é";
  for (int i = 0; i < 30; ++i) name += "😀";
  EXPECT_EQ(signup("bornes@exemple.fr", name).status, 204);
  EXPECT_EQ(signup("bornes2@exemple.fr", name + "x").status, 400);
}

TEST_F(Accounts, LogsHoldNoTokenCodeOrAddress) {
  ASSERT_EQ(signup("secret@exemple.fr").status, 204);
  const auto code = service.mailed_code("secret@exemple.fr");
  const auto token = verify("secret@exemple.fr", code).body["token"].get<std::string>();
  service.get("/me", token);
  // Stopped before the log is read, so nothing is still being written to it.
  service.stop();
  std::ifstream in(service.data_dir() + "/service.log");
  std::stringstream log;
  log << in.rdbuf();
  const auto text = log.str();
  // Guards the searches below, which would all succeed on an empty or unread log.
  EXPECT_NE(text.find("/auth/login/verify"), std::string::npos) << "the log is empty?";
  // The address is also looked for with its @ escaped as %40, the form it takes in a URL.
  for (const auto& secret : {token, code, std::string("secret@exemple.fr"), std::string("secret%40exemple.fr")})
    EXPECT_EQ(text.find(secret), std::string::npos) << "the log shows " << secret;
}

TEST_F(Accounts, DatabaseKeepsOnlyHashesOfTokensAndCodes) {
  ASSERT_EQ(signup("coffre@exemple.fr").status, 204);
  const auto code = service.mailed_code("coffre@exemple.fr");
  const auto token = verify("coffre@exemple.fr", code).body["token"].get<std::string>();
  const auto access =
      service.post("/team/field-users", {{"displayName", "Paul"}}, token).body["code"].get<std::string>();
  // Leaves a second sign-in code, not yet used, beside the one spent above.
  ASSERT_EQ(service.post("/auth/login/request", {{"email", "coffre@exemple.fr"}}).status, 204);
  const auto live = service.mailed_code("coffre@exemple.fr");
  std::string stored;
  // Recent commits may sit in the write-ahead log alone until a checkpoint, so the main file by
  // itself could miss the very rows looked for.
  for (const char* file : {"/pelmar.db", "/pelmar.db-wal"}) {
    std::ifstream in(service.data_dir() + file, std::ios::binary);
    stored.append(std::istreambuf_iterator<char>(in), {});
  }
  // The address is stored as it is, so finding it proves that the searches below run on real
  // content.
  ASSERT_NE(stored.find("coffre@exemple.fr"), std::string::npos) << "the database files were not read";
  // The six-digit code is too short to look for in binary pages; the token and the access code are not.
  for (const auto& secret : {token, access})
    EXPECT_EQ(stored.find(secret), std::string::npos) << "stored as such: " << secret;
  // Codes are stored under a keyed hash: their plain digests, easily reversed, are nowhere.
  const auto hashes = stored_code_hashes(service.data_dir());
  // The used sign-in code, the live one and the worker's access code. The exact count keeps the
  // loop below from passing on an empty list, and shows that a used code keeps its row.
  ASSERT_EQ(hashes.size(), 3u);
  for (const auto& secret : {code, live, access})
    for (const auto& hash : hashes) EXPECT_NE(hash, plain_sha256(secret)) << "a plain digest of " << secret;

  // The key stays in the data folder, readable by its owner only, and never reaches the log.
  const auto key_file = service.data_dir() + "/hmac.key";
  struct stat st {};
  ASSERT_EQ(stat(key_file.c_str(), &st), 0);
  // The mask keeps the permission bits and drops the file type that `st_mode` also holds.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_EQ(st.st_size, 32);
  std::ifstream key_in(key_file, std::ios::binary);
  const std::string key((std::istreambuf_iterator<char>(key_in)), {});
  service.stop();
  std::ifstream log_in(service.data_dir() + "/service.log", std::ios::binary);
  const std::string log((std::istreambuf_iterator<char>(log_in)), {});
  // Looks for the raw bytes of the key, which is why both files are read in binary.
  EXPECT_EQ(log.find(key), std::string::npos);
}

TEST(AccountsUpgrade, CodesStoredUnderAPlainDigestAreVoided) {
  // `mkdtemp` writes the name it picks over the six X, so this must be a writable array and not a
  // pointer to a literal.
  char tmpl[] = "/tmp/pelmar-upgrade-XXXXXX";
  const std::string dir = mkdtemp(tmpl);
  {
    // The inner block destroys this process object before the database is edited by hand below.
    ServiceProcess first({"--test-hooks"}, dir);
    first.owner_token("ancien@exemple.fr");
  }
  {
    // What an earlier version left: its schema before the keyed hash, and live codes under plain digests.
    // What the migrations after it add is taken away, so that they run again on top.
    SQLite::Database db(dir + "/pelmar.db", SQLite::OPEN_READWRITE);
    pelmar::testing::undo_kept_list_totals(db);
    // The next start applies every migration newer than 8, so those above it run again on this
    // file.
    db.exec("PRAGMA user_version = 8");
    // The user's id comes from the row the sign-up left. The expiry lies far in the future, so the
    // refusal expected below cannot come from the code's age.
    db.exec("INSERT INTO sign_in_codes (id, user_id, code_hash, created_at, expires_at) SELECT 'ancien', id, '" +
            plain_sha256("123456") + "', 0, 99999999999999 FROM users WHERE email = 'ancien@exemple.fr'");
  }
  ServiceProcess upgraded({"--test-hooks"}, dir);
  for (const auto& hash : stored_code_hashes(dir)) EXPECT_NE(hash, plain_sha256("123456"));
  // The hash check above would also pass with no code left at all; this one shows that the old
  // code no longer signs in.
  EXPECT_EQ(upgraded.post("/auth/login/verify", {{"email", "ancien@exemple.fr"}, {"code", "123456"}}).status, 401);
  ASSERT_EQ(upgraded.post("/auth/login/request", {{"email", "ancien@exemple.fr"}}).status, 204);
  // The account itself came through the upgrade: a newly mailed code opens it.
  EXPECT_EQ(upgraded
                .post("/auth/login/verify",
                      {{"email", "ancien@exemple.fr"}, {"code", upgraded.mailed_code("ancien@exemple.fr")}})
                .status,
            200);
  // The service must have let go of its files before the folder is removed.
  upgraded.stop();
  std::filesystem::remove_all(dir);
}

TEST_F(Accounts, MailIsWrittenAsOneEmlFilePerMessage) {
  ASSERT_EQ(signup("fichier@exemple.fr").status, 204);
  const auto code = service.mailed_code("fichier@exemple.fr");  // written after the answer: waited for here
  int count = 0;
  std::string content;
  for (const auto& e : std::filesystem::directory_iterator(service.data_dir() + "/mail")) {
    EXPECT_EQ(e.path().extension(), ".eml");
    std::ifstream in(e.path());
    content.assign(std::istreambuf_iterator<char>(in), {});
    ++count;
  }
  // With exactly one file, `content` is known to hold that message, not merely the last one
  // listed.
  EXPECT_EQ(count, 1);
  // The \r\n is part of the check: mail headers end their lines with both characters.
  EXPECT_NE(content.find("To: fichier@exemple.fr\r\n"), std::string::npos);
  EXPECT_NE(content.find(code), std::string::npos);
}

}  // namespace

namespace {

TEST(Demo, SeedsAnOrganisationToSignIntoOnce) {
  char tmpl[] = "/tmp/pelmar-demo-XXXXXX";
  const std::string dir = mkdtemp(tmpl);
  // Both runs share one data folder: the first seeds it, the second must find the demo there and
  // add nothing. The service is built inside the loop, so the first is destroyed before the second
  // starts.
  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE(run);
    ServiceProcess service({"--test-hooks", "--demo"}, dir);
    // Signing in by mailed code on each run shows that the demo account still works after a
    // restart.
    ASSERT_EQ(service.post("/auth/login/request", {{"email", "demo@pelmar.test"}}).status, 204);
    Answer v = service.post("/auth/login/verify",
                            {{"email", "demo@pelmar.test"}, {"code", service.mailed_code("demo@pelmar.test")}});
    ASSERT_EQ(v.status, 200);
    const auto token = v.body["token"].get<std::string>();
    EXPECT_EQ(service.get("/me", token).body["organization"]["name"], "Atelier Démo");
    // Seeding again into the same organisation would double the counts: 4 people here, and further
    // down 4 clients and 6 services.
    EXPECT_EQ(service.get("/team", token).body.size(), 2u) << "the demo was seeded twice";
    EXPECT_EQ(service.get("/me", token).body["organization"]["tradePack"], "INTERVENTION");

    // The setup is finished: the owner lands on the home, with rates that hold today.
    Answer state = service.get("/onboarding", token);
    ASSERT_EQ(state.status, 200);
    EXPECT_EQ(state.body["completed"], true);
    EXPECT_TRUE(state.body["nextStep"].is_null());
    EXPECT_EQ(state.body["identity"]["legalName"], "Atelier Démo");
    EXPECT_EQ(state.body["taxes"]["answers"]["territory"], "FR_METRO");
    EXPECT_EQ(state.body["taxes"]["answers"]["isMicro"], true);
    EXPECT_EQ(state.body["taxesStale"], false);
    EXPECT_EQ(state.body["taxesIncomplete"], false);
    EXPECT_EQ(state.body["hasAccountant"], false);
    EXPECT_EQ(state.body["signature"]["source"], "DRAWN");
    // The state above only names the signature's source; this fetches the image itself, as the
    // stamp check does below.
    Answer signature = service.get("/company/signature", token);
    EXPECT_EQ(signature.status, 200);
    EXPECT_EQ(signature.header("Content-Type"), "image/png");
    EXPECT_EQ(service.get("/company/stamp", token).status, 200);

    EXPECT_EQ(service.get("/clients", token).body["clients"].size(), 2u) << "the demo clients were seeded twice";
    EXPECT_EQ(service.get("/catalog", token).body["items"].size(), 3u) << "the demo services were seeded twice";
  }
  std::filesystem::remove_all(dir);
}

}  // namespace
