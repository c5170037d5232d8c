/*
 * Spawns the service binary, learns its port from the line it prints, sends it HTTP requests and
 * ends it by signal. Each request uses a new client on that port and goes through one conversion
 * that throws when no response came, so a returned answer always carries a real status. The
 * process id doubles as the state of the child: positive while it is to be stopped, -1 once it has
 * been waited for, which makes repeated stops harmless. Runs expected to fail at start-up take a
 * separate path that collects stderr until the process ends.
 */
#include "service_process.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <regex>
#include <stdexcept>

// POSIX leaves this declaration to the program; passing it on gives the child the environment of
// the test.
extern char** environ;

namespace pelmar::testing {

namespace {
// The pointers lead into the strings of `args`, which must outlive the result and stay unchanged
// until the spawn. The closing null marks the end of the list for posix_spawn.
std::vector<char*> argv_of(std::vector<std::string>& args) {
  std::vector<char*> out;
  for (auto& a : args) out.push_back(a.data());
  out.push_back(nullptr);
  return out;
}

// Reads until end of stream or an error. The end comes only when every write end of the pipe is
// closed, so the caller must close its own first.
std::string read_all(int fd) {
  std::string out;
  char buf[4096];
  for (ssize_t n; (n = read(fd, buf, sizeof buf)) > 0;) out.append(buf, size_t(n));
  return out;
}

// A client of the service under test. It waits long for an answer: under the sanitizers, on a
// busy machine, a reading of a large body takes well over the library's 5 seconds.
httplib::Client client_of(int port) {
  httplib::Client c("127.0.0.1", port);
  c.set_read_timeout(30);
  return c;
}

Answer answer_of(const httplib::Result& r) {
  if (!r) throw std::runtime_error("no answer from the service: " + httplib::to_string(r.error()));
  Answer a;
  a.status = r->status;
  a.headers = r->headers;
  a.text = r->body;
  // An empty body leaves `body` null. With exceptions off, a text that is not JSON does not throw
  // here, and `text` keeps it as it came.
  if (!r->body.empty()) a.body = nlohmann::json::parse(r->body, nullptr, false);
  return a;
}

// Takes the headers by value, so the caller's set stays as it was; an empty token sends no
// Authorization at all.
httplib::Headers with_token(httplib::Headers h, const std::string& token) {
  if (!token.empty()) h.emplace("Authorization", "Bearer " + token);
  return h;
}
}  // namespace

// The library's header map ignores case in names. An absent header and one with an empty value
// both read as "".
std::string Answer::header(const std::string& name) const {
  auto it = headers.find(name);
  return it == headers.end() ? "" : it->second;
}

// A folder made here is removed by the destructor; one passed in is left alone, so a second
// process can be started on the data of the first.
ServiceProcess::ServiceProcess(std::vector<std::string> args, std::string data_dir) : data_dir_(std::move(data_dir)) {
  if (data_dir_.empty()) {
    char tmpl[] = "/tmp/pelmar-service-test-XXXXXX";
    if (!mkdtemp(tmpl)) throw std::runtime_error("mkdtemp failed");
    data_dir_ = tmpl;
    own_dir_ = true;
  }
  // Port 0 lets the system choose a free port, so parallel runs do not collide; the number is read
  // back from the ready line.
  std::vector<std::string> full = {PELMAR_SERVICE_BIN, "--listen", "127.0.0.1:0", "--data-dir", data_dir_};
  full.insert(full.end(), args.begin(), args.end());
  int out[2];
  if (pipe(out) != 0) throw std::runtime_error("pipe failed");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  // Appending keeps the log of an earlier process on the same folder. The destructor reads this
  // file to explain a failed exit.
  posix_spawn_file_actions_addopen(&actions, 2, (data_dir_ + "/service.log").c_str(), O_WRONLY | O_CREAT | O_APPEND,
                                   0644);
  auto argv = argv_of(full);
  int rc = posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // With the parent's copy of the write end closed, a child that dies early gives end of stream,
  // and the loop below leaves at once instead of lasting the full 10 s.
  close(out[1]);
  if (rc != 0) throw std::runtime_error("cannot start the service");
  // Wait for the ready line, at most 10 s.
  std::string line;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (line.find('\n') == std::string::npos && std::chrono::steady_clock::now() < deadline) {
    pollfd p{out[0], POLLIN, 0};
    // Waits in steps of 100 ms so that the deadline is still checked when the child stays silent;
    // the line may also arrive in several pieces.
    if (poll(&p, 1, 100) > 0) {
      char buf[256];
      ssize_t n = read(out[0], buf, sizeof buf);
      if (n <= 0) break;
      line.append(buf, size_t(n));
    }
  }
  close(out[0]);
  std::smatch m;
  static const std::regex ready(R"(pelmar-service: listening on http://127\.0\.0\.1:(\d+)\n)");
  if (!std::regex_search(line, m, ready)) {
    // A constructor that throws never reaches its destructor, so the child has to be ended and
    // waited for here.
    stop();
    throw std::runtime_error("the service did not report ready: '" + line + "'");
  }
  port_ = std::stoi(m[1].str());
}

ServiceProcess::~ServiceProcess() {
  // A sanitizer report or a crash in the service shows as a failed exit: fail the test that ran it.
  const bool was_running = pid_ > 0;
  // stop() also returns -1 when a test has already ended the process; `was_running` keeps that
  // from counting as a failure.
  const int status = stop();
  if (was_running && status != 0) {
    std::ifstream in(data_dir_ + "/service.log");
    std::string log((std::istreambuf_iterator<char>(in)), {});
    ADD_FAILURE() << "the service exited with status " << status << "\n"
                  << log.substr(log.size() > 4000 ? log.size() - 4000 : 0);
  }
  if (own_dir_) {
    // The overload with an error code does not throw on a failed removal, which matters in a
    // destructor. The log has to be read before this.
    std::error_code ec;
    std::filesystem::remove_all(data_dir_, ec);
  }
}

int ServiceProcess::stop() {
  if (pid_ <= 0) return -1;
  kill(pid_, SIGTERM);
  int status = 0;
  waitpid(pid_, &status, 0);
  pid_ = -1;
  // A death by signal is told apart the way shells do it, as 128 plus the signal number: an abort
  // (6) gives 134.
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// Waiting after the kill leaves no zombie, and the cleared id keeps the destructor from reporting
// this wanted death as a failure.
void ServiceProcess::kill_now() {
  if (pid_ <= 0) return;
  kill(pid_, SIGKILL);
  waitpid(pid_, nullptr, 0);
  pid_ = -1;
}

std::optional<int> ServiceProcess::stop_within(std::chrono::milliseconds limit) {
  // An already ended process gives -1, so nullopt keeps its single meaning of a missed limit.
  if (pid_ <= 0) return -1;
  kill(pid_, SIGTERM);
  const auto deadline = std::chrono::steady_clock::now() + limit;
  int status = 0;
  // With WNOHANG, waitpid returns 0 as long as the child runs, and fills `status` once it has
  // ended.
  while (waitpid(pid_, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() >= deadline) {
      kill(pid_, SIGKILL);
      waitpid(pid_, &status, 0);
      pid_ = -1;
      return std::nullopt;
    }
    // poll without descriptors is simply a 10 ms sleep.
    poll(nullptr, 0, 10);
  }
  pid_ = -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

Answer ServiceProcess::get(const std::string& path, const std::string& token, const httplib::Headers& headers) const {
  auto c = client_of(port_);
  return answer_of(c.Get(path.c_str(), with_token(headers, token)));
}

Answer ServiceProcess::post(const std::string& path, const nlohmann::json& body, const std::string& token,
                            const httplib::Headers& headers) const {
  auto c = client_of(port_);
  return answer_of(c.Post(path.c_str(), with_token(headers, token), body.dump(), "application/json"));
}

Answer ServiceProcess::post_from(const std::string& source_address, const std::string& path,
                                 const nlohmann::json& body) const {
  httplib::Client c("127.0.0.1", port_);
  // Called on the socket before it connects: binding it there picks the source address.
  c.set_socket_options([source_address](socket_t sock) {
    // The port stays 0, so the system picks a free source port and just the address is fixed.
    sockaddr_in from{};
    from.sin_family = AF_INET;
    inet_pton(AF_INET, source_address.c_str(), &from.sin_addr);
    if (bind(sock, reinterpret_cast<sockaddr*>(&from), sizeof from) != 0) throw std::runtime_error("cannot bind");
  });
  return answer_of(c.Post(path.c_str(), body.dump(), "application/json"));
}

Answer ServiceProcess::options(const std::string& path, const httplib::Headers& headers) const {
  httplib::Client c("127.0.0.1", port_);
  httplib::Request req;
  req.method = "OPTIONS";
  req.path = path;
  req.headers = headers;
  return answer_of(c.send(req));
}

std::string ServiceProcess::mailed_code(const std::string& email) const {
  auto a = get("/_test/mail/last?to=" + httplib::detail::encode_query_param(email));
  if (a.status != 200) throw std::runtime_error("no mail to " + email);
  std::smatch m;
  const auto text = a.body["text"].get<std::string>();
  // The word boundaries keep six digits from being cut out of a longer number: 1234567 does not
  // match.
  static const std::regex six(R"(\b(\d{6})\b)");
  if (!std::regex_search(text, m, six)) throw std::runtime_error("no code in the mail");
  return m[1].str();
}

void ServiceProcess::advance_clock_ms(long long ms) const {
  auto a = post("/_test/clock", {{"advanceMs", ms}});
  if (a.status != 200) throw std::runtime_error("clock not moved");
}

// Signup comes first because it causes the mail whose code the verify call needs; no separate
// login request is made.
std::string ServiceProcess::owner_token(const std::string& email, const std::string& organization,
                                        const std::string& name) const {
  auto s = post("/auth/signup", {{"organizationName", organization}, {"displayName", name}, {"email", email}});
  if (s.status != 204) throw std::runtime_error("signup refused: " + std::to_string(s.status));
  auto v = post("/auth/login/verify", {{"email", email}, {"code", mailed_code(email)}});
  if (v.status != 200) throw std::runtime_error("verify refused: " + std::to_string(v.status));
  return v.body["token"].get<std::string>();
}

RunResult run_to_exit(const std::vector<std::string>& args) {
  std::vector<std::string> full = {PELMAR_SERVICE_BIN};
  full.insert(full.end(), args.begin(), args.end());
  int err[2];
  if (pipe(err) != 0) throw std::runtime_error("pipe failed");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, err[1], 2);
  // Standard output is discarded, as the caller gets stderr alone.
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addclose(&actions, err[0]);
  auto argv = argv_of(full);
  pid_t pid;
  int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(err[1]);
  if (rc != 0) throw std::runtime_error("cannot start the service");
  // Reading comes before waiting: a child that fills the pipe would block on its write and never
  // exit if nobody emptied it.
  auto text = read_all(err[0]);
  close(err[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  // Here a death by signal gives -1, unlike stop(), which returns 128 plus the signal.
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, text};
}

}  // namespace pelmar::testing
