#pragma once
// The front of the HTTP service: one thread watches every connection and reads each
// request, head and body, under a deadline; only a request received in full is given
// to one of a few workers. A slow or idle client therefore holds no worker, and
// stopping drops every unfinished connection at once.
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "http/connection.h"

namespace pelmar {

namespace front_limits {
using namespace std::chrono_literals;
inline constexpr auto kIdle = 2s;        // a kept-alive connection without a new request is closed
inline constexpr auto kHead = 10s;       // from the start of the wait to the end of the head
inline constexpr auto kBodyGrace = 10s;  // a body gets this, plus its length at the slowest rate below
inline constexpr size_t kBodyBytesPerSecond = 16 * 1024;
inline constexpr auto kWrite = 30s;     // to write one answer
inline constexpr auto kStopGrace = 1s;  // answers under way when stopping get this to be written
inline constexpr size_t kHeadBytes = 64 * 1024;
inline constexpr size_t kBufferedBodies = 256 * 1024 * 1024;  // bodies held at once, every connection together
inline constexpr size_t kConnections = 4096;
inline constexpr size_t kWorkers = 32;
}  // namespace front_limits

struct FrontHandlers {
  // Reads one request from the stream and writes its answer; false when the exchange broke.
  // `client_closes` is set when the request asked to close the connection after the answer.
  std::function<bool(httplib::Stream& stream, bool close_after, bool& client_closes)> serve;
  // The largest body the route named by a request head accepts; nullopt when no route takes one.
  std::function<std::optional<size_t>(const std::string& method, const std::string& path)> body_limit;
};

class Front {
 public:
  explicit Front(FrontHandlers handlers);
  ~Front();
  Front(const Front&) = delete;
  Front& operator=(const Front&) = delete;

  // False when the address is busy or unusable. Port 0 picks a free port.
  bool bind(const std::string& host, int port);
  int port() const { return port_; }
  // Serves until stop(); returns once the answers under way are written.
  void run();
  // May be called from any thread.
  void stop();

 private:
  using ConnectionPtr = std::unique_ptr<Connection>;
  struct Job {
    ConnectionPtr connection;
    bool close_after;
  };

  void accept_all();
  void receive(ConnectionPtr c);
  // Decides, after bytes came in (or the stream `ended`), what the connection waits for next.
  void advance(ConnectionPtr c, bool ended);
  void expire(SteadyTime now);
  void hand_over(ConnectionPtr c, bool close_after);
  void take_back_returned();
  void watch(Connection& c);
  void drop(ConnectionPtr c);
  void refuse(ConnectionPtr c, int status, const char* reason, const std::string& code,
              const nlohmann::json& issues = nullptr);
  void work();
  void serve(Job job);
  bool next_request_follows(Connection& c);
  void wake();

  FrontHandlers handlers_;
  int listen_fd_ = -1;
  int epoll_fd_ = -1;
  int wake_fd_ = -1;
  int port_ = 0;
  bool accepting_paused_ = false;
  SteadyTime accepting_again_;

  // Owned by the watching thread: the connections it is reading.
  std::map<int, ConnectionPtr> watched_;
  size_t buffered_bodies_ = 0;  // of the connections watched; a worker's request is bounded by its route
  std::atomic<size_t> open_{0};

  std::mutex mutex_;
  std::condition_variable work_ready_;
  std::deque<Job> jobs_;
  std::vector<ConnectionPtr> returned_;  // kept-alive connections the workers give back
  bool stopping_ = false;
  Cutoff cutoff_;
  std::vector<std::thread> workers_;
};

}  // namespace pelmar
