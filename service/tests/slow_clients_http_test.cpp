// Slow or hostile clients against the running binary: connections that send their request
// head one line at a time must neither starve other callers nor hold up stopping.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <linux/sockios.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "service_process.h"

using pelmar::testing::ServiceProcess;
using namespace std::chrono_literals;

namespace {

// Connections that start a request and then send a little more of it at every pace, never
// finishing it, the way a slow-loris client holds a server's attention: by default one more
// header line each time; with `body`, a head announcing a body that then comes a byte at a time.
class SlowClients {
 public:
  SlowClients(int port, int count, std::chrono::milliseconds pace, bool body = false) {
    for (int i = 0; i < count; ++i) {
      const int fd = socket(AF_INET, SOCK_STREAM, 0);
      sockaddr_in addr{};
      addr.sin_family = AF_INET;
      addr.sin_port = htons(uint16_t(port));
      addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
      if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        close(fd);
        continue;
      }
      const std::string start = body ? "POST /auth/login/request HTTP/1.1\r\nHost: x\r\n"
                                       "Content-Type: application/json\r\nContent-Length: 60000\r\n\r\n{"
                                     : "GET /me HTTP/1.1\r\nHost: x\r\n";
      send(fd, start.data(), start.size(), MSG_NOSIGNAL);
      fds_.push_back(fd);
    }
    delivered_ = all_delivered_within(10s);
    trickle_ = std::thread([this, pace, body] {
      std::unique_lock lock(mutex_);
      for (int line = 0; !cv_.wait_for(lock, pace, [this] { return stopped_; }); ++line) {
        const std::string more = body ? " " : "X-Slow-" + std::to_string(line) + ": a\r\n";
        for (int fd : fds_) send(fd, more.data(), more.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
      }
    });
  }
  ~SlowClients() {
    {
      std::lock_guard lock(mutex_);
      stopped_ = true;
    }
    cv_.notify_all();
    trickle_.join();
    for (int fd : fds_) close(fd);
  }
  // Connections whose first bytes the service's side has taken (so they are queued or served, not still knocking).
  size_t opened() const { return delivered_ ? fds_.size() : 0; }

  // Waits until the service has given up every connection (end of stream or reset), at most `limit`.
  bool all_closed_within(std::chrono::milliseconds limit) {
    std::vector<bool> closed(fds_.size(), false);
    size_t open = fds_.size();
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (open > 0 && std::chrono::steady_clock::now() < deadline) {
      std::vector<pollfd> watched;
      for (size_t i = 0; i < fds_.size(); ++i)
        if (!closed[i]) watched.push_back({fds_[i], POLLIN, 0});
      if (poll(watched.data(), watched.size(), 100) <= 0) continue;
      for (const auto& p : watched) {
        if (!p.revents) continue;
        char buf[512];
        if (recv(p.fd, buf, sizeof buf, MSG_DONTWAIT) > 0) continue;  // an answer before the end
        for (size_t i = 0; i < fds_.size(); ++i)
          if (fds_[i] == p.fd && !closed[i]) closed[i] = true, --open;
      }
    }
    return open == 0;
  }

 private:
  // The kernel acknowledges data only for a connection in the service's accept queue or accepted.
  bool all_delivered_within(std::chrono::milliseconds limit) const {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (int fd : fds_) {
      int unacknowledged = 0;
      while (ioctl(fd, SIOCOUTQ, &unacknowledged) == 0 && unacknowledged > 0) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        poll(nullptr, 0, 10);
      }
    }
    return true;
  }

  std::vector<int> fds_;
  bool delivered_ = false;
  std::mutex mutex_;
  std::condition_variable cv_;
  bool stopped_ = false;
  std::thread trickle_;
};

// A header line every second: well inside any per-read time-out, so only a deadline on the whole head ends them.
constexpr auto kPace = 1000ms;

TEST(SlowClients, OthersKeepBeingAnsweredWhileTwoHundredHoldConnections) {
  ServiceProcess service;
  SlowClients heads(service.port(), 100, kPace);
  SlowClients bodies(service.port(), 100, kPace, true);
  ASSERT_EQ(heads.opened() + bodies.opened(), 200u);
  for (int i = 0; i < 20; ++i) {
    httplib::Client c("127.0.0.1", service.port());
    c.set_connection_timeout(5);
    c.set_read_timeout(5);
    auto answer = c.Get("/_test/health");
    ASSERT_TRUE(answer) << "call " << i << " got no answer: " << httplib::to_string(answer.error());
    EXPECT_EQ(answer->status, 200);
  }
}

TEST(SlowClients, ARequestStillIncompleteAtItsDeadlineIsGivenUp) {
  ServiceProcess service;
  SlowClients heads(service.port(), 3, kPace);
  SlowClients bodies(service.port(), 3, kPace, true);
  ASSERT_EQ(heads.opened() + bodies.opened(), 6u);
  EXPECT_TRUE(heads.all_closed_within(30s)) << "a request head may take forever";
  EXPECT_TRUE(bodies.all_closed_within(30s)) << "a body may take forever";
}

TEST(SlowClients, SigtermStopsTheServiceWhileTheyHoldConnections) {
  ServiceProcess service;
  SlowClients slow(service.port(), 5, kPace);
  ASSERT_EQ(slow.opened(), 5u);
  // A few calls first, so some connections are also idle between requests.
  for (int i = 0; i < 3; ++i) ASSERT_EQ(service.get("/_test/health").status, 200);
  const auto status = service.stop_within(10s);
  ASSERT_TRUE(status.has_value()) << "still running 10 s after SIGTERM";
  EXPECT_EQ(*status, 0);
}

}  // namespace
