#pragma once
// Runs the real pelmar-service binary on a free loopback port with a fresh
// data folder, and talks to it over HTTP like the program does.
#include <httplib.h>
#include <sys/types.h>

#include <chrono>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace pelmar::testing {

struct Answer {
  int status = 0;
  nlohmann::json body;  // null when the answer has no JSON body
  std::string text;     // the body as it came
  httplib::Headers headers;
  std::string header(const std::string& name) const;
};

class ServiceProcess {
 public:
  explicit ServiceProcess(std::vector<std::string> args = {"--test-hooks"}, std::string data_dir = "");
  ~ServiceProcess();
  ServiceProcess(const ServiceProcess&) = delete;
  ServiceProcess& operator=(const ServiceProcess&) = delete;

  int port() const { return port_; }
  const std::string& data_dir() const { return data_dir_; }
  // Sends SIGTERM and returns the exit status.
  int stop();
  // Ends the process at once with SIGKILL, as a crash would (what the system had written stays).
  void kill_now();
  // Sends SIGTERM and waits at most `limit`; nullopt (and the process killed) when it was still running.
  std::optional<int> stop_within(std::chrono::milliseconds limit);

  Answer get(const std::string& path, const std::string& token = "", const httplib::Headers& headers = {}) const;
  Answer post(const std::string& path, const nlohmann::json& body, const std::string& token = "",
              const httplib::Headers& headers = {}) const;
  Answer options(const std::string& path, const httplib::Headers& headers) const;
  // A POST from another loopback address (127.0.0.2, …), as another caller would send it.
  Answer post_from(const std::string& source_address, const std::string& path, const nlohmann::json& body) const;

  // The six-digit code in the latest mail to `email` (through the test hooks).
  std::string mailed_code(const std::string& email) const;
  void advance_clock_ms(long long ms) const;
  // Signs up an owner and signs in with the mailed code; returns the token.
  std::string owner_token(const std::string& email, const std::string& organization = "Atelier Test",
                          const std::string& name = "Camille") const;

 private:
  pid_t pid_ = -1;
  int port_ = 0;
  bool own_dir_ = false;
  std::string data_dir_;
};

// Starts the binary and returns its exit status and stderr, for start-up failures.
struct RunResult {
  int exit_status;
  std::string stderr_text;
};
RunResult run_to_exit(const std::vector<std::string>& args);

}  // namespace pelmar::testing
