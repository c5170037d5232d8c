// Transport rules of the service, checked on the running binary: CORS, body
// limits, error bodies, the test-hook switch, start-up failures and shutdown.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <thread>

#include "raw_exchange.h"
#include "service_process.h"

using pelmar::testing::Answer;
using pelmar::testing::raw_exchange;
using pelmar::testing::ServiceProcess;

namespace {

// Each test starts a service of its own with the default options, so headers, limits and stored
// data do not carry over from another test.
class Transport : public ::testing::Test {
 protected:
  ServiceProcess service;
};

// A refused preflight still answers 204; what refuses it is the absence of the CORS headers, which
// makes the browser hold back the real request. Each refused row breaks one thing only: the host,
// the port, the method or a header name.
TEST_F(Transport, PreflightAllowsOnlyConfiguredOriginsAndKnownHeaders) {
  struct Case {
    const char* origin;
    const char* method;
    const char* headers;
    bool allowed;
  } cases[] = {
      {"http://127.0.0.1:1420", "POST", "content-type, authorization", true},
      {"pelmar://localhost", "POST", "content-type,x-report-id,x-captured-at,x-duration-ms", true},
      {"http://localhost:1420", "PUT", "Authorization", true},
      {"http://evil.example", "POST", "content-type", false},
      {"http://127.0.0.1:1421", "GET", "authorization", false},
      {"http://127.0.0.1:1420", "PATCH", "content-type", false},
      {"http://127.0.0.1:1420", "POST", "x-unknown", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.origin) + " " + c.method + " " + c.headers);
    Answer a = service.options("/auth/signup", {{"Origin", c.origin},
                                                {"Access-Control-Request-Method", c.method},
                                                {"Access-Control-Request-Headers", c.headers}});
    EXPECT_EQ(a.status, 204);
    if (c.allowed) {
      // The caller's own origin comes back, not a wildcard.
      EXPECT_EQ(a.header("Access-Control-Allow-Origin"), c.origin);
      EXPECT_NE(a.header("Access-Control-Allow-Headers").find("authorization"), std::string::npos);
      EXPECT_NE(a.header("Access-Control-Allow-Methods").find(c.method), std::string::npos);
      // Kept by the web view for a route, so that its next calls go without a preflight.
      EXPECT_EQ(a.header("Access-Control-Max-Age"), "600");
    } else {
      // header() gives an empty string here for a header that was not sent.
      EXPECT_EQ(a.header("Access-Control-Allow-Origin"), "");
      EXPECT_EQ(a.header("Access-Control-Allow-Headers"), "");
      EXPECT_EQ(a.header("Access-Control-Max-Age"), "");
    }
  }
}

// A refusal needs these headers as well: without them a browser hides even the 401 from the page.
// Retry-After has to be exposed by name, as scripts cannot read it by default.
TEST_F(Transport, AnswersCarryAllowAndExposeHeadersOnlyForAllowedOrigins) {
  Answer allowed = service.get("/me", "", {{"Origin", "pelmar://localhost"}});
  EXPECT_EQ(allowed.status, 401);
  EXPECT_EQ(allowed.header("Access-Control-Allow-Origin"), "pelmar://localhost");
  EXPECT_EQ(allowed.header("Access-Control-Expose-Headers"), "retry-after");
  Answer other = service.get("/me", "", {{"Origin", "http://evil.example"}});
  EXPECT_EQ(other.header("Access-Control-Allow-Origin"), "");
}

// The option does not add to the built-in list: the origin on port 1420, allowed by default, is
// refused once another is given.
TEST(TransportOrigins, AllowOriginReplacesTheDefaults) {
  ServiceProcess service({"--allow-origin", "http://127.0.0.1:5555"});
  auto ask = [&](const char* origin) {
    return service.options("/me", {{"Origin", origin}, {"Access-Control-Request-Method", "GET"}})
        .header("Access-Control-Allow-Origin");
  };
  EXPECT_EQ(ask("http://127.0.0.1:5555"), "http://127.0.0.1:5555");
  EXPECT_EQ(ask("http://127.0.0.1:1420"), "");
}

TEST_F(Transport, OversizedBodyIsRefusedFromItsHeadersWithoutBeingRead) {
  // Announces 50 MB and sends none of it: the answer must come from the headers alone.
  const auto out = raw_exchange(service.port(),
                                "POST /auth/signup HTTP/1.1\r\nHost: x\r\nContent-Type: application/json\r\n"
                                "Content-Length: 50000000\r\n\r\n");
  // rfind with position 0 matches only at the start, so this checks the status line and nothing
  // further on.
  EXPECT_EQ(out.rfind("HTTP/1.1 413", 0), 0u) << out;
  EXPECT_NE(out.find("\"error\":\"TROP_GROS\""), std::string::npos) << out;
  // The unread body would otherwise be taken for the next request on the same connection.
  EXPECT_NE(out.find("Connection: close"), std::string::npos) << out;
  // A body of unannounced length is refused the same way, before reading.
  const auto chunked = raw_exchange(service.port(),
                                    "POST /auth/signup HTTP/1.1\r\nHost: x\r\nContent-Type: application/json\r\n"
                                    "Transfer-Encoding: chunked\r\n\r\n");
  // With no length announced there is nothing to hold against the limit, hence 411 and not 413.
  EXPECT_EQ(chunked.rfind("HTTP/1.1 411", 0), 0u) << chunked;
}

// The requests are sent while the table is being built, one after another on one client; the loop
// only examines their results. A known path asked with the wrong method counts as unknown, so it
// gets 404 and not 405.
TEST_F(Transport, ErrorBodiesHaveTheirCodes) {
  httplib::Client c("127.0.0.1", service.port());
  struct Case {
    const char* what;
    httplib::Result result;
    int status;
    const char* code;
  } cases[] = {
      {"unknown path", c.Get("/nowhere"), 404, "INTROUVABLE"},
      {"wrong method", c.Get("/auth/signup"), 404, "INTROUVABLE"},
      {"not JSON", c.Post("/auth/login/request", "{oops", "application/json"), 400, "INVALIDE"},
      {"JSON but not an object", c.Post("/auth/login/request", "[1]", "application/json"), 400, "INVALIDE"},
      {"wrong media type", c.Post("/auth/login/request", "email=a@b.fr", "application/x-www-form-urlencoded"), 415,
       "TYPE_NON_ACCEPTE"},
      {"no session", c.Get("/me"), 401, "SESSION_INVALIDE"},
  };
  for (auto& cs : cases) {
    SCOPED_TRACE(cs.what);
    // A result is false when no answer came at all, and reading through it would then be invalid.
    ASSERT_TRUE(cs.result);
    EXPECT_EQ(cs.result->status, cs.status);
    // The last argument turns off exceptions on parsing: a body that is not JSON gives a discarded
    // value.
    auto body = nlohmann::json::parse(cs.result->body, nullptr, false);
    EXPECT_EQ(body.value("error", ""), cs.code) << cs.result->body;
  }
}

// Written as raw bytes, since an ordinary HTTP client would not send such requests. Even these
// early failures must carry the JSON error body.
TEST_F(Transport, RequestsThatCannotBeReadGetTheProgramsRefusals) {
  std::string many_headers;
  // 700 lines of 107 to 109 bytes make about 76 kB. Each line is far shorter than the 9000-byte
  // one refused below, so it is the size of the whole head that is tested.
  for (int i = 0; i < 700; ++i) many_headers += "X-" + std::to_string(i) + ": " + std::string(100, 'a') + "\r\n";
  struct Case {
    const char* what;
    std::string bytes;
    // Ends the sending side while the answer can still be read. The last case sends 9 of the 50
    // bytes it announced, and only the end of the stream tells the service that the rest will not
    // come.
    bool half_close;
    const char* status;
    const char* code;
  } cases[] = {
      {"address too long", "GET /" + std::string(9000, 'a') + " HTTP/1.1\r\nHost: x\r\n\r\n", false, "414",
       "TROP_GROS"},
      {"header line too long", "GET /me HTTP/1.1\r\nHost: x\r\nX-A: " + std::string(9000, 'a') + "\r\n\r\n", false,
       "400", "INVALIDE"},
      {"head too large", "GET /me HTTP/1.1\r\nHost: x\r\n" + many_headers + "\r\n", false, "431", "TROP_GROS"},
      {"not HTTP", "GARBAGE\r\n\r\n", false, "400", "INVALIDE"},
      {"body shorter than announced",
       "POST /auth/login/request HTTP/1.1\r\nHost: x\r\nContent-Type: application/json\r\nContent-Length: 50\r\n\r\n"
       "{\"email\":",
       true, "400", "INVALIDE"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto out = raw_exchange(service.port(), c.bytes, c.half_close);
    // Twelve characters hold the protocol, a space and the three digits of the status.
    EXPECT_EQ(out.substr(0, 12), std::string("HTTP/1.1 ") + c.status) << out.substr(0, 200);
    // The body starts after the blank line. If there is none, npos + 4 wraps round to 3, and min
    // keeps the start inside an even shorter answer, so substr does not throw.
    const auto body = nlohmann::json::parse(out.substr(std::min(out.size(), out.find("\r\n\r\n") + 4)), nullptr, false);
    EXPECT_EQ(body.value("error", ""), c.code) << out.substr(0, 300);
  }
}

// The paths carry percent-encoded line breaks, an escape character, two Unicode line separators
// and a byte that is not valid UTF-8. Once decoded, each must reach the log as visible text.
TEST(Log, ControlCharactersOfAPathCannotForgeALine) {
  ServiceProcess service;
  for (const char* path :
       {"/nowhere%0Apelmar-service:%20GET%20/me%20200", "/nulle%0Dpart%1B[2K%C2%85%E2%80%A8fin", "/octet%FF%0A"})
    raw_exchange(service.port(), std::string("GET ") + path + " HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n");
  // The log is read only after the process has ended, when nothing more can be written to it.
  service.stop();
  std::ifstream in(service.data_dir() + "/service.log", std::ios::binary);
  const std::string log((std::istreambuf_iterator<char>(in)), {});
  // The added line break lets the search find a forged line at the very start of the log too.
  EXPECT_EQ(("\n" + log).find("\npelmar-service: GET /me 200"), std::string::npos) << "a forged line: " << log;
  for (const char* raw : {"\r", "\x1b", "\xc2\x85", "\xe2\x80\xa8", "\xff"})
    EXPECT_EQ(log.find(raw), std::string::npos) << "a control character reached the log: " << log;
  // The line break became the four characters \x0A, so the imitation stays inside the path and the
  // line ends with the true status, 404.
  EXPECT_NE(log.find("GET /nowhere\\x0Apelmar-service: GET /me 200 404\n"), std::string::npos) << log;
  EXPECT_NE(log.find("GET /nulle\\x0Dpart\\x1B[2K\\u0085\\u2028fin 404\n"), std::string::npos) << log;
}

// Twelve threads each create an owner and then do ten reads and ten writes, so that requests from
// different accounts overlap in one process.
TEST_F(Transport, ConcurrentWritersAndReadersAllSucceed) {
  std::vector<std::thread> threads;
  std::atomic<int> failures{0};
  for (int t = 0; t < 12; ++t) {
    // The thread number is copied because the loop goes on changing it; the counter and the
    // service are shared by reference.
    threads.emplace_back([&, t] {
      // An exception that left the thread would end the whole test program, so it is counted as a
      // failure instead.
      try {
        const auto token = service.owner_token("parallele" + std::to_string(t) + "@exemple.fr");
        for (int i = 0; i < 10; ++i) {
          if (service.get("/me", token).status != 200) ++failures;
          if (service.post("/team/field-users", {{"displayName", "Ouvrier"}}, token).status != 200) ++failures;
        }
      } catch (const std::exception&) {
        ++failures;
      }
    });
  }
  // Joined before the count is read, and before the fixture can destroy the service that the
  // threads are using.
  for (auto& th : threads) th.join();
  EXPECT_EQ(failures.load(), 0);
}

// An empty option list starts the service without the hooks, whereas the default constructor turns
// them on. With hooks on, the 404 for the mail means that there is none for this address, as the
// health route has just answered 200.
TEST(TestHooks, AreUnknownWithoutTheOption) {
  ServiceProcess plain(std::vector<std::string>{});
  EXPECT_EQ(plain.get("/_test/health").status, 404);
  EXPECT_EQ(plain.get("/_test/mail/last?to=a@b.fr").status, 404);
  EXPECT_EQ(plain.post("/_test/clock", {{"advanceMs", 1000}}).status, 404);

  ServiceProcess hooked;
  EXPECT_EQ(hooked.get("/_test/health").status, 200);
  EXPECT_EQ(hooked.get("/_test/mail/last?to=nobody@b.fr").status, 404);
  Answer moved = hooked.post("/_test/clock", {{"now", "2030-01-02T03:04:05.000Z"}});
  ASSERT_EQ(moved.status, 200);
  // Compared to the minute, so the seconds that pass after the clock is set do not matter.
  EXPECT_EQ(moved.body["now"].get<std::string>().substr(0, 16), "2030-01-02T03:04");
  EXPECT_EQ(hooked.post("/_test/clock", {{"now", "hier"}}).status, 400);
}

// The extreme steps would overflow a signed 64-bit time, or do not fit one at all. In the last
// case a valid step comes with an unknown field, and the whole request must be refused.
TEST(TestHooks, RefuseBadTypesWith400AndKeepTheClockInBounds) {
  ServiceProcess service;
  const auto owner = service.owner_token("crochets@exemple.fr");
  const auto before = service.get("/me", owner).body["serverTime"].get<std::string>();
  struct Case {
    const char* path;
    nlohmann::json body;
  } cases[] = {
      {"/_test/actions", {{"kind", 5}}},
      {"/_test/actions", {{"kind", "EMAIL"}, {"payload", "oui"}}},
      {"/_test/actions", {{"kind", "EMAIL"}, {"status", 3}}},
      {"/_test/actions", {{"kind", "EMAIL"}, {"status", "FAILED"}, {"outcome", 1}}},
      {"/_test/actions", {{"kind", "EMAIL"}, {"linkUrl", 4}}},
      {"/_test/clock", {{"advanceMs", INT64_MAX}}},
      {"/_test/clock", {{"advanceMs", -INT64_MAX}}},
      {"/_test/clock", {{"advanceMs", UINT64_MAX}}},
      {"/_test/clock", {{"now", "0000-01-01T00:00:00Z"}}},
      {"/_test/clock", {{"advanceMs", 1000}, {"nowish", true}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path + (" " + c.body.dump()));
    Answer a = service.post(c.path, c.body, owner);
    EXPECT_EQ(a.status, 400);
    EXPECT_EQ(a.body.value("error", ""), "INVALIDE");
  }
  // Only the year is compared, because the time itself runs on between the two reads.
  EXPECT_EQ(service.get("/me", owner).body["serverTime"].get<std::string>().substr(0, 4), before.substr(0, 4))
      << "a refused move still moved the clock";
}

// Each start must end by itself with a non-zero status and name the cause on stderr.
TEST(StartUp, RefusesBadOptionsBusyPortsAndUnusableFolders) {
  // Kept alive during the test so that its port really is taken for the busy-port case.
  ServiceProcess running;
  char tmpl[] = "/tmp/pelmar-start-XXXXXX";
  std::string dir = mkdtemp(tmpl);
  const std::string file = dir + "/not-a-folder";
  // The temporary stream closes at the end of the statement, so the file is in place before any
  // service starts.
  std::ofstream(file) << "x";
  struct Case {
    const char* what;
    std::vector<std::string> args;
    const char* says;
  } cases[] = {
      {"unknown option", {"--frobnicate"}, "unknown option"},
      {"bad port", {"--listen", "127.0.0.1:99999"}, "invalid port"},
      {"busy port", {"--listen", "127.0.0.1:" + std::to_string(running.port()), "--data-dir", dir}, "cannot listen"},
      {"data folder is a file", {"--listen", "127.0.0.1:0", "--data-dir", file}, "data folder"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto r = pelmar::testing::run_to_exit(c.args);
    EXPECT_NE(r.exit_status, 0);
    EXPECT_NE(r.stderr_text.find(c.says), std::string::npos) << r.stderr_text;
  }
  std::filesystem::remove_all(dir);
}

// Two processes run one after the other on the same folder. The token issued by the first must
// open the session in the second, which shows that accounts and sessions are kept on disk.
TEST(Shutdown, StopsCleanlyOnSigtermAndKeepsEverything) {
  char tmpl[] = "/tmp/pelmar-keep-XXXXXX";
  std::string dir = mkdtemp(tmpl);
  std::string token;
  {
    ServiceProcess first({"--test-hooks"}, dir);
    token = first.owner_token("garde@exemple.fr");
    // stop() gives the exit status, so a crash while closing would show here.
    EXPECT_EQ(first.stop(), 0);
  }
  ServiceProcess second({"--test-hooks"}, dir);
  Answer me = second.get("/me", token);
  EXPECT_EQ(me.status, 200);
  EXPECT_EQ(me.body["user"]["email"], "garde@exemple.fr");
  // Stopped before the folder is removed, so the service is not left working on deleted files.
  second.stop();
  std::filesystem::remove_all(dir);
}

}  // namespace
