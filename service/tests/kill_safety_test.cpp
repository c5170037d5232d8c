// The service killed with SIGKILL at random moments under eight writers, and started again
// on the same data folder each time: every write it answered 2xx is still there, the database
// passes its integrity check, and signed quotes and issued invoices are numbered without gap or
// duplicate.
// PELMAR_KILL_CYCLES sets the number of kills (10 here, 30 in the benchmark) and
// PELMAR_KILL_SEED replays the kill moments of a run; the seed is printed on failure.
#include <SQLiteCpp/SQLiteCpp.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <iostream>
#include <memory>
#include <mutex>
#include <random>
#include <regex>
#include <thread>

#include "route_fixtures.h"

using nlohmann::json;
using pelmar::testing::ServiceProcess;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int kWriters = 8;

// The data folder every life of the service uses in turn.
struct TempDir {
  std::string path;
  TempDir() {
    char tmpl[] = "/tmp/pelmar-kill-safety-XXXXXX";
    if (!mkdtemp(tmpl)) throw std::runtime_error("mkdtemp failed");
    path = tmpl;
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
};

long env_number(const char* name, long fallback) {
  const char* v = std::getenv(name);
  return v && *v ? std::stol(v) : fallback;
}

// What the service answered 2xx, by kind: these must all be there after any restart.
struct Acknowledged {
  std::vector<std::pair<std::string, std::string>> clients;  // id, name
  std::vector<std::string> drafts;
  std::vector<std::pair<std::string, std::string>> signatures;  // quote id, number
  std::vector<std::pair<std::string, std::string>> issues;      // invoice id, number
  std::vector<std::string> refusals;                            // answers that were neither 2xx nor missing
};

// The running service, replaced after each kill; writers wait for the next one on `changed`.
class Lives {
 public:
  explicit Lives(std::string data_dir) : data_dir_(std::move(data_dir)) { start(); }

  // The port of the current life and its number.
  std::pair<int, int> current() {
    std::lock_guard lock(mutex_);
    return {port_, life_};
  }
  // A writer whose call got no answer waits here for a later life, or for the end of the run.
  bool await_life_after(int life) {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return life_ != life || over_; });
    return !over_;
  }
  void answered() {
    std::lock_guard lock(mutex_);
    ++answers_;
    changed_.notify_all();
  }
  // The controller waits for that many answers in the current life (false past the deadline).
  bool await_answers(int count) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, std::chrono::seconds(60), [&] { return answers_ >= count; });
  }
  void kill_now() { service_->kill_now(); }
  // Starts on the same data folder and returns the time from the start to the ready line.
  Clock::duration restart() {
    const auto started = Clock::now();
    start();
    return Clock::now() - started;
  }
  bool over() {
    std::lock_guard lock(mutex_);
    return over_;
  }
  void end() {
    std::lock_guard lock(mutex_);
    over_ = true;
    changed_.notify_all();
  }
  ServiceProcess& service() { return *service_; }

 private:
  void start() {
    auto next = std::make_unique<ServiceProcess>(std::vector<std::string>{"--test-hooks"}, data_dir_);
    std::lock_guard lock(mutex_);
    service_ = std::move(next);
    port_ = service_->port();
    ++life_;
    answers_ = 0;
    changed_.notify_all();
  }

  std::string data_dir_;
  std::unique_ptr<ServiceProcess> service_;
  std::mutex mutex_;
  std::condition_variable changed_;
  int port_ = 0;
  int life_ = 0;
  int answers_ = 0;
  bool over_ = false;
};

// One writer: a client, a quote draft for it, its signature, an invoice issued to the client, again and again. A call
// without answer may or may not have been kept, so the writer only starts over in the next life.
void write_until_over(int writer, const std::string& token, Lives& lives, Acknowledged& acked,
                      std::mutex& acked_mutex) {
  for (int n = 0;; ++n) {
    auto [port, life] = lives.current();
    bool unanswered = false;
    auto call = [&, port = port](const char* path, const json& body) -> std::optional<json> {
      httplib::Client c("127.0.0.1", port);
      c.set_read_timeout(30);
      auto res = c.Post(path, {{"Authorization", "Bearer " + token}}, body.dump(), "application/json");
      if (!res) {
        unanswered = true;
        return std::nullopt;
      }
      if (res->status != 200) {
        std::lock_guard lock(acked_mutex);
        acked.refusals.push_back(std::string(path) + " " + std::to_string(res->status) + " " + res->body);
        return std::nullopt;
      }
      lives.answered();
      return json::parse(res->body);
    };
    const std::string name = "Client " + std::to_string(writer) + "-" + std::to_string(n);

    const auto client = call("/clients", pelmar::testing::invoiced_client_body(name));
    if (client) {
      std::lock_guard lock(acked_mutex);
      acked.clients.emplace_back((*client)["id"], name);
    }
    const auto draft = client ? call("/quotes", pelmar::testing::quote_draft_body((*client)["id"])) : std::nullopt;
    if (draft) {
      std::lock_guard lock(acked_mutex);
      acked.drafts.push_back((*draft)["id"]);
    }
    const auto signed_ =
        draft ? call(("/quotes/" + (*draft)["id"].get<std::string>() + "/sign").c_str(),
                     {{"updatedAt", (*draft)["updatedAt"]}, {"totalTtcCents", (*draft)["totalTtcCents"]}})
              : std::nullopt;
    if (signed_) {
      std::lock_guard lock(acked_mutex);
      acked.signatures.emplace_back((*signed_)["id"], (*signed_)["number"]);
    }
    const auto invoice =
        client ? call("/invoices", pelmar::testing::invoice_draft_body((*client)["id"])) : std::nullopt;
    const auto issued =
        invoice ? call(("/invoices/" + (*invoice)["id"].get<std::string>() + "/issue").c_str(),
                       {{"updatedAt", (*invoice)["updatedAt"]}, {"totalTtcCents", (*invoice)["totalTtcCents"]}})
                : std::nullopt;
    if (issued) {
      std::lock_guard lock(acked_mutex);
      acked.issues.emplace_back((*issued)["id"], (*issued)["number"]);
    }
    if (unanswered && !lives.await_life_after(life)) return;
    if (lives.over()) return;
  }
}

// Checked on a copy, so that the next start recovers the files the kill left, untouched.
std::string integrity(const std::string& db_path) {
  namespace fs = std::filesystem;
  const auto copy = db_path + ".check";
  for (const char* suffix : {"", "-wal"}) {
    fs::remove(copy + suffix);
    if (fs::exists(db_path + suffix)) fs::copy_file(db_path + suffix, copy + suffix);
  }
  std::string result;
  {
    SQLite::Database db(copy, SQLite::OPEN_READWRITE);
    result = db.execAndGet("PRAGMA integrity_check").getString();
  }
  for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(copy + suffix);
  return result;
}

Clock::duration median(std::vector<Clock::duration> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? Clock::duration{} : v[v.size() / 2];
}

long long ms(Clock::duration d) { return std::chrono::duration_cast<std::chrono::milliseconds>(d).count(); }

TEST(KillSafety, AnsweredWritesOutliveKillsAndNumbersStayWhole) {
  const long cycles = env_number("PELMAR_KILL_CYCLES", 10);
  const auto seed = static_cast<unsigned>(env_number("PELMAR_KILL_SEED", std::random_device{}()));
  SCOPED_TRACE("PELMAR_KILL_SEED=" + std::to_string(seed));
  std::mt19937 random(seed);
  // The kill comes right after the n-th answer of a life, while the other writers are mid-call.
  std::uniform_int_distribution<int> answers_before_kill(1, 30);

  const TempDir dir;
  const std::string db_path = dir.path + "/pelmar.db";
  Lives lives(dir.path);
  std::string token;
  {
    pelmar::testing::SweepOrg org(lives.service(), "patron@exemple.fr", "Atelier Coupé");
    pelmar::testing::complete_company_setup(org);
    token = org.owner();
  }

  Acknowledged acked;
  std::mutex acked_mutex;
  const auto run_started = Clock::now();
  std::vector<std::thread> writers;
  for (int w = 0; w < kWriters; ++w)
    writers.emplace_back(write_until_over, w, token, std::ref(lives), std::ref(acked), std::ref(acked_mutex));

  std::vector<Clock::duration> restarts;
  std::vector<std::string> unsound;
  bool stalled = false;
  for (long cycle = 1; cycle <= cycles && !stalled; ++cycle) {
    stalled = !lives.await_answers(answers_before_kill(random));
    lives.kill_now();
    if (auto check = integrity(db_path); check != "ok")
      unsound.push_back("after kill " + std::to_string(cycle) + ": " + check);
    restarts.push_back(lives.restart());
  }
  // Writes of the last life are checked too.
  stalled = stalled || !lives.await_answers(answers_before_kill(random));
  lives.end();
  for (auto& w : writers) w.join();
  const auto run_time = Clock::now() - run_started;
  ASSERT_FALSE(stalled) << "the writers stopped getting answers";

  const auto& service = lives.service();
  std::map<std::string, std::string> client_names;
  const auto listed_clients = service.get("/clients", token);
  const auto listed_quotes = service.get("/quotes", token);
  const auto listed_invoices = service.get("/invoices", token);
  ASSERT_EQ(listed_clients.status, 200) << listed_clients.body.dump();
  ASSERT_EQ(listed_quotes.status, 200) << listed_quotes.body.dump();
  ASSERT_EQ(listed_invoices.status, 200) << listed_invoices.body.dump();
  for (const auto& c : listed_clients.body["clients"]) client_names[c["id"]] = c["name"];
  std::map<std::string, json> quotes;
  for (const auto& q : listed_quotes.body["quotes"]) quotes[q["id"]] = q;
  std::map<std::string, json> invoices;
  for (const auto& i : listed_invoices.body["invoices"]) invoices[i["id"]] = i;

  size_t lost = 0;
  auto lose = [&](const std::string& what) {
    ++lost;
    ADD_FAILURE() << what << " was answered 2xx but is not there after the restarts";
  };
  for (const auto& [id, name] : acked.clients)
    if (client_names.count(id) == 0 || client_names[id] != name) lose("client " + name);
  for (const auto& id : acked.drafts)
    if (quotes.count(id) == 0) lose("quote draft " + id);
  for (const auto& [id, number] : acked.signatures)
    if (quotes.count(id) == 0 || quotes[id]["number"] != number || quotes[id]["status"] != "SIGNE")
      lose("signed quote " + number);
  for (const auto& [id, number] : acked.issues)
    if (invoices.count(id) == 0 || invoices[id]["number"] != number || invoices[id]["status"] != "EMISE")
      lose("issued invoice " + number);
  EXPECT_TRUE(acked.refusals.empty()) << acked.refusals.size() << " writes refused, first: " << acked.refusals.front();

  // The numbers of every signed quote and issued invoice, answered or not: 1 to N of the year, each once.
  auto count_numbered = [](const std::map<std::string, json>& documents, const std::regex& form, const char* what) {
    std::map<std::string, std::vector<long>> by_year;
    for (const auto& [id, d] : documents) {
      if (d["number"].is_null()) continue;
      const std::string number = d["number"];
      std::smatch m;
      if (!std::regex_match(number, m, form)) {
        ADD_FAILURE() << number;
        continue;
      }
      by_year[m[1].str()].push_back(std::stol(m[2].str()));
    }
    size_t numbered = 0;
    for (auto& [year, numbers] : by_year) {
      std::sort(numbers.begin(), numbers.end());
      for (size_t i = 0; i < numbers.size(); ++i)
        EXPECT_EQ(numbers[i], long(i + 1))
            << what << " numbers of " << year << " have a gap or a duplicate near " << i + 1;
      numbered += numbers.size();
    }
    return numbered;
  };
  const size_t numbered = count_numbered(quotes, std::regex(R"(D-(\d{4})-(\d{4,}))"), "quote");
  const size_t invoiced = count_numbered(invoices, std::regex(R"(F-(\d{4})-(\d{4,}))"), "invoice");

  EXPECT_EQ(service.get("/me", token).status, 200);
  EXPECT_EQ(lives.service().stop(), 0) << "the last life did not stop cleanly";
  if (auto check = integrity(db_path); check != "ok") unsound.push_back("at the end: " + check);
  {
    // The counter stands at the last number given, so the next signature leaves no gap either.
    SQLite::Database db(db_path, SQLite::OPEN_READONLY);
    EXPECT_EQ(db.execAndGet("SELECT COALESCE(SUM(last_number), 0) FROM quote_counters").getInt64(), int64_t(numbered));
    EXPECT_EQ(db.execAndGet("SELECT COALESCE(SUM(last_number), 0) FROM invoice_counters").getInt64(),
              int64_t(invoiced));
  }
  EXPECT_TRUE(unsound.empty()) << unsound.front();

  std::cout << "kill-safety: " << cycles << " kills under " << kWriters << " writers in " << ms(run_time)
            << " ms (seed " << seed << ")\n"
            << "  answered 2xx: " << acked.clients.size() << " clients, " << acked.drafts.size() << " drafts, "
            << acked.signatures.size() << " signatures, " << acked.issues.size() << " issues; lost: " << lost << "\n"
            << "  signed quotes numbered (answered or not): " << numbered << ", issued invoices: " << invoiced << "\n"
            << "  restart to ready line: median " << ms(median(restarts)) << " ms, max "
            << ms(restarts.empty() ? Clock::duration{} : *std::max_element(restarts.begin(), restarts.end()))
            << " ms\n";
}

}  // namespace
